#include "liquidation/CancelacionesItem.h"

#include "components/Companion.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

namespace CancelacionesItem {

AppError SinComponente() {
    return AppError(91, Companion::TextoNoInstalado(QStringLiteral("Cancelaciones")), QStringLiteral("QUENDA"));
}

QString Reporte(const QString& procedimiento) {
    return ErrorReport::SeccionQuendaAlFinal(SinComponente(), procedimiento + QStringLiteral(".FrmVerItem"), 0);
}

void Informar(const QString& procedimiento) {
    UiHost::MsgBox(Reporte(procedimiento), UiHost::vbExclamation);
}

} // namespace CancelacionesItem
