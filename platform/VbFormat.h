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

// Appends `valor` in the format "00.00" (or "0.00" with `minimoEnteros` 1),
// the same text as Formato gives, with `separador` as the decimal separator.
// For lists that write many amounts: an amount that is not near a rounding
// half is written from its hundredths straight into `destino`; the others
// go through the decimal form as Formato does.
void AgregarDosDecimales(QString& destino, double valor, QStringView separador, int minimoEnteros = 2);

} // namespace VbFormat
