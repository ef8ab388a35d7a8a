#pragma once
#include <functional>

// Ending the program at once: no window's unload or close handler runs
// afterwards. Escape in the start menu, a failed probe of the nomenclature
// database and the main window's unload end the run this way. Tests replace
// the ending so that they can observe it.
namespace Programa {

// Ends the program at once (or runs the installed replacement and returns).
void Terminar();
// Whether Terminar has been called in this run.
bool Terminado();

// Installs a replacement for the real ending; an empty function goes back to
// the real one. Installing also forgets a previous Terminar.
void InstalarTerminacion(std::function<void()> reemplazo);

} // namespace Programa
