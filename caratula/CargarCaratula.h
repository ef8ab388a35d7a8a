#pragma once
#include <QString>

namespace Global {
// Reads the carátula row of the interno and shows it in the carátula window
// (modeless); when the interno has no row it says so and shows nothing.
void CargarCaratula(QString& interno);
} // namespace Global
