#pragma once
class QPrinter;

// The application's printer: the one print job settings object that the
// printouts use (printer name, page layout, orientation). Changing it never
// changes the system's printer defaults.
namespace Impresora {
QPrinter& Actual();
} // namespace Impresora
