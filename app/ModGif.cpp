/*
 * Shared helpers recognise customs subregime codes, check e-mail text, set and read the S or N
 * mark in factura8 of an interno's caratula row, and turn loose values into numbers, padded text
 * or text with a chosen decimal separator. esNumero reads values as numbers, accepting numeric
 * types, booleans and texts in the user's locale. textoRegional writes them back in that locale.
 * The database helpers use the INTERNOS connection of Global::gDAM.
 */
#include "app/ModGif.h"

#include "app/Global.h"
#include "data/Transaccion.h"
#include "platform/AppError.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

#include <QLocale>
#include <QSet>
#include <cmath>

namespace ModGif {

namespace {
// The section text names ProcItemEstablecer even when ProcItemEstablecido reports.
void informar(const AppError& e) {
    UiHost::MsgBox(e.Description + QStringLiteral("\n\n") + QString::number(e.Number) +
                       QStringLiteral(" - seccion [Quenda.ModGif.ProcItemEstablecer]"),
                   UiHost::vbCritical);
}
} // namespace

namespace {

// Whether a value is a number: a number, or a text that reads as one in the
// user's regional format.
bool esNumero(const QVariant& v, double& numero) {
    if (v.isNull() || !v.isValid()) return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        numero = v.toDouble();
        return std::isfinite(numero);
    case QMetaType::Bool:
        // True counts as -1, false as 0.
        numero = v.toBool() ? -1 : 0;
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // Read in the user's locale, so with a comma decimal mark "1,5" gives 1.5; surrounding
        // spaces are dropped.
        numero = QLocale().toDouble(v.toString().trimmed(), &ok);
        return ok && std::isfinite(numero);
    }
    default:
        return false;
    }
}

// A number's text in the user's regional format: at most 15 significant
// digits (7 for a single-precision value), no grouping.
QString textoRegional(const QVariant& v, double numero) {
    QString t;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return v.toString();
    case QMetaType::Double:
        // 15 significant digits hide binary noise: 0.1 + 0.2 is written 0.3 rather than
        // 0.30000000000000004.
        t = QString::number(numero, 'G', 15);
        break;
    case QMetaType::Float:
        t = QString::number(numero, 'G', 7);
        break;
    default:
        // Integer and boolean types are written without decimals; true becomes -1.
        t = QString::number(static_cast<qlonglong>(numero));
        break;
    }
    // QString::number always uses a dot, which is then swapped for the locale's mark.
    t.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return t;
}

} // namespace

QString RutaAplicacion() {
    return Global::AgregarBarra(Sistema::CarpetaPrograma());
}

void AbrirArchivo(const QString& ruta) {
    Shell::AbrirDocumento(ruta);
}

bool SubregimenGrupo1(const QString& subregimen) {
    // Exact, case-sensitive lookup; ET01, ET02, ETA1, ETE1 and ETE2 are in this set and in
    // SubregimenTemporal alike.
    static const QSet<QString> codigos = {
        QStringLiteral("EC02"), QStringLiteral("EC04"), QStringLiteral("EC06"), QStringLiteral("EC07"),
        QStringLiteral("EC08"), QStringLiteral("EC09"), QStringLiteral("ECR1"), QStringLiteral("ECR2"),
        QStringLiteral("EG02"), QStringLiteral("EG07"), QStringLiteral("ET01"), QStringLiteral("ET02"),
        QStringLiteral("ETA1"), QStringLiteral("ETE1"), QStringLiteral("ETE2"), QStringLiteral("IC31"),
        QStringLiteral("IC33"), QStringLiteral("IC34"), QStringLiteral("IC35"), QStringLiteral("IC41"),
        QStringLiteral("IC44"), QStringLiteral("IC45"), QStringLiteral("IC83"), QStringLiteral("ICR1"),
        QStringLiteral("ICR2"), QStringLiteral("ICR3"), QStringLiteral("ICR4"), QStringLiteral("ICRF"),
        QStringLiteral("IG34"), QStringLiteral("IG35"), QStringLiteral("IG83"), QStringLiteral("RR01"),
        QStringLiteral("ZFE1"), QStringLiteral("ZFE2"), QStringLiteral("ZFE3"), QStringLiteral("ZFE4"),
        QStringLiteral("ZFE5"), QStringLiteral("ZFE6"), QStringLiteral("ZFER"), QStringLiteral("ZFET"),
        QStringLiteral("ZFRE"), QStringLiteral("ZFTR"),
    };
    return codigos.contains(subregimen);
}

bool SubregimenTemporal(const QString& subregimen) {
    static const QSet<QString> codigos = {
        QStringLiteral("IT01"), QStringLiteral("IT03"), QStringLiteral("IT04"), QStringLiteral("IT05"),
        QStringLiteral("IT06"), QStringLiteral("IT07"), QStringLiteral("IT11"), QStringLiteral("IT13"),
        QStringLiteral("IT14"), QStringLiteral("IT15"), QStringLiteral("IT16"), QStringLiteral("IT17"),
        QStringLiteral("ET01"), QStringLiteral("ET02"), QStringLiteral("ETA1"), QStringLiteral("ETE1"),
        QStringLiteral("ETE2"),
    };
    return codigos.contains(subregimen);
}

