// The item window's editing side: the liquidation grid's keys and pop-up menu
// (rows added and changed through the liquidation-row dialog, deleted at once),
// the information and advantage buttons with F6 and Delete in their lists, the
// sub-item lines' header sort, and the certificates' double click.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "data/Broker.h"
#include "liquidation/DetalleDelItem.h"
#include "liquidation/EdicionAnotaciones.h"
#include "liquidation/FrmAdCon.h"
#include "liquidation/GrillaLiquidacion.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTreeView>
#include <functional>

namespace {

// Hands the keys of the grid and the two lists, and the double click of the
// certificates, to the window's handlers. Installed before the window's own
// filter, so the window sees every key first.
class Manejadores : public QObject {
public:
    explicit Manejadores(FrmVerItem* v) : QObject(v), v_(v) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            int codigo = VbKeys::KeyCode(k);
            if (codigo == 0) return false;
            if (o == v_->GrdLiq)
                v_->GrdLiq_KeyDown(codigo, VbKeys::Shift(k));
            else if (o == v_->GridInf)
                v_->GridInf_KeyDown(codigo, VbKeys::Shift(k));
            else if (o == v_->LstVentajas)
                v_->LstVentajas_KeyDown(codigo, VbKeys::Shift(k));
            return codigo == 0;
        }
        if (e->type() == QEvent::MouseButtonDblClick && o == v_->lstCertOrig->viewport()) {
            v_->lstCertOrig_DblClick();
            return true;
        }
        return false;
    }

private:
    FrmVerItem* v_;
};

} // namespace

void FrmVerItem::conectarEdicion() {
    // The sub-item lines: one model, sorted by header clicks once the first comes.
    lineas_ = new ModeloDeFilas(DetalleDelItem::TitulosLineas(), this);
    ordenLineas_ = new QSortFilterProxyModel(this);
    ordenLineas_->setSourceModel(lineas_);
    ordenLineas_->setSortCaseSensitivity(Qt::CaseInsensitive);
    LstV->setModel(ordenLineas_);
    LstV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstV->header()->setSectionsClickable(true);
    connect(LstV->header(), &QHeaderView::sectionClicked, this, [this](int c) { LstV_ColumnClick(c); });

    GrdLiq->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdLiq->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(GrdLiq, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { GrdLiq_MouseDown(GrdLiq->viewport()->mapToGlobal(p)); });
    connect(MnuEliminar, &QAction::triggered, this, [this] { MnuEliminar_Click(); });

    connect(CmdAgregarInf, &QPushButton::clicked, this, [this] { CmdAgregarInf_Click(); });
    connect(CmdEliminarInf, &QPushButton::clicked, this, [this] { CmdEliminarInf_Click(); });
    connect(CmdAgregarVen, &QPushButton::clicked, this, [this] { CmdAgregarVen_Click(); });
    connect(CmdEliminarVen, &QPushButton::clicked, this, [this] { CmdEliminarVen_Click(); });

    auto* m = new Manejadores(this);
    for (QObject* o : std::initializer_list<QObject*>{GrdLiq, GridInf, LstVentajas, lstCertOrig->viewport()})
        o->installEventFilter(m);
}

// ------------------------------------------------------------------ liquidation grid

// What the liquidation-row dialog needs of this window.
static EnlaceVentanaItem enlaceDe(FrmVerItem* v) {
    return {[v] { return v->Scr->value(); }, [v] { return v->LbBaseImp->text(); },
            [v](const QString& item) { v->VerDetalleITEM(item); }};
}

