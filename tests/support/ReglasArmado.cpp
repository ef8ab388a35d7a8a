/*
 * Checks one interno's assembled rows against a fixed list of SQL statements, each of which
 * returns the rows that break one numbered rule. Every row returned becomes a Falta carrying the
 * rule's number and a detail that joins the statement's description with the value of the row's
 * first column. Reglas reduces those faults to the distinct rule numbers. The statements run in
 * list order on a single connection, so faults appear grouped by statement in that order.
 */
#include "ReglasArmado.h"

#include <QStringList>
#include <set>

namespace ReglasArmado {

namespace {

// One check: the rule it belongs to, a description of the fault, and the statement that finds it.
struct Consulta {
    int regla;
    const char* detalle;
    const char* sql; // every "?" is the interno; each row found is one fault
};

// Each statement returns the rows that break its rule, with one column to name them.
const std::vector<Consulta>& consultas() {
    // Several statements can share a rule number (1, 6 and 9 have more than one). Rule 1's item
    // checks skip item 0 (id >= 1), which rule 8 checks on its own. Rule 2 compares each item's
    // totals with its groups' sums within 0.005, rounding kgneto to 2 decimals before summing.
    // Rule 6 adds a sub-item's group rows to its link rows and expects exactly 1: a sub-item in
    // one group and one link gives 2, which is a fault. The rule 2 statement holds two
    // placeholders.
    static const std::vector<Consulta> c = {
        {1, "grupo sin item", "select idsub from groupsubitems where interno = ? and (id is null or id = 0)"},
        {1, "item sin grupos",
         "select i.id from item i where i.interno = ? and i.id >= 1 and not exists (select 1 from "
         "groupsubitems g where g.interno = i.interno and g.id = i.id)"},
        {1, "grupo de un item inexistente",
         "select g.idsub from groupsubitems g where g.interno = ? and g.id >= 1 and not exists (select 1 from "
         "item i where i.interno = g.interno and i.id = g.id)"},
        {2, "sumas del item distintas de las de sus grupos",
         "select i.id from item i join (select id, sum(coalesce(cantidad, 0)) as cantidad, "
         "sum(coalesce(valorrelacionestadistica, 0)) as vre, sum(coalesce(valorderesp, 0)) as vde, "
         "sum(round(cast(coalesce(kgneto, 0) as numeric), 2)) as kn, sum(coalesce(fob, 0)) as fob, "
         "sum(coalesce(kgbruto, 0)) as kb, sum(coalesce(insumostemp, 0)) as it, "
         "sum(coalesce(insumosacons, 0)) as ic, sum(coalesce(ajusteincluir, 0)) as ai, "
         "sum(coalesce(ajustededucir, 0)) as ad from groupsubitems where interno = ? group by id) g "
         "on g.id = i.id where i.interno = ? and i.id >= 1 and ("
         "abs(coalesce(i.cantidad, 0) - g.cantidad) > 0.005 or "
         "abs(coalesce(i.valorrelacionestadistica, 0) - g.vre) > 0.005 or "
         "abs(coalesce(i.valorderesp, 0) - g.vde) > 0.005 or abs(coalesce(i.totalkneto, 0) - g.kn) > 0.005 or "
         "abs(coalesce(i.fobtotal, 0) - g.fob) > 0.005 or abs(coalesce(i.totalkbruto, 0) - g.kb) > 0.005 or "
         "abs(coalesce(i.insumostemp, 0) - g.it) > 0.005 or abs(coalesce(i.insumosacons, 0) - g.ic) > 0.005 or "
         "abs(coalesce(i.ajusteinc, 0) - g.ai) > 0.005 or abs(coalesce(i.ajusteded, 0) - g.ad) > 0.005)"},
        {3, "grupo con columnas distintas de su item",
         "select g.idsub from groupsubitems g join item i on i.interno = g.interno and i.id = g.id "
         "where g.interno = ? and (coalesce(g.ncm, '') <> coalesce(i.ncm, '') or "
         "coalesce(g.estadistica, '') <> coalesce(i.estadistica, '') or "
         "coalesce(g.idpais, '') <> coalesce(i.idpais, '') or coalesce(g.idpaisproc, '') <> coalesce(i.idproc, '') "
         "or coalesce(g.idunidad, '') <> coalesce(i.idunidad, '') or "
         "coalesce(g.estadomerc, '') <> coalesce(i.estadomerc, '') or "
         "coalesce(g.biendeuso, '') <> coalesce(i.biendeuso, '') or coalesce(g.deresp, '') <> coalesce(i.deresp, '') "
         "or coalesce(g.lapi, '') <> coalesce(i.lapi, '') or coalesce(g.itfiller, '') <> coalesce(i.itfiller, '') "
         "or coalesce(g.cancelaciones, '') <> coalesce(i.cancelaciones, '') or "
         "coalesce(g.tipoitem, '') <> coalesce(i.tipoitem, '') or "
         "coalesce(g.ONCCACategoria, '') <> coalesce(i.ONCCACategoria, '') or "
         "coalesce(g.ONCCACortes, '') <> coalesce(i.ONCCACortes, ''))"},
        {6, "subitem fuera de los grupos y vinculos",
         "select s.id from subitems s where s.interno = ? and (select count(*) from groupsubitems g where "
         "g.interno = s.interno and g.idsub = s.id) + (select count(*) from idrel r where r.interno = s.interno "
         "and r.idsub = s.id) <> 1"},
        {6, "vinculo a una raiz que no representa un grupo",
         "select r.idsub from idrel r where r.interno = ? and not exists (select 1 from groupsubitems g where "
         "g.interno = r.interno and g.idsub = r.idroot)"},
        {7, "vinculo a un subitem vinculado",
         "select r.idsub from idrel r where r.interno = ? and exists (select 1 from idrel o where o.interno = "
         "r.interno and o.idsub = r.idroot)"},
        {8, "sin item 0", "select 1 from caratula c where c.interno = ? and not exists (select 1 from item i "
                          "where i.interno = c.interno and i.id = 0)"},
        {9, "liquidacion de un item inexistente",
         "select l.iditem from itemliq l where l.interno = ? and not exists (select 1 from item i where "
         "i.interno = l.interno and i.id = l.iditem)"},
        {9, "ventaja de un item inexistente",
         "select v.iditem from itemventaja v where v.interno = ? and not exists (select 1 from item i where "
         "i.interno = v.interno and i.id = v.iditem)"},
        {9, "informacion de un item inexistente",
         "select f.iditem from iteminfo f where f.interno = ? and not exists (select 1 from item i where "
         "i.interno = f.interno and i.id = f.iditem)"},
    };
    // Built once, on first use, and shared by every later call.
    return c;
}

} // namespace

std::vector<Falta> Verificar(EntityStore::Broker& broker, const QString& interno) {
    std::vector<Falta> r;
    // A single connection, taken for the INTERNOS entity, runs every statement in turn.
    auto cn = broker.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    for (const Consulta& c : consultas()) {
        cn->Sql = QString::fromLatin1(c.sql);
        QVariantList valores;
        // Binds the interno once per placeholder, so the rule 2 statement receives it twice.
        for (int i = 0; i < cn->Sql.count(QLatin1Char('?')); ++i)
            valores << interno;
        EntityStore::Recordset rs;
        // A statement that crearrs cannot open adds no fault, and the loop goes on with the next
        // statement.
        if (!cn->crearrs(rs, valores)) continue;
        // The first column names the row. For example, an interno without item 0 yields "sin item
        // 0: 1".
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r.push_back({c.regla, QString::fromLatin1(c.detalle) + QStringLiteral(": ") +
                                      rs.Fields(0).toString()});
    }
    return r;
}

// The set sorts the numbers and drops repeats: faults of rules 9, 1 and 9 give {1, 9}, and no
// faults give an empty vector.
std::vector<int> Reglas(const std::vector<Falta>& faltas) {
    std::set<int> s;
    for (const Falta& f : faltas)
        s.insert(f.regla);
    return {s.begin(), s.end()};
}

} // namespace ReglasArmado
