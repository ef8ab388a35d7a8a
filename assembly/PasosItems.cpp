// Steps 18-22 of the assembly run: the carátula's defaults on the groups, the
// merge of near-duplicate groups and the collapse of link chains, the gross
// kilos of the packages, then the items: the interno's items deleted, every
// item key of more than 300 groups cut into parts, every group numbered with
// its item in the order the hub chose, one item row per number written from
// its groups, and the buyer data added to each item. Numbering and item rows
// are set statements over the numbered groups, a fixed number per interno.
#include "assembly/PasosArmado.h"

#include "assembly/ArmadoSql.h"
#include "assembly/FrmArmarItem.h"
#include "data/Coercer.h"
#include "platform/UiHost.h"

#include <QStringList>

namespace PasosArmado {

namespace {

const QString kDjai = QStringLiteral("DJAI");
constexpr int kGruposPorParte = 300;

bool djai(const ValoresArmado& v) {
    return v.subregimen == kDjai;
}

// The item key of the sub-item order (the hub's order 2): groups agreeing on
// these share an item whatever their statistical unit, specific-duty unit,
// licence mark, type or EAN.
QStringList claveOrdenSubitems(bool conDescripcion) {
    QStringList c = {QStringLiteral("ncm"), QStringLiteral("idunidad")};
    if (conDescripcion) c << QStringLiteral("descripcion");
    c << QStringLiteral("idpais") << QStringLiteral("idpaisproc") << QStringLiteral("itfiller")
      << QStringLiteral("estadomerc") << QStringLiteral("biendeuso") << QStringLiteral("cancelaciones")
      << QStringLiteral("ONCCACategoria") << QStringLiteral("ONCCACortes");
    return c;
}

// The item key of the order by tariff position, its first three columns
// those that order the items.
QStringList claveOrdenPosicion() {
    return {QStringLiteral("tipoitem"),      QStringLiteral("ncm"),         QStringLiteral("itfiller"),
            QStringLiteral("descripcion"),   QStringLiteral("estadistica"), QStringLiteral("idpais"),
            QStringLiteral("idpaisproc"),    QStringLiteral("idunidad"),    QStringLiteral("estadomerc"),
            QStringLiteral("deresp"),        QStringLiteral("biendeuso"),   QStringLiteral("lapi"),
            QStringLiteral("cancelaciones"), QStringLiteral("ONCCACategoria"), QStringLiteral("ONCCACortes")};
}

QStringList claveDelOrden(const ValoresArmado& v) {
    return v.armarItem == 2 ? claveOrdenSubitems(djai(v)) : claveOrdenPosicion();
}

// A default of the carátula for the groups' column, as an assignment: on
// every group when forced, otherwise only where the column is empty or Null.
QString porDefecto(const char* columna, bool forzado) {
    const QString col = QLatin1String(columna);
    return col + (forzado ? QStringLiteral(" = ?")
                          : QStringLiteral(" = case when ") + col + QStringLiteral(" = '' or ") + col +
                                QStringLiteral(" is null then ? else ") + col + QStringLiteral(" end"));
}

// Every key of more than 300 groups is cut into parts of 300 in idsub order;
// each group's item marker gets its part number appended. The groups so
// extended are kept, with the marker they had, in the run values.
void partir(ValoresArmado& v) {
    const QString clave = ArmadoSql::Clave(claveDelOrden(v));
    const QString grandes = QStringLiteral("(select clave, idsub, itfiller, (row_number() over (partition by ") + clave +
                            QStringLiteral(" order by idsub, clave) - 1) / ") + QString::number(kGruposPorParte) +
                            QStringLiteral(" + 1 as parte, count(*) over (partition by ") + clave +
                            QStringLiteral(") as grupos from groupsubitems where interno = ?) p");
    v.Sentencia(2103);
    v.cn->Sql = QStringLiteral("select p.idsub, p.itfiller from ") + grandes +
                QStringLiteral(" where p.grupos > ") + QString::number(kGruposPorParte);
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno});
    if (rs.RecordCount() == 0) return;
    const ValueKit::Coercer c;
    for (; !rs.Eof(); rs.MoveNext())
        v.marcadorAntesDeLaParticion[rs.Fields(QStringLiteral("idsub")).toLongLong()] =
            c.EsNull(rs.Fields(QStringLiteral("itfiller")));
    v.Sentencia(2104);
    v.cn->Sql = QStringLiteral("update groupsubitems set itfiller = coalesce(groupsubitems.itfiller, '') || "
                               "cast(p.parte as varchar(10)) from ") +
                grandes + QStringLiteral(" where groupsubitems.interno = ? and groupsubitems.clave = p.clave and "
                                         "p.grupos > ") +
                QString::number(kGruposPorParte);
    v.cn->Ejecutar({v.interno, v.interno});
}

