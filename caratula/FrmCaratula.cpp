#include "caratula/FrmCaratula.h"

#include "app/VentanaPendiente.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<FrmCaratula> unica;
}

FrmCaratula::FrmCaratula() {
    setAttribute(Qt::WA_DeleteOnClose);
    PrepararVentanaPendiente(this, QStringLiteral("FrmCaratula"), QStringLiteral("Carátula"));
}

FrmCaratula* FrmCaratula::Instancia() {
    if (!unica) unica = new FrmCaratula;
    return unica;
}

FrmCaratula* FrmCaratula::Existente() {
    return unica;
}

bool FrmCaratula::CerrarComoEscape() {
    return close();
}

// A closed window counts as gone at once, even before Qt deletes it.
void FrmCaratula::closeEvent(QCloseEvent* e) {
    e->accept();
    if (unica == this) unica = nullptr;
}
