#pragma once
#include "platform/AppError.h"

#include <QString>

// The cancellations tab of the item window lists an item's cancellations for
// display only: no cancellation component is installed with this program, so
// the tab's keys report that instead of entering, changing or deleting.
namespace CancelacionesItem {

// The error of the missing component (91, its "not installed" text).
AppError SinComponente();
// The report of a tab procedure ("InsertarCancelacion", "PP_CNL_Modificar",
// "PP_CNL_Eliminar"), shown with the exclamation icon.
QString Reporte(const QString& procedimiento);
void Informar(const QString& procedimiento);

// The list's keys: on a list with rows, Enter (only while the manual
// cancellations option is off) and Delete report under "PP_CNL_Modificar" and
// "PP_CNL_Eliminar"; a double click as Enter. The keys handled become 0.
void TeclaEnLista(int& KeyCode, int filas);
void DobleClickEnLista(int filas);

} // namespace CancelacionesItem
