// Steps 10-14 of the assembly run: the suffix strings of the sub-items checked
// again against the nomenclature, the sub-items grouped by their key with
// their quantities summed, the groups' units and empty columns completed, and
// each group tied to its sub-items: the lowest id is the group's root, every
// other member one link row. Root and members come from the same partition of
// the sub-items as the grouping itself, so every sub-item belongs to exactly
// one group with one root.
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "assembly/FrmMostrarDatos.h"
#include "components/SupplyLedger.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace PasosArmado {

namespace {

// The group key after the interno (the statements filter by it), in the order of the grouping clause.
QStringList columnasClave(bool conDescripcion) {
    QStringList c = {QStringLiteral("ncm"), QStringLiteral("preciounitario")};
    if (conDescripcion) c << QStringLiteral("descripcion_maria");
    return c + QStringList{QStringLiteral("idpais"),        QStringLiteral("idpaisproc"),    QStringLiteral("sufijos"),
                           QStringLiteral("idunidad"),      QStringLiteral("estadomerc"),    QStringLiteral("biendeuso"),
                           QStringLiteral("estadistica"),   QStringLiteral("deresp"),        QStringLiteral("codprorrateo"),
                           QStringLiteral("itfiller"),      QStringLiteral("cancelaciones"), QStringLiteral("codigoean"),
                           QStringLiteral("tipoitem"),      QStringLiteral("ONCCACategoria"),
                           QStringLiteral("ONCCACortes")};
}

// The key as the grouping compares it: its texts without regard to case.
QString clave(bool conDescripcion) {
    return ArmadoSql::Clave(columnasClave(conDescripcion), {QStringLiteral("preciounitario")});
}

// Every member of the interno's groups that is not its group's root, with the
// root: the lowest id of the same partition of the sub-items as the grouping.
QString miembrosNoRaiz(bool conDescripcion) {
    return QStringLiteral("(select id, min(id) over (partition by ") + clave(conDescripcion) +
           QStringLiteral(") as raiz from subitems where interno = ?) m where m.id <> m.raiz");
}

// The article column of the sub-items for a group.
QString columnaArticulo(bool otros) {
    return otros ? QStringLiteral("otros") : QStringLiteral("idarticulo");
}

// The description of the sub-items goes into the key only for a DJAI interno
// whose descriptions go with the items and are not forced.
bool agrupaPorDescripcion(const ValoresArmado& v) {
    return v.subregimen == QStringLiteral("DJAI") && !v.noEnviarDescripcionAlITEM && !v.djaiForzarDescripcion;
}

QString izquierda(const QString& t, int ancho) {
    return QString(qMax(0, ancho - int(t.size())), QLatin1Char(' ')) + t;
}

} // namespace

QString TituloSufijosInvalidos() {
    return QStringLiteral("Se han encontrado subitem's inválidos\n") + QString(37, QLatin1Char('-')) +
           QStringLiteral("\n\n") + izquierda(QStringLiteral("Posición"), 15) + QString(15, QLatin1Char('-')) +
           QLatin1Char(' ') + QString(10, QLatin1Char('-')) + QStringLiteral(" \n");
}

QString LineasSufijoInvalido(const QString& posicion, const QString& sufijos, short resultado) {
    QString error = QStringLiteral("Error: DESCONOCIDO");
    if (resultado == 1) error = QStringLiteral("Error: POSICIÓN INVALIDA");
    if (resultado == 2) error = QStringLiteral("Error: SUFIJO INVÁLIDOS");
    return izquierda(posicion, 15) + QString(33, QLatin1Char(' ')) + QStringLiteral(" - ") + sufijos +
           QLatin1Char('\n') + error + QStringLiteral("\n\n");
}

