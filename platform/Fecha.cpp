/*
 * Parses day/month/year text strictly: the pattern fixes the shape, QDate rejects impossible days,
 * and the output is written only on success.
 */
#include "platform/Fecha.h"

#include <QRegularExpression>

namespace Fecha {

bool Leer(const QString& texto, QDate& fecha) {
    static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4}|\\d{2})\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return false;
    int anio = m.captured(3).toInt();
    // "5/3/24" reads as 2024.
    if (m.captured(3).size() == 2) anio += 2000;
    const QDate d(anio, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return false;
    fecha = d;
    return true;
}

} // namespace Fecha
