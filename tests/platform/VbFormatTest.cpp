#include "platform/VbFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

// Amounts, rates and prices as the windows show them, on a locale that writes decimals with a comma.
TEST(VbFormatTest, NumerosConComa) {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    struct Caso {
        double valor;
        const char* formato;
        const char* esperado;
    } casos[] = {
        {2.675, "00.00", "02,68"},
        {1.005, "0.00", "1,01"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {1234.5, "00.00", "1234,50"},
        {0, "00.00", "00,00"},
        {1015.5, "00.000000", "1015,500000"},
        {0.1234565, "0.000000", "0,123457"},
        {99.999995, "00.00000", "100,00000"},
        {-0.001, "0.00", "0,00"},
        {1e-7, "0.000000", "0,000000"},
        {123456789.125, "0.00", "123456789,13"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VbFormat::Formato(c.valor, QString::fromLatin1(c.formato)), QString::fromLatin1(c.esperado))
            << c.valor << " " << c.formato;
    EXPECT_DOUBLE_EQ(VbFormat::Redondear(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(VbFormat::Redondear(-2.675, 2), -2.68);
    EXPECT_EQ(VbFormat::Formato(QDate(2026, 3, 5), QStringLiteral("Short Date")),
              QStringLiteral("05/03/2026"));
    EXPECT_TRUE(
        VbFormat::Formato(QDate(2026, 3, 5), QStringLiteral("Long Date")).contains(QStringLiteral("marzo")));
    QLocale::setDefault(antes);
    EXPECT_EQ(VbFormat::Formato(2.5, QStringLiteral("00.00")),
              QLocale().toString(2.5, 'f', 2).rightJustified(5, QLatin1Char('0')));
}
