#pragma once
#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

// The results window of the assembly: a read-only text in a fixed-pitch font
// so that its columns line up, with a menu to copy the whole text and to
// close. Callers set the text in `Txt` and show the window modally through
// the UI host.
class FrmMostrarDatos : public QDialog {
    Q_OBJECT
public:
    explicit FrmMostrarDatos(QWidget* duenio = nullptr);

    QPlainTextEdit* Txt;
    QMenuBar* barra;
    QMenu* mnumenu;
    QAction* mnucopiar;
    QAction* mnucerrar;

    void Form_KeyDown(int& KeyCode, int Shift);
    void Form_Resize();
    void mnucopiar_Click();
    void mnucerrar_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
