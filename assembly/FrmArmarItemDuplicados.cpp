// Merging near-duplicate groups and collapsing link chains, each in a fixed
// number of set statements whatever the number of groups.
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
#include <limits>
#include <optional>

namespace {

const QString kCincoDecimales = QStringLiteral("00.00000");

// The key columns of a set, in the window's order; "descripcion" only for a DJAI interno.
QStringList claves(bool djai) {
    QStringList c = {QStringLiteral("ncm")};
    if (djai) c << QStringLiteral("descripcion");
    c << QStringLiteral("idpais") << QStringLiteral("idpaisproc") << QStringLiteral("sufijos")
      << QStringLiteral("idunidad") << QStringLiteral("estadomerc") << QStringLiteral("biendeuso")
      << QStringLiteral("estadistica") << QStringLiteral("deresp") << QStringLiteral("lapi")
      << QStringLiteral("itfiller") << QStringLiteral("cancelaciones") << QStringLiteral("codigoean")
      << QStringLiteral("tipoitem") << QStringLiteral("ONCCACategoria") << QStringLiteral("ONCCACortes");
    return c;
}

QString cinco(const QString& expresion) {
    return ArmadoSql::Redondeo(expresion, kCincoDecimales);
}

// The interno's sets of near-duplicate groups, one row per group: `raiz` (the
// set's lowest idsub), `raizclave` (that group's row), `filas` and
// `sumcantidad` of its set. Candidates are the groups whose suffix string is
// that of two or more groups agreeing on the grouping columns, with a value
// in every key column and in the unit price (a Null never equals a value, so
// such a group is never merged). Within a key, groups sorted by unit price
// (five decimals) belong to one set while each price lies within 0.0099 of
// the one before. Takes the interno twice.
QString conjuntos(bool djai) {
    const QString k = claves(djai).join(QStringLiteral(", "));
    QString requeridas;
    for (const QString& col : claves(djai))
        requeridas += QStringLiteral(" and g.") + col + QStringLiteral(" is not null");
    const QString orden = QStringLiteral("(partition by ") + k + QStringLiteral(" order by p, idsub, clave)");
    return QStringLiteral("(select z.*, min(z.idsub) over (partition by ") + k +
           QStringLiteral(", isla) as raiz, first_value(z.clave) over (partition by ") + k +
           QStringLiteral(", isla order by idsub, clave) as raizclave, count(*) over (partition by ") + k +
           QStringLiteral(", isla) as filas, sum(z.cantidad) over (partition by ") + k +
           QStringLiteral(", isla) as sumcantidad from (select y.*, sum(y.inicio) over ") + orden.chopped(1) +
           QStringLiteral(" rows between unbounded preceding and current row) as isla from (select x.*, case when "
                          "lag(x.p) over ") +
           orden + QStringLiteral(" is null or ") + cinco(QStringLiteral("x.p - lag(x.p) over ") + orden) +
           QStringLiteral(" > 0.0099 then 1 else 0 end as inicio from (select g.clave, g.interno, g.idsub, "
                          "g.cantidad, g.cancelaciones as canc, ") +
           QStringLiteral("g.") + claves(djai).join(QStringLiteral(", g.")) + QStringLiteral(", ") +
           cinco(QStringLiteral("g.preciounitario")) +
           QStringLiteral(" as p from groupsubitems g where g.interno = ? and g.preciounitario is not null") +
           requeridas +
           QStringLiteral(" and g.sufijos in (select sufijos from groupsubitems where interno = ? group by "
                          "interno,ncm,descripcion,idpais,idpaisproc,sufijos,idunidad,estadomerc,biendeuso,"
                          "estadistica,deresp,lapi,itfiller,cancelaciones,codigoean,tipoitem having count(*)>1)) x) y) "
                          "z) c");
}

// The sets the merge writes: quantities that add up to something, roots below the limit.
const QString kEscritos = QStringLiteral(" coalesce(c.sumcantidad, 0) <> 0 and c.raiz < ?");

int linea = 0;

} // namespace

