#include "BaseDePrueba.h"

#include "data/Broker.h"
#include "data/Schema.h"
#include "platform/AppError.h"

#include <QSqlDatabase>
#include <memory>

using EntityStore::Broker;

// The schema step of a database that exists already: what another start of
// the program (a new broker on the same databases) finds and does.
class EsquemaTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }

    // A new start on the same databases; the first statement prepares them.
    std::unique_ptr<Broker> otroArranque() {
        auto b = std::make_unique<Broker>();
        b->UsarPerfil(broker().PerfilActual());
        b->setDatosDemo(true);
        b->LoadParameters();
        return b;
    }
    static int contar(Broker& b, const QString& entidad, const QString& sql) {
        auto cn = b.getDataConnectionByEntity(entidad);
        cn->Sql = sql;
        EntityStore::Recordset rs;
        return cn->crearrs(rs) ? rs.Fields(0).toInt() : -1;
    }
    // How many databases a start reads the catalogue of.
    int bases() const {
        return GetParam() == EntityStore::Motor::SQLite ? int(Schema::EntidadesConTablas().size()) : 1;
    }
    // Every row of every table of the databases as text, table by table (the
    // schema's own fingerprint table left out): what a start must keep.
    QStringList volcado(Broker& b) {
        auto cn = b.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        EntityStore::Recordset rs;
        auto columna = [&](const QString& sql) {
            cn->Sql = sql;
            QStringList r;
            for (bool hay = cn->crearrs(rs); hay && !rs.Eof(); rs.MoveNext())
                r << rs.Fields(0).toString();
            return r;
        };
        QStringList tablas;
        if (GetParam() == EntityStore::Motor::SQLite) {
            for (const QString& e : columna(QStringLiteral("select name from pragma_database_list")))
                for (const QString& t : columna(QStringLiteral("select name from \"") + e +
                                                QStringLiteral("\".sqlite_master where type = 'table'")))
                    tablas << QLatin1Char('"') + e + QStringLiteral("\".\"") + t + QLatin1Char('"');
        } else {
            for (const QString& t : columna(
                     QStringLiteral("select tablename from pg_tables where schemaname = current_schema()")))
                tablas << QLatin1Char('"') + t + QLatin1Char('"');
        }
        tablas.sort();
        QStringList r;
        for (const QString& t : tablas) {
            if (t.contains(QStringLiteral("esquema_huella")) || t.contains(QStringLiteral("sqlite_")))
                continue;
            cn->Sql = QStringLiteral("select * from ") + t;
            QStringList filas;
            if (cn->crearrs(rs))
                filas = rs.GetString(QStringLiteral("|"), QStringLiteral("\n"), QStringLiteral("<nulo>"))
                            .split(QLatin1Char('\n'));
            filas.sort();
            r << t + QStringLiteral(": ") + filas.join(QLatin1Char('\n'));
        }
        return r;
    }
};
QUENDA_EN_AMBOS_MOTORES(EsquemaTest);

