#pragma once
#include <QString>
#include <QVariant>

namespace EntityStore {
class Recordset;
}

// Shared rules and number text used by many windows.
namespace ModGif {

// The program's folder, ending with "/".
QString RutaAplicacion();
// Opens a document with the program the desktop associates with it; failures are not reported.
void AbrirArchivo(const QString& ruta);

// Sub-regimes whose items have cancellations (compared exactly, case-sensitive).
bool SubregimenGrupo1(const QString& subregimen);
// Temporary import and export sub-regimes (compared exactly, case-sensitive).
bool SubregimenTemporal(const QString& subregimen);

// Syntax check of an e-mail address.
bool ValidarEmail(const QString& direccion);

// Sets ("S") or clears ("N") the current interno's re-assembly mark.
void ProcItemEstablecer(bool marca);
// The same for the given interno, as one unit of work (a savepoint inside the
// caller's transaction): a failure is reported and undone, and the caller goes on.
void ProcItemEstablecer(const QString& interno, bool marca);
// The same for the given interno, with no report of its own: errors reach the
// caller, so the mark can be one of the writes of a transaction.
void MarcarItems(const QString& interno, bool marca);
// Whether the current interno's items must be assembled again.
bool ProcItemEstablecido();

// Whether the recordset holds a row (positioned anywhere).
bool IsRecord(EntityStore::Recordset& rs);
// Null, or a text of blanks only.
bool EsVacio(const QVariant& valor);
// The text right-aligned in a column of the given width (cut to the width
// when longer); the empty text when the width is not a usable number.
QString AjustarAncho(const QString& texto, const QVariant& ancho);

// The entity's number expression rounding `expresion` to the decimals of the mask.
QString FormatearNumeroSQL(const QString& entidad, const QString& expresion, const QString& mascara);
// The value as a number; a value that is not one becomes the 16-bit integer 0.
double ValorNumerico(QVariant& valor);
// A number written with the given decimal separator, for SQL text ("0" when not a number).
QString CambiarSeparador(const QVariant& valor, const QString& separador);

} // namespace ModGif
