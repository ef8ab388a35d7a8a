#pragma once
#include <QString>

// Changes of one field of every sub-item of an interno at once. The column
// each change writes is fixed here; a typed value is bound as typed.
namespace CambiosMasivos {

enum class Cambio {
    KilosCero,         // net kilos 0; statistical and specific-duty quantities 0 where their unit is "01"
    VaciarPaisOrigen,  // origin country emptied
    VaciarFiller,      // filler emptied
    VaciarIdProrrateo, // proration id emptied
    Filler,            // filler := value
    PaisOrigen,        // origin country := value
    PaisProcedencia,   // country of provenance := value
};

// Runs the change's statements on the interno's sub-items in one transaction.
// When they touched a row, the interno's items are marked for re-assembly in
// the same transaction and, after the commit, its stored common-external-
// tariff answer is cleared. Returns the rows touched (summed over the
// statements). On failure nothing is changed and the error reaches the caller,
// with `sentencia` set to the number of the statement that failed (1-3).
long Aplicar(const QString& interno, Cambio cambio, const QString& valor, int& sentencia);

} // namespace CambiosMasivos
