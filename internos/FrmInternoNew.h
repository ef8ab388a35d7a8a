#pragma once
#include "internos/InternosModelo.h"

#include <QDate>
#include <QFont>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;
class QAction;
namespace OperationCopier {
class Dialog;
}

// The office's list of operations: finds internos by number prefix, client,
// customs broker and opening date, shows them grouped as asked with a detail
// line under each row, and creates, opens, copies or deletes them.
class FrmInternoNew : public QWidget {
    Q_OBJECT
public:
    explicit FrmInternoNew(QWidget* parent = nullptr);
    ~FrmInternoNew() override;

    // Shows the one list window without waiting (creating it when needed).
    // A QMdiArea as parent makes it a child window of that area.
    static FrmInternoNew* Mostrar(QWidget* parent);

    // Controls.
    QLabel* Label1;
    QToolBar* TbMenu;
    QAction* TbNuevo;
    QAction* TbCopiar;
    QAction* TbEliminar;
    QLabel* Label6;
    QLineEdit* txtInterno;
    QLabel* Label5;
    QLineEdit* txtCliente;
    QLabel* Label2;
    QLabel* Label7;
    QLineEdit* txtDespachante;
    QLabel* Label3;
    QLabel* Label;
    QCheckBox* chkFiltroFecha;
    QDateEdit* DTP_Desde;
    QDateEdit* DTP_Hasta;
    QComboBox* cboAgruparPor;
    QLabel* Label4;
    GrillaInternos* lstInterno;
    InternosModelo* modelo;
    QWidget* Colb;
    QProgressBar* PB;

    // What a search filters by: the filters as they stand at Enter.
    struct Filtro {
        QString cuitCliente, cuitDespachante;
        bool porFecha = false;
        QDate desde, hasta;
        QString prefijo; // as typed; blank adds no condition
    };
    // How a typed number prefix reaches its rows: as a range of the number
    // index, or checked on each row while the rows are walked in their order.
    enum class Prefijo { PorRango, AlRecorrer };
    struct Consulta {
        QString sql;
        QVariantList valores;
    };
    // The search's statement: the rows in the configured order (by creation
    // date, newest first, or by number), the first 50 unless all are asked for.
    static Consulta ConsultaBusqueda(const Filtro& f, bool porFechaAlta, bool todos, Prefijo modo);
    // On the embedded engine, up to this many internos named by a prefix are
    // read by number and sorted by date; beyond it, walking the date order
    // finds 50 sooner.
    static constexpr int kPrefijoAcotado = 1000;
    // The way to the rows of a prefix, for the order asked.
    Prefijo ModoPrefijo(const Filtro& f, bool porFechaAlta);

    // The statement the last search ran.
    const Consulta& ultimaConsulta() const { return ultimaConsulta_; }

    // Public procedures.
    void BuscarInternos();
    void NuevoInterno();
    // Deletes an interno with all its rows, its supplies and its per-user
    // options; true when the interno is gone. The rows go in one transaction:
    // a failure leaves the interno whole.
    bool EliminarInterno(QString& interno);
    // Runs after each delete statement of a deletion, with the table's name;
    // lets a test make the deletion fail midway.
    static std::function<void(const QString& tabla)> DespuesDeBorrar;
    void SeleccionarCliente();
    void BuscarDespachante();
    QString getTypeOPfromSubReg(const QString& subregimen);

    // Handlers.
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtInterno_KeyDown(int& KeyCode, int Shift);
    void txtCliente_KeyDown(int& KeyCode, int Shift);
    void txtDespachante_KeyDown(int& KeyCode, int Shift);
    void cboAgruparPor_KeyDown(int& KeyCode, int Shift);
    void lstInterno_KeyDown(int& KeyCode, int Shift);
    void lstInterno_DblClick();
    void lstInterno_ColumnClick(int columna);
    void TbMenu_ButtonClick(int boton);

    // The copier, once it has been used (nullptr before).
    OperationCopier::Dialog* copiador() const { return copiador_.get(); }
    // The direction each column sorts next by (0 none, 1 ascending, 2 descending).
    int ordenColumna(int columna) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void AbrirInterno(const QString& interno);
    void CopiarInterno();
    void BorrarSeleccionado();
    void Descargar();

    Filtro filtroActual() const;
    // Whether the server orders text by code point, so that a prefix is a
    // range of the number index (asked once; -1 until then).
    bool numerosEnOrdenDeCodigo();

    std::unique_ptr<OperationCopier::Dialog> copiador_;
    int ordenDeCodigo_ = -1;
    Consulta ultimaConsulta_;
    QFont fuenteFila_, fuenteDetalle_;
    int ordenColumna_[InternosModelo::kColumnas] = {};
};
