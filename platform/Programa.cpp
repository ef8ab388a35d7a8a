#include "platform/Programa.h"

#include <cstdio>
#include <cstdlib>

namespace Programa {

namespace {
std::function<void()> reemplazo;
bool terminado = false;
int estadoDeSalida = 0;
} // namespace

void Terminar(int estado) {
    terminado = true;
    estadoDeSalida = estado;
    if (reemplazo) {
        reemplazo();
        return;
    }
    // Everything the program writes (databases, settings) is already on disk
    // when a statement returns; only the standard streams are flushed here.
    std::fflush(nullptr);
    std::_Exit(estado);
}

bool Terminado() {
    return terminado;
}

int EstadoDeSalida() {
    return estadoDeSalida;
}

void InstalarTerminacion(std::function<void()> nuevo) {
    reemplazo = std::move(nuevo);
    terminado = false;
    estadoDeSalida = 0;
}

} // namespace Programa
