/*
 * Reads the temporary-imports stock and each sub-item's consumed supplies over the INTERNOS
 * connection and shows them in modal Lista windows. Mostrar first clears the previous choice,
 * lists every product with quantity left, and stores the row chosen with Enter through Elegir, so
 * OK and the value getters reflect the last picker shown. VerINSxSBT lists the supplies of
 * sub-item IdSub of interno Interno_Externo. ConectarDB and Importar only record their calls.
 */
#include "components/TempStock.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "components/TempStockLista.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

namespace TempStock {

namespace {
const QString kNombre = QStringLiteral("TempStock.Catalog");

// Every query goes through the broker's connection for the INTERNOS entity, so Global::gDAM must
// be set before any method other than Alcanzable runs.
EntityStore::ConnectionPtr conexion() {
    return Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
}

QString nombreDe(const StoreLink::Handle* h) {
    return h ? QStringLiteral("StoreLink.Handle") : QStringLiteral("Null");
}
} // namespace

bool Catalog::Alcanzable() {
    try {
        if (!Global::gDAM) return false;
        auto cn = conexion();
        // The condition matches no rows, so the query only checks that the table answers; no
        // broker or an AppError from the connection or query gives false.
        cn->Sql = QStringLiteral("select count(*) from insstock where 1 = 0");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

// Only records which handles were given, e.g. "StoreLink.Handle,Null,Null" when just the data
// handle is passed; the handles are not used.
void Catalog::ConectarDB(StoreLink::Handle& datos, StoreLink::Handle* segunda, StoreLink::Handle* tercera) {
    Companion::RegistrarValor(kNombre, QStringLiteral("ConectarDB"),
                              nombreDe(&datos) + QLatin1Char(',') + nombreDe(segunda) + QLatin1Char(',') +
                                  nombreDe(tercera));
}

// The stock database belongs to the stock program, which is not part of this installation.
void Catalog::Importar() {
    // The call is recorded under the catalog's name, but the missing component is reported as
    // "TempStock.Catalog (stock)".
    Companion::RegistrarValor(kNombre, QStringLiteral("Importar"));
    Companion::NoInstalado(QStringLiteral("TempStock.Catalog (stock)"));
}

void Catalog::Elegir(const QStringList& valores) {
    // Fewer than eight values, as the empty list Mostrar passes first, leave OK false and eight
    // empty values; values past the eighth are dropped.
    ok_ = valores.size() >= 8;
    valores_ = ok_ ? valores.mid(0, 8) : QStringList(8, QString());
}

void Catalog::Mostrar() {
    Companion::RegistrarValor(kNombre, QStringLiteral("Mostrar"));
    // Clearing first means Escape or an empty list leaves OK false and no stale product.
    Elegir({});
    auto cn = conexion();
    // Only products with more than a tiny tolerance left are listed; the quantity left comes back
    // as the ninth field (index 8), after the suffix at index 7.
    cn->Sql = QStringLiteral("select catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, "
                             "prdcan - prdusado as disponible from insstock "
                             "where prdcan - prdusado > 0.0000001 order by catnro, prdnro");
    EntityStore::Recordset rs;
    cn->crearrs(rs);
    const ValueKit::Coercer& f = *Global::gFormat;
    std::vector<QStringList> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList fila;
        // The first five fields, catalogue, article, description, position and unit, become
        // trimmed text.
        for (int c = 0; c < 5; ++c)
            fila << f.EsNull(rs.Fields(c)).trimmed();
        // The row follows the picker's columns: price with five decimals, country, quantity left
        // with two, then the untrimmed suffix as a ninth column that has no heading.
        fila << VbFormat::Formato(f.EsNumero(rs.Fields(5)), QStringLiteral("00.00000"))
             << f.EsNull(rs.Fields(6)).trimmed() << VbFormat::Formato(f.EsNumero(rs.Fields(8)), QStringLiteral("00.00"))
             << f.EsNull(rs.Fields(7));
        filas.push_back(std::move(fila));
    }
    Lista lista(QStringLiteral("FrmStockInsumos"), QStringLiteral("Stock de Importación Temporaria"),
                {QStringLiteral("Catálogo"), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                 QStringLiteral("Posición"), QStringLiteral("Unidad"), QStringLiteral("Precio"),
                 QStringLiteral("País"), QStringLiteral("Disponible")},
                {80, 110, 300, 130, 60, 100, 50, 90}, std::move(filas));
    UiHost::MostrarModal(lista);
    // Escape or closing the window leaves elegida at -1, so the cleared choice stands.
    if (lista.elegida < 0) return;
    // The picker's columns, back in the order of the properties (the suffixes ride in a ninth column).
    const QStringList& fila = lista.modelo->fila(lista.elegida);
    // fila.value(8) gives an empty suffix if the row has no ninth column.
    Elegir({fila[0], fila[1], fila[2], fila[3], fila[4], fila[5], fila[6], fila.value(8)});
}

void Catalog::VerINSxSBT() {
    Companion::RegistrarValor(kNombre, QStringLiteral("VerINSxSBT"));
    auto cn = conexion();
    cn->Sql = QStringLiteral("select c.catnro, c.prdnro, s.prddes, c.cantidad, c.valor from insconsumo c "
                             "left join insstock s on s.catnro = c.catnro and s.prdnro = c.prdnro "
                             "where c.interno = ? and c.subitem = ? order by c.catnro, c.prdnro");
    EntityStore::Recordset rs;
    // IdSub is a long and is bound as qlonglong to match the sub-item id.
    cn->crearrs(rs, {Interno_Externo.valor(), static_cast<qlonglong>(IdSub.valor())});
    const ValueKit::Coercer& f = *Global::gFormat;
    std::vector<QStringList> filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas.push_back({f.EsNull(rs.Fields(0)).trimmed(), f.EsNull(rs.Fields(1)).trimmed(), f.EsNull(rs.Fields(2)),
                         VbFormat::Formato(f.EsNumero(rs.Fields(3)), QStringLiteral("00.00")),
                         VbFormat::Formato(f.EsNumero(rs.Fields(4)), QStringLiteral("00.00"))});
    // The window title carries the sub-item id, e.g. "Insumos del Subitem 12".
    Lista lista(QStringLiteral("FrmInsumosSubitem"),
                QStringLiteral("Insumos del Subitem ") + QString::number(IdSub.valor()),
                {QStringLiteral("Catálogo"), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                 QStringLiteral("Cantidad"), QStringLiteral("Valor")},
                {80, 110, 300, 90, 90}, std::move(filas));
    // The list is only viewed; elegida is not read afterwards.
    UiHost::MostrarModal(lista);
}

} // namespace TempStock
