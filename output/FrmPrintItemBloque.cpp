// The block of lines of one item of the liquidation printout: its values, the
// bases the calculator works out for it, its stored liquidation rows, its
// advantages, its additional information and, on request, its sub-item groups.
#include "output/FrmPrintItem.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "data/Coercer.h"
#include "liquidation/AlimentarLiquidacion.h"
#include "liquidation/ClassLiquidacion.h"
#include "nomenclator/Posicion.h"
#include "platform/VbFormat.h"

namespace {

// A one-space line, used both as a blank line of the printout and as the gap between columns.
const QString kBlanco = QStringLiteral(" ");
const QString kFuente = QStringLiteral("QUENDA.FrmPrintItem");

// Every fixed-width column below passes through here with its width, such as 15 for amounts and 30
// for the concept.
QString ajustar(const QString& texto, int ancho) {
    return ModGif::AjustarAncho(texto, ancho);
}

// A number in the pattern; a text that is not a number passes unchanged, a Null gives "".
QString formato(const QVariant& v, const QString& patron) {
    // Null and invalid variants both print as an empty column rather than as zero.
    if (v.isNull() || !v.isValid()) return {};
    double n = 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        // A text column is formatted as a number only when Coercer reads it as one; otherwise
        // "N/A" stays "N/A".
        if (!ValueKit::Coercer::LeerNumero(v.toString(), n)) return v.toString();
        break;
    default:
        n = v.toDouble();
    }
    return VbFormat::Formato(n, patron);
}

QString formato(double n, const QString& patron) {
    return VbFormat::Formato(n, patron);
}

// The pattern for amounts with two decimals: quantities, FOB, freight, insurance and liquidation
// totals.
const QString k00 = QStringLiteral("00.00");

// A column the printout reads as a value of its own: a Null ends the run, as reading it did.
void exigir(const EntityStore::Recordset& rs, const char* columna) {
    // Only a Null value throws, so the whole run stops at the first such column instead of
    // printing a blank.
    if (rs.Fields(QLatin1String(columna)).isNull())
        throw AppError(94, QStringLiteral("Uso no válido de Null (columna ") + QLatin1String(columna) +
                               QStringLiteral(")"),
                       kFuente);
}

} // namespace

