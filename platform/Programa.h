#pragma once
#include <functional>

// Ending the program at once: no window's unload or close handler runs
// afterwards. Escape in the start menu, a failed probe of the nomenclature
// database and the main window's unload end the run this way. Tests replace
// the ending so that they can observe it.
namespace Programa {

// The exit status of a run that ends on an error (a start that failed), so
// that a script or a desktop launcher can tell it from a normal end (0).
constexpr int kSalidaConError = 1;

// Ends the program at once with the exit status given (or runs the installed
// replacement and returns).
void Terminar(int estado = 0);
// Whether Terminar has been called in this run.
bool Terminado();
// The exit status of the last Terminar in this run (0 when none).
int EstadoDeSalida();

// Installs a replacement for the real ending; an empty function goes back to
// the real one. Installing also forgets a previous Terminar.
void InstalarTerminacion(std::function<void()> reemplazo);

} // namespace Programa