// A new database is initialised once: tables, the version row, the demo rows; the next start
// changes nothing, runs no statement per table and inserts no row again.
TEST_P(EsquemaTest, BaseNuevaSeIniciaUnaVez) {
    const int paises =
        contar(broker(), QStringLiteral("SYSTABLAS"), QStringLiteral("select count(*) from pais"));
    EXPECT_GT(paises, 0);
    EXPECT_TRUE(broker().InformeDelEsquema().nueva);
    EXPECT_FALSE(broker().InformeDelEsquema().sinCambios);
    EXPECT_TRUE(broker().InformeDelEsquema().avisos.isEmpty());
    EXPECT_EQ(
        contar(broker(), QStringLiteral("INTERNOS"),
               QStringLiteral("select count(*) from version where propiedad = 'version' and valor = '330'")),
        1);

    const long leidas = Schema::LecturasDeArchivos();
    auto segundo = otroArranque();
    EXPECT_EQ(contar(*segundo, QStringLiteral("SYSTABLAS"), QStringLiteral("select count(*) from pais")),
              paises);
    const auto& informe = segundo->InformeDelEsquema();
    EXPECT_FALSE(informe.nueva);
    EXPECT_TRUE(informe.sinCambios); // no pass: neither the catalogue nor the files are read
    EXPECT_EQ(informe.sentencias, 0);
    EXPECT_EQ(informe.lecturas, bases());
    // A current database: its catalogue is read, the table files are not.
    EXPECT_EQ(Schema::LecturasDeArchivos(), leidas);
    EXPECT_EQ(contar(*segundo, QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from version")),
              1);
    EXPECT_NO_THROW(segundo->PrepararBases());
}

// A database that lacks a column, an index and a table of this build gains them, its rows kept;
// the start after that finds it current.
TEST_P(EsquemaTest, LoQueFaltaSeAgregaConservandoFilas) {
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into caratula (interno, factura8) values (?, ?)"),
                    {QStringLiteral("K-1"), QStringLiteral("S")});
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table caratula drop column factura9"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop index ix_caratula_fechaalta"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table facturas"));
    base().ejecutar(QStringLiteral("PERSONAL"), QStringLiteral("alter table clientes drop column nombre"));
    broker().CloseAllDataConnection();

    long leidas = Schema::LecturasDeArchivos();
    auto segundo = otroArranque();
    EXPECT_EQ(contar(*segundo, QStringLiteral("INTERNOS"),
                     QStringLiteral("select count(*) from caratula where interno = 'K-1' and factura8 = 'S' "
                                    "and factura9 is null")),
              1);
    EXPECT_EQ(contar(*segundo, QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from facturas")),
              0);
    EXPECT_EQ(contar(*segundo, QStringLiteral("PERSONAL"),
                     QStringLiteral("select count(*) from clientes where nombre is null")),
              contar(*segundo, QStringLiteral("PERSONAL"), QStringLiteral("select count(*) from clientes")));
    EXPECT_FALSE(segundo->InformeDelEsquema().nueva);
    EXPECT_FALSE(segundo->InformeDelEsquema().sinCambios);
    // The files' fingerprint is the one the database keeps, yet what it lacks is seen in its catalogue.
    EXPECT_GT(Schema::LecturasDeArchivos(), leidas);
    EXPECT_GE(segundo->InformeDelEsquema().sentencias, 5); // column, index, table and its index, column
    EXPECT_TRUE(segundo->InformeDelEsquema().avisos.isEmpty());
    // No demo row came back into the existing database.
    EXPECT_EQ(contar(*segundo, QStringLiteral("PERSONAL"), QStringLiteral("select count(*) from clientes")),
              3);
    segundo.reset();

    leidas = Schema::LecturasDeArchivos();
    auto tercero = otroArranque();
    contar(*tercero, QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from caratula"));
    EXPECT_EQ(tercero->InformeDelEsquema().sentencias, 0);
    EXPECT_TRUE(tercero->InformeDelEsquema().sinCambios);
    EXPECT_EQ(Schema::LecturasDeArchivos(), leidas);
}

// A database of the previous version (no fingerprint of its schema) keeps every row at its first
// start with this one, gains the fingerprint, and the start after that reads no table file.
TEST_P(EsquemaTest, BaseDeLaVersionAnteriorConservaSusFilas) {
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into caratula (interno, factura7, fobdivisas) values (?, ?, ?)"),
                    {QStringLiteral("V-1"), QStringLiteral("Cliente Año"), 1234.5});
    const QStringList esquemas =
        GetParam() == EntityStore::Motor::SQLite
            ? QStringList{QStringLiteral("main"), QStringLiteral("systablas"), QStringLiteral("personal"),
                          QStringLiteral("ncm"),  QStringLiteral("catalogos"), QStringLiteral("usuario")}
            : QStringList{QString()};
    for (const QString& e : esquemas)
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table if exists ") +
                                                        (e.isEmpty() ? e : e + QLatin1Char('.')) +
                                                        QStringLiteral("esquema_huella"));
    const QStringList antes = volcado(broker());
    ASSERT_GT(antes.size(), 20);
    broker().CloseAllDataConnection();

    long leidas = Schema::LecturasDeArchivos();
    auto segundo = otroArranque();
    EXPECT_EQ(volcado(*segundo), antes);
    EXPECT_FALSE(segundo->InformeDelEsquema().nueva);
    EXPECT_TRUE(segundo->InformeDelEsquema().avisos.isEmpty());
    EXPECT_GT(Schema::LecturasDeArchivos(), leidas);
    EXPECT_EQ(
        contar(*segundo, QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from esquema_huella")),
        1);
    segundo.reset();

    leidas = Schema::LecturasDeArchivos();
    auto tercero = otroArranque();
    EXPECT_EQ(volcado(*tercero), antes);
    EXPECT_EQ(Schema::LecturasDeArchivos(), leidas);
    EXPECT_EQ(tercero->InformeDelEsquema().sentencias, 0);
}

// A unique key that existing rows break is not forced: the start names the table and the key,
// keeps the rows, and everything else is added.
TEST_P(EsquemaTest, ClaveUnicaQueLasFilasRompenSeNombra) {
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop index ux_caratula_interno"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table caratula drop column factura9"));
    for (int i = 0; i < 2; ++i)
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno) values (?)"),
                        {QStringLiteral("DOBLE")});
    broker().CloseAllDataConnection();

    auto segundo = otroArranque();
    try {
        segundo->PrepararBases();
        FAIL() << "the refused key was not reported";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("caratula"))) << e.Description.toStdString();
        EXPECT_TRUE(e.Description.contains(QStringLiteral("ux_caratula_interno")))
            << e.Description.toStdString();
    }
    EXPECT_EQ(
        contar(*segundo, QStringLiteral("INTERNOS"),
               QStringLiteral("select count(*) from caratula where interno = 'DOBLE' and factura9 is null")),
        2);
    ASSERT_EQ(segundo->InformeDelEsquema().avisos.size(), 1);
    segundo.reset();

    // The pass did not leave the database current, so it keeps no fingerprint: the next start
    // reads the files again and names the key again.
    const long leidas = Schema::LecturasDeArchivos();
    auto tercero = otroArranque();
    EXPECT_THROW(tercero->PrepararBases(), AppError);
    EXPECT_GT(Schema::LecturasDeArchivos(), leidas);
}

