/*
 * Tests of the broker's connections, run once for each engine that GetParam() yields as an
 * EntityStore::Motor. Each test takes broker() and base() from PruebaConBase. A connection fetched
 * by entity name carries its statement in Sql until that is replaced. Ejecutar binds the list to
 * the ? marks in order and returns the affected rows. crearrs fills a Recordset and returns
 * whether it holds a row. base() wraps the same calls as ejecutar/valor. Failures arrive as
 * AppError, and tests match on its Number.
 */
#include "BaseDePrueba.h"

#include "data/Broker.h"
#include "platform/AppError.h"

#include <QDateTime>

using EntityStore::Recordset;

// Without the demo override the tables start empty, and every count below relies on that.
class BrokerTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(BrokerTest);

// Creating, querying and updating an interno: rows, affected counts and the positioned recordset.
TEST_P(BrokerTest, ConsultasYComandos) {
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    // Sql stays on the connection, so the second Ejecutar reuses the same insert with new bound
    // values.
    cn->Sql = QStringLiteral("insert into caratula (interno, ONCCAHabilitado) values (?, ?)");
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("A-1"), QStringLiteral("N")}), 1);
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("A-2"), QStringLiteral("N")}), 1);

    cn->Sql = QStringLiteral("update caratula set factura8 = ? where interno like ?");
    // 'A-%' matches both rows, so 2 rows are affected; a delete that matches nothing returns 0
    // rather than throwing.
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("S"), QStringLiteral("A-%")}), 2);
    cn->Sql = QStringLiteral("delete from caratula where interno = ?");
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("NO-EXISTE")}), 0);

    Recordset rs;
    cn->Sql = QStringLiteral("select interno, factura8 from caratula order by interno");
    // The recordset comes back positioned on the first row; field names are looked up regardless
    // of case ("INTERNO", "Factura8").
    ASSERT_TRUE(cn->crearrs(rs));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("INTERNO")).toString(), QStringLiteral("A-1"));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(QStringLiteral("Factura8")).toString(), QStringLiteral("S"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    cn->Sql = QStringLiteral("select interno from caratula where interno = ?");
    // Reusing a recordset for a query with no rows returns false and leaves it at Eof.
    EXPECT_FALSE(cn->crearrs(rs, {QStringLiteral("X")}));
    EXPECT_TRUE(rs.Eof());
    rs.Close();
}

// The schema check and other callers rely on the number of a missing table.
TEST_P(BrokerTest, TablaInexistenteDaSuNumero) {
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select valor from tabla_que_no_existe");
    Recordset rs;
    try {
        cn->crearrs(rs);
        FAIL() << "no error";
    } catch (const AppError& e) {
        // Callers compare against this exact Number, so the broker's mapping of a missing-table
        // error must keep producing it.
        EXPECT_EQ(e.Number, -2147217865);
        EXPECT_FALSE(e.Description.isEmpty());
    }
    cn->Sql = QStringLiteral("selec mal escrito");
    // A syntax error also throws from Ejecutar, not only from crearrs.
    EXPECT_THROW(cn->Ejecutar(), AppError);
    // The connection keeps working after a failed statement.
    cn->Sql = QStringLiteral("select valor from version where propiedad = ?");
    // Shows that the connection is still usable after two failed statements; the version row is
    // written when the schema is prepared.
    ASSERT_TRUE(cn->crearrs(rs, {QStringLiteral("version")}));
    EXPECT_EQ(rs.Fields(QStringLiteral("valor")).toString(), QStringLiteral("330"));
}

// An interno or code typed in another case is found, grouped as one and refused as a duplicate.
TEST_P(BrokerTest, TextosSinDistinguirMayusculas) {
    // The insert uses mixed case, while the later lookups use upper and lower case with = and
    // like.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into caratula (interno) values (?)"),
                    {QStringLiteral("Imp-001/a")});
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from caratula where interno = ?"),
                         {QStringLiteral("IMP-001/A")})
                  .toInt(),
              1);
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from caratula where interno like ?"),
                         {QStringLiteral("imp%")})
                  .toInt(),
              1);
    // A second insert that differs only in case must hit the unique key as ViolacionIntegridad, so
    // that key ignores case.
    try {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno) values (?)"),
                        {QStringLiteral("IMP-001/A")});
        FAIL() << "duplicate accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, AppError::ViolacionIntegridad);
    }
}

// Dates written with bound values come back as the same date and time, and compare as dates.
TEST_P(BrokerTest, FechasIdaYVuelta) {
    // The datetime is 2026-12-31 15:00.
    const QDateTime alta(QDate(2026, 12, 31), QTime(15, 0, 0));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into caratula (interno, fechaalta) values (?, ?)"),
                    {QStringLiteral("F1"), alta});
    const QVariant v =
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select fechaalta from caratula"));
    EXPECT_EQ(v.toDateTime(), alta);
    // Bound as QDate values, the half-open range [2026-12-31, 2027-01-01) includes the 15:00 time,
    // so the count is 1.
    EXPECT_EQ(
        base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select count(*) from caratula where fechaalta >= ? and fechaalta < ?"),
                   {QDate(2026, 12, 31), QDate(2027, 1, 1)})
            .toInt(),
        1);
    // getDateFormatbyEntity yields a literal in the engine's own syntax for pasting into text; "<
    // alta" excludes the equal row, so the count is 0.
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from caratula where fechaalta < ") +
                             broker().getDateFormatbyEntity(QStringLiteral("INTERNOS"), alta))
                  .toInt(),
              0);
}

