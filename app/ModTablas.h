#pragma once
#include <QString>

// Shared tables of codes.
namespace ModTablas {

// Sub-regimes whose goods carry supplies of temporary imports (blanks around the code are ignored).
bool SubregimenGrupo2(const QString& subregimen);

} // namespace ModTablas
