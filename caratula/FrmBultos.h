#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

// The packages and transport of an interno, shown modally by the hub for the
// interno it holds: marks and numbers, transport mode, means and flag, the
// transport agent, packaging code and type, packages to dispatch, weight, the
// shipment's expiry and "NO Transferir bultos". Escape (and the close box)
// saves; after a successful save the hub's status is refreshed and the window
// closes, otherwise it stays with everything as typed.
class FrmBultos : public QDialog {
    Q_OBJECT
public:
    explicit FrmBultos(const QString& interno, QWidget* duenio = nullptr);

    QLineEdit* TxtMarcaBul;
    QLineEdit* TxtNroBultos;
    QLineEdit* TxtVia;
    QLabel* LbVia;
    QLineEdit* TxtNomTrans;
    QLineEdit* TxtBandera;
    QLabel* LbBandera;
    QLineEdit* TxtCuit;
    QLabel* TxtNombreTrans; // the agent's name (a label, as its name does not say)
    QLineEdit* TxtCodigo;
    QLabel* Lbcodigoemb;
    QLineEdit* TxtTipo;
    QLabel* LbTipoemb;
    QLineEdit* TxtBultDesp;
    QLineEdit* TxtCantDisp;
    QLineEdit* TxtPeso;
    QLineEdit* TxtVencimiento;
    QCheckBox* chTransBultos;
    QLabel* lbAdvert;

    // The interno whose packages the window shows and saves.
    const QString interno;

    void Form_Load();
    void MostrarDatos();
    // Validates and writes; true when the window may close.
    bool Grabar();
    // The agent list; the chosen agent (or nothing) goes into the CUIT box and the name.
    void BuscarTrans();
    void Form_KeyDown(int& KeyCode, int Shift);
    void chTransBultos_Click();
    void TxtBultDesp_Change();
    void TxtVia_KeyDown(int& KeyCode, int Shift);
    void TxtBandera_KeyDown(int& KeyCode, int Shift);
    void TxtCodigo_KeyDown(int& KeyCode, int Shift);
    void TxtTipo_KeyDown(int& KeyCode, int Shift);
    void TxtCuit_KeyDown(int& KeyCode, int Shift);

public slots:
    // Escape and the close box take the Escape path: the save decides whether the window closes.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // F6 (the code list) and Enter (the description) of a code box.
    void campoCodigo(QLineEdit* caja, QLabel* etiqueta, const QString& clave, int KeyCode, bool vaciarAlElegir);
};
