#include "platform/VbFormat.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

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

// The list's two-decimal path writes exactly the text of the general "00.00" (and "0.00") format:
// halves on either side of the rounding, negatives that round to zero, large values, zero, values
// that are not finite, on a locale with a comma and one with a point; then a sweep of many values.
TEST(VbFormatTest, DosDecimalesComoElFormatoGeneral) {
    const QLocale antes;
    const double casos[] = {0,
                            -0.0,
                            0.005,
                            0.015,
                            0.025,
                            1.005,
                            2.675,
                            -2.675,
                            0.125,
                            -0.125,
                            1.115,
                            10.995,
                            99.995,
                            -0.004,
                            -0.005,
                            -0.0049999,
                            0.0049999999999,
                            1e-300,
                            5e-324,
                            1234.5,
                            1050.5,
                            123456789.125,
                            9999999999.994,
                            9999999999.995,
                            1e10,
                            12345678901234.5,
                            1e15 + 0.5,
                            1e300,
                            -1e300,
                            0.1 + 0.2,
                            1.0 / 3,
                            2.0 / 3,
                            4.35,
                            4.345,
                            1.45,
                            8.325,
                            1.0000000000000002,
                            0.285,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const QLocale& l : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale::c()}) {
        QLocale::setDefault(l);
        const QString separador = QLocale().decimalPoint();
        auto comparar = [&](double v) {
            for (int enteros : {1, 2}) {
                QString rapido = QStringLiteral("x");
                VbFormat::AgregarDosDecimales(rapido, v, separador, enteros);
                ASSERT_EQ(rapido,
                          QStringLiteral("x") + VbFormat::Formato(v, enteros == 2 ? QStringLiteral("00.00")
                                                                                  : QStringLiteral("0.00")))
                    << qPrintable(QString::number(v, 'g', 17)) << " " << enteros;
            }
        };
        for (double v : casos)
            comparar(v);
        // Hundredths and the halves between them, with the binary noise of their sums.
        for (int i = -10000; i <= 10000; ++i) {
            comparar(i / 100.0);
            comparar(i / 1000.0);
            comparar(i * 0.001 + 0.0005);
            comparar(i * 1000.005);
        }
        quint64 x = 88172645463325252ull; // xorshift: a fixed sweep of magnitudes and digits
        for (int i = 0; i < 50000; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const double v =
                double(x % 1000000000000ull) / std::pow(10.0, double(x % 13)) * ((x & 1) ? -1 : 1);
            comparar(v);
        }
    }
    QLocale::setDefault(antes);
    // Another separator than the locale's is written as given.
    QString t;
    VbFormat::AgregarDosDecimales(t, 2.675, u",");
    VbFormat::AgregarDosDecimales(t, -3.5, u".");
    EXPECT_EQ(t, QStringLiteral("02,68-03.50"));
}
