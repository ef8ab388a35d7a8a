/*
 * Holds one high-resolution printer object for the whole process, made on first use, and judges
 * whether a job sent to it can produce output.
 */
#include "platform/Impresora.h"

#include <QPrinter>
#include <memory>

namespace Impresora {

QPrinter& Actual() {
    static std::unique_ptr<QPrinter> impresora;
    if (!impresora) impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *impresora;
}

bool Disponible() {
    QPrinter& p = Actual();
    if (p.outputFormat() == QPrinter::PdfFormat) return !p.outputFileName().isEmpty();
    return p.isValid() && !p.printerName().isEmpty();
}

} // namespace Impresora
