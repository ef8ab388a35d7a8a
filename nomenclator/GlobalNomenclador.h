#pragma once
#include <QString>

// The nomenclature's shared procedures (module Global).
namespace Global {

// The detail report of a tariff position (window "Sufijos"), shown modally.
void DetallesDelNomenclador(QString& posicion);

} // namespace Global
