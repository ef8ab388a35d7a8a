#pragma once
#include <QString>

class QWidget;

// The seller lookups of the carátula's seller field; their windows are
// parented to `duenio`.
namespace Global {

// Enter in the seller field: the seller's name for the code; a code that is
// not a seller may be added on the spot (the editor may change the code).
// True when found or added (both arguments then hold the seller), false
// leaving them as they were.
bool BuscarVendedor(QString& codigo, QString& nombre, QWidget* duenio = nullptr);
// F6 in the seller field: the seller list; true when a seller was picked
// (or added and the list closed by its close box).
bool SeleccionarVendedor(QString& codigo, QString& nombre, QWidget* duenio = nullptr);

} // namespace Global
