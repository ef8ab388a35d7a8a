/*
 * Moves articles from one catalogue to another in CATARTICULOS. CambiarCatalogoByIdArt moves one
 * article and reports with the text "True" or "False" whether a row changed.
 * CambiarCatalogoByArticulos moves a list inside one transaction. It first checks in blocks that
 * the target holds none of the codes, then updates block by block, calling DespuesDeMoverArticulo
 * for each code of each block, and commits only at the end. Failures are rethrown with a source
 * naming the procedure.
 */
#include "catalog/CambiarCatalogo.h"

#include "app/Global.h"
#include "data/EnBloques.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"

#include <QSet>

namespace Global {

namespace {
constexpr long kErrorRelanzado = -2146102393;
const QString kEntidad = QStringLiteral("CATALOGOS");

QVariantList valores(const QStringList& codigos) {
    QVariantList v;
    for (const QString& c : codigos)
        v << c;
    return v;
}

// Example: procedimiento "Global.CambiarCatalogoByIdArt" with linea 2 gives the source "[
// QUENDA.Global.CambiarCatalogoByIdArt Linea 2 ]" followed by the original source.
AppError relanzado(const AppError& e, const QString& procedimiento, int linea) {
    return AppError(kErrorRelanzado, e.Description,
                    QStringLiteral("[ QUENDA.") + procedimiento + QStringLiteral(" Linea ") +
                        QString::number(linea) + QStringLiteral(" ]") + e.Source);
}
} // namespace

// Optional hook. When set, it runs inside the open transaction, once per article code after its
// block's update, whether or not that article's row changed.
std::function<void(const QString& articulo)> DespuesDeMoverArticulo;

QString CambiarCatalogoByIdArt(const QString& origen, const QString& destino, const QString& articulo) {
    try {
        auto cn = gDAM->getDataConnectionByEntity(kEntidad);
        cn->Sql = QStringLiteral("update CATARTICULOS set IDCATALOGO = ? where IDCATALOGO = ? and IDARTICULO = ?");
        // Parameters: the target for the set, then the source catalogue and the article for the
        // where clause.
        return cn->Ejecutar({destino, origen, articulo}) > 0 ? QStringLiteral("True") : QStringLiteral("False");
    } catch (const AppError& e) {
        throw relanzado(e, QStringLiteral("Global.CambiarCatalogoByIdArt"), 2);
    }
}

void CambiarCatalogoByArticulos(const QString& origen, const QString& destino, const QStringList& articulos) {
    // The catalogue codes compare without regard to case, as the tables do.
    if (origen.compare(destino, Qt::CaseInsensitive) == 0) return;
    auto cn = gDAM->getDataConnectionByEntity(kEntidad);
    EntityStore::Transaccion tx(cn);

    // An article code the target already holds would be two articles under
    // one key: the whole move is refused. One query per block of codes.
    QSet<QString> enDestino;
    EntityStore::EnBloques(gDAM->motor(), articulos, [&](const QStringList& bloque) {
        cn->Sql = QStringLiteral("select idarticulo from catarticulos where idcatalogo = ? and idarticulo in (") +
                  EntityStore::Marcas(bloque.size()) + QLatin1Char(')');
        EntityStore::Recordset rs;
        if (cn->crearrs(rs, QVariantList{destino} + valores(bloque)))
            for (; !rs.Eof(); rs.MoveNext())
                enDestino.insert(rs.Fields(0).toString().toLower());
    });
    QStringList choques;
    for (const QString& a : articulos)
        if (enDestino.contains(a.toLower())) choques << a;
    // The error lists the clashing codes as they were given, and the throw leaves before any
    // update, so the transaction is never committed.
    if (!choques.isEmpty())
        throw AppError(kErrorRelanzado,
                       QStringLiteral("El catálogo ") + destino + QStringLiteral(" ya tiene los artículos: ") +
                           choques.join(QStringLiteral(", ")) + QStringLiteral(". No se movió ningún artículo."),
                       QStringLiteral("[ QUENDA.Global.CambiarCatalogoByArticulos Linea 1 ]"));

    // The articles move one block of codes per statement.
    EntityStore::EnBloques(gDAM->motor(), articulos, [&](const QStringList& bloque) {
        try {
            cn->Sql = QStringLiteral("update CATARTICULOS set IDCATALOGO = ? where IDCATALOGO = ? and IDARTICULO in (") +
                      EntityStore::Marcas(bloque.size()) + QLatin1Char(')');
            cn->Ejecutar(QVariantList{destino, origen} + valores(bloque));
        } catch (const AppError& e) {
            throw relanzado(e, QStringLiteral("Global.CambiarCatalogoByArticulos"), 2);
        }
        if (DespuesDeMoverArticulo)
            for (const QString& a : bloque)
                DespuesDeMoverArticulo(a);
    });
    // Commit is reached only after every block has updated; any throw before it leaves the
    // transaction uncommitted.
    tx.commit();
}

} // namespace Global
