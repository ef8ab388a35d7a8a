#include "app/Global.h"

#include "components/CodeBook.h"
#include "components/StoreLink.h"
#include "components/UiKit.h"
#include "components/clVerificadorSufijos.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"

#include <QMainWindow>

namespace Global {

// Start-up: connects to the data and shows the main window.
bool Main() {
    try {
        gDAM = std::make_unique<EntityStore::Broker>();
        gPerfil = gDAM->seleccionarPerfil(QStringLiteral("QUENDA3"));
        gDAM->LoadParameters();
        gCnnNCM = gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        gCnnInternos = gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        gCnnCatalogos = gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
        gCnnSysTablas = gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
        gFechaHoyEntidad = gDAM->getDateFormatbyEntity(QStringLiteral("INTERNOS"), QDateTime::currentDateTime());
        gFormat = std::make_unique<ValueKit::Coercer>();
        EntityStore::Recordset rs;
        gCnnInternos->Sql = QStringLiteral("select valor from version where propiedad = ?");
        gCnnInternos->crearrs(rs, {QStringLiteral("version")});
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Inicio(e, 20), UiHost::vbCritical);
    }
    auto* w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(ObtenerPrefijoPerfil() + QStringLiteral("QUENDA Windows"));
    w->resize(1024, 700);
    w->show();
    return true;
}

void VerificarDatos() {}

QString ObtenerNombrePC() { return Sistema::NombreEquipo(); }

QString ObtenerPrefijoPerfil() {
    const QString n = gDAM ? gDAM->obtenerNombreDePerfilSeleccionado() : QString();
    return n.isEmpty() ? QString() : QStringLiteral("[") + n + QStringLiteral("] ");
}

} // namespace Global
