/*
 * Supplies the article filter with one statement, bound to the catalogue code, for both the full
 * list and a field search. Each row becomes four cells: code, description, position, and the total
 * as an amount.
 */
#include "catalog/FrmbArticulos.h"

#include "app/Global.h"
#include "data/Recordset.h"

namespace {
const QString kSentencia = QStringLiteral(
    "select idarticulo,descripcion,ncm,Cantidad*Preciounitario as total from catarticulos where idcatalogo = ?");
}

FrmbArticulos::FrmbArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent)
    : FiltroDeArticulos(catalogo, destino, parent) {
    setObjectName(QStringLiteral("FrmbArticulos"));
}

QString FrmbArticulos::SentenciaTodo() const {
    return kSentencia;
}

QString FrmbArticulos::SentenciaCampo() const {
    return kSentencia;
}

QStringList FrmbArticulos::Celdas(const EntityStore::Recordset& rs) const {
    auto t = [&](const char* c) { return Global::gFormat->EsNull(rs.Fields(QLatin1String(c))); };
    // Null fields become text through the global formatter. The total alone goes through Importe,
    // so it is shown as an amount rather than raw text.
    return {t("IdArticulo"), t("Descripcion"), t("NCM"), Importe(rs.Fields(QStringLiteral("Total")))};
}
