#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QTableWidget;
class QWidget;
namespace EntityStore {
class Broker;
}

// The client directory: a browsable list of the clients (CUIT and name)
// with a search by the beginning of the name or the CUIT. In pick mode
// (`Seleccionar`) Enter or a double click chooses the client and closes it.
namespace ClientDirectory {

class Picker {
public:
    void SetDataConnection(EntityStore::Broker* broker) { broker_ = broker; }
    bool Seleccionar = false;
    bool OrigenQuenda = false;
    // Shows the directory modally over the given window.
    void MostrarListado(QWidget* duenio);
    // The chosen client; blank when nothing was chosen.
    QString Cliente_Cuit;
    QString Cliente_nombre;

private:
    EntityStore::Broker* broker_ = nullptr;
};

// The window behind the picker.
class FrmClientes : public QDialog {
    Q_OBJECT
public:
    FrmClientes(EntityStore::Broker* broker, bool seleccionar, QWidget* duenio);
    QLineEdit* TxtBuscar;
    QTableWidget* Grilla;
    QString cuitElegido, nombreElegido;

    void Cargar();
    void Filtrar(const QString& texto);
    void Elegir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    EntityStore::Broker* broker_;
    bool seleccionar_;
};

} // namespace ClientDirectory