// Every group gets the number of its item. Sub-item order: items from 1 in the
// order of each key's lowest idsub. Tariff order: "tipoitem desc, ncm,
// itfiller", ties by the rest of the key; Nulls first ascending and last
// descending, on both engines.
void numerar(ValoresArmado& v) {
    QString numerados;
    QString orden;
    const bool embebido = !ArmadoSql::EnServidor();
    if (v.armarItem == 2) {
        orden = embebido ? QStringLiteral("min(idsub)") : QStringLiteral("primero");
    } else {
        QStringList o;
        for (const QString& col : claveOrdenPosicion())
            o << ArmadoSql::SinCaso(col) + (col == QStringLiteral("tipoitem")
                                                ? QStringLiteral(" desc nulls last")
                                                : QStringLiteral(" nulls first"));
        orden = o.join(QStringLiteral(", "));
    }
    v.Sentencia(2105);
    if (embebido) {
        // The embedded engine ranks the item keys, each with the list of its
        // groups, instead of ranking every group: far fewer rows to order.
        // The numbers are put together first, then each group is found by
        // its row key.
        v.cn->Sql =
            QStringLiteral(
                "with n as materialized (select m.value as clave, k.item from (select dense_rank() "
                "over (order by ") +
            orden +
            QStringLiteral(") as item, json_group_array(clave) as claves from groupsubitems where "
                           "interno = ? group by ") +
            ArmadoSql::Clave(claveDelOrden(v)) +
            QStringLiteral(") k, json_each(k.claves) m) update groupsubitems set id = n.item from n where "
                           "groupsubitems.interno = ? and groupsubitems.clave = n.clave");
        v.cn->Ejecutar({v.interno, v.interno});
        return;
    }
    if (v.armarItem == 2) {
        numerados = QStringLiteral("select clave, dense_rank() over (order by ") + orden +
                    QStringLiteral(") as item from (select clave, min(idsub) over (partition by ") +
                    ArmadoSql::Clave(claveDelOrden(v)) +
                    QStringLiteral(") as primero from groupsubitems where interno = ?) x");
    } else {
        numerados = QStringLiteral("select clave, dense_rank() over (order by ") + orden +
                    QStringLiteral(") as item from groupsubitems where interno = ?");
    }
    v.cn->Sql = QStringLiteral("update groupsubitems set id = n.item from (") + numerados +
                QStringLiteral(") n where groupsubitems.interno = ? and groupsubitems.clave = n.clave");
    v.cn->Ejecutar({v.interno, v.interno});
}

