/*
 * Tests the client-side Recordset cursor and the Coercer's value conversions. A Recordset is built
 * from column names and rows, then moved over and read the way the windows read it. The Coercer
 * tests check how null, empty, numeric and date values turn into text or numbers, first under the
 * default locale and then under a locale with a decimal comma.
 */
#include "data/Recordset.h"
#include "data/Coercer.h"
#include "platform/AppError.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using EntityStore::Recordset;

// Moving through a client-side recordset and reading fields as the windows do.
TEST(RecordsetTest, CursorYCampos) {
    Recordset rs({QStringLiteral("id"), QStringLiteral("Descripcion")},
                 {{1, QStringLiteral("uno")}, {2, QVariant()}, {3, QStringLiteral("tres")}});
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 3);
    // Field names match regardless of case: "DESCRIPCION" finds the column "Descripcion".
    EXPECT_EQ(rs.Fields(QStringLiteral("DESCRIPCION")).toString(), QStringLiteral("uno"));
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(QStringLiteral("id")).toInt(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row there is no current record, so reading any field throws.
    EXPECT_THROW(rs.Fields(QStringLiteral("id")), AppError);
    rs.MoveFirst();
    try {
        rs.Fields(QStringLiteral("no_existe"));
        FAIL();
    } catch (const AppError& e) {
        // An unknown field name throws an AppError whose number must be 3265.
        EXPECT_EQ(e.Number, 3265);
    }
    // GetString reads from the current row to the end. It joins columns with "|", ends each row
    // with ";" (the last one too) and writes a null as "-".
    EXPECT_EQ(rs.GetString(QStringLiteral("|"), QStringLiteral(";"), QStringLiteral("-")),
              QStringLiteral("1|uno;2|-;3|tres;"));
    // After GetString the cursor is left past the last row.
    EXPECT_TRUE(rs.Eof());
}

// Null, empty and non-numeric values become the empty text and zero; numbers keep a point for statements.
TEST(CoercerTest, ValoresSeguros) {
    ValueKit::Coercer c;
    EXPECT_EQ(c.EsNull(QVariant()), QString());
    EXPECT_EQ(c.EsNumero(QVariant()), 0);
    EXPECT_EQ(c.EsNumero(QStringLiteral("")), 0);
    EXPECT_EQ(c.EsNumero(QStringLiteral("abc")), 0);
    EXPECT_EQ(c.EsNumero(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(c.EsNumero(42), 42);
    EXPECT_EQ(c.EsNull(QDateTime(QDate(2026, 3, 1), QTime(0, 0))), QStringLiteral("01/03/2026"));

    // Keeps the default locale so it can be put back at the end and later tests are not affected.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(c.PonerPuntoDecimal(QStringLiteral("1,5")), QStringLiteral("1.5"));
    EXPECT_EQ(c.PonerPuntoDecimal(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(c.EsNumero(QStringLiteral("1,5")), 1.5);
    // EsNull writes a number with the locale's comma, while PonerPuntoDecimal always gives a
    // point.
    EXPECT_EQ(c.EsNull(2.25), QStringLiteral("2,25"));
    QLocale::setDefault(antes);
}