bool FrmArmarItem::lp_BuscarDuplicados(const QString& interno, bool djai) {
    const ValueKit::Coercer c;
    try {
        const QString sets = conjuntos(djai);
        // 1. The groups of the sets of more than one, root first, sets in root order.
        linea = 1;
        EntityStore::Recordset rs = ArmadoSql::Leer(
            QStringLiteral("select c.raiz, c.idsub, c.canc from ") + sets +
                QStringLiteral(" where c.filas > 1 and coalesce(c.sumcantidad, 0) <> 0 order by c.raiz, c.idsub"),
            {interno, interno});

        // 4. A set whose root cancels temporary imports is told to the supplies
        //    ledger before anything is written; the first refusal ends the merge,
        //    after the sets before it are merged.
        linea = 4;
        qlonglong limite = std::numeric_limits<int>::max();
        std::optional<AppError> rechazo;
        while (!rs.Eof() && !rechazo) {
            const QVariant raiz = rs.Fields(QStringLiteral("raiz"));
            const bool ok = Texto::Trim(c.EsNull(rs.Fields(QStringLiteral("canc")))) == QStringLiteral("OK") &&
                            rs.Fields(QStringLiteral("idsub")) == raiz;
            QStringList lista;
            for (rs.MoveNext(); !rs.Eof() && rs.Fields(QStringLiteral("raiz")) == raiz; rs.MoveNext())
                lista << c.EsNull(rs.Fields(QStringLiteral("idsub")));
            if (!ok) continue;
            if (!Global::go_SupplyLedger)
                rechazo = AppError(AppError::ErrorProveedor, QStringLiteral("El componente de insumos no está disponible."),
                                   QStringLiteral("FrmArmarItem"));
            else if (!Global::go_SupplyLedger->EnviarGrupoIdSub(interno, c.EsNull(raiz), lista.join(QLatin1Char('|'))))
                rechazo = AppError(11101, QStringLiteral("Error en enviar vinculación de subitems a insumos"),
                                   QStringLiteral("FrmArmarItem"));
            if (rechazo) limite = raiz.toLongLong();
        }

        // 3, 7. The links, each set's root row rebuilt from the sums of its set,
        //       then the merged-away rows removed: all or nothing.
        {
            EntityStore::Transaccion unidad(ArmadoSql::Conexion());
            linea = 3;
            ArmadoSql::Ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) select c.interno, c.raiz, "
                                               "c.idsub from ") +
                                    sets + QStringLiteral(" where c.idsub <> c.raiz and") + kEscritos +
                                    QStringLiteral(" order by c.raiz, c.idsub"),
                                {interno, interno, limite});
            // The root row takes the sums, the unit price from them, the set's one
            // article (trimmed) or "agrupado!", and the table's defaults outside
            // the merged columns.
            linea = 6;
            const QString par = QStringLiteral("upper(coalesce(g.idarticulo, '') || '|' || coalesce(g.idcatalogo, ''))");
            ArmadoSql::Ejecutar(
                QStringLiteral("update groupsubitems set preciounitario = a.unitario, cantidad = a.sumcantidad, "
                               "valorrelacionestadistica = a.vre, valorderesp = a.vde, kgneto = a.kn, kgbruto = a.kb, "
                               "fob = a.sumfob, insumostemp = a.it, insumosacons = a.ic, ajusteincluir = a.ai, "
                               "ajustededucir = a.ad, idarticulo = a.articulo, idcatalogo = a.catalogo, "
                               "descripcion = coalesce(groupsubitems.descripcion, ''), codprorrateo = null, id = null, "
                               "flgkg = null from (select c.raizclave, ") +
                    cinco(QStringLiteral("sum(g.fob) / nullif(sum(g.cantidad), 0)")) +
                    QStringLiteral(" as unitario, sum(g.cantidad) as sumcantidad, sum(g.valorrelacionestadistica) as vre, "
                                   "sum(g.valorderesp) as vde, sum(g.kgneto) as kn, sum(g.kgbruto) as kb, "
                                   "sum(g.fob) as sumfob, sum(g.insumostemp) as it, sum(g.insumosacons) as ic, "
                                   "sum(g.ajusteincluir) as ai, sum(g.ajustededucir) as ad, case when count(distinct ") +
                    par +
                    QStringLiteral(") > 1 then 'agrupado!' else trim(coalesce(max(case when g.clave = c.raizclave then "
                                   "g.idarticulo end), '')) end as articulo, case when count(distinct ") +
                    par +
                    QStringLiteral(") > 1 then 'agrupado!' else trim(coalesce(max(case when g.clave = c.raizclave then "
                                   "g.idcatalogo end), '')) end as catalogo from ") +
                    sets + QStringLiteral(" inner join groupsubitems g on g.clave = c.clave where") + kEscritos +
                    QStringLiteral(" group by c.raizclave) a where groupsubitems.interno = ? and "
                                   "groupsubitems.clave = a.raizclave"),
                {interno, interno, limite, interno});
            linea = 7;
            // The merged-away rows are the groups whose root sub-item is now a link's member.
            ArmadoSql::Ejecutar(QStringLiteral("delete from groupsubitems where interno = ? and idsub in (select idsub "
                                               "from idrel where ") +
                                    ArmadoSql::DelInterno(QStringLiteral("idrel")) + QLatin1Char(')'),
                                {interno, interno});
            unidad.commit();
        }
        if (rechazo) {
            linea = 4;
            throw *rechazo;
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
        const QString enIdrel = ArmadoSql::DelInterno(QStringLiteral("idrel"));
        const auto vinculos = static_cast<long>(ValueKit::Coercer().EsNumero(
            ArmadoSql::Valor(QStringLiteral("select count(*) from idrel where ") + enIdrel, {interno})));
        // Each pass moves every link whose root is itself linked to that root's
        // root, all links at once from the links as they stood before the pass.
        for (long pasada = 1;; ++pasada) {
            const long cambios = ArmadoSql::Ejecutar(
                QStringLiteral("update idrel set idroot = b.raiz from (select idsub, min(idroot) as raiz from idrel "
                               "where ") +
                    enIdrel + QStringLiteral(" group by idsub) b where ") +
                    ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("idrel.interno")) +
                    QStringLiteral(" and idrel.idroot = b.idsub"),
                {interno, interno});
            if (cambios == 0) return true;
            // Every pass shortens the chains; more passes than links means they
            // close on themselves: reported once, and the run goes on.
            if (pasada > vinculos) {
                informar(AppError(AppError::ErrorProveedor,
                                  QStringLiteral("Los vínculos de subitems del interno forman un ciclo."),
                                  QStringLiteral("FrmArmarItem")));
                return true;
            }
        }
    } catch (const AppError& e) {
        informar(e);
        return false;
    }
}