// One item row per number: key and copied columns from the item's group with
// the lowest idsub (texts Null as ''; the description only on a DJAI
// interno), sums over all its groups (Null as 0), the statistical and
// specific-duty quantities and the net kilos rounded to two decimals group by
// group before they are summed.
long escribirItems(ValoresArmado& v) {
    auto t = [](const char* col) {
        return QStringLiteral("coalesce(g.") + QLatin1String(col) + QStringLiteral(", '')");
    };
    auto r2 = [](const char* col) { return ArmadoSql::Redondeo(QLatin1String(col)); };
    v.Sentencia(2106);
    v.cn->Sql =
        QStringLiteral("insert into item (interno, ncm, descripcion, idpais, idproc, idunidad, estadomerc, biendeuso, "
                       "estadistica, valorrelacionestadistica, deresp, valorderesp, id, cantidad, totalkneto, fobtotal, "
                       "totalkbruto, lapi, itfiller, insumostemp, insumosacons, cancelaciones, tipoitem, "
                       "ONCCACategoria, ONCCACortes, ajusteinc, ajusteded) select g.interno, ") +
        t("ncm") + QStringLiteral(", ") + (djai(v) ? t("descripcion") : QStringLiteral("''")) + QStringLiteral(", ") +
        t("idpais") + QStringLiteral(", ") + t("idpaisproc") + QStringLiteral(", ") + t("idunidad") +
        QStringLiteral(", ") + t("estadomerc") + QStringLiteral(", ") + t("biendeuso") + QStringLiteral(", ") +
        t("estadistica") + QStringLiteral(", coalesce(s.valrel, 0), ") + t("deresp") +
        QStringLiteral(", coalesce(s.valder, 0), g.id, coalesce(s.cant, 0), coalesce(s.rkgneto, 0), "
                       "coalesce(s.fobtotal, 0), coalesce(s.rkgbruto, 0), ") +
        t("lapi") + QStringLiteral(", ") + t("itfiller") +
        QStringLiteral(", coalesce(s.tinsumostemp, 0), coalesce(s.tinsumosacons, 0), ") + t("cancelaciones") +
        QStringLiteral(", ") + t("tipoitem") + QStringLiteral(", ") + t("ONCCACategoria") + QStringLiteral(", ") +
        t("ONCCACortes") +
        QStringLiteral(", coalesce(s.tajusteincluir, 0), coalesce(s.tajustededucir, 0) from groupsubitems g "
                       "inner join (select id, min(idsub) as primero, sum(") +
        r2("valorrelacionestadistica") + QStringLiteral(") as valrel, sum(") + r2("valorderesp") +
        QStringLiteral(") as valder, sum(cantidad) as cant, sum(fob) as fobtotal, sum(") + r2("kgneto") +
        QStringLiteral(") as rkgneto, sum(kgbruto) as rkgbruto, sum(insumostemp) as tinsumostemp, sum(insumosacons) "
                       "as tinsumosacons, sum(ajusteincluir) as tajusteincluir, sum(ajustededucir) as tajustededucir "
                       "from groupsubitems where interno = ? and id is not null group by id) s on s.id = g.id and "
                       "s.primero = g.idsub where g.interno = ? order by g.id");
    return v.cn->Ejecutar({v.interno, v.interno});
}

} // namespace

QString TituloKilosBrutos() {
    return QStringLiteral("KG BRUTOS (BULTOS)");
}

QString AvisoKilosBrutos() {
    return QStringLiteral("Hay Subitem's que no tiene ingresado el KG Bruto.\n\n"
                          "Por favor verifique los mismos en la opcion CARGA DE SUBITEMS");
}

