/*
 * Checks, on each engine the fixture is instantiated for, that a Lector opened from a connection's
 * Sql with bound parameters reads rows forward by column position, giving column names, typed
 * values, nulls and the end of the rows. It also checks that a statement the engine refuses raises
 * AppError with the engine's error number. The reader is closed before later statements run on the
 * same database.
 */
#include "BaseDePrueba.h"

#include "data/Broker.h"
#include "platform/AppError.h"

#include <QDateTime>

using EntityStore::Lector;

class LectorTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(LectorTest);

// A list read forward by column position: values, nulls, dates, and the end.
TEST_P(LectorTest, LeeFilasPorPosicion) {
    const QDateTime alta(QDate(2024, 3, 5), QTime(15, 30));
    base().ejecutar("INTERNOS", "insert into caratula (interno, fechaalta, fobdivisas) values (?,?,?)",
                    {QStringLiteral("A-1"), alta, 12.5});
    base().ejecutar("INTERNOS", "insert into caratula (interno) values (?)", {QStringLiteral("A-2")});
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select interno, fechaalta, fobdivisas, factura7 from caratula where interno like ? "
                             "order by interno");
    Lector l = cn->abrirLector({QStringLiteral("a-%")});
    // Four columns are selected, so the valid positions are 0 to 3, and position 4 below must
    // throw.
    ASSERT_EQ(l.Columnas(), 4);
    EXPECT_EQ(l.NombreColumna(2), QStringLiteral("fobdivisas"));
    ASSERT_TRUE(l.Siguiente());
    EXPECT_EQ(l.Texto(0), QStringLiteral("A-1"));
    EXPECT_EQ(l.Valor(1).toDateTime(), alta);
    EXPECT_DOUBLE_EQ(l.Valor(2).toDouble(), 12.5);
    // factura7 was never inserted, so it reads as null and its text is an empty QString.
    EXPECT_TRUE(l.EsNulo(3));
    EXPECT_EQ(l.Texto(3), QString());
    ASSERT_TRUE(l.Siguiente());
    EXPECT_EQ(l.Texto(0), QStringLiteral("A-2"));
    EXPECT_TRUE(l.EsNulo(1));
    EXPECT_THROW(l.Valor(4), AppError);
    // Only two rows exist, and a second call past the end still returns false instead of throwing.
    EXPECT_FALSE(l.Siguiente());
    EXPECT_FALSE(l.Siguiente());
    l.Cerrar();

    // Once closed, the database takes the next statements, the same text too.
    EXPECT_EQ(base().ejecutar("INTERNOS", "delete from caratula where interno = ?", {QStringLiteral("A-2")}), 1);
    Lector otra = cn->abrirLector({QStringLiteral("A%")});
    ASSERT_TRUE(otra.Siguiente());
    // A-2 was deleted, so the pattern A% now yields only A-1.
    EXPECT_FALSE(otra.Siguiente());
}

// A statement the engine refuses raises its error, as crearrs does.
TEST_P(LectorTest, ErrorDelMotor) {
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select * from no_existe where a = ?");
    try {
        cn->abrirLector({1});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, AppError::TablaInexistente);
    }
}
