/*
 * Keeps one table of the subitems columns, each with its write form and the window field it comes
 * from. The insert, update and select texts are built from that table, and so are the bound
 * values. Columnas is the full list in the insert's order. ColumnasModificacion derives the
 * update's list from it once. Valores turns raw values into bound values column by column, so the
 * values must follow the order of the list passed in.
 */
#include "subitems/SubItemFila.h"

#include "data/Coercer.h"
#include "platform/VbFormat.h"

#include <QStringList>

namespace SubItemFila {

const std::vector<Columna>& Columnas() {
    using F = Forma;
    // This order fixes both the insert's placeholders and the select list after id, so moving an
    // entry changes both.
    static const std::vector<Columna> c = {
        {"IdCatalogo", F::Texto, "TxtIdCatalogo"},
        {"IdArticulo", F::Texto, "txtIdArticulo"},
        {"ncm", F::Texto, "TxtPosicion"},
        {"IdUnidad", F::Texto, "TxtUnidad"},
        {"Cantidad", F::Numero2, "TxtCantidad"},
        {"Preciounitario", F::Numero, "TxtUnitario"},
        {"fob", F::Numero, "TxtFobTotal"},
        {"Estadistica", F::Texto, "LbCodigoEstadistica"},
        {"valorrelacionestadistica", F::Numero2, "TxtValorsobreestadistica"},
        {"IdPais", F::Texto, "TxtIdpais"},
        {"EstadoMerc", F::Texto, "TxtIdEstadoMercaderia"},
        {"Sufijos", F::TextoSinComillas, "txtSufijos"},
        {"Biendeuso", F::Texto, "cboBiendeUso"},
        {"codprorrateo", F::Texto, "TxtCodProrrateo"},
        {"insumostemp", F::Numero, "TxtInsumosTemp"},
        {"insumosacons", F::Numero, "TxtInsumCons"},
        {"cancelaciones", F::Texto, ""},
        {"cancCantidad", F::Texto, "TxtCancCantidad"},
        {"cancnroitem", F::Texto, "txtNroItem"},
        {"cancnrosubitem", F::Texto, "TxtNroSubitem"},
        {"deresp", F::Texto, "LbIdDerEsp"},
        {"valorderesp", F::Numero2, "TxtDerEsp"},
        {"lapi", F::Texto, "LbLapi"},
        {"kgneto", F::Numero2, "TxtKgNeto"},
        {"kgbruto", F::Numero2, "TxtKgBruto"},
        {"descripcion", F::TextoSinComillas, "TxtDescArticulos"},
        {"Descripcion_Maria", F::TextoUnaLinea, "txtDescripcionMaria"},
        {"interno", F::Texto, ""},
        {"otros", F::Texto, "txtOtros"},
        {"itfiller", F::Texto, "TxtFiller"},
        {"certorig", F::Texto, "txtCertOrig"},
        {"ONCCACategoria", F::Texto, ""},
        {"ONCCACortes", F::Texto, ""},
        {"IdPaisProc", F::Texto, "txtIdPaisProc"},
        {"naladisa", F::TextoSinComillas, "TxtNaladisa"},
        {"codigoean", F::Texto, "TxtCodigoEAN"},
    };
    return c;
}

const std::vector<Columna>& ColumnasModificacion() {
    // Built once, on the first call, by a lambda that runs immediately; it follows Columnas, so a
    // change there carries into the update.
    static const std::vector<Columna> c = [] {
        std::vector<Columna> r;
        for (const Columna& col : Columnas()) {
            const QString n = QLatin1String(col.nombre);
            // These columns are left out of the set list; interno is matched in the update's where
            // clause instead.
            if (n == QLatin1String("IdCatalogo") || n == QLatin1String("IdArticulo") ||
                n == QLatin1String("interno") || n.startsWith(QLatin1String("ONCCA")))
                continue;
            r.push_back(col);
        }
        // The refund rate is written only by the update; the insert never sets it, though
        // ListaSeleccion reads it back.
        r.push_back({"SBTREI", Forma::Numero, "LbREINT"});
        return r;
    }();
    return c;
}

QVariant Valor(Forma forma, const QVariant& origen) {
    if (forma == Forma::Texto || forma == Forma::TextoSinComillas || forma == Forma::TextoUnaLinea) {
        // A null source becomes an empty string rather than a null, so text columns are written as
        // '' instead.
        QString t = origen.isNull() ? QString(QLatin1String("")) : origen.toString();
        // Both TextoSinComillas and TextoUnaLinea turn single quotes into blanks; only plain Texto
        // keeps them.
        if (forma != Forma::Texto) t.replace(QLatin1Char('\''), QLatin1Char(' '));
        if (forma == Forma::TextoUnaLinea) {
            // "\r\n" is replaced before the lone characters, so a CR-LF break gives one blank and
            // not two.
            t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
        return t;
    }
    double n = 0;
    bool esNumero = false;
    // Numeric variants are taken as they are; anything else, a string included, is parsed with
    // LeerNumero, and a failed parse gives 0.
    switch (origen.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        n = origen.toDouble();
        esNumero = true;
        break;
    default:
        esNumero = ValueKit::Coercer::LeerNumero(origen.toString(), n);
    }
    if (!esNumero) n = 0;
    // Numero2 rounds to two decimals, so 3.14159 is bound as 3.14; Numero binds the value
    // unrounded.
    return forma == Forma::Numero2 ? VbFormat::Redondear(n, 2) : n;
}

QVariantList Valores(const std::vector<Columna>& columnas, const QVariantList& origenes) {
    QVariantList r;
    for (size_t i = 0; i < columnas.size(); ++i)
        r << Valor(columnas[i].forma, i < static_cast<size_t>(origenes.size()) ? origenes[int(i)] : QVariant());
    return r;
}

namespace {
QStringList nombres(const std::vector<Columna>& columnas) {
    QStringList r;
    for (const Columna& c : columnas)
        r << QLatin1String(c.nombre);
    return r;
}
} // namespace

QString SentenciaAlta() {
    const QStringList n = nombres(Columnas());
    QStringList marcas;
    for (int i = 0; i < n.size(); ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("insert into subitems (") + n.join(QLatin1Char(',')) + QStringLiteral(") values (") +
           marcas.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString SentenciaModificacion() {
    QStringList asignaciones;
    for (const QString& n : nombres(ColumnasModificacion()))
        asignaciones << n + QStringLiteral(" = ?");
    // The update's placeholders run in ColumnasModificacion order and are followed by id and
    // interno, so the bound list must end with those two.
    return QStringLiteral("update subitems set ") + asignaciones.join(QLatin1Char(',')) +
           QStringLiteral(" where id = ? and interno = ?");
}

QString ListaSeleccion() {
    // The select order is id, then the insert's columns, then SBTREI and factura_nro, so the
    // insert's columns start at position 1.
    return QStringLiteral("id,") + nombres(Columnas()).join(QLatin1Char(',')) + QStringLiteral(",SBTREI,factura_nro");
}

} // namespace SubItemFila
