#pragma once
#include "components/Companion.h"

// The export of cancelled goods to the stock database (a companion product).
namespace DischargeStock {
class Loader {
public:
    Companion::Propiedad<QString> Ubicacion_Base_Datos{"DischargeStock.Loader", "Ubicacion_Base_Datos"};
    Companion::Propiedad<QString> Numero_Interno{"DischargeStock.Loader", "Numero_Interno"};
    Companion::Propiedad<int> ITEM{"DischargeStock.Loader", "ITEM"};
    Companion::Propiedad<QString> Base_Quenda{"DischargeStock.Loader", "Base_Quenda"};
    // Opens both databases; false when it cannot.
    bool Conectar_DB();
    void Importar();

    // What `Conectar_DB` answers (tests set it).
    static bool respuestaConectar;
};
} // namespace DischargeStock
