#pragma once
#include <QString>
#include <functional>

// The writes behind the item window's information and advantage buttons.
// Codes are stored and compared without surrounding blanks. Each call is one
// transaction: item 0's additions reach every item that lacks the code, its
// deletions every item, the autoliquidation mark (`item.lman`) goes with
// them, and a failure leaves nothing written.
namespace AnotacionesItem {

enum class Resultado {
    Hecho,       // the item shown got or lost its row
    SinCambio,   // the statement changed no row of the item shown
    YaIngresado, // the item already holds the code
    EnItemCero,  // the code belongs to item 0: delete it there
};

// Whether the item already holds the information code (before asking its value).
bool InformacionIngresada(const QString& interno, int item, const QString& codigo);
bool VentajaIngresada(const QString& interno, int item, const QString& codigo);

// Adds the code to the item; on item 0 also to every item of the interno that lacks it.
Resultado AgregarInformacion(const QString& interno, int item, const QString& codigo, const QString& valor);
// The same for an advantage; an autoliquidation advantage marks the item (on item 0 every item).
Resultado AgregarVentaja(const QString& interno, int item, const QString& codigo);
// Deletes the code from the item (on item 0 from every item); refused on an item when item 0 holds it.
Resultado EliminarInformacion(const QString& interno, int item, const QString& codigo);
// The same for an advantage; an autoliquidation advantage clears the mark (on item 0 of every item).
Resultado EliminarVentaja(const QString& interno, int item, const QString& codigo);

// Tests: called after each write of a call with its ordinal (1, 2, ...).
extern std::function<void(int)> AlEscribir;

} // namespace AnotacionesItem