void RevalidarSufijos(ValoresArmado& v) {
    v.Sentencia(1001);
    // Each pair once, without regard to case, as a distinct would give it.
    v.cn->Sql = QStringLiteral("select ") + ArmadoSql::DelGrupo(QStringLiteral("ncm")) + QStringLiteral(" as ncm, ") +
                ArmadoSql::DelGrupo(QStringLiteral("sufijos")) +
                QStringLiteral(" as sufijos from subitems where interno = ? group by ") +
                ArmadoSql::Clave({QStringLiteral("ncm"), QStringLiteral("sufijos")}) + QStringLiteral(" order by ") +
                ArmadoSql::Clave({QStringLiteral("ncm"), QStringLiteral("sufijos")});
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno});
    const long total = rs.RecordCount();
    if (total == 0) return;
    if (!Global::gVerificadorSufijos) Global::gVerificadorSufijos = std::make_unique<clVerificadorSufijos>();
    const ValueKit::Coercer c;
    if (v.progreso) {
        v.progreso->Barra(QStringLiteral("pbSUF"), 1, int(total));
        v.progreso->Avanzar();
    }
    QString informe;
    long n = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++n;
        v.Sentencia(1002);
        const QString posicion = c.EsNull(rs.Fields(QStringLiteral("ncm")));
        const QString sufijos = c.EsNull(rs.Fields(QStringLiteral("sufijos")));
        const short resultado = Global::gVerificadorSufijos->CompararSufijos(posicion, sufijos);
        if (resultado != 0) {
            if (informe.isEmpty()) informe = TituloSufijosInvalidos();
            informe += LineasSufijoInvalido(posicion, sufijos, resultado);
        }
        if (v.progreso) {
            v.progreso->Barra(QStringLiteral("pbSUF"), int(n), int(total));
            v.progreso->Texto(QStringLiteral("Label8"), QStringLiteral("Revalidando ") + QString::number(n) +
                                                            QStringLiteral(" de ") + QString::number(total) +
                                                            QStringLiteral(" Sufijos"));
            v.progreso->Avanzar();
        }
    }
    if (informe.isEmpty()) return;
    FrmMostrarDatos ventana(dynamic_cast<QWidget*>(v.progreso));
    ventana.Txt->setPlainText(informe);
    UiHost::MostrarModal(ventana);
    v.Detener(QStringLiteral("No"));
}

void AgruparSubitems(ValoresArmado& v) {
    // From the grouping to the items every statement works on the whole interno at once.
    ArmadoSql::SinBuclesAnidados(*v.cn, true);
    const bool desc = agrupaPorDescripcion(v);
    v.Sentencia(1101);
    // One group per key, its root the lowest sub-item id; the other columns are
    // sums. Article and LAPI mark start empty and the gross kilos 0, as step 12
    // would leave them, so that it rewrites no group for them.
    const auto k = [](const char* columna) { return ArmadoSql::DelGrupo(QLatin1String(columna)); };
    v.cn->Sql = QStringLiteral("insert into groupsubitems (interno, idsub, ncm, preciounitario, ") +
                (desc ? QStringLiteral("descripcion, ") : QString()) +
                QStringLiteral("idpais, idpaisproc, sufijos, idunidad, estadomerc, biendeuso, cantidad, estadistica, "
                               "valorrelacionestadistica, deresp, valorderesp, codprorrateo, kgneto, kgbruto, fob, "
                               "itfiller, insumostemp, insumosacons, cancelaciones, codigoean, tipoitem, "
                               "ONCCACategoria, ONCCACortes, ajusteincluir, ajustededucir, idarticulo, lapi) "
                               "select interno, min(id), ") +
                k("ncm") + QStringLiteral(", preciounitario, ") +
                (desc ? k("descripcion_maria") + QStringLiteral(", ") : QString()) + k("idpais") +
                QStringLiteral(", ") + k("idpaisproc") + QStringLiteral(", ") + k("sufijos") + QStringLiteral(", ") +
                k("idunidad") + QStringLiteral(", ") + k("estadomerc") + QStringLiteral(", ") + k("biendeuso") +
                QStringLiteral(", sum(cantidad), ") + k("estadistica") +
                QStringLiteral(", sum(valorrelacionestadistica), ") + k("deresp") +
                QStringLiteral(", sum(valorderesp), ") + k("codprorrateo") +
                QStringLiteral(", sum(kgneto), coalesce(sum(kgbruto), 0), sum(fob), ") + k("itfiller") +
                QStringLiteral(", sum(insumostemp), sum(insumosacons), ") + k("cancelaciones") +
                QStringLiteral(", ") + k("codigoean") + QStringLiteral(", ") + k("tipoitem") + QStringLiteral(", ") +
                k("ONCCACategoria") + QStringLiteral(", ") + k("ONCCACortes") +
                QStringLiteral(", sum(ajusteincluir), sum(ajustededucir), '', '' from subitems where interno = ? group by "
                               "interno, ") +
                clave(desc);
    v.cn->Ejecutar({v.interno});
}

