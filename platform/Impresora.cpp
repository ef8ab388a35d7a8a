#include "platform/Impresora.h"

#include <QPrinter>
#include <memory>

namespace Impresora {

QPrinter& Actual() {
    static std::unique_ptr<QPrinter> impresora;
    if (!impresora) impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *impresora;
}

} // namespace Impresora
