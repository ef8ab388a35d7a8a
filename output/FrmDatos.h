#pragma once
#include <QDialog>

class ClCntrl;
class QLabel;
class QLineEdit;
class QRadioButton;

// The amount of a quote concept, in pesos or in dollars. Enter on a number
// sets Global::gValorIngresado ("00.00") and Global::gMonedaIngresada ("0"
// pesos, "1" dollars) and closes; Escape empties both and closes.
class FrmDatos : public QDialog {
    Q_OBJECT
public:
    explicit FrmDatos(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* LbDescripcion;
    QLineEdit* TxtValor;
    QRadioButton* Op1;
    QRadioButton* Option2;

    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void TxtValor_KeyDown(int& KeyCode, int Shift);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ClCntrl* cntrl_ = nullptr;
};
