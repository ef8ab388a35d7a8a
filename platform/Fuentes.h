#pragma once

// The windows were designed for the compact Windows dialog fonts (Tahoma and
// MS Sans Serif at 8 points). The metric-compatible copies that Debian ships
// in fonts-wine are not registered with the desktop's font configuration, so
// the program registers them itself; without them the nearest fonts installed
// stand in.
namespace Fuentes {

// Registers the compact fonts, maps the designed font names onto what this
// workstation has and makes Tahoma 8 the default of every window. Call once,
// right after the application object is created.
void Aplicar();

// The folder the compact fonts are taken from.
inline constexpr const char* kCarpetaFuentes = "/usr/share/wine/fonts/";

} // namespace Fuentes
