#pragma once
#include "data/Recordset.h"

#include <QString>

// The non-automatic import licence (LNA) data set of the nomenclature, read on
// the kept NCM connection (Global::gCnnNCM; the entity's connection when none
// is kept). A position's key is its first ten characters (NNNN.NN.NN), bound.
// Lines end with "\r\n".
namespace LicenciaNoAutomatica {

// The licence lines of a position (columns lnapi, norma and aclaraciones),
// positioned on the first; false when the position has none. One order on both
// engines: aclaraciones descending with empty and Null last, then lnapi,
// norma; line n and clarification group n always come from row n. Errors reach
// the caller.
bool obtenerLNAPIPorPosicion(const QString& posicion, EntityStore::Recordset& rs);
// "Aclaraciones para (n)" and its clarifications ("* " + text) for each licence
// line; "-1" when the position has none; "" after an error (reported).
QString obtenerAclaracionesPorPA(const QString& posicion);
// The text of a clarification number; "No Posee Descripción la aclaración
// número: " + number when it has none; "" after an error (reported).
QString obtenerDescripcionDeAclaracionesAPartirDeSuNro(short numero);
// The licence block of the detail report: the numbered licence lines and the
// clarifications, or the position's licence letter's description (with
// "Norma: SIN DATOS", or "NO POSEE" alone); "" after an error (reported).
QString mostrarDatosLNAPIParaDescripcionNCM(const QString& posicion);

} // namespace LicenciaNoAutomatica
