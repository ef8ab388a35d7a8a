#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Moving articles from one catalogue to another.
namespace Global {

// Moves the articles of the codes from the source catalogue to the target
// in one transaction on the catalogues' connection: all of them or none.
// The check and the move take one statement each per block of 500 codes.
// Refused (nothing moves) when the target already holds one of the codes;
// moving into the source itself moves nothing. Failures and refusals are
// raised with number -2146102393. Advantage links keep their catalogue code.
void CambiarCatalogoByArticulos(const QString& origen, const QString& destino, const QStringList& articulos);
// Moves one article; "True" when a row moved, else "False". Runs inside the
// caller's transaction when there is one.
QString CambiarCatalogoByIdArt(const QString& origen, const QString& destino, const QString& articulo);

// Runs after each article moved by CambiarCatalogoByArticulos; lets a test
// make the move fail midway.
extern std::function<void(const QString& articulo)> DespuesDeMoverArticulo;

} // namespace Global
