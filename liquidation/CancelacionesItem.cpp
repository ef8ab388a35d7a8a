/*
 * Reports the missing cancellations component for the item window's cancellations tab.
 * SinComponente builds error 91, Reporte places it under the procedure's FrmVerItem section, and
 * Informar shows it. The list handlers call Informar for the keys that would change or delete a
 * row.
 */
#include "liquidation/CancelacionesItem.h"

#include "app/Global.h"
#include "components/Companion.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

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

void TeclaEnLista(int& KeyCode, int filas) {
    if (KeyCode == VbKeys::vbKeyReturn) {
        // Zeroed whether or not a message follows, even on an empty list.
        KeyCode = 0;
        // With manual cancellations on, Enter is swallowed without a message.
        if (filas > 0 && !Global::gCancelManual) Informar(QStringLiteral("PP_CNL_Modificar"));
    } else if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        if (filas > 0) Informar(QStringLiteral("PP_CNL_Eliminar"));
    }
}

void DobleClickEnLista(int filas) {
    if (filas > 0 && !Global::gCancelManual) Informar(QStringLiteral("PP_CNL_Modificar"));
}

} // namespace CancelacionesItem
