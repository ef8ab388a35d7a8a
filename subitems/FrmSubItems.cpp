#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "app/VentanaPendiente.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/ControlTag.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>

namespace {
QPointer<FrmSubItems> unica;

QGroupBox* seccion(QWidget* duenio, const char* nombre) {
    auto* c = new QGroupBox(duenio);
    c->setObjectName(QString::fromLatin1(nombre));
    duenio->layout()->addWidget(c);
    return c;
}
} // namespace

FrmSubItems::FrmSubItems() {
    setAttribute(Qt::WA_DeleteOnClose);
    PrepararVentanaPendiente(this, QStringLiteral("FrmSubItems"), QStringLiteral("Sub-Items"));
    FramCatalogo = seccion(this, "FramCatalogo");
    FramEstadistica = seccion(this, "FramEstadistica");
    FramPais = seccion(this, "FramPais");
    FramestadoMercaderia = seccion(this, "FramestadoMercaderia");
    FramInsumos = seccion(this, "FramInsumos");
    FramCanc = seccion(this, "FramCanc");
    LbProrrateo = new QLabel(this);
    LbProrrateo->setObjectName(QStringLiteral("LbProrrateo"));
    layout()->addWidget(LbProrrateo);
    TxtCodProrrateo = new QLineEdit(this);
    TxtCodProrrateo->setObjectName(QStringLiteral("TxtCodProrrateo"));
    layout()->addWidget(TxtCodProrrateo);
    cboBiendeUso = new QComboBox(this);
    cboBiendeUso->setObjectName(QStringLiteral("cboBiendeUso"));
    layout()->addWidget(cboBiendeUso);
    Global::gMarcarCambiosCaratula = false;
    Global::gNoNavegarConFlechas = false;
}

FrmSubItems* FrmSubItems::Instancia() {
    if (!unica) unica = new FrmSubItems;
    return unica;
}

FrmSubItems* FrmSubItems::Existente() {
    return unica;
}

bool FrmSubItems::CerrarComoEscape() {
    return close();
}

// Closing refreshes the hub's status, whose sub-item step may have changed.
void FrmSubItems::closeEvent(QCloseEvent* e) {
    e->accept();
    if (unica == this) unica = nullptr;
    if (auto* hub = FrmDetalleInterno::Existente()) hub->VerDatos(ControlTag::Tag(hub));
}