bool ValidarEmail(const QString& direccion) {
    // Exactly one @ is required, and each side must be non-empty.
    const QStringList partes = direccion.split(QLatin1Char('@'));
    if (partes.size() != 2) return false;
    for (const QString& parte : partes) {
        if (parte.isEmpty()) return false;
        // Lowering first lets capitals pass; anything beyond ASCII letters, digits, underscore,
        // hyphen and dot fails.
        for (const QChar c : parte.toLower()) {
            const char16_t u = c.unicode();
            const bool valido =
                (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-' || u == u'.';
            if (!valido) return false;
        }
        if (parte.startsWith(QLatin1Char('.')) || parte.endsWith(QLatin1Char('.'))) return false;
    }
    const QString& dominio = partes[1];
    const auto punto = dominio.lastIndexOf(QLatin1Char('.'));
    if (punto < 0) return false;
    // Characters after the domain's last dot: "mail.com" gives 3 and passes, "b.c" gives 1 and
    // fails.
    const auto final = dominio.size() - punto - 1;
    if (final < 2 || final > 4) return false;
    return !direccion.contains(QStringLiteral(".."));
}

void MarcarItems(const QString& interno, bool marca) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("update caratula set factura8 = ? where interno = ?");
    // Parameters bind in placeholder order: the mark, then the interno. Errors are not caught here
    // and reach the caller.
    cn->Ejecutar({marca ? QStringLiteral("S") : QStringLiteral("N"), interno});
}

void ProcItemEstablecer(bool marca) {
    ProcItemEstablecer(Global::InternoActual(), marca);
}

void ProcItemEstablecer(const QString& interno, bool marca) {
    try {
        EntityStore::Transaccion unidad(Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS")));
        MarcarItems(interno, marca);
        // Reached only when the update did not throw.
        unidad.commit();
    } catch (const AppError& e) {
        informar(e);
    }
}

bool ProcItemEstablecido() {
    try {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select factura8 from caratula where interno = ?");
        EntityStore::Recordset rs;
        cn->crearrs(rs, {Global::InternoActual()});
        // Only a value equal to "S" after EsNull counts as set; any failure is reported and gives
        // false.
        return Global::gFormat->EsNull(rs.Fields(QStringLiteral("factura8"))) == QStringLiteral("S");
    } catch (const AppError& e) {
        informar(e);
        return false;
    }
}

bool IsRecord(EntityStore::Recordset& rs) {
    // A closed recordset is reported and treated as having no record.
    if (!rs.Abierto()) {
        UiHost::MsgBox(QStringLiteral(
            "3704 [clsBase.IsRecord] No se permite realizar la operación si el objeto está cerrado."));
        return false;
    }
    // An open recordset with both Eof and Bof set has no rows.
    return !(rs.Eof() && rs.Bof());
}

bool EsVacio(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return true;
    return Texto::Trim(valor.toString()).isEmpty();
}

QString AjustarAncho(const QString& texto, const QVariant& ancho) {
    double a = 0;
    // A width that is not a number, is negative or exceeds 1e9 gives empty text.
    if (!esNumero(ancho, a) || a < 0 || a > 1e9) return {};
    // Rounded to nearest, so 4.6 becomes 5.
    const auto w = static_cast<qsizetype>(std::nearbyint(a));
    if (w < texto.size()) return texto.left(w);
    // Longer text is cut on the right and shorter text is padded on the left: "abc" at width 5
    // gives two spaces then "abc".
    return QString(w - texto.size(), QLatin1Char(' ')) + texto;
}

QString FormatearNumeroSQL(const QString& entidad, const QString& expresion, const QString& mascara) {
    const auto punto = mascara.indexOf(QLatin1Char('.'));
    // Decimals count the mask characters after its first dot, so "#,##0.00" gives 2; a mask with
    // no dot counts in full, so "000" gives 3.
    const int decimales = static_cast<int>(mascara.size() - (punto < 0 ? 0 : punto + 1));
    QString plantilla = Global::gDAM->getNumberFormatbyEntity(entidad, QStringLiteral("999,999"), decimales);
    // The expression replaces every "999.999" in the template the data manager builds for the
    // entity.
    return plantilla.replace(QStringLiteral("999.999"), expresion, Qt::CaseSensitive);
}

double ValorNumerico(QVariant& valor) {
    double d = 0;
    // The argument is overwritten: numbers become a double and anything else a short 0, so the
    // caller's value changes too.
    if (esNumero(valor, d))
        valor = d;
    else
        valor = QVariant::fromValue<short>(0);
    return valor.toDouble();
}

QString CambiarSeparador(const QVariant& valor, const QString& separador) {
    double d = 0;
    if (!esNumero(valor, d)) return QStringLiteral("0");
    QString t = textoRegional(valor, d);
    const QString sep = Texto::Trim(separador);
    if (!sep.isEmpty()) {
        // Both marks become the separator: a double 1234.5 in a comma locale gives "1234,5", then
        // "1234.5" with ".".
        t.replace(QLatin1Char(','), sep);
        t.replace(QLatin1Char('.'), sep);
    } else {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

} // namespace ModGif
