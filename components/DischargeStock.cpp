/*
 * Records calls to the stock loader. Conectar_DB answers the shared flag respuestaConectar, which
 * starts true; Importar tells the user the component is not installed.
 */
#include "components/DischargeStock.h"

namespace DischargeStock {
bool Loader::respuestaConectar = true;

bool Loader::Conectar_DB() {
    Companion::RegistrarValor(QStringLiteral("DischargeStock.Loader"), QStringLiteral("Conectar_DB"));
    // Whatever the flag holds is returned, so setting it false drives the caller down its
    // cannot-connect path.
    return respuestaConectar;
}
void Loader::Importar() {
    Companion::RegistrarValor(QStringLiteral("DischargeStock.Loader"), QStringLiteral("Importar"));
    Companion::NoInstalado(QStringLiteral("DischargeStock.Loader"));
}
} // namespace DischargeStock
