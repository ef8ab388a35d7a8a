#include "platform/ImpresorasInstaladas.h"

#include <QPrinterInfo>

namespace ImpresorasInstaladas {

namespace {
std::function<QStringList()> reemplazo;
} // namespace

QStringList Nombres() {
    if (reemplazo) return reemplazo();
    return QPrinterInfo::availablePrinterNames();
}

void Fijar(std::function<QStringList()> lista) {
    reemplazo = std::move(lista);
}

} // namespace ImpresorasInstaladas