// The forms the table files may use, as a later build adds to them: a column with a default (existing
// rows read it), a column added by a statement of its own, a new table written "IF NOT EXISTS" with
// constraints, comments and quoted names, a new index; the other statements run in a new database only.
TEST_P(EsquemaTest, FormasQueEntiendeLaRegla) {
    const auto motor = GetParam();
    QSqlDatabase db = broker().Base(QStringLiteral("INTERNOS"));
    const QStringList v1 =
        Schema::Dividir(QStringLiteral("CREATE TABLE zz_uno (\n  id TEXT NOT NULL, -- the key (a comment, "
                                       "with a comma)\n  monto NUMERIC(10, 2)\n);\n"
                                       "CREATE UNIQUE INDEX ux_zz_uno_id ON zz_uno (id);\n"
                                       "INSERT INTO zz_uno (id, monto) VALUES ('inicial', 1);\n"));
    auto inf = Schema::PrepararSentencias(db, v1, motor);
    EXPECT_TRUE(inf.nueva);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into zz_uno (id, monto) values ('b', 2)"));

    const QStringList v2 =
        v1 + Schema::Dividir(QStringLiteral(
                 "ALTER TABLE zz_uno ADD COLUMN estado TEXT NOT NULL DEFAULT 'N';\n"
                 "ALTER TABLE zz_uno ADD cantidad INTEGER DEFAULT 0;\n"
                 "CREATE TABLE IF NOT EXISTS zz_dos (\n  \"001\" TEXT NOT NULL,\n  fecha TIMESTAMP,\n"
                 "  valor DOUBLE PRECISION DEFAULT 0,\n  UNIQUE (\"001\")\n);\n"
                 "CREATE INDEX IF NOT EXISTS ix_zz_uno_monto ON zz_uno (monto);\n"
                 "INSERT INTO zz_uno (id) VALUES ('no en una base que existe');\n"));
    // Written in the CREATE TABLE of the existing table too, as a later file version would.
    QStringList v2b = v2;
    v2b[0] = QStringLiteral("CREATE TABLE zz_uno (id TEXT NOT NULL, monto NUMERIC(10, 2), "
                            "fechaalta TIMESTAMP)");
    inf = Schema::PrepararSentencias(db, v2b, motor);
    EXPECT_FALSE(inf.nueva);
    EXPECT_TRUE(inf.avisos.isEmpty()) << inf.avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from zz_uno where estado = 'N' and cantidad = 0 "
                                        "and fechaalta is null"))
                  .toInt(),
              2);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into zz_dos (\"001\") values ('a')"));
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from zz_dos where \"001\" = 'A'"))
                  .toInt(),
              1);
    EXPECT_EQ(Schema::PrepararSentencias(db, v2b, motor).sentencias, 0);

    // A column that the rows cannot receive is named and left out; the rest goes on.
    const QStringList v3 =
        v2b + Schema::Dividir(QStringLiteral("ALTER TABLE zz_uno ADD COLUMN obligatoria TEXT NOT NULL;\n"
                                             "CREATE INDEX ix_zz_dos_fecha ON zz_dos (fecha);\n"));
    inf = Schema::PrepararSentencias(db, v3, motor);
    ASSERT_EQ(inf.avisos.size(), 1);
    EXPECT_TRUE(inf.avisos[0].contains(QStringLiteral("zz_uno")) &&
                inf.avisos[0].contains(QStringLiteral("obligatoria")));
    EXPECT_EQ(
        Schema::PrepararSentencias(db, v3.mid(0, v3.size() - 2) + v3.mid(v3.size() - 1), motor).sentencias,
        0);
}
