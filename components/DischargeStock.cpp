#include "components/DischargeStock.h"

namespace DischargeStock {
bool Loader::respuestaConectar = true;

bool Loader::Conectar_DB() {
    RegistroLlamadas::Registrar(QStringLiteral("DischargeStock.Loader"), QStringLiteral("Conectar_DB"));
    return respuestaConectar;
}
void Loader::Importar() {
    RegistroLlamadas::Registrar(QStringLiteral("DischargeStock.Loader"), QStringLiteral("Importar"));
    RegistroLlamadas::AvisarNoInstalado(QStringLiteral("DischargeStock.Loader"));
}
} // namespace DischargeStock
