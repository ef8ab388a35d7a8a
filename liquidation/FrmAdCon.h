#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class ClCntrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The liquidation-row exchange between the item window and FrmAdCon: the
// opener sets them before showing the dialog; they keep their last values.
namespace Global {
extern short gAdConItem;
extern QString gAdConConcepto;
extern QString gAdConBaseImp;
extern QString gAdConPorcentaje;
extern QString gAdConValor;
extern QString gAdConPGC;
extern QString gAdConMotivo;
extern short gAdConModo; // 1 add, 2 modify
// The key of the row chosen to modify (its itemliq key).
extern QVariant gAdConClave;
} // namespace Global

// What the dialog needs of the item window that opens it.
struct EnlaceVentanaItem {
    std::function<int()> itemMostrado;          // the scroll bar's value
    std::function<QString()> baseImponible;     // the taxable base label
    std::function<void(const QString&)> verDetalle; // shows an item again
};

// " Agregar Concepto": adds a liquidation row (one concept) to the item shown
// or changes the row chosen in the liquidation grid. Modal over the item
// window; the check and the write of one save are one transaction; a save
// raises the liquidation dirty flag, also when it is refused.
class FrmAdCon : public QDialog {
    Q_OBJECT
public:
    FrmAdCon(const QString& interno, EnlaceVentanaItem enlace, QWidget* parent = nullptr);

    // Shows a fresh dialog over the item window in the mode of gAdConModo.
    static void Mostrar(QWidget* ventanaItem, const QString& interno, const EnlaceVentanaItem& enlace);

    QLabel* Label1;
    QLabel* Label5;
    QComboBox* cbPGC;
    QLabel* Label6;
    QComboBox* cbCONC;
    QComboBox* cbID;
    QLabel* Label7;
    QLineEdit* TxtMotivos;
    QLabel* Label2;
    QLineEdit* txtPorc;
    QLabel* Label3;
    QLineEdit* txtBimp;
    QLabel* Label4;
    QLineEdit* TxtValor;
    QPushButton* Command1;

    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void Command1_Click();
    void txtPorc_Change();
    void txtBimp_Change();
    void TxtMotivos_KeyDown(int& KeyCode, int Shift);
    void cbCONC_KeyPress(int& KeyAscii);
    void cbPGC_KeyPress(int& KeyAscii);
    void PF_Guardar();
    void PF_Modificar();

    // "ADD" or "MOD".
    QString Modo() const;

    const QString interno;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Valores;
    bool verificar(bool agregar, Valores& v);
    void terminar(long filas);
    void totalEnVivo(QLineEdit* cambiada);

    EnlaceVentanaItem enlace_;
};