// Appends one item's block to lineas in a fixed order: head, liquidation rows, advantages,
// additional information and, when subitems is 1, sub-item groups. paso is set before each stage,
// 40 to 75, so a caller catching an error can tell which stage was running. liq_ must already hold
// a calculator, since it is dereferenced without a check.
void FrmPrintItem::bloque(long item, long ultimo, const QString& interno, short subitems, QStringList& lineas,
                          int& paso) {
    const ValueKit::Coercer c;
    // Progress is reported before any reading, so the bar advances even for an item whose reading
    // then fails.
    progreso(item, ultimo);
    ClassLiquidacion& l = *liq_;
    auto internos = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    const int id = static_cast<int>(item);

    // The item row, taken as found: reading a column of a missing row fails.
    paso = 40;
    EntityStore::Recordset it;
    internos->Sql = QStringLiteral("select * from item where id = ? and interno = ?");
    // Parameters follow the placeholders in order, id then interno; the queries on itemliq,
    // itemventaja and iteminfo take interno first because their placeholders do.
    internos->crearrs(it, {id, interno});
    // These columns are checked before the calculator is fed, so a Null in any of them ends the
    // run before anything of this item is appended.
    exigir(it, "fobtotal");
    exigir(it, "itflete");
    exigir(it, "itseguro");
    const QString posicion = c.EsNull(it.Fields(QStringLiteral("ncm")));

    // The calculator, fed as the item window feeds it: the item, then its position.
    paso = 41;
    AlimentarLiquidacion::Item(l, it, Global::gCalcularCoefExpo);
    paso = 42;
    EntityStore::Recordset ncm;
    bool hallada = false;
    // The position is looked up only when FormaDePosicion accepts its shape; an unaccepted shape
    // and a position not found both go to SinPosicion.
    if (AlimentarLiquidacion::FormaDePosicion(posicion)) {
        auto cnNcm = Global::gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        hallada = Posicion::LeerExacta(*cnNcm, QStringLiteral("*"), posicion, false, ncm);
    }
    if (hallada) {
        // Four NCM columns must be non-Null once a position is found.
        for (const char* columna : {"015", "016", "018", "026"})
            exigir(ncm, columna);
        paso = 43;
        // The interno's own rates for this item are passed with the NCM row, so Posicion receives
        // both at once.
        const auto propias = AlimentarLiquidacion::LeerTasasPropias(*internos, interno, id);
        paso = 44;
        AlimentarLiquidacion::Posicion(l, ncm, propias);
    } else {
        AlimentarLiquidacion::SinPosicion(l);
    }
    paso = 45;
    // The bases are read once, after both feeding steps, and printed only if the liquidation
    // section appears.
    const double baseImponible = l.ObtenerBaseImponible();
    const double baseIva = l.ObtenerBaseIVA();

    auto texto = [&](const EntityStore::Recordset& rs, const char* campo) {
        return c.EsNull(rs.Fields(QLatin1String(campo)));
    };
    auto numero = [&](const EntityStore::Recordset& rs, const char* campo) {
        return c.EsNumero(rs.Fields(QLatin1String(campo)));
    };

    // Head.
    lineas << kBlanco << QString(79, QLatin1Char('.')) << kBlanco;
    lineas << QStringLiteral("     ITEM ") + formato(static_cast<double>(item), QStringLiteral("000"));
    lineas << QStringLiteral("      NCM ") + posicion + QStringLiteral(" -  UNID ESTA ") + texto(it, "estadistica");
    lineas << QStringLiteral(" CANTIDAD ") + ajustar(formato(numero(it, "cantidad"), k00), 15);
    lineas << kBlanco;
    // FOB, freight and insurance come from the calculator, while the adjustments and the net
    // weight come from the item row.
    lineas << QStringLiteral("      FOB ") + ajustar(formato(l.FOBTotalITEM(), k00), 15) + QStringLiteral(" -  AJUS INC ") +
                  ajustar(formato(numero(it, "ajusteinc"), k00), 15);
    lineas << QStringLiteral("    FLETE ") + ajustar(formato(l.FLETETotalITEM(), k00), 15) +
                  QStringLiteral(" -  AJUS DED ") + ajustar(formato(numero(it, "ajusteded"), k00), 15);
    lineas << QStringLiteral("   SEGURO ") + ajustar(formato(l.SEGUROTotalITEM(), k00), 15) +
                  QStringLiteral(" -  KG NETO ") + ajustar(texto(it, "totalkneto"), 15);
    lineas << kBlanco << QStringLiteral(" EST MERC ") + texto(it, "estadomerc");
    lineas << kBlanco << QStringLiteral("PAIS ORIG ") + texto(it, "idpais");
    lineas << kBlanco << QStringLiteral("PAIS PROC ") + texto(it, "idproc");
    // The list code is taken before the item row is closed, because it is printed inside the
    // liquidation section further down.
    const QString lista = texto(it, "lista");
    it.Close();

    // Liquidation rows.
    paso = 50;
    EntityStore::Recordset liq;
    internos->Sql = QStringLiteral("select * from itemliq where total > 0 and interno = ? and iditem = ? "
                                   "order by idconceptos");
    // The whole liquidation section, including the bases and the list line, is written only when
    // crearrs returns true for this query.
    if (internos->crearrs(liq, {interno, id})) {
        lineas << kBlanco;
        lineas << QStringLiteral("Base Imponible: ") + formato(baseImponible, k00) + QStringLiteral(" - Base Iva: ") +
                      formato(baseIva, k00);
        lineas << kBlanco;
        if (!lista.isEmpty()) lineas << QStringLiteral("      LISTA: ") + lista << kBlanco;
        lineas << QString(12, QLatin1Char('-')) << QStringLiteral("LIQUIDACION:");
        lineas << ajustar(QStringLiteral("Conceptos"), 30) + kBlanco + ajustar(QStringLiteral("Porc. %"), 15) + kBlanco +
                      QStringLiteral("P/C/G") + kBlanco + ajustar(QStringLiteral("Base Imponible"), 15) +
                      QStringLiteral("  ") + ajustar(QStringLiteral("Importe"), 15) + kBlanco +
                      ajustar(QStringLiteral("Motivos"), 10);
        lineas << QString(30, QLatin1Char('-')) + kBlanco + QString(15, QLatin1Char('-')) + kBlanco +
                      QString(5, QLatin1Char('-')) + kBlanco + QString(15, QLatin1Char('-')) + QStringLiteral("  ") +
                      QString(15, QLatin1Char('-')) + kBlanco + QString(10, QLatin1Char('-'));
        int filas = 0;
        for (; !liq.Eof(); liq.MoveNext(), ++filas) {
            // baseimp must be non-Null on every row; a Null ends the run with part of this item's
            // lines already appended to lineas.
            exigir(liq, "baseimp");
            const QString concepto =
                texto(liq, "conceptos") + QStringLiteral(" (") + texto(liq, "idconceptos") + QStringLiteral(")");
            // porcentaje and total are formatted with two decimals; conceptos, idconceptos, pgc,
            // baseimp and motivo print as text.
            lineas << ajustar(concepto, 30) + kBlanco + ajustar(formato(liq.Fields(QStringLiteral("porcentaje")), k00), 15) +
                          QStringLiteral("   ") + texto(liq, "pgc") + QStringLiteral("   ") +
                          ajustar(texto(liq, "baseimp"), 15) + QStringLiteral("  ") +
                          ajustar(formato(liq.Fields(QStringLiteral("total")), k00), 15) + kBlanco +
                          ajustar(texto(liq, "motivo"), 10);
        }
        // The section is padded to at least seven lines: with 3 rows, 4 blank lines follow, and
        // with 9 rows, none.
        for (; filas < 7; ++filas)
            lineas << kBlanco;
    }
    liq.Close();

    // Advantages.
    paso = 60;
    EntityStore::Recordset ven;
    internos->Sql = QStringLiteral("select idventaja from itemventaja where interno = ? and iditem = ? order by clave");
    // Advantages are listed one per line and padded to at least four lines, so one advantage gives
    // three blank lines.
    if (internos->crearrs(ven, {interno, id})) {
        lineas << kBlanco << QString(9, QLatin1Char('-')) << QStringLiteral("VENTAJAS:") << kBlanco;
        int filas = 0;
        for (; !ven.Eof(); ven.MoveNext(), ++filas)
            lineas << texto(ven, "idventaja");
        for (; filas < 4; ++filas)
            lineas << kBlanco;
    }
    ven.Close();

    // Additional information: both columns completed to their widths, never cut;
    // single quotes print as back-quotes.
    paso = 70;
    EntityStore::Recordset inf;
    internos->Sql = QStringLiteral("select idinfo, valor from iteminfo where interno = ? and iditem = ? order by clave");
    // This section has no padding. leftJustified fills idinfo to 25 characters and valor to 30 but
    // never truncates, so a longer value widens its line.
    if (internos->crearrs(inf, {interno, id})) {
        lineas << QString(22, QLatin1Char('-')) << QStringLiteral("INFORMACIÓN ADICIONAL:") << kBlanco;
        lineas << QStringLiteral("Información") + QString(14, QLatin1Char(' ')) + kBlanco + QStringLiteral("Valor");
        lineas << QString(25, QLatin1Char('-')) + kBlanco + QString(30, QLatin1Char('-'));
        for (; !inf.Eof(); inf.MoveNext()) {
            QString fila = texto(inf, "idinfo").trimmed().leftJustified(25) + kBlanco +
                           texto(inf, "valor").trimmed().leftJustified(30);
            lineas << fila.replace(QLatin1Char('\''), QLatin1Char('`'));
        }
    }
    inf.Close();

    // Sub-item groups.
    if (subitems != 1) return;
    paso = 75;
    EntityStore::Recordset grp;
    // groupsubitems is matched on its id column with the item number, and fob is renamed fobtotal
    // so the column list below can name it.
    internos->Sql = QStringLiteral("select fob as fobtotal, sufijos, ncm, idunidad, cantidad, preciounitario, "
                                   "valorrelacionestadistica, valorderesp from groupsubitems where id = ? and "
                                   "interno = ? order by idsub");
    if (!internos->crearrs(grp, {id, interno})) return;
    lineas << kBlanco << QString(9, QLatin1Char('-')) << QStringLiteral("SUBITEMS:") << QString(9, QLatin1Char('-'))
           << kBlanco;
    const QString siete(7, QLatin1Char(' '));
    lineas << siete + ajustar(QStringLiteral("Cantidad"), 15) + kBlanco + ajustar(QStringLiteral("Unitario"), 15) +
                  kBlanco + ajustar(QStringLiteral("FobTotal"), 15) + kBlanco +
                  ajustar(QStringLiteral("Estadistica"), 15) + kBlanco + ajustar(QStringLiteral("Cant. Especifico"), 15);
    const QString guiones(15, QLatin1Char('-'));
    lineas << siete + guiones + kBlanco + guiones + kBlanco + guiones + kBlanco + guiones + kBlanco + guiones;
    // n numbers the groups from 1 in idsub order, printed as "0000": the third group starts
    // "0003.- ".
    for (int n = 1; !grp.Eof(); grp.MoveNext(), ++n) {
        QString fila = formato(static_cast<double>(n), QStringLiteral("0000")) + QStringLiteral(".- ");
        // Each of the five columns has its own pattern and is followed by a space; the unit price
        // keeps five decimals and the others two.
        const std::pair<const char*, const char*> columnas[] = {{"cantidad", "00.00"},
                                                                {"preciounitario", "00.00000"},
                                                                {"fobtotal", "00.00"},
                                                                {"valorrelacionestadistica", "00.00"},
                                                                {"valorderesp", "00.00"}};
        for (const auto& [campo, patron] : columnas)
            fila += ajustar(formato(grp.Fields(QLatin1String(campo)), QLatin1String(patron)), 15) + kBlanco;
        lineas << fila << QStringLiteral("SUFIJO: ") + texto(grp, "sufijos") << kBlanco;
    }
}
