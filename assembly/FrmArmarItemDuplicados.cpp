// Merging near-duplicate groups and collapsing link chains. Each window of
// the merge is one unit of work: its links, its delete and its insert are all
// written or none, and the links only once the supplies ledger has accepted.
#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "data/Transaccion.h"
#include "components/SupplyLedger.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QStringList>

namespace {

const QString kCincoDecimales = QStringLiteral("00.00000");

// The key columns of a window, in the window's order; "descripcion" only for a DJAI interno.
QStringList claves(bool djai) {
    QStringList c = {QStringLiteral("ncm")};
    if (djai) c << QStringLiteral("descripcion");
    c << QStringLiteral("idpais") << QStringLiteral("idpaisproc") << QStringLiteral("sufijos")
      << QStringLiteral("idunidad") << QStringLiteral("estadomerc") << QStringLiteral("biendeuso")
      << QStringLiteral("estadistica") << QStringLiteral("deresp") << QStringLiteral("LAPI")
      << QStringLiteral("itfiller") << QStringLiteral("cancelaciones") << QStringLiteral("codigoean")
      << QStringLiteral("tipoitem") << QStringLiteral("ONCCACategoria") << QStringLiteral("ONCCACortes");
    return c;
}

// The rows of a candidate's window: the interno, every key column equal to the
// candidate's value read as text (a Null read is '' and so never finds a stored
// Null), and a unit price within 0.0099 of the candidate's. Prices are compared
// on their five decimals, so 0.0099 is inside and 0.01 outside on both engines.
struct Filtro {
    QString sql;
    QVariantList valores;
};

Filtro ventana(const QString& interno, bool djai, const EntityStore::Recordset& candidato) {
    const ValueKit::Coercer c;
    Filtro f{QStringLiteral("interno = ?"), {interno}};
    for (const QString& col : claves(djai)) {
        f.sql += QStringLiteral(" and ") + col + QStringLiteral(" = ?");
        f.valores << c.EsNull(candidato.Fields(col));
    }
    f.sql += QStringLiteral(" and ") +
             ArmadoSql::Redondeo(QStringLiteral("abs(") +
                                     ArmadoSql::Redondeo(QStringLiteral("preciounitario"), kCincoDecimales) +
                                     QStringLiteral(" - ") + ArmadoSql::Redondeo(QStringLiteral("?"), kCincoDecimales) +
                                     QLatin1Char(')'),
                                 kCincoDecimales) +
             QStringLiteral(" <= 0.0099");
    f.valores << c.EsNumero(candidato.Fields(QStringLiteral("preciounitario")));
    return f;
}

// The columns of a merged group: (column, totals field, is a number).
struct Columna {
    const char* columna;
    const char* campo;
    bool numero;
};
const Columna kInsercion[] = {
    {"interno", "interno", false},
    {"ncm", "ncm", false},
    {"descripcion", "descripcion", false},
    {"preciounitario", "unitario", true},
    {"idpais", "idpais", false},
    {"idpaisproc", "idpaisproc", false},
    {"sufijos", "sufijos", false},
    {"idunidad", "idunidad", false},
    {"estadomerc", "estadomerc", false},
    {"biendeuso", "biendeuso", false},
    {"CANTIDAD", "sumcantidad", true},
    {"estadistica", "estadistica", false},
    {"valorrelacionestadistica", "valorestadistica", true},
    {"deresp", "deresp", false},
    {"valorderesp", "sumvalorderesp", true},
    {"lapi", "lapi", false},
    {"kgneto", "sumkgneto", true},
    {"kgbruto", "sumkgbruto", true},
    {"fob", "sumfob", true},
    {"itfiller", "itfiller", false},
    {"insumostemp", "suminsumostemp", true},
    {"insumosacons", "suminsumosacons", true},
    {"cancelaciones", "cancelaciones", false},
    {"codigoean", "codigoean", false},
    {"tipoitem", "tipoitem", false},
    {"ONCCACategoria", "ONCCACategoria", false},
    {"ONCCACortes", "ONCCACortes", false},
    {"ajusteincluir", "tajusteincluir", true},
    {"ajustededucir", "tajustededucir", true},
};

int linea = 0;

} // namespace

