// Steps 10-14 of the assembly run: the suffix strings of the sub-items checked
// again against the nomenclature, the sub-items grouped by their key with
// their quantities summed, the groups' units and empty columns completed, and
// each group tied to its sub-items: the lowest id is the group's root, every
// other member one link row. Links and groups come from one partition of the
// sub-items by their key (on the embedded engine from one grouping that also
// gives each group its article), so every sub-item belongs to exactly one
// group with one root.
#include "assembly/PasosArmado.h"

#include "app/Global.h"
#include "assembly/ArmadoSql.h"
#include "assembly/FrmMostrarDatos.h"
#include "components/SupplyLedger.h"
#include "components/clVerificadorSufijos.h"
#include "data/Coercer.h"
#include "data/TablasDelArmado.h"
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
    QStringList c = TablasDelArmado::ClaveDeLosSubitems();
    if (conDescripcion) c.insert(2, QStringLiteral("descripcion_maria"));
    return c;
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

// A text column with its blanks trimmed, Null as ''.
QString recortado(const QString& columna) {
    return QStringLiteral("trim(coalesce(") + columna + QStringLiteral(", ''))");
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

namespace {

// On the embedded engine one reading of the sub-items gives the groups, their
// links and their articles and catalogues (steps 11, 13 and 14 at once).
bool unaLectura() {
    return !ArmadoSql::EnServidor();
}

// A new group: one per root, its sub-item the root (the lowest id), the key's
// texts as the grouping shows them and the other columns summed. LAPI mark
// starts empty and the gross kilos 0, as step 12 would leave them, so that it
// rewrites no group for them; the article is `articulo` (by default empty).
struct ColumnaGrupo {
    const char* columna;
    const char* valor;
    bool texto; // `valor` names the sub-items' column whose key text the group shows
};

constexpr ColumnaGrupo kGrupo[] = {
    {"interno", "interno", true},
    {"idsub", "min(s.id)", false},
    {"ncm", "ncm", true},
    {"preciounitario", "s.preciounitario", false},
    {"descripcion", "descripcion_maria", true}, // under DJAI description grouping only
    {"idpais", "idpais", true},
    {"idpaisproc", "idpaisproc", true},
    {"sufijos", "sufijos", true},
    {"idunidad", "idunidad", true},
    {"estadomerc", "estadomerc", true},
    {"biendeuso", "biendeuso", true},
    {"cantidad", "sum(s.cantidad)", false},
    {"estadistica", "estadistica", true},
    {"valorrelacionestadistica", "sum(s.valorrelacionestadistica)", false},
    {"deresp", "deresp", true},
    {"valorderesp", "sum(s.valorderesp)", false},
    {"codprorrateo", "codprorrateo", true},
    {"kgneto", "sum(s.kgneto)", false},
    {"kgbruto", "coalesce(sum(s.kgbruto), 0)", false},
    {"fob", "sum(s.fob)", false},
    {"itfiller", "itfiller", true},
    {"insumostemp", "sum(s.insumostemp)", false},
    {"insumosacons", "sum(s.insumosacons)", false},
    {"cancelaciones", "cancelaciones", true},
    {"codigoean", "codigoean", true},
    {"tipoitem", "tipoitem", true},
    {"ONCCACategoria", "ONCCACategoria", true},
    {"ONCCACortes", "ONCCACortes", true},
    {"ajusteincluir", "sum(s.ajusteincluir)", false},
    {"ajustededucir", "sum(s.ajustededucir)", false},
    {"idarticulo", "''", false},
    {"lapi", "''", false},
};

bool enElGrupo(const ColumnaGrupo& g, bool desc) {
    return desc || qstrcmp(g.columna, "descripcion") != 0;
}

// The columns of a new group.
QString columnasGrupo(bool desc) {
    QStringList c;
    for (const ColumnaGrupo& g : kGrupo)
        if (enElGrupo(g, desc)) c << QLatin1String(g.columna);
    return c.join(QStringLiteral(", "));
}

// The values of a new group over the sub-items `s` of the grouping, in the
// order of its columns, each named after its column.
QString valoresGrupo(bool desc, const QString& articulo = QString()) {
    QStringList c;
    for (const ColumnaGrupo& g : kGrupo) {
        if (!enElGrupo(g, desc)) continue;
        const QString columna = QLatin1String(g.columna);
        QString valor = g.texto ? ArmadoSql::DelGrupo(QStringLiteral("s.") + QLatin1String(g.valor))
                                : QString(QLatin1String(g.valor));
        if (columna == QStringLiteral("idarticulo") && !articulo.isEmpty()) valor = articulo;
        c << valor + QStringLiteral(" as ") + columna;
    }
    return c.join(QStringLiteral(", "));
}

// The embedded engine's article and catalogue of each group, as steps 13 and
// 14 write them: a group of one sub-item takes them as stored; a group of
// several takes its root's, blanks trimmed, or "agrupado!" (and no catalogue)
// when its members' trimmed articles differ. The root's values are the
// group's own: those of the row of the grouping's only min().
struct ArticuloDelGrupo {
    QString articulo;
    QString catalogo;
};

ArticuloDelGrupo articuloDelGrupo(bool otros) {
    const QString art = QStringLiteral("s.") + columnaArticulo(otros);
    const QString varios =
        QStringLiteral(" when count(distinct ") + recortado(art) + QStringLiteral(") > 1 then ");
    return {QStringLiteral("case when count(*) = 1 then ") + art + varios +
                QStringLiteral("'agrupado!' else ") + recortado(art) + QStringLiteral(" end"),
            QStringLiteral("case when count(*) = 1 then s.idcatalogo") + varios + QStringLiteral("null else ") +
                recortado(QStringLiteral("s.idcatalogo")) + QStringLiteral(" end")};
}

} // namespace

void AgruparSubitems(ValoresArmado& v) {
    // From the grouping to the items every statement works on the whole interno at once.
    ArmadoSql::SinBuclesAnidados(*v.cn, true);
    const bool desc = agrupaPorDescripcion(v);
    v.vinculosSinCadenas = true;
    if (unaLectura()) {
        // The embedded engine reads the sub-items once, grouped by the key in
        // the order of its index, into a work table of the connection: each
        // group with its sub-items' ids and its article and catalogue. The
        // links and the groups come from it.
        v.Sentencia(1100);
        v.cn->Sql = QStringLiteral("drop table if exists temp.armado_grupos");
        v.cn->Ejecutar();
        const ArticuloDelGrupo a = articuloDelGrupo(v.flgIdArtTOOtros);
        v.cn->Sql = QStringLiteral("create temp table armado_grupos as select ") +
                    valoresGrupo(desc, a.articulo) + QStringLiteral(", ") + a.catalogo +
                    QStringLiteral(" as idcatalogo, json_group_array(s.id) as miembros from subitems s where "
                                   "s.interno = ? group by ") +
                    clave(desc);
        v.cn->Ejecutar({v.interno});
        // Every member that is not its group's root: one link row, root then
        // member order. From here on the links tell a group's members (a
        // group without links is a group of one sub-item).
        v.Sentencia(1101);
        v.cn->Sql =
            QStringLiteral("insert into idrel (interno, idroot, idsub) select cast(? as text), g.idsub, "
                           "m.value from temp.armado_grupos g, json_each(g.miembros) m where m.value <> "
                           "g.idsub order by g.idsub, m.value");
        v.cn->Ejecutar({v.interno});
        v.Sentencia(1102);
        v.cn->Sql = QStringLiteral("insert into groupsubitems (") + columnasGrupo(desc) +
                    QStringLiteral(", idcatalogo) select ") + columnasGrupo(desc) +
                    QStringLiteral(", idcatalogo from temp.armado_grupos");
        v.cn->Ejecutar();
        v.cn->Sql = QStringLiteral("drop table temp.armado_grupos");
        v.cn->Ejecutar();
        return;
    }
    // The server: the links from one partition of the sub-items by the key,
    // then the groups, summing each root with its links, hashing them, where
    // a second grouping by the key would sort again.
    v.Sentencia(1101);
    v.cn->Sql = QStringLiteral("insert into idrel (interno, idroot, idsub) select cast(? as text), m.raiz, m.id from ") +
                miembrosNoRaiz(desc) + QStringLiteral(" order by m.raiz, m.id");
    v.cn->Ejecutar({v.interno, v.interno});
    v.Sentencia(1102);
    v.cn->Sql = QStringLiteral("insert into groupsubitems (") + columnasGrupo(desc) +
                QStringLiteral(") select ") + valoresGrupo(desc) +
                QStringLiteral(" from subitems s left join idrel r on ") +
                ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("r.interno")) +
                QStringLiteral(" and r.idsub = s.id where s.interno = ? group by coalesce(r.idroot, s.id), "
                               "s.preciounitario");
    v.cn->Ejecutar({v.interno, v.interno});
}

