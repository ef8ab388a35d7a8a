/*
 * Gives the installed printer names and the default printer from Qt's printer info, unless a
 * function set through Fijar or FijarPredeterminada answers instead; each replacement stays until
 * it is replaced again.
 */
#include "platform/ImpresorasInstaladas.h"

#include <QPrinterInfo>

namespace ImpresorasInstaladas {

namespace {
std::function<QStringList()> reemplazo;
std::function<QString()> predeterminada;
} // namespace

QStringList Nombres() {
    if (reemplazo) return reemplazo();
    return QPrinterInfo::availablePrinterNames();
}

void Fijar(std::function<QStringList()> lista) {
    reemplazo = std::move(lista);
}

QString Predeterminada() {
    if (predeterminada) return predeterminada();
    return QPrinterInfo::defaultPrinterName();
}

void FijarPredeterminada(std::function<QString()> nombre) {
    predeterminada = std::move(nombre);
}

} // namespace ImpresorasInstaladas
