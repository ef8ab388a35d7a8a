#include "BaseDePrueba.h"

#include "data/Transaccion.h"
#include "platform/AppError.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

using EntityStore::Transaccion;

class TransaccionTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    }
    void TearDown() override {
        if (QSqlDatabase::contains(kOtra)) {
            QSqlDatabase::database(kOtra, false).close();
            QSqlDatabase::removeDatabase(kOtra);
        }
        cn.reset();
        PruebaConBase::TearDown();
    }
    void insertar(const EntityStore::ConnectionPtr& c, const QString& interno) {
        c->Sql = QStringLiteral("insert into caratula (interno) values (?)");
        c->Ejecutar({interno});
    }
    QString internos() {
        auto c = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        c->Sql = QStringLiteral("select interno from caratula order by interno");
        EntityStore::Recordset rs;
        QStringList r;
        for (c->crearrs(rs); !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r.join(QLatin1Char(','));
    }
    // Another workstation's connection, holding what `sentencias` leave it holding.
    QSqlDatabase otra(const QStringList& sentencias) {
        QSqlDatabase db = base().otraConexion(kOtra);
        for (const QString& s : sentencias) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next()) {
            }
        }
        return db;
    }

    // The busy-database report, in Spanish, naming the database the other workstation holds (the
    // operations file on the embedded engine, the server's database).
    static QString ocupada() {
        return QStringLiteral("La base de datos ") + QSqlDatabase::database(kOtra, false).databaseName() +
               QStringLiteral(" está en uso por otro puesto de trabajo o programa.");
    }

    static inline const QString kOtra = QStringLiteral("otra-estacion");
    EntityStore::ConnectionPtr cn;
};
QUENDA_EN_AMBOS_MOTORES(TransaccionTest);

// commit() keeps the writes; leaving the scope any other way undoes them, a
// failed statement included, and the connection goes on working.
TEST_P(TransaccionTest, ConfirmaODeshaceAlSalir) {
    {
        Transaccion tx(cn);
        insertar(cn, QStringLiteral("A"));
        insertar(cn, QStringLiteral("B"));
        tx.commit();
    }
    {
        Transaccion tx(cn);
        insertar(cn, QStringLiteral("C"));
    }
    try {
        Transaccion tx(cn);
        insertar(cn, QStringLiteral("D"));
        throw AppError(1, QStringLiteral("salida anticipada"));
    } catch (const AppError&) {
    }
    try {
        Transaccion tx(cn);
        insertar(cn, QStringLiteral("E"));
        insertar(cn, QStringLiteral("A")); // the unique key refuses it
        tx.commit();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, AppError::ViolacionIntegridad);
    }
    EXPECT_EQ(internos(), QStringLiteral("A,B"));
    insertar(cn, QStringLiteral("F"));
    EXPECT_EQ(internos(), QStringLiteral("A,B,F"));
}

// A transaction inside another is a savepoint: undoing it keeps the outer
// writes, confirming it leaves them to the outer one; any entity's
// connection takes part in the open transaction.
TEST_P(TransaccionTest, AnidadaEsUnPuntoDeGuardado) {
    auto sys = broker().getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
    {
        Transaccion fuera(cn);
        insertar(cn, QStringLiteral("A"));
        {
            Transaccion dentro(cn);
            insertar(cn, QStringLiteral("B"));
        }
        {
            Transaccion dentro(sys);
            insertar(cn, QStringLiteral("C"));
            dentro.commit();
        }
        try {
            Transaccion dentro(cn);
            insertar(cn, QStringLiteral("A"));
            dentro.commit();
        } catch (const AppError&) {
        }
        insertar(cn, QStringLiteral("D"));
        sys->Sql = QStringLiteral("insert into hval (interno) values (?)");
        sys->Ejecutar({QStringLiteral("D")});
        fuera.commit();
    }
    EXPECT_EQ(internos(), QStringLiteral("A,C,D"));
    {
        Transaccion fuera(cn);
        Transaccion dentro(cn);
        insertar(cn, QStringLiteral("E"));
        sys->Sql = QStringLiteral("delete from hval");
        sys->Ejecutar();
        dentro.commit();
    }
    EXPECT_EQ(internos(), QStringLiteral("A,C,D"));
    EXPECT_EQ(base().valor(QStringLiteral("SYSTABLAS"), QStringLiteral("select count(*) from hval")).toInt(),
              1);
}

// A commit that fails (another workstation still reads the file; on the
// server a deferred key) undoes the writes, reports, and the connection is
// free for the next transaction.
TEST_P(TransaccionTest, ConfirmacionFallidaDeshaceEInforma) {
    std::optional<Transaccion> tx;
    QString esperado;
    if (GetParam() == EntityStore::Motor::SQLite) {
        tx.emplace(cn);
        insertar(cn, QStringLiteral("X"));
        // The other connection starts reading only now: the write lock is ours.
        otra({QStringLiteral("BEGIN"), QStringLiteral("select count(*) from caratula")});
        esperado = ocupada();
    } else {
        base().ejecutar(
            QStringLiteral("INTERNOS"),
            QStringLiteral("create table diferida (a integer unique deferrable initially deferred)"));
        tx.emplace(cn);
        insertar(cn, QStringLiteral("X"));
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into diferida values (1), (1)"));
    }
    try {
        tx->commit();
        ADD_FAILURE() << "the commit did not fail";
    } catch (const AppError& e) {
        if (!esperado.isEmpty()) {
            EXPECT_EQ(e.Description, esperado);
        }
    }
    tx.reset();
    if (QSqlDatabase::contains(kOtra)) QSqlDatabase::database(kOtra, false).rollback();
    EXPECT_EQ(internos(), QString());
    Transaccion otraVez(cn);
    insertar(cn, QStringLiteral("Y"));
    otraVez.commit();
    EXPECT_EQ(internos(), QStringLiteral("Y"));
}

// A database another workstation is writing is waited for, then reported as
// the busy file is, on either engine.
TEST_P(TransaccionTest, EsperaAgotadaComoArchivoOcupado) {
    insertar(cn, QStringLiteral("A"));
    QElapsedTimer reloj;
    reloj.start();
    try {
        if (GetParam() == EntityStore::Motor::SQLite) {
            otra({QStringLiteral("BEGIN IMMEDIATE")});
            Transaccion tx(cn);
        } else {
            otra({QStringLiteral("BEGIN"), QStringLiteral("select * from caratula for update")});
            Transaccion tx(cn);
            cn->Sql = QStringLiteral("update caratula set factura8 = 'S'");
            cn->Ejecutar();
        }
        ADD_FAILURE() << "no wait ran out";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, AppError::ErrorProveedor);
        EXPECT_EQ(e.Description, ocupada());
    }
    EXPECT_GE(reloj.elapsed(), 4000);
    QSqlDatabase::database(kOtra, false).rollback();
    Transaccion tx(cn);
    insertar(cn, QStringLiteral("B"));
    tx.commit();
    EXPECT_EQ(internos(), QStringLiteral("A,B"));
}
