// Rows that accompany the items: the advantages linked to the catalogue
// articles behind each item, additional information, and the mixed
// description of a DJAI interno's items. These steps raise their errors to
// the run, which reports them.
#include "assembly/FrmArmarItem.h"

#include "assembly/ArmadoSql.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/Texto.h"

namespace {

// The run receives the step's error with the number of a raised error and its place in front of the source.
[[noreturn]] void relanzar(const AppError& e, const char* procedimiento, int linea) {
    throw AppError(-2146102393, e.Description,
                   QStringLiteral("[ QUENDA.FrmArmarItem.") + QLatin1String(procedimiento) + QStringLiteral(" Linea ") +
                       QString::number(linea) + QStringLiteral(" ]") + e.Source);
}

QString sinSaltos(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}

} // namespace

void FrmArmarItem::ProcesarVentajasVinculadas(const QString& interno) {
    try {
        // In one statement for all the items: each item gets one row per distinct
        // advantage of the articles of the sub-items behind it (its groups'
        // representatives and the sub-items merged into them).
        ArmadoSql::Ejecutar(
            QStringLiteral(
                "insert into itemventaja (iditem, idventaja, interno) select d.iditem, d.ventaja, cast(? as text) "
                "from (select distinct x.iditem, v.ventaja from (select g.id as iditem, g.idsub as sub from "
                "groupsubitems g where g.interno = ? union select g.id, r.idsub from idrel r join groupsubitems g "
                "on g.interno = ? and g.idsub = r.idroot where ") +
                ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("r.interno")) +
                QStringLiteral(
                    ") x join item i on i.interno = ? and i.id = x.iditem join subitems a on a.interno = ? and a.id = "
                    "x.sub join articulo_ventaja v on a.idcatalogo = v.idcatalogo and a.idarticulo = v.idarticulo) d "
                    "order by d.iditem, d.ventaja"),
            {interno, interno, interno, interno, interno, interno});
    } catch (const AppError& e) {
        relanzar(e, "ProcesarVentajasVinculadas", 2);
    }
}

void FrmArmarItem::AgregarInformacionAdicional(const QString& interno, long item, const QString& tipo,
                                                const QString& valor) {
    try {
        ArmadoSql::Ejecutar(QStringLiteral("insert into ITEMINFO (INTERNO, IDITEM, IDINFO, VALOR) values (?, ?, ?, ?)"),
                            {interno, qlonglong(item), tipo, QString(valor).replace(QLatin1Char('\''), QLatin1Char(' '))});
    } catch (const AppError& e) {
        relanzar(e, "AgregarInformacionAdicional", 1);
    }
}

void FrmArmarItem::MezclarDescripcionITEM(const QString& prefijo, const QString& interno) {
    try {
        // 1. Every group takes the description of its representative sub-item.
        ArmadoSql::Ejecutar(QStringLiteral("update groupsubitems set descripcion = s.descripcion from subitems s "
                                           "where groupsubitems.interno = s.interno and groupsubitems.idsub = s.id "
                                           "and groupsubitems.interno = ?"),
                            {interno});
        // 2-4. Each item gets the prefix and the merged descriptions of its groups,
        //      once per group, squeezed and cut to 400 characters.
        EntityStore::Recordset rs = ArmadoSql::Leer(
            QStringLiteral("select id, groupsubitem_descripcion_select_concat(id, interno) as descripcion from "
                           "groupsubitems where interno = ? order by idsub, clave"),
            {interno});
        const ValueKit::Coercer c;
        for (; !rs.Eof(); rs.MoveNext()) {
            QString d = sinSaltos(prefijo) + QLatin1Char(' ') +
                        sinSaltos(Texto::Trim(c.EsNull(rs.Fields(QStringLiteral("descripcion")))));
            for (int i = 0; i < 3; ++i)
                d.replace(QStringLiteral("  "), QStringLiteral(" "));
            d.chop(1);
            d.replace(QStringLiteral("  "), QStringLiteral(" "));
            ArmadoSql::Ejecutar(QStringLiteral("update item set descripcion = ? where interno = ? and id = ?"),
                                {d.left(400), interno, rs.Fields(QStringLiteral("id"))});
        }
    } catch (const AppError& e) {
        relanzar(e, "MezclarDescripcionITEM", 0);
    }
}
