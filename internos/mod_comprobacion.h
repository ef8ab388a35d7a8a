#pragma once
#include <QString>

// The country consistency check of an interno: the origin and destination
// countries of the carátula, each sub-item, each group and each item are
// compared before the interno is transmitted and when the item window closes.
namespace mod_comprobacion {

// Runs the check and, when it found differences or errors, shows the report
// window modally; true when the report was shown.
bool ComprobarInterno(QString& interno);

// The report, one line per difference (each ended by a carriage return and a
// line feed). Sets `diferencias` when the report holds an error or a
// difference; never clears it.
QString AnalizarInterno(QString& interno, bool& diferencias);

} // namespace mod_comprobacion
