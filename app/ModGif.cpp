#include "app/ModGif.h"

#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/UiHost.h"

namespace ModGif {

namespace {
void informar(const AppError& e) {
    UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral(" - seccion [Quenda.ModGif.ProcItemEstablecer]"),
                   UiHost::vbCritical);
}
} // namespace

void ProcItemEstablecer(bool marca) {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("update caratula set factura8 = ? where interno = ?");
        cn->Ejecutar({marca ? QStringLiteral("S") : QStringLiteral("N"), Global::InternoActual()});
    } catch (const AppError& e) {
        informar(e);
    }
}

bool ProcItemEstablecido() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select factura8 from caratula where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {Global::InternoActual()});
        return Global::gFormat->EsNull(rs.Fields(QStringLiteral("factura8"))) == QStringLiteral("S");
    } catch (const AppError& e) {
        informar(e);
        return false;
    }
}

} // namespace ModGif