void ValoresPorDefectoGrupos(ValoresArmado& v) {
    // Each column's rule looks at that column alone, so one statement writes them all: a statement per
    // column rewrote every group of the interno once per column. Only the groups that some rule
    // changes are written (all of them when a default is forced).
    QStringList asignaciones;
    QStringList cambian;
    QVariantList valores;
    bool forzado = false;
    const auto vacio = [](const char* columna) {
        const QString c = QLatin1String(columna);
        return QStringLiteral("(") + c + QStringLiteral(" = '' or ") + c + QStringLiteral(" is null)");
    };
    const auto defecto = [&](const char* columna, const QString& valor, bool forzar) {
        if (valor.isEmpty()) return;
        asignaciones << porDefecto(columna, forzar);
        cambian << vacio(columna);
        valores << valor;
        forzado = forzado || forzar;
    };
    defecto("EstadoMerc", v.dcEstMerc, v.dcForzarEstMerc);
    defecto("IdPais", v.dcPaisOrigen, v.dcForzarPaisOrigen);
    defecto("IdPaisProc", v.dcPaisDestino, false);
    // The ONCCA values fill an empty column even when they are empty themselves: that changes only a Null.
    asignaciones << porDefecto("ONCCACategoria", false) << porDefecto("ONCCACortes", false);
    valores << v.onccaCategoria << v.onccaCortes << v.interno;
    cambian << (v.onccaCategoria.isEmpty() ? QStringLiteral("ONCCACategoria is null") : vacio("ONCCACategoria"))
            << (v.onccaCortes.isEmpty() ? QStringLiteral("ONCCACortes is null") : vacio("ONCCACortes"));
    // The descriptions go with the items only under DJAI; there a Null one becomes empty.
    asignaciones << QStringLiteral("codprorrateo = ''")
                 << (djai(v) ? QStringLiteral("descripcion = coalesce(descripcion, '')") : QStringLiteral("descripcion = ''"));
    cambian << QStringLiteral("codprorrateo is null or codprorrateo <> ''")
            << (djai(v) ? QStringLiteral("descripcion is null")
                        : QStringLiteral("descripcion is null or descripcion <> ''"));
    v.Sentencia(1801);
    v.cn->Sql = QStringLiteral("update groupsubitems set ") + asignaciones.join(QStringLiteral(", ")) +
                QStringLiteral(" where interno = ?") +
                (forzado ? QString() : QStringLiteral(" and (") + cambian.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    v.cn->Ejecutar(valores);
}

void UnificarGrupos(ValoresArmado& v) {
    // Both procedures report their own failures; the run then stops and undoes its work.
    v.Sentencia(1901);
    if (v.vrySbtDup == QStringLiteral("S")) {
        // The merge links merged groups' roots, which may have members of their own.
        v.vinculosSinCadenas = false;
        if (!FrmArmarItem::lp_BuscarDuplicados(v.interno, djai(v))) {
            v.Detener(QStringLiteral("NO"));
            return;
        }
    }
    // Links as the grouping wrote them have no chain to collapse.
    if (v.vinculosSinCadenas) return;
    v.Sentencia(1902);
    if (!FrmArmarItem::UnificarIdRELbyInterno(v.interno)) v.Detener(QStringLiteral("NO"));
}

void KilosBrutos(ValoresArmado& v) {
    // Null or negative gross kilos count neither as present nor as absent.
    v.Sentencia(2001);
    v.cn->Sql = QStringLiteral("select sum(case when kgbruto > 0 then 1 else 0 end) as con, sum(case when kgbruto = 0 "
                               "then 1 else 0 end) as sin, sum(kgbruto) as total from groupsubitems where interno = ?");
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno});
    const ValueKit::Coercer c;
    const double con = c.EsNumero(rs.Fields(QStringLiteral("con")));
    const double sin = c.EsNumero(rs.Fields(QStringLiteral("sin")));
    v.Sentencia(2002);
    if (con > 0 && sin == 0) {
        v.cn->Sql = QStringLiteral("update caratula set BULPES = ? where interno = ?");
        v.cn->Ejecutar({c.EsNumero(rs.Fields(QStringLiteral("total"))), v.interno});
    } else if (sin > 0 && con == 0) {
        v.cn->Sql = QStringLiteral("update caratula set BULPES = 0 where interno = ?");
        v.cn->Ejecutar({v.interno});
    } else {
        UiHost::MsgBox(AvisoKilosBrutos(), UiHost::vbInformation, TituloKilosBrutos());
    }
}

void GenerarItems(ValoresArmado& v) {
    v.Sentencia(2101);
    v.cn->Sql = QStringLiteral("delete from item where interno = ?");
    v.cn->Ejecutar({v.interno});
    if (v.progreso) v.progreso->Avanzar();
    v.Sentencia(2102);
    // Only the groups whose FOB has more decimals are written.
    const QString redondeado = ArmadoSql::Redondeo(QStringLiteral("fob"));
    v.cn->Sql = QStringLiteral("update groupsubitems set fob = ") + redondeado +
                QStringLiteral(" where interno = ? and fob <> ") + redondeado;
    v.cn->Ejecutar({v.interno});
    v.marcadorAntesDeLaParticion.clear();
    // A number per item key: only when some key holds more than 300 groups
    // are the keys cut into parts and the groups numbered again.
    numerar(v);
    v.Sentencia(2107);
    v.cn->Sql = QStringLiteral("select id from groupsubitems where interno = ? and id is not null group by id "
                               "having count(*) > ") +
                QString::number(kGruposPorParte);
    EntityStore::Recordset grandes;
    v.cn->crearrs(grandes, {v.interno});
    if (grandes.RecordCount() > 0) {
        partir(v);
        numerar(v);
    }
    v.items = escribirItems(v);
    // The later steps work item by item and look rows up by their keys.
    ArmadoSql::SinBuclesAnidados(*v.cn, false);
}

void DatosCompradorItems(ValoresArmado& v) {
    if (!v.datoComprador.isEmpty()) {
        v.Sentencia(2201);
        for (long item = 1; item <= v.items; ++item)
            FrmArmarItem::AgregarInformacionAdicional(v.interno, item, QStringLiteral("DATO-COMPRADOR"),
                                                      v.datoComprador);
    }
    // In the order by tariff position an interno whose groups got no item is told so; the run goes on.
    if (v.armarItem != 2 && v.items == 0) UiHost::MsgBox(QStringLiteral("Error en Agrupar Subitems"), UiHost::vbCritical);
}

} // namespace PasosArmado
