#include "platform/VbFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <iterator>

namespace VbFormat {

namespace {

// The digits of |valor| rounded half away from zero to `decimales`
// places, worked on its 15-significant-digit decimal form so that binary
// noise (2.675 stored as 2.67499999...) does not decide the rounding.
// Returns the integer and the decimal digits.
std::pair<QString, QString> digitos(double valor, int decimales) {
    const double a = std::fabs(valor);
    if (a == 0 || !std::isfinite(a)) return {QStringLiteral("0"), QString(decimales, QLatin1Char('0'))};
    const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde±XX
    const auto pe = e.indexOf(QLatin1Char('e'));
    QString mant = e.left(pe);
    mant.remove(QLatin1Char('.'));
    const int exp = e.mid(pe + 1).toInt();
    // Digits with the point after position (exp + 1).
    int punto = exp + 1;
    QString ds = mant;
    if (punto <= 0) {
        ds = QString(-punto + 1, QLatin1Char('0')) + ds;
        punto = 1;
    }
    if (ds.size() < punto + decimales + 1) ds += QString(punto + decimales + 1 - ds.size(), QLatin1Char('0'));
    // Round at position punto + decimales.
    const int corte = punto + decimales;
    const bool subir = ds.at(corte) >= QLatin1Char('5');
    ds.truncate(corte);
    if (subir) {
        int i = ds.size() - 1;
        for (; i >= 0; --i) {
            if (ds[i] == QLatin1Char('9')) {
                ds[i] = QLatin1Char('0');
            } else {
                ds[i] = QChar(ds[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            ds.prepend(QLatin1Char('1'));
            ++punto;
        }
    }
    QString entero = ds.left(punto);
    while (entero.size() > 1 && entero.startsWith(QLatin1Char('0')))
        entero.remove(0, 1);
    return {entero, ds.mid(punto)};
}

} // namespace

double Redondear(double valor, int decimales) {
    const auto [entero, dec] = digitos(valor, decimales);
    const double r = (entero + QLatin1Char('.') + dec + QLatin1Char('0')).toDouble();
    return valor < 0 ? -r : r;
}

QString Formato(double valor, const QString& formato) {
    const auto punto = formato.indexOf(QLatin1Char('.'));
    const QString parteEntera = punto < 0 ? formato : formato.left(punto);
    const QString parteDecimal = punto < 0 ? QString() : formato.mid(punto + 1);
    const int minimoEnteros = static_cast<int>(parteEntera.count(QLatin1Char('0')));
    const int decimales =
        static_cast<int>(parteDecimal.count(QLatin1Char('0')) + parteDecimal.count(QLatin1Char('#')));
    const bool agrupar = parteEntera.contains(QLatin1Char(','));

    auto [entero, dec] = digitos(valor, decimales);
    if (entero == QStringLiteral("0") && minimoEnteros == 0) entero.clear();
    if (entero.size() < minimoEnteros)
        entero = QString(minimoEnteros - entero.size(), QLatin1Char('0')) + entero;
    const QLocale l;
    if (agrupar) {
        const QString g = l.groupSeparator();
        for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3)
            entero.insert(i, g);
    }
    // Optional decimals ('#') drop their trailing zeros.
    const int obligatorios = static_cast<int>(parteDecimal.count(QLatin1Char('0')));
    while (dec.size() > obligatorios && dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    static const QRegularExpression kNoCero(QStringLiteral("[1-9]"));
    const bool cero = !(entero + dec).contains(kNoCero);
    QString r = entero;
    if (!dec.isEmpty()) r += l.decimalPoint() + dec;
    if (valor < 0 && !cero) r.prepend(QLatin1Char('-'));
    return r;
}

void AgregarDosDecimales(QString& destino, double valor, QStringView separador, int minimoEnteros) {
    // |valor| * 100 differs from the 15-significant-digit decimal form that
    // Formato rounds by less than 1e-13 of itself (that form is within
    // 0.5e-14 relative, the product within one rounding). When the
    // hundredths' fraction lies farther than that from a half, both round
    // to the same hundredth; below 1e10 that margin stays under 0.1.
    const double a = std::fabs(valor);
    const double t = a * 100.0;
    const double piso = std::floor(t);
    const double fraccion = t - piso;
    if (!(a < 1e10) || std::fabs(fraccion - 0.5) <= t * 1e-13) {
        QString general =
            Formato(valor, minimoEnteros > 1 ? QStringLiteral("00.00") : QStringLiteral("0.00"));
        const QString propio = QLocale().decimalPoint();
        if (separador != propio) general.replace(propio, separador.toString());
        destino += general;
        return;
    }
    const auto centesimos = static_cast<long long>(piso) + (fraccion > 0.5 ? 1 : 0);
    // The integer digits are written from the end of the buffer backwards.
    char entero[24];
    char* p = std::end(entero);
    for (long long e = centesimos / 100; e > 0 || std::end(entero) - p < minimoEnteros; e /= 10)
        *--p = static_cast<char>('0' + e % 10);
    if (valor < 0 && centesimos != 0) *--p = '-';
    const int resto = static_cast<int>(centesimos % 100);
    const char decimales[2] = {static_cast<char>('0' + resto / 10), static_cast<char>('0' + resto % 10)};
    destino.append(QLatin1StringView(p, std::end(entero) - p))
        .append(separador)
        .append(QLatin1StringView(decimales, 2));
}

QString Formato(const QDateTime& valor, const QString& formato) {
    const QLocale l;
    if (formato.compare(QStringLiteral("Long Date"), Qt::CaseInsensitive) == 0)
        return l.toString(valor.date(), QLocale::LongFormat);
    if (formato.compare(QStringLiteral("Short Date"), Qt::CaseInsensitive) == 0)
        return valor.date().toString(QStringLiteral("dd/MM/yyyy"));
    return l.toString(valor, formato);
}

} // namespace VbFormat
