#pragma once
class QPrinter;

// The application's printer: the one print job settings object that the
// printouts use (printer name, page layout, orientation). Changing it never
// changes the system's printer defaults.
namespace Impresora {
QPrinter& Actual();
// Whether a job sent to the application's printer can come out: a printer of
// the system is named, or the job goes to a file.
bool Disponible();
} // namespace Impresora
