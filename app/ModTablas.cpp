#include "app/ModTablas.h"

#include "platform/Texto.h"

#include <QSet>

namespace ModTablas {

bool SubregimenGrupo2(const QString& subregimen) {
    static const QSet<QString> codigos = {
        QStringLiteral("EC02"), QStringLiteral("EC03"),   QStringLiteral("EC04"), QStringLiteral("EC05"),
        QStringLiteral("EC06"), QStringLiteral("EC16"),   QStringLiteral("EG02"), QStringLiteral("EG03"),
        QStringLiteral("IC81"), QStringLiteral("IC82"),   QStringLiteral("IC83"), QStringLiteral("DIR6"),
        QStringLiteral("IC06"), QStringLiteral("IC26"),   QStringLiteral("IC36"), QStringLiteral("IG06"),
        QStringLiteral("IT06"), QStringLiteral("RnaE06"), QStringLiteral("TG06"), QStringLiteral("TG16"),
        QStringLiteral("TR06"), QStringLiteral("MARE"),   QStringLiteral("IDT4"),
    };
    return codigos.contains(Texto::Trim(subregimen));
}

} // namespace ModTablas
