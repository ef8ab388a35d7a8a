#pragma once
#include <QString>
#include <functional>

namespace Global {

// Deletes sub-item `id` of the interno after releasing its temporary-import
// supplies (a sub-item with `cancelaciones` "OK") through the supplies
// component. Asks first unless `sinPregunta`. A release the component refuses
// keeps the sub-item and its supplies ("Error en eliminar la relacion con
// insumos"). The release and the delete are one transaction. Returns the rows
// deleted (0 when nothing was deleted); errors are reported here.
long EliminarSubitems(const QString& interno, const QString& id, bool sinPregunta);

// Tests: runs before each sub-item's delete statement (it may raise an AppError).
extern std::function<void(const QString& id)> AntesDeBorrarSubitem;

} // namespace Global

namespace BorradoSubitems {

// One sub-item's release and delete, inside the caller's transaction, with no
// message: `rechazado` tells that the supplies component refused the release
// (then nothing was deleted). Returns the rows deleted. Errors reach the caller.
long Borrar(const QString& interno, const QString& id, bool& rechazado);

// The message of a refused release.
QString TextoRechazo();

} // namespace BorradoSubitems
