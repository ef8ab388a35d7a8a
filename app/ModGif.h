#pragma once
#include <QString>

// Shared rules and number text used by many windows.
namespace ModGif {

// Sets ("S") or clears ("N") the current interno's re-assembly mark.
void ProcItemEstablecer(bool marca);
// Whether the current interno's items must be assembled again.
bool ProcItemEstablecido();

} // namespace ModGif
