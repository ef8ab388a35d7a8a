#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;

// "Comentarios": the free comment of one interno (table coment), loaded when
// the window opens and saved by Escape, which then closes the window.
class FrmLstDiv : public QDialog {
    Q_OBJECT
public:
    FrmLstDiv(const QString& interno, QWidget* parent = nullptr);

    const QString interno;
    QPlainTextEdit* TxtCom;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    // Saves the box's text as the interno's comment; false after an error.
    bool Grabar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool cargado_ = false;
};
