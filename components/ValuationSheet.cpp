/*
 * Passes each call on the value sheet form to Companion. coneccion hands over the three
 * connections' names as one comma-separated value. Mostrar records its own call and then reports
 * the form through NoInstalado.
 */
#include "components/ValuationSheet.h"

namespace ValuationSheet {
void Form::coneccion(const EntityStore::ConnectionPtr& personal, const EntityStore::ConnectionPtr& internos,
                     const EntityStore::ConnectionPtr& systablas) {
    // The names are joined in the order personal, internos, systablas.
    Companion::RegistrarValor(QStringLiteral("ValuationSheet.Form"), QStringLiteral("coneccion"),
                              Companion::NombreConexion(personal) + QLatin1Char(',') +
                                  Companion::NombreConexion(internos) + QLatin1Char(',') +
                                  Companion::NombreConexion(systablas));
}
void Form::Mostrar() {
    Companion::RegistrarValor(QStringLiteral("ValuationSheet.Form"), QStringLiteral("Mostrar"));
    Companion::NoInstalado(QStringLiteral("ValuationSheet.Form"));
}
} // namespace ValuationSheet