void CompletarGrupos(ValoresArmado& v) {
    // The unit and kilo fills, in this order: each writes only a value still 0,
    // so an earlier fill takes precedence over a later one.
    const char* const rellenos[] = {
        "valorrelacionestadistica = cantidad where idunidad = estadistica and valorrelacionestadistica = 0",
        "valorderesp = cantidad where idunidad = deresp and valorderesp = 0",
        "valorrelacionestadistica = valorderesp where deresp = estadistica and valorrelacionestadistica = 0",
        "valorrelacionestadistica = kgneto where (estadistica = '01' and valorrelacionestadistica = 0) and kgneto > 0",
        "kgneto = cantidad where (idunidad = '01' and estadistica = '01' and cantidad > 0) and kgneto = 0",
        "kgneto = cantidad where (idunidad = '01' and estadistica <> '01' and cantidad > 0) and kgneto = 0",
        "kgneto = valorrelacionestadistica where (estadistica = '01' and idunidad <> '01' and "
        "valorrelacionestadistica > 0) and kgneto = 0",
    };
    int id = 1201;
    for (const char* r : rellenos) {
        v.Sentencia(id++);
        v.cn->Sql = QStringLiteral("update groupsubitems set ") + QLatin1String(r) + QStringLiteral(" and interno = ?");
        v.cn->Ejecutar({v.interno});
    }
    // No Null left in the columns the later steps compare: texts '' and the gross
    // kilos 0; only the groups that hold a Null are written.
    v.Sentencia(1208);
    v.cn->Sql = QStringLiteral(
        "update groupsubitems set idarticulo = coalesce(idarticulo, ''), kgbruto = coalesce(kgbruto, 0), "
        "idpais = coalesce(idpais, ''), idpaisproc = coalesce(idpaisproc, ''), sufijos = coalesce(sufijos, ''), "
        "idunidad = coalesce(idunidad, ''), estadomerc = coalesce(estadomerc, ''), "
        "biendeuso = coalesce(biendeuso, ''), lapi = coalesce(lapi, ''), "
        "cancelaciones = coalesce(cancelaciones, '') where interno = ? and (idarticulo is null or kgbruto is null or "
        "idpais is null or idpaisproc is null or sufijos is null or idunidad is null or estadomerc is null or "
        "biendeuso is null or lapi is null or cancelaciones is null)");
    v.cn->Ejecutar({v.interno});
}

