#include "output/FrmPresupuesto.h"

#include "app/VentanaPendiente.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<FrmPresupuesto> unica;
}

FrmPresupuesto::FrmPresupuesto() {
    setAttribute(Qt::WA_DeleteOnClose);
    PrepararVentanaPendiente(this, QStringLiteral("FrmPresupuesto"), QStringLiteral("Presupuesto"));
}

FrmPresupuesto* FrmPresupuesto::Instancia() {
    if (!unica) unica = new FrmPresupuesto;
    return unica;
}

FrmPresupuesto* FrmPresupuesto::Existente() {
    return unica;
}

bool FrmPresupuesto::CerrarComoEscape() {
    return close();
}

// A closed window counts as gone at once, even before Qt deletes it.
void FrmPresupuesto::closeEvent(QCloseEvent* e) {
    e->accept();
    if (unica == this) unica = nullptr;
}
