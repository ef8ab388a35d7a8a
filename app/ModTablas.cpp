#include "app/ModTablas.h"

#include <QSet>

namespace ModTablas {

namespace {
// The text without the spaces around it.
QString sinBlancos(const QString& t) {
    qsizetype i = 0, j = t.size();
    while (i < j && t.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && t.at(j - 1) == QLatin1Char(' '))
        --j;
    return t.mid(i, j - i);
}
} // namespace

bool SubregimenGrupo2(const QString& subregimen) {
    static const QSet<QString> codigos = {
        QStringLiteral("EC02"), QStringLiteral("EC03"),   QStringLiteral("EC04"), QStringLiteral("EC05"),
        QStringLiteral("EC06"), QStringLiteral("EC16"),   QStringLiteral("EG02"), QStringLiteral("EG03"),
        QStringLiteral("IC81"), QStringLiteral("IC82"),   QStringLiteral("IC83"), QStringLiteral("DIR6"),
        QStringLiteral("IC06"), QStringLiteral("IC26"),   QStringLiteral("IC36"), QStringLiteral("IG06"),
        QStringLiteral("IT06"), QStringLiteral("RnaE06"), QStringLiteral("TG06"), QStringLiteral("TG16"),
        QStringLiteral("TR06"), QStringLiteral("MARE"),   QStringLiteral("IDT4"),
    };
    return codigos.contains(sinBlancos(subregimen));
}

} // namespace ModTablas
