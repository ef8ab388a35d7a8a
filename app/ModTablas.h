#pragma once
#include <QString>

// Shared tables of codes.
namespace ModTablas {

// Sub-regimes whose goods carry supplies of temporary imports (blanks around the code are ignored).
bool SubregimenGrupo2(const QString& subregimen);

// The zone of an origin country: "M" for "221" and "225", "B" for "203", "E"
// (extrazone) for any other code, empty for an empty code; blanks around the
// code are ignored.
QString PaisMercosur(const QString& pais);

// Whether the country's numeric value (its leading number, rounded to a whole
// number, halves to even) is one of the countries whose minimum specific duty
// is capped. An empty or non-numeric code is 0 (no); a value beyond 16 bits
// raises an overflow (6) to the caller.
bool PaisEnLista(const QString& pais);

} // namespace ModTablas