// Values holding quotes, percent signs and question marks are stored and found unchanged.
TEST_P(BrokerTest, ValoresConComillasYPorcentajes) {
    // The values mix quotes, %, _, ?, a backslash and comment markers. Bound as parameters, they
    // are stored verbatim, and a ? inside a value is not taken as a marker.
    const QStringList valores = {QStringLiteral("O'Brien \"100%\""), QStringLiteral("50%_off?"),
                                 QStringLiteral("a\\b;--"), QStringLiteral("')); drop table caratula; --")};
    for (const QString& v : valores)
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno) values (?)"), {v});
    // Lookup uses = rather than like, so % and _ are matched literally.
    for (const QString& v : valores)
        EXPECT_EQ(base()
                      .valor(QStringLiteral("INTERNOS"),
                             QStringLiteral("select interno from caratula where interno = ?"), {v})
                      .toString(),
                  v);
}

// Connections obtained before closing all of them go on working, as the hub's unload expects.
TEST_P(BrokerTest, ConexionesSiguenDespuesDeCerrarTodas) {
    // This connection was obtained before CloseAllDataConnection and must keep working after it:
    // one insert, then a count of 1.
    auto antes = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    antes->Sql = QStringLiteral("insert into caratula (interno) values (?)");
    antes->Ejecutar({QStringLiteral("C1")});
    broker().CloseAllDataConnection();
    antes->Sql = QStringLiteral("select count(*) as n from caratula");
    Recordset rs;
    ASSERT_TRUE(antes->crearrs(rs));
    EXPECT_EQ(rs.Fields(QStringLiteral("n")).toInt(), 1);
    // A connection for another entity requested after the close is opened afresh.
    auto despues = broker().getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    despues->Sql = QStringLiteral("select count(*) from clientes");
    EXPECT_TRUE(despues->crearrs(rs));
}

// Statements that join tables of two entities work on either entity's connection.
TEST_P(BrokerTest, ConsultasEntreEntidades) {
    // The client row goes through PERSONAL and the caratula row through INTERNOS. The join then
    // runs on the INTERNOS connection, so both entities' tables are visible there.
    base().ejecutar(QStringLiteral("PERSONAL"),
                    QStringLiteral("insert into clientes (cuit, nombre) values (?, ?)"),
                    {QStringLiteral("30712345678"), QStringLiteral("CLIENTE SA")});
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into caratula (interno, cuitcliente) values (?, ?)"),
                    {QStringLiteral("X1"), QStringLiteral("30712345678")});
    EXPECT_EQ(
        base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral(
                       "select c.nombre from caratula k left join clientes c on c.cuit = k.cuitcliente"))
            .toString(),
        QStringLiteral("CLIENTE SA"));
}

// The dialect tag, separators and number template each engine's callers rely on.
TEST_P(BrokerTest, FormatosDelMotor) {
    // The tag is "SQL" on PostgreSQL and "ACCESS" otherwise. Both engines use "." as the decimal
    // separator.
    const bool pg = GetParam() == EntityStore::Motor::PostgreSQL;
    EXPECT_EQ(broker().getDataConnectionTAG(QStringLiteral("INTERNOS")),
              pg ? QStringLiteral("SQL") : QStringLiteral("ACCESS"));
    EXPECT_EQ(broker().getDecimalSeparatorbyEntity(QStringLiteral("INTERNOS")), QStringLiteral("."));
    // The result is an SQL expression that holds the text 999.999 where the number goes. Swapping
    // in 12.3456 and rounding to 2 decimals gives 12.35.
    QString plantilla =
        broker().getNumberFormatbyEntity(QStringLiteral("INTERNOS"), QStringLiteral("999,999"), 2);
    ASSERT_TRUE(plantilla.contains(QStringLiteral("999.999")));
    plantilla.replace(QStringLiteral("999.999"), QStringLiteral("12.3456"));
    EXPECT_DOUBLE_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select ") + plantilla).toDouble(), 12.35);
}

// A database opened again keeps its rows: the schema is applied only where missing.
TEST_P(BrokerTest, EsquemaIdempotente) {
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into caratula (interno) values (?)"),
                    {QStringLiteral("K")});
    // A second broker on the same profile still sees row K, and version still has one row, so
    // preparing the schema again added nothing.
    EntityStore::Broker otro;
    otro.UsarPerfil(broker().PerfilActual());
    auto cn = otro.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select count(*) from caratula");
    Recordset rs;
    ASSERT_TRUE(cn->crearrs(rs));
    EXPECT_EQ(rs.Fields(0).toInt(), 1);
    cn->Sql = QStringLiteral("select count(*) from version");
    ASSERT_TRUE(cn->crearrs(rs));
    EXPECT_EQ(rs.Fields(0).toInt(), 1);
}

