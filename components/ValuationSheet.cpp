#include "components/ValuationSheet.h"

namespace ValuationSheet {
namespace {
QString entidad(const EntityStore::ConnectionPtr& c) {
    return c ? c->Entidad() : QStringLiteral("Nothing");
}
} // namespace

void Form::coneccion(const EntityStore::ConnectionPtr& personal, const EntityStore::ConnectionPtr& internos,
                     const EntityStore::ConnectionPtr& systablas) {
    RegistroLlamadas::Registrar(QStringLiteral("ValuationSheet.Form"), QStringLiteral("coneccion"),
                                entidad(personal) + QLatin1Char(',') + entidad(internos) + QLatin1Char(',') +
                                    entidad(systablas));
}
void Form::Mostrar() {
    RegistroLlamadas::Registrar(QStringLiteral("ValuationSheet.Form"), QStringLiteral("Mostrar"));
    RegistroLlamadas::AvisarNoInstalado(QStringLiteral("ValuationSheet.Form"));
}
} // namespace ValuationSheet
