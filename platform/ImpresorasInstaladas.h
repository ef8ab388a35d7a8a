#pragma once
#include <QStringList>
#include <functional>

// The printers installed on this workstation. Tests give a fixed list.
namespace ImpresorasInstaladas {

// The device name of each installed printer, in the order the system lists them.
QStringList Nombres();

// Replaces the system's list (an empty function goes back to it). The
// replacement may raise an AppError, as a failing printer system would.
void Fijar(std::function<QStringList()> lista);

// The name of the system's default printer; "" when there is none.
QString Predeterminada();
// Replaces the system's default (an empty function goes back to it).
void FijarPredeterminada(std::function<QString()> nombre);

} // namespace ImpresorasInstaladas
