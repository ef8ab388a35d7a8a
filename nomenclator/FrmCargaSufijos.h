#pragma once
#include <QDialog>

class ClCntrl;
class QGroupBox;
class QLabel;
class QListWidget;

// "Carga de Sufijos": the option list of one suffix group, shown modally by
// Global::VerificarSufijos. Enter or a double click on a row answers that
// row's text in Global::gResultadoSufijo; Escape answers "###CANCELADO###"
// (also while the list has the focus); closing the window any other way
// leaves gResultadoSufijo as the caller left it (empty).
class FrmCargaSufijos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCargaSufijos(QWidget* parent = nullptr);

    QGroupBox* FrmList;
    QListWidget* LstOpcion;
    QLabel* Label1;

    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void LstOpcion_KeyPress(int& KeyAscii);
    void LstOpcion_DblClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void elegir();
    ClCntrl* oLista = nullptr;
};
