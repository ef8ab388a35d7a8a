#pragma once
#include "components/Companion.h"

// The sub-item printout (a companion component of another product; a stand-in
// here): the printer, the interno, the internos database path and the
// program's folder are set, then `Mostrar` shows its dialog and prints.
namespace SubItemPrinter {
class Dialog {
public:
    Companion::Propiedad<QString> Nombre_Impresora{"SubItemPrinter.Dialog", "Nombre_Impresora"};
    Companion::Propiedad<QString> Numero_Interno{"SubItemPrinter.Dialog", "Numero_Interno"};
    Companion::Propiedad<QString> UbicacionDB{"SubItemPrinter.Dialog", "UbicacionDB"};
    Companion::Propiedad<QString> UbicacionParent{"SubItemPrinter.Dialog", "UbicacionParent"};
    void Mostrar();
};
} // namespace SubItemPrinter
