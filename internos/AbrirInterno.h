#pragma once
#include <QString>
#include <functional>

// Opening and closing an interno (declared in app/Global.h):
// Global::abririnterno and Global::GuardarEstados.
namespace AbrirInterno {
// Runs between the look at the lock row and the taking of the lock; lets a
// test play another workstation that takes the same interno at that moment.
extern std::function<void(const QString& interno)> antesDeTomarBloqueo;
} // namespace AbrirInterno
