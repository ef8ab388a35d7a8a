/*
 * Two small text helpers: Trim cuts only ASCII spaces from both ends, and PatronLike builds a LIKE
 * pattern from typed text according to a Like form.
 */
#include "platform/Texto.h"

namespace Texto {

QString Trim(const QString& t) {
    qsizetype i = 0, j = t.size();
    while (i < j && t.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && t.at(j - 1) == QLatin1Char(' '))
        --j;
    return t.mid(i, j - i);
}

QString PatronLike(const QString& tipeado, Like forma) {
    const QString porciento = QStringLiteral("%");
    switch (forma) {
    case Like::Comienzo:
        return tipeado + porciento;
    case Like::ComienzoPuntoComodin:
        return QString(tipeado).replace(QLatin1Char('.'), QLatin1Char('%')) + porciento;
    case Like::Contiene:
        return porciento + tipeado + porciento;
    case Like::ComienzoLiteral: {
        QString p;
        p.reserve(tipeado.size() + 2);
        for (const QChar c : tipeado) {
            // Each wildcard or escape sign gets a "!" before it, so "a_b!" gives "a!_b!!%".
            if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')) p += QLatin1Char('!');
            p += c;
        }
        return p + porciento;
    }
    }
    // Reached only for a value outside the enumerators, in which case the text comes back
    // unchanged.
    return tipeado;
}

} // namespace Texto
