#pragma once
#include <QDialog>
#include <QString>

class ClCntrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The seller editor ("Editar Vendedor"), shown modally. Add mode unless its
// `LbCod` reads "1" (edit mode, with `Vendedor` naming the seller to load).
// A new seller goes back in Global::gCodigoSeleccionado /
// gDescripcionSeleccionada; Enter saves from any field, Escape cancels.
class FrmNewVendedor : public QDialog {
    Q_OBJECT
public:
    explicit FrmNewVendedor(QWidget* parent = nullptr);

    QLineEdit* TxtCodigo;
    QLineEdit* TxtNombre;
    QLineEdit* TxtDomicilio;
    QComboBox* cboPais;
    QComboBox* cboidPais; // never shown: the ids of cboPais's countries
    QLabel* LbCod;        // never shown: "1" means an existing seller is edited
    QPushButton* Command1;
    QPushButton* Command2;

    // The code of the seller to load for editing; empty when one is added.
    QString Vendedor;

    void Form_Load();
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();
    void CargarVendedor();
    void CargarPais();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool edicion() const;
    // Closes the window after a save or a cancel.
    void cerrar(int resultado);
    bool cargado_ = false;
    QString paisElegido_;
};