void CompletarGrupos(ValoresArmado& v) {
    // The unit and kilo fills, in this order: each writes only a value still 0,
    // so an earlier fill takes precedence over a later one. Each value below is
    // the column after the fills before it, so that one statement writes what
    // the fills in turn would, and only the groups some fill changes.
    const auto cuando = [](const QString& condicion, const QString& entonces, const QString& sino) {
        return QStringLiteral("(case when ") + condicion + QStringLiteral(" then ") + entonces +
               QStringLiteral(" else ") + sino + QStringLiteral(" end)");
    };
    const QString vre = QStringLiteral("valorrelacionestadistica");
    const QString vre1 = cuando(QStringLiteral("idunidad = estadistica and ") + vre + QStringLiteral(" = 0"),
                                QStringLiteral("cantidad"), vre);
    const QString vdr = cuando(QStringLiteral("idunidad = deresp and valorderesp = 0"), QStringLiteral("cantidad"),
                               QStringLiteral("valorderesp"));
    const QString vre2 = cuando(QStringLiteral("deresp = estadistica and ") + vre1 + QStringLiteral(" = 0"), vdr, vre1);
    const QString vre3 = cuando(QStringLiteral("estadistica = '01' and ") + vre2 + QStringLiteral(" = 0 and kgneto > 0"),
                                QStringLiteral("kgneto"), vre2);
    const QString kg1 = cuando(QStringLiteral("idunidad = '01' and estadistica = '01' and cantidad > 0 and kgneto = 0"),
                               QStringLiteral("cantidad"), QStringLiteral("kgneto"));
    const QString kg2 = cuando(QStringLiteral("idunidad = '01' and estadistica <> '01' and cantidad > 0 and ") + kg1 +
                                   QStringLiteral(" = 0"),
                               QStringLiteral("cantidad"), kg1);
    const QString kg3 = cuando(QStringLiteral("estadistica = '01' and idunidad <> '01' and ") + vre3 +
                                   QStringLiteral(" > 0 and ") + kg2 + QStringLiteral(" = 0"),
                               vre3, kg2);
    v.Sentencia(1201);
    v.cn->Sql = QStringLiteral("update groupsubitems set valorrelacionestadistica = ") + vre3 +
                QStringLiteral(", valorderesp = ") + vdr + QStringLiteral(", kgneto = ") + kg3 +
                QStringLiteral(" where interno = ? and (") + vre3 +
                QStringLiteral(" is distinct from valorrelacionestadistica or ") + vdr +
                QStringLiteral(" is distinct from valorderesp or ") + kg3 + QStringLiteral(" is distinct from kgneto)");
    v.cn->Ejecutar({v.interno});
    // No Null left in the columns the later steps compare: texts '' and the gross
    // kilos 0; only the groups that hold a Null are written. The embedded
    // engine's groups already carry their article as steps 13-14 leave it.
    QStringList columnas = {QStringLiteral("idpais"),     QStringLiteral("idpaisproc"),
                            QStringLiteral("sufijos"),    QStringLiteral("idunidad"),
                            QStringLiteral("estadomerc"), QStringLiteral("biendeuso"),
                            QStringLiteral("lapi"),       QStringLiteral("cancelaciones")};
    if (!unaLectura()) columnas.prepend(QStringLiteral("idarticulo"));
    QStringList asignaciones = {QStringLiteral("kgbruto = coalesce(kgbruto, 0)")};
    QStringList nulos = {QStringLiteral("kgbruto is null")};
    for (const QString& c : columnas) {
        asignaciones << c + QStringLiteral(" = coalesce(") + c + QStringLiteral(", '')");
        nulos << c + QStringLiteral(" is null");
    }
    v.Sentencia(1208);
    v.cn->Sql = QStringLiteral("update groupsubitems set ") + asignaciones.join(QStringLiteral(", ")) +
                QStringLiteral(" where interno = ? and (") + nulos.join(QStringLiteral(" or ")) +
                QLatin1Char(')');
    v.cn->Ejecutar({v.interno});
}

