#include "components/ValuationSheet.h"

namespace ValuationSheet {
namespace {
QString entidad(const EntityStore::ConnectionPtr& c) {
    return c ? c->Entidad() : QStringLiteral("Nothing");
}
} // namespace

void Form::coneccion(const EntityStore::ConnectionPtr& personal, const EntityStore::ConnectionPtr& internos,
                     const EntityStore::ConnectionPtr& systablas) {
    Companion::RegistrarValor(QStringLiteral("ValuationSheet.Form"), QStringLiteral("coneccion"),
                              entidad(personal) + QLatin1Char(',') + entidad(internos) + QLatin1Char(',') +
                                  entidad(systablas));
}
void Form::Mostrar() {
    Companion::RegistrarValor(QStringLiteral("ValuationSheet.Form"), QStringLiteral("Mostrar"));
    Companion::NoInstalado(QStringLiteral("ValuationSheet.Form"));
}
} // namespace ValuationSheet
