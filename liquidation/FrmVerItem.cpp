#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "app/VentanaPendiente.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/ControlTag.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<FrmVerItem> unica;
}

FrmVerItem::FrmVerItem() {
    setAttribute(Qt::WA_DeleteOnClose);
    PrepararVentanaPendiente(this, QStringLiteral("FrmVerItem"), QStringLiteral("Item's"));
    Global::gMarcarCambiosCaratula = false;
}

FrmVerItem* FrmVerItem::Instancia() {
    if (!unica) unica = new FrmVerItem;
    return unica;
}

FrmVerItem* FrmVerItem::Existente() {
    return unica;
}

// Escape closes the window and then checks the interno's countries; the
// report window is the only effect of the check.
bool FrmVerItem::CerrarComoEscape() {
    if (!close()) return false;
    QString interno = Global::InternoActual();
    FrmDetalleInterno::ComprobarInterno(interno);
    return true;
}

// Closing refreshes the hub's status, whose item step may have changed.
void FrmVerItem::closeEvent(QCloseEvent* e) {
    e->accept();
    if (unica == this) unica = nullptr;
    if (auto* hub = FrmDetalleInterno::Existente()) hub->VerDatos(ControlTag::Tag(hub));
}