bool FrmArmarItem::lp_BuscarDuplicados(const QString& interno, bool djai) {
    const ValueKit::Coercer c;
    try {
        // 1. Candidates: rows with the required values whose suffix string is that of
        //    two or more rows agreeing on the grouping columns; visited in idsub order.
        linea = 1;
        QString requeridas;
        for (const char* col : {"preciounitario", "sufijos", "idunidad", "idpais", "idpaisproc", "itfiller", "ncm"})
            requeridas += QStringLiteral(" and a.") + QLatin1String(col) + QStringLiteral(" is not null");
        if (djai) requeridas += QStringLiteral(" and a.descripcion is not null");
        EntityStore::Recordset candidatos = ArmadoSql::Leer(
            QStringLiteral("select * from groupsubitems a where a.interno = ?") + requeridas +
                QStringLiteral(" and a.sufijos in (select sufijos from groupsubitems where interno = ? group by "
                               "interno,ncm,descripcion,idpais,idpaisproc,sufijos,idunidad,estadomerc,biendeuso,"
                               "estadistica,deresp,lapi,itfiller,cancelaciones,codigoean,tipoitem having count(*)>1) "
                               "order by a.idsub, a.clave"),
            {interno, interno});

        for (; !candidatos.Eof(); candidatos.MoveNext()) {
            const Filtro f = ventana(interno, djai, candidatos);

            // 2. The window, root first.
            linea = 2;
            EntityStore::Recordset filas = ArmadoSql::Leer(
                QStringLiteral("select idsub, cancelaciones from groupsubitems where ") + f.sql +
                    QStringLiteral(" order by idsub asc, clave asc"),
                f.valores);
            if (filas.RecordCount() == 0) continue;
            const QVariant raiz = filas.Fields(QStringLiteral("idsub"));
            const QString cancelaciones = Texto::Trim(c.EsNull(filas.Fields(QStringLiteral("cancelaciones"))));
            QVariantList vinculados;
            QStringList lista;
            for (filas.MoveNext(); !filas.Eof(); filas.MoveNext())
                if (filas.Fields(QStringLiteral("idsub")) != raiz) {
                    vinculados << filas.Fields(QStringLiteral("idsub"));
                    lista << c.EsNull(filas.Fields(QStringLiteral("idsub")));
                }

            // 5. The group's article: the one article of the window, or "agrupado!".
            linea = 5;
            EntityStore::Recordset articulos =
                ArmadoSql::Leer(QStringLiteral("select distinct idarticulo,idcatalogo from groupsubitems where ") + f.sql,
                                f.valores);
            if (articulos.RecordCount() == 0) continue;
            QString articulo = QStringLiteral("agrupado!");
            QString catalogo = articulo;
            if (articulos.RecordCount() == 1) {
                articulo = Texto::Trim(c.EsNull(articulos.Fields(QStringLiteral("idarticulo"))));
                catalogo = Texto::Trim(c.EsNull(articulos.Fields(QStringLiteral("idcatalogo"))));
            }

            // 6. The totals, with the unit price recomputed from them. A window
            //    whose quantities add up to 0 has no unit price and is left as it is.
            linea = 6;
            EntityStore::Recordset t = ArmadoSql::Leer(
                QStringLiteral("select count(preciounitario) as reg,interno,ncm,descripcion,") +
                    ArmadoSql::Redondeo(QStringLiteral("(sum(fob) / nullif(sum(cantidad), 0))"), kCincoDecimales) +
                    QStringLiteral(
                        " as unitario,idpais,idpaisproc,sufijos,idunidad,estadomerc,biendeuso,sum(cantidad) as "
                        "sumcantidad,estadistica,sum(valorrelacionestadistica) as valorestadistica,deresp,"
                        "sum(valorderesp) as sumvalorderesp,lapi,sum(kgneto) as sumkgneto,sum(kgbruto) as sumkgbruto,"
                        "sum(fob) as sumfob,itfiller,sum(insumostemp) as suminsumostemp,sum(insumosacons) as "
                        "suminsumosacons,cancelaciones,codigoean,tipoitem, ONCCACategoria, ONCCACortes, "
                        "sum(ajusteincluir) as tajusteincluir, sum(ajustededucir) as tajustededucir from groupsubitems "
                        "where ") +
                    f.sql +
                    QStringLiteral(" group by interno,ncm,descripcion,idpais,idpaisproc,sufijos,idunidad,estadomerc,"
                                   "biendeuso,estadistica,deresp,lapi,itfiller,cancelaciones,codigoean,tipoitem,"
                                   "ONCCACategoria,ONCCACortes"),
                f.valores);
            if (t.RecordCount() == 0) continue;
            if (c.EsNumero(t.Fields(QStringLiteral("sumcantidad"))) == 0) continue;

            // 4. Merged groups that cancel temporary imports are told to the supplies ledger first.
            linea = 4;
            if (!vinculados.isEmpty() && cancelaciones == QStringLiteral("OK")) {
                if (!Global::go_SupplyLedger)
                    throw AppError(AppError::ErrorProveedor,
                                   QStringLiteral("El componente de insumos no está disponible."),
                                   QStringLiteral("FrmArmarItem"));
                if (!Global::go_SupplyLedger->EnviarGrupoIdSub(interno, c.EsNull(raiz), lista.join(QLatin1Char('|'))))
                    throw AppError(11101, QStringLiteral("Error en enviar vinculación de subitems a insumos"),
                                   QStringLiteral("FrmArmarItem"));
            }

            // 3 and 7. The links, then the window rebuilt as one row.
            EntityStore::Transaccion unidad(ArmadoSql::Conexion());
            linea = 3;
            for (const QVariant& sub : vinculados)
                ArmadoSql::Ejecutar(QStringLiteral("insert into idrel (interno,idroot,idsub) values (?, ?, ?)"),
                                    {interno, raiz, sub});
            linea = 7;
            ArmadoSql::Ejecutar(QStringLiteral("delete from groupsubitems where ") + f.sql, f.valores);
            QStringList columnas = {QStringLiteral("idcatalogo"), QStringLiteral("idarticulo"), QStringLiteral("idsub")};
            QVariantList valores = {catalogo, articulo, raiz};
            for (const Columna& col : kInsercion) {
                columnas << QLatin1String(col.columna);
                const QVariant v = t.Fields(QLatin1String(col.campo));
                valores << (col.numero ? QVariant(c.EsNumero(v)) : QVariant(c.EsNull(v)));
            }
            ArmadoSql::Ejecutar(QStringLiteral("INSERT INTO GROUPSUBITEMS(") + columnas.join(QLatin1Char(',')) +
                                    QStringLiteral(") values (") +
                                    QStringList(columnas.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                    QLatin1Char(')'),
                                valores);
            unidad.commit();
        }
        return true;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::NumeroYDescripcion(e, QStringLiteral("Sección [QUENDA.frmArmarItem.lp_BuscarDuplicados (") +
                                                              QString::number(linea) + QStringLiteral(")]")),
                       UiHost::vbCritical);
        return false;
    }
}

