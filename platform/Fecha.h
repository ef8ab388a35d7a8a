#pragma once
#include <QDate>
#include <QString>

// The one "valid date" rule of the declaration header's windows: day, month
// and year separated by "/" or "-", the year with four digits or with two
// (read as 20yy). Strict: "1/2" or a 30 February are not dates.
namespace Fecha {

// True and the date when the text is a date by the rule; false otherwise.
bool Leer(const QString& texto, QDate& fecha);
inline bool EsValida(const QString& texto) {
    QDate d;
    return Leer(texto, d);
}

} // namespace Fecha