void VincularGruposDeUnSubitem(ValoresArmado& v) {
    // The embedded engine's groups got their article and catalogue with the
    // grouping (there a group of one takes its article from "otros" under the
    // setting).
    if (unaLectura()) return;
    // A group of one sub-item takes its catalogue and article as stored; on
    // the server the article is always the sub-item's own. The roots with
    // links are read once as a set: the server's estimate of the links just
    // written is often far too low, and a per-group probe of them grew with
    // the square of the groups.
    v.Sentencia(1302);
    v.cn->Sql = QStringLiteral("update groupsubitems set idcatalogo = s.idcatalogo, idarticulo = s.") +
                columnaArticulo(false) +
                QStringLiteral(" from subitems s where groupsubitems.interno = ? and s.interno = ? and "
                               "s.id = groupsubitems.idsub and groupsubitems.idsub not in (select r.idroot from idrel r where ") +
                ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("r.interno")) +
                QStringLiteral(" and r.idroot is not null)");
    v.cn->Ejecutar({v.interno, v.interno, v.interno});
}

void VincularSubitemsDeLosGrupos(ValoresArmado& v) {
    // A group of several takes the common article (blanks trimmed) and its root's
    // catalogue trimmed, or "agrupado!" as article when the articles differ:
    // when its members' smallest and largest differ, or differ from the root's.
    // The embedded engine's groups got them with the grouping.
    if (!unaLectura()) {
        const QString columna = columnaArticulo(v.flgIdArtTOOtros);
        v.Sentencia(1401);
        v.cn->Sql =
            QStringLiteral(
                "update groupsubitems set idarticulo = case when d.varios then 'agrupado!' else ") +
            recortado(QStringLiteral("d.articulo")) +
            QStringLiteral(" end, idcatalogo = case when d.varios then groupsubitems.idcatalogo else ") +
            recortado(QStringLiteral("d.catalogo")) +
            QStringLiteral(" end from (select m.raiz, (m.menor <> m.mayor or m.menor <> ") +
            recortado(QStringLiteral("r.") + columna) + QStringLiteral(") as varios, r.") + columna +
            QStringLiteral(" as articulo, r.idcatalogo as catalogo from (select l.idroot as raiz, min(") +
            recortado(QStringLiteral("s.") + columna) + QStringLiteral(") as menor, max(") +
            recortado(QStringLiteral("s.") + columna) +
            QStringLiteral(
                ") as mayor from idrel l inner join subitems s on s.interno = ? and s.id = l.idsub where ") +
            ArmadoSql::DelInterno(QStringLiteral("idrel"), QStringLiteral("l.interno")) +
            QStringLiteral(
                " group by l.idroot) m inner join subitems r on r.interno = ? and r.id = m.raiz) d "
                "where groupsubitems.interno = ? and groupsubitems.idsub = d.raiz");
        v.cn->Ejecutar({v.interno, v.interno, v.interno, v.interno});
    }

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