bool FrmArmarItem::UnificarIdRELbyInterno(const QString& interno) {
    auto informar = [](const AppError& e) {
        UiHost::MsgBox(ErrorReport::DescripcionY(e, QStringLiteral("Source: UnificarIdRELbyInterno (0) :: ") + e.Source),
                       UiHost::vbExclamation);
    };
    try {
        const auto vinculos = static_cast<long>(ValueKit::Coercer().EsNumero(
            ArmadoSql::Valor(QStringLiteral("select count(*) from idrel where interno = ?"), {interno})));
        const QString encadenados =
            QStringLiteral("select idroot, idsub from idrel a where a.interno = ? and exists (select 1 from idrel b "
                           "where b.interno = ? and a.idsub = b.idroot) order by a.clave");
        for (long pasada = 1;; ++pasada) {
            EntityStore::Recordset rs = ArmadoSql::Leer(encadenados, {interno, interno});
            if (rs.RecordCount() == 0) return true;
            // Every pass shortens the chains; more passes than links means they
            // close on themselves: reported once, and the run goes on.
            if (pasada > vinculos) {
                informar(AppError(AppError::ErrorProveedor,
                                  QStringLiteral("Los vínculos de subitems del interno forman un ciclo."),
                                  QStringLiteral("FrmArmarItem")));
                return true;
            }
            long cambios = 0;
            for (; !rs.Eof(); rs.MoveNext())
                cambios += ArmadoSql::Ejecutar(
                    QStringLiteral("update idrel set idroot = ? where interno = ? and idroot = ?"),
                    {rs.Fields(QStringLiteral("idroot")), interno, rs.Fields(QStringLiteral("idsub"))});
            if (cambios == 0) return true;
        }
    } catch (const AppError& e) {
        informar(e);
        return false;
    }
}
