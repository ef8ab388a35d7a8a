/*
 * Looks trade codes up in fixed tables: a sub-regime in a set of codes, an origin country's code
 * in a zone rule, and a country's numeric value in a set of whole numbers. Each function trims or
 * converts its input before comparing. The sets are built on the first call and only read
 * afterwards. Only PaisEnLista can throw, and only for a value outside 16 bits.
 */
#include "app/ModTablas.h"

#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/Texto.h"

#include <QSet>
#include <cmath>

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
    // Trimming lets " EC02 " match, but case still counts: "ec02" does not match, and "RnaE06"
    // matches only as written.
    return codigos.contains(Texto::Trim(subregimen));
}

QString PaisMercosur(const QString& pais) {
    const QString p = Texto::Trim(pais);
    // A blank code gives the empty text, not "E", so callers can tell a missing country from an
    // extrazone one.
    if (p.isEmpty()) return {};
    if (p == QStringLiteral("225") || p == QStringLiteral("221")) return QStringLiteral("M");
    if (p == QStringLiteral("203")) return QStringLiteral("B");
    return QStringLiteral("E");
}

bool PaisEnLista(const QString& pais) {
    static const QSet<int> paises = {
        101, 103, 104, 105, 107, 108, 111, 112, 113, 115, 116, 117, 118, 120, 121, 124, 125, 126, 127,
        128, 129, 130, 131, 132, 133, 134, 135, 137, 139, 140, 141, 142, 144, 149, 151, 153, 156, 158,
        159, 200, 201, 202, 203, 204, 205, 206, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218,
        219, 220, 221, 222, 224, 225, 226, 232, 233, 234, 235, 236, 237, 238, 240, 303, 304, 307, 308,
        309, 312, 315, 316, 319, 320, 322, 323, 326, 327, 329, 331, 332, 333, 335, 341, 344, 345, 346,
        405, 406, 407, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 422, 423, 424, 425,
        426, 427, 429, 430, 435, 436, 438, 448, 449, 451, 501, 504, 512, 513, 518,
    };
    // The code is read as a 16-bit whole number: halves go to the even neighbour.
    const double valor = std::nearbyint(Global::NumeroInicial(pais));
    // Written as a negation so that a NaN, which fails both comparisons, is rejected too; 40000
    // throws, 32767 passes.
    if (!(valor >= -32768 && valor <= 32767))
        throw AppError::Desbordamiento(QStringLiteral("QUENDA.ModTablas.PaisEnLista"));
    // The cast is exact because the range was checked; under the default rounding mode 104.5
    // becomes 104 and 105.5 becomes 106.
    return paises.contains(static_cast<int>(valor));
}

} // namespace ModTablas
