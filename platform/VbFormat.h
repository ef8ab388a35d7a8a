#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Number and date texts in the formats the windows use: "00.00",
// "0.000000", "00.000000", "00.00000", "0", "Long Date", "Short Date".
// Numbers get at least as many integer digits as zeros before the point,
// exactly the decimals after it, the user's decimal separator, and are
// rounded half away from zero on their decimal value (2.675 gives 2.68).
namespace VbFormat {

QString Formato(double valor, const QString& formato);
QString Formato(const QDateTime& valor, const QString& formato);
inline QString Formato(const QDate& valor, const QString& formato) {
    return Formato(valor.startOfDay(), formato);
}

// Rounds half away from zero on the number's decimal value (15 significant digits).
double Redondear(double valor, int decimales);

} // namespace VbFormat