// A transaction rolled back leaves every row as it was.
TEST_P(BrokerTest, TransaccionDeshecha) {
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into caratula (interno) values (?)"),
                    {QStringLiteral("T")});
    // The delete runs inside the entity's transaction; rolling it back restores the single row.
    broker().BeginTrans(QStringLiteral("INTERNOS"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula"));
    broker().RollbackTrans(QStringLiteral("INTERNOS"));
    EXPECT_EQ(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from caratula")).toInt(), 1);
}

// This fixture enables demo data through the conDatosDemo override.
class BrokerDemoTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
};
QUENDA_EN_AMBOS_MOTORES(BrokerDemoTest);

// A new database carries the demo reference data a new user needs.
TEST_P(BrokerDemoTest, DatosDeDemostracion) {
    // Each entity that is checked must have received reference rows. For NCM, a non-null
    // max(fecha) shows that control_fecha has rows.
    EXPECT_GT(base().valor(QStringLiteral("SYSTABLAS"), QStringLiteral("select count(*) from pais")).toInt(),
              0);
    EXPECT_GT(
        base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from divisas")).toInt(), 0);
    EXPECT_GT(
        base().valor(QStringLiteral("PERSONAL"), QStringLiteral("select count(*) from clientes")).toInt(), 0);
    EXPECT_TRUE(base()
                    .valor(QStringLiteral("NCM"), QStringLiteral("select max(fecha) from control_fecha"))
                    .isValid());
}

// On the server a repeated statement stays prepared: the cache holds one per
// text, at most its size, and errors and transactions behave as before.
TEST_P(BrokerTest, SentenciasQuedanPreparadas) {
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    const bool servidor = GetParam() == EntityStore::Motor::PostgreSQL;
    cn->Sql = QStringLiteral("insert into caratula (interno) values (?)");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cn->Ejecutar({QStringLiteral("P-%1").arg(i)}), 1);
    // Five runs of one text leave one prepared statement on the server; the embedded engine caches
    // none.
    EXPECT_EQ(broker().SentenciasPreparadas(), servidor ? 1 : 0);

    // The %1 makes each text distinct, so the loop offers kSentenciasPreparadas+10 texts; the
    // cache must stop at its size. Each count is the 5 P- rows plus i.
    for (int i = 0; i < EntityStore::Broker::kSentenciasPreparadas + 10; ++i) {
        cn->Sql = QStringLiteral("select count(*) + %1 from caratula where interno like ?").arg(i);
        Recordset rs;
        ASSERT_TRUE(cn->crearrs(rs, {QStringLiteral("p-%")}));
        EXPECT_EQ(rs.Fields(0).toInt(), 5 + i);
    }
    EXPECT_EQ(broker().SentenciasPreparadas(), servidor ? EntityStore::Broker::kSentenciasPreparadas : 0);

    // A failed command inside a transaction: the transaction is undone, and
    // the same prepared command works afterwards.
    cn->Sql = QStringLiteral("insert into caratula (interno) values (?)");
    // Inside the transaction T-1 goes in, then the duplicate P-1 throws ViolacionIntegridad.
    broker().BeginTrans(QStringLiteral("INTERNOS"));
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("T-1")}), 1);
    try {
        cn->Ejecutar({QStringLiteral("P-1")});
        FAIL() << "duplicate accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, AppError::ViolacionIntegridad);
    }
    // After rollback, T-1 is gone, and the same prepared insert succeeds again with T-2.
    broker().RollbackTrans(QStringLiteral("INTERNOS"));
    EXPECT_FALSE(base().valor("INTERNOS", "select interno from caratula where interno = ?", {"T-1"}).isValid());
    EXPECT_EQ(cn->Ejecutar({QStringLiteral("T-2")}), 1);

    // A reading in progress keeps its statement; the same text runs on another.
    cn->Sql = QStringLiteral("select interno from caratula where interno like ? order by interno");
    // abrirLector reads row by row. Siguiente advances the reader, Texto reads a column, and the
    // order by interno puts P-0 first.
    EntityStore::Lector l = cn->abrirLector({QStringLiteral("P-%")});
    ASSERT_TRUE(l.Siguiente());
    EXPECT_EQ(l.Texto(0), QStringLiteral("P-0"));
    l.Cerrar();
    Recordset rs;
    // 'T-%' finds only T-2, because T-1 was rolled back.
    ASSERT_TRUE(cn->crearrs(rs, {QStringLiteral("T-%")}));
    EXPECT_EQ(rs.Fields(0).toString(), QStringLiteral("T-2"));

    // Closing the connections lets the prepared statements go.
    broker().CloseAllDataConnection();
    // Closing the connections releases every prepared statement, yet cn still runs a query
    // afterwards.
    EXPECT_EQ(broker().SentenciasPreparadas(), 0);
    ASSERT_TRUE(cn->crearrs(rs, {QStringLiteral("P-4")}));
}