void FrmVerItem::GrdLiq_KeyDown(int& KeyCode, int) {
    switch (KeyCode) {
    case VbKeys::vbKeyInsert:
        KeyCode = 0;
        Global::gAdConItem = static_cast<short>(Scr->value());
        Global::gAdConModo = 1;
        Global::gAdConClave = QVariant();
        FrmAdCon::Mostrar(this, interno_, enlaceDe(this));
        Global::gRecalcularLiquidacion = true;
        GrdLiq->setFocus(Qt::OtherFocusReason);
        break;
    case VbKeys::vbKeyReturn:
        KeyCode = 0;
        if (Scr->value() != 0) PP_LIQ_Modificar();
        GrdLiq->setFocus(Qt::OtherFocusReason);
        break;
    case VbKeys::vbKeyDelete:
        KeyCode = 0;
        PP_LIQ_ELiminar();
        Global::gRecalcularLiquidacion = true;
        GrdLiq->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

void FrmVerItem::GrdLiq_MouseDown(const QPoint& global) {
    mnuMain->popup(global);
}

void FrmVerItem::MnuEliminar_Click() {
    Eliminar();
}

// A row of the grid that stands for stored rows: an ordinary item's row with
// its key, or one of item 0's summary lines (its code). The empty row shown
// for an item without rows is none.
int FrmVerItem::filaDeDatos() const {
    const int fila = GrdLiq->currentRow();
    if (fila < 0 || fila >= GrdLiq->rowCount()) return -1;
    if (Scr->value() == 0) return GrillaLiquidacion::Texto(GrdLiq, fila, 0).trimmed().isEmpty() ? -1 : fila;
    return GrillaLiquidacion::Clave(GrdLiq, fila).isValid() ? fila : -1;
}

void FrmVerItem::PP_LIQ_Modificar() {
    const int fila = filaDeDatos();
    if (fila < 0) return;
    auto celda = [&](int c) { return GrillaLiquidacion::Texto(GrdLiq, fila, c); };
    Global::gAdConConcepto = celda(0);
    Global::gAdConPorcentaje = celda(2);
    Global::gAdConBaseImp = celda(3);
    Global::gAdConValor = celda(4);
    Global::gAdConPGC = celda(5);
    Global::gAdConMotivo = celda(6);
    Global::gAdConClave = GrillaLiquidacion::Clave(GrdLiq, fila);
    GrillaLiquidacion::SeleccionarFilas(GrdLiq, fila, fila);
    Global::gAdConModo = 2;
    FrmAdCon::Mostrar(this, interno_, enlaceDe(this));
}

// The stored rows of the grid's row: an ordinary item's row by its key (its
// totals shown again without it); on item 0 the item's own rows of the line's
// code. True when one went.
bool FrmVerItem::borrarFilaDeLiquidacion(int fila) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    if (Scr->value() == 0) {
        cn->Sql = QStringLiteral("delete from itemliq where interno = ? and iditem = 0 and idconceptos = ?");
        return cn->Ejecutar({interno_, GrillaLiquidacion::Texto(GrdLiq, fila, 0).trimmed()}) > 0;
    }
    cn->Sql = QStringLiteral("delete from itemliq where interno = ? and iditem = ? and clave = ?");
    if (cn->Ejecutar({interno_, Scr->value(), GrillaLiquidacion::Clave(GrdLiq, fila)}) == 0) return false;
    DetalleTotalesItem(QString::number(Scr->value()));
    return true;
}

void FrmVerItem::PP_LIQ_ELiminar() {
    int fila = filaDeDatos();
    if (fila < 0) return;
    try {
        if (borrarFilaDeLiquidacion(fila)) GrillaLiquidacion::QuitarFila(GrdLiq, fila);
    } catch (const AppError& e) {
        EdicionAnotaciones::InformarFalla(e, "PP_LIQ_ELiminar");
    }
    fila = GrdLiq->currentRow();
    if (fila >= 0) GrillaLiquidacion::SeleccionarFilas(GrdLiq, fila, fila);
}

void FrmVerItem::Eliminar() {
    UiHost::MousePointer(UiHost::vbHourglass);
    const int fila = filaDeDatos();
    bool borrada = false;
    if (fila >= 0) {
        try {
            borrada = borrarFilaDeLiquidacion(fila);
        } catch (const AppError& e) {
            EdicionAnotaciones::InformarFalla(e, "Eliminar");
            return;
        }
    }
    if (borrada) {
        GrillaLiquidacion::QuitarFila(GrdLiq, fila);
        Global::gRecalcularLiquidacion = true;
        if (Scr->value() == 0) VerDetalleITEM(QStringLiteral("0"));
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

// ------------------------------------------------------------------ information and advantages

void FrmVerItem::CmdAgregarInf_Click() {
    EdicionAnotaciones::AgregarInformacion(this, interno_, Scr->value(), GridInf);
}

void FrmVerItem::CmdAgregarVen_Click() {
    EdicionAnotaciones::AgregarVentaja(this, interno_, Scr->value(), LstVentajas, lbAutoliq);
}

void FrmVerItem::CmdEliminarInf_Click() {
    EdicionAnotaciones::EliminarInformacion(interno_, Scr->value(), GridInf);
}

void FrmVerItem::CmdEliminarVen_Click() {
    EdicionAnotaciones::EliminarVentaja(interno_, Scr->value(), LstVentajas, lbAutoliq);
}

// F6 adds and Delete deletes in the information grid and the advantage list.
static void agregarOEliminar(int& KeyCode, const std::function<void()>& agregar, const std::function<void()>& eliminar) {
    if (KeyCode != VbKeys::vbKeyF6 && KeyCode != VbKeys::vbKeyDelete) return;
    const bool agrega = KeyCode == VbKeys::vbKeyF6;
    KeyCode = 0;
    agrega ? agregar() : eliminar();
}

void FrmVerItem::GridInf_KeyDown(int& KeyCode, int) {
    agregarOEliminar(KeyCode, [this] { CmdAgregarInf_Click(); }, [this] { CmdEliminarInf_Click(); });
}

void FrmVerItem::LstVentajas_KeyDown(int& KeyCode, int) {
    agregarOEliminar(KeyCode, [this] { CmdAgregarVen_Click(); }, [this] { CmdEliminarVen_Click(); });
}

// ------------------------------------------------------------------ sub-item lines

// Every header click reverses the order, whichever column the last sort used,
// and sorts by the column clicked; the order then holds for later fills.
void FrmVerItem::LstV_ColumnClick(int columna) {
    lineasAscendente_ = !lineasAscendente_;
    const Qt::SortOrder orden = lineasAscendente_ ? Qt::AscendingOrder : Qt::DescendingOrder;
    ordenLineas_->sort(columna, orden);
    LstV->header()->setSortIndicatorShown(true);
    LstV->header()->setSortIndicator(columna, orden);
}
