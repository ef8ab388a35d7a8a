#pragma once
#include "components/RegistroLlamadas.h"

// The export of cancelled goods to the stock database (a companion product).
namespace DischargeStock {
class Loader {
public:
    RegistroLlamadas::Propiedad<QString> Ubicacion_Base_Datos{"DischargeStock.Loader",
                                                              "Ubicacion_Base_Datos"};
    RegistroLlamadas::Propiedad<QString> Numero_Interno{"DischargeStock.Loader", "Numero_Interno"};
    RegistroLlamadas::Propiedad<int> ITEM{"DischargeStock.Loader", "ITEM"};
    RegistroLlamadas::Propiedad<QString> Base_Quenda{"DischargeStock.Loader", "Base_Quenda"};
    // Opens both databases; false when it cannot.
    bool Conectar_DB();
    void Importar();

    // What `Conectar_DB` answers (tests set it).
    static bool respuestaConectar;
};
} // namespace DischargeStock
