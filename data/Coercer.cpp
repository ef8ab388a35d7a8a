/*
 * Converts QVariant values to display text, to numbers and to point-decimal text. LeerNumero is
 * the shared parser that EsNumero and PonerPuntoDecimal fall back to for values that are not
 * already numbers, and it accepts the user's separator or a point.
 */
#include "data/Coercer.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace ValueKit {

namespace {
// Uses the default locale without group separators and with 15 significant digits, so 1234.5 shows
// as "1234,5" where the decimal separator is a comma.
QString numeroComoTexto(double d) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(d, 'g', 15);
}
bool esNumerico(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}
} // namespace

// Tries the user's locale, rejecting group separators, then the C locale, then the text with
// commas made points. This way "1,5" reads as 1.5 under either separator. Infinite or NaN results
// are refused, and failure leaves numero at 0.
bool Coercer::LeerNumero(const QString& texto, double& numero) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    QLocale l;
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    numero = l.toDouble(t, &ok);
    if (ok && std::isfinite(numero)) return true;
    numero = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(numero)) return true;
    QString otra = t;
    otra.replace(QLatin1Char(','), QLatin1Char('.'));
    numero = QLocale::c().toDouble(otra, &ok);
    if (ok && std::isfinite(numero)) return true;
    numero = 0;
    return false;
}

QString Coercer::EsNull(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0)) return d.toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return numeroComoTexto(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    default:
        return v.toString();
    }
}

double Coercer::EsNumero(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return 0;
    if (esNumerico(v)) return v.toDouble();
    // A true Bool counts as -1, false as 0.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    double d = 0;
    return LeerNumero(v.toString(), d) ? d : 0;
}

QString Coercer::PonerPuntoDecimal(const QVariant& v) const {
    double d = 0;
    // A Bool is not numeric here and its text does not parse, so it gives "0".
    if (esNumerico(v))
        d = v.toDouble();
    else if (!LeerNumero(v.toString(), d))
        d = 0;
    return QString::number(d, 'g', 15);
}

} // namespace ValueKit