void VincularGruposDeUnSubitem(ValoresArmado& v) {
    // Every member that is not its group's root: one link row, root then member
    // order. From here on the links tell a group's members, and a group without
    // links is a group of one sub-item.
    v.Sentencia(1301);
    v.cn->Sql = QStringLiteral("insert into idrel (interno, idroot, idsub) select cast(? as text), m.raiz, m.id from ") +
                miembrosNoRaiz(agrupaPorDescripcion(v)) + QStringLiteral(" order by m.raiz, m.id");
    v.cn->Ejecutar({v.interno, v.interno});

    // A group of one sub-item takes its catalogue and article as stored; the
    // embedded engine's form takes the article from "otros" under the setting.
    // The roots with links are read once as a set: the server's estimate of
    // the links just written is often far too low, and a per-group probe of
    // them grew with the square of the groups.
    const bool otros = v.flgIdArtTOOtros && Global::gDAM->getDataConnectionTAG(QStringLiteral("INTERNOS")) ==
                                                QStringLiteral("ACCESS");
    v.Sentencia(1302);
    v.cn->Sql = QStringLiteral("update groupsubitems set idcatalogo = s.idcatalogo, idarticulo = s.") +
                columnaArticulo(otros) +
                QStringLiteral(" from subitems s where groupsubitems.interno = ? and s.interno = ? and "
                               "s.id = groupsubitems.idsub and groupsubitems.idsub not in (select r.idroot from idrel r where ") +
                ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("r.interno")) +
                QStringLiteral(" and r.idroot is not null)");
    v.cn->Ejecutar({v.interno, v.interno, v.interno});
}

void VincularSubitemsDeLosGrupos(ValoresArmado& v) {
    // A group of several takes the common article (blanks trimmed) and its root's
    // catalogue trimmed, or "agrupado!" as article when the articles differ.
    const QString articulo = QStringLiteral("s.") + columnaArticulo(v.flgIdArtTOOtros);
    const QString enIdrel = ArmadoSql::DelInterno(QStringLiteral("idrel"));
    v.Sentencia(1401);
    v.cn->Sql = QStringLiteral(
                    "update groupsubitems set idarticulo = case when d.distintos > 1 then 'agrupado!' else "
                    "trim(coalesce(d.articulo, '')) end, idcatalogo = case when d.distintos > 1 then "
                    "groupsubitems.idcatalogo else trim(coalesce(d.catalogo, '')) end from (select r.idroot as raiz, "
                    "count(distinct trim(coalesce(") +
                articulo + QStringLiteral(", ''))) as distintos, max(case when s.id = r.idroot then ") + articulo +
                QStringLiteral(" end) as articulo, max(case when s.id = r.idroot then s.idcatalogo end) as catalogo "
                               "from (select idroot, idsub from idrel where ") +
                enIdrel + QStringLiteral(" union all select distinct idroot, idroot from idrel where ") + enIdrel +
                QStringLiteral(") r inner join subitems s on s.interno = ? and s.id = r.idsub group by r.idroot) d "
                               "where groupsubitems.interno = ? and groupsubitems.idsub = d.raiz");
    v.cn->Ejecutar({v.interno, v.interno, v.interno, v.interno});

    // The supplies ledger learns of every group of several whose root cancels
    // temporary imports ("OK" exactly, blanks aside): root and members ascending.
    v.Sentencia(1402);
    v.cn->Sql = QStringLiteral("select r.idroot as raiz, r.idsub as id, s.cancelaciones from idrel r inner join "
                               "subitems s on s.interno = ? and s.id = r.idroot where ") +
                ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("r.interno")) +
                QStringLiteral(" and trim(s.cancelaciones) = 'OK' order by r.idroot, r.idsub");
    EntityStore::Recordset rs;
    v.cn->crearrs(rs, {v.interno, v.interno});
    const ValueKit::Coercer c;
    while (!rs.Eof()) {
        const QString raiz = c.EsNull(rs.Fields(QStringLiteral("raiz")));
        const bool ok = Texto::Trim(c.EsNull(rs.Fields(QStringLiteral("cancelaciones")))) == QStringLiteral("OK");
        QStringList lista;
        for (; !rs.Eof() && c.EsNull(rs.Fields(QStringLiteral("raiz"))) == raiz; rs.MoveNext())
            lista << c.EsNull(rs.Fields(QStringLiteral("id")));
        if (!ok) continue;
        v.Sentencia(1403);
        if (!v.Ledger().EnviarGrupoIdSub(v.interno, raiz, lista.join(QLatin1Char('|'))))
            throw AppError(11101, QStringLiteral("Error en enviar vinculación de subitems a insumos"),
                           QStringLiteral("go_SupplyLedger.EnviarGrupoIdSub"));
    }
}

} // namespace PasosArmado
