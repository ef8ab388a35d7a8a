#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The transport-agent editor ("Agente de Transporte"), shown modally by the
// agent list. Its Tag is the mode: "1" adds an agent, "2" modifies the one
// whose CUIT is in LbCuit (the CUIT itself may change). "Guardar" is the
// default button (Enter saves from either box), "Cancelar" the Escape button.
// A CUIT that another agent has is refused and the editor stays open.
class FrmABMAgTrans : public QDialog {
    Q_OBJECT
public:
    explicit FrmABMAgTrans(QWidget* parent = nullptr);

    QLineEdit* TxtCuit;
    QLineEdit* TxtNombre;
    QLabel* LbCuit;
    QPushButton* CmdGuardar;
    QPushButton* Command2;

    void Form_Load();
    void CmdGuardar_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
