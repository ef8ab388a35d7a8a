/*
 * Gives the catalogue window's filter its two statements on catarticulos and turns each record
 * into the six cells of that window's article list.
 */
#include "catalog/FrmArticulos.h"

#include "app/Global.h"
#include "data/Recordset.h"

FrmArticulos::FrmArticulos(const QString& catalogo, FilasModelo* destino, QWidget* parent)
    : FiltroDeArticulos(catalogo, destino, parent) {
    setObjectName(QStringLiteral("FrmArticulos"));
}

QString FrmArticulos::SentenciaTodo() const {
    return QStringLiteral("select * from catarticulos where idcatalogo = ?");
}

QString FrmArticulos::SentenciaCampo() const {
    return QStringLiteral("select idarticulo,ncm,descripcion,cantidad,preciounitario,usuario, fecha from catarticulos "
                          "where idcatalogo = ?");
}

QStringList FrmArticulos::Celdas(const EntityStore::Recordset& rs) const {
    // EsNull turns each named field into its text. The unit value goes through Importe instead, so
    // it shows with two decimals, and a null gives an empty cell.
    auto t = [&](const char* c) { return Global::gFormat->EsNull(rs.Fields(QLatin1String(c))); };
    return {t("IdArticulo"), t("Descripcion"), t("NCM"), Importe(rs.Fields(QStringLiteral("preciounitario"))),
            t("Usuario"), t("Fecha")};
}
