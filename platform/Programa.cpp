#include "platform/Programa.h"

#include <cstdio>
#include <cstdlib>

namespace Programa {

namespace {
std::function<void()> reemplazo;
bool terminado = false;
} // namespace

void Terminar() {
    terminado = true;
    if (reemplazo) {
        reemplazo();
        return;
    }
    // Everything the program writes (databases, settings) is already on disk
    // when a statement returns; only the standard streams are flushed here.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool Terminado() {
    return terminado;
}

void InstalarTerminacion(std::function<void()> nuevo) {
    reemplazo = std::move(nuevo);
    terminado = false;
}

} // namespace Programa
