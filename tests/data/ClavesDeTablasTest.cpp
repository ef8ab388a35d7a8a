#include "BaseDePrueba.h"

#include "app/ModGif.h"
#include "data/TablasDelArmado.h"
#include "platform/AppError.h"
#include "platform/VbFormat.h"

#include <QLocale>

// The sub-item and assembly tables: defaults, keys assigned by the database,
// the upgrade of a database in the earlier narrow shape, the rounding that
// the database applies to sums, and the links found by their interno without
// regard to case through the server's index of the folded interno.
class ClavesDeTablasTest : public PruebaConBase {
protected:
    QVariant valor(const QString& sql, const QVariantList& v = {}) {
        return base().valor(QStringLiteral("INTERNOS"), sql, v);
    }
    long ejecutar(const QString& sql, const QVariantList& v = {}) {
        return base().ejecutar(QStringLiteral("INTERNOS"), sql, v);
    }
    // Closes the connections and opens them again, as a new start of the program does.
    void reiniciar() {
        const EntityStore::Perfil p = broker().PerfilActual();
        broker().UsarPerfil(p);
        broker().LoadParameters();
    }
    long long nuevoSubitem(const QString& interno) {
        ejecutar(QStringLiteral("insert into subitems (interno) values (?)"), {interno});
        return valor(QStringLiteral("select max(id) from subitems where interno = ?"), {interno}).toLongLong();
    }
    int vinculos(const QString& interno) {
        return valor(QStringLiteral("select count(*) from idrel where ") +
                         TablasDelArmado::InternoIgual(GetParam(), QStringLiteral("idrel")),
                     {interno})
            .toInt();
    }
    // The definitions of the link table's interno indexes, joined.
    QString indices() {
        return valor(GetParam() == EntityStore::Motor::PostgreSQL
                         ? QStringLiteral("select string_agg(indexdef, ';' order by indexname) from pg_indexes where "
                                          "indexname in ('ix_idrel_interno_idsub', 'ix_idrel_interno_idroot')")
                         : QStringLiteral("select group_concat(sql, ';') from (select sql from sqlite_master where "
                                          "name in ('ix_idrel_interno_idsub', 'ix_idrel_interno_idroot') order by "
                                          "name)"))
            .toString();
    }
};
QUENDA_EN_AMBOS_MOTORES(ClavesDeTablasTest);

// A row written with only its interno takes 0 and '' in every other sub-item
// column, and the assembly tables keep Null (a group's item number is Null until numbered).
TEST_P(ClavesDeTablasTest, FilaNuevaTomaLosValoresPorDefecto) {
    const long long id = nuevoSubitem(QStringLiteral("A-1"));
    EXPECT_GT(id, 0);
    for (const char* c : {"Cantidad", "Preciounitario", "fob", "valorrelacionestadistica", "insumostemp",
                          "insumosacons", "valorderesp", "kgneto", "kgbruto", "SBTREI", "AjusteIncluir",
                          "AjusteDeducir"}) {
        const QVariant v = valor(QStringLiteral("select %1 from subitems where id = ?").arg(QLatin1String(c)), {id});
        EXPECT_FALSE(v.isNull()) << c;
        EXPECT_EQ(v.toDouble(), 0.0) << c;
    }
    for (const char* c : {"IdCatalogo", "ncm", "Sufijos", "cancelaciones", "descripcion", "Descripcion_Maria",
                          "factura_nro", "idexportacion", "idext", "codigoean", "naladisa"}) {
        const QVariant v = valor(QStringLiteral("select %1 from subitems where id = ?").arg(QLatin1String(c)), {id});
        EXPECT_FALSE(v.isNull()) << c;
        EXPECT_EQ(v.toString(), QString()) << c;
    }
    EXPECT_EQ(valor(QStringLiteral("select tipoitem from subitems where id = ?"), {id}).toString(), "N");

    ejecutar(QStringLiteral("insert into groupsubitems (interno, idsub) values (?, ?)"), {QStringLiteral("A-1"), id});
    EXPECT_TRUE(valor(QStringLiteral("select id from groupsubitems where interno = 'A-1'")).isNull());
    EXPECT_TRUE(valor(QStringLiteral("select kgneto from groupsubitems where interno = 'A-1'")).isNull());
    EXPECT_FALSE(valor(QStringLiteral("select clave from groupsubitems where interno = 'A-1'")).isNull());
    for (const char* t : {"idrel", "itemliq", "itemventaja", "iteminfo"}) {
        ejecutar(QStringLiteral("insert into %1 (interno) values ('A-1')").arg(QLatin1String(t)));
        ejecutar(QStringLiteral("insert into %1 (interno) values ('A-1')").arg(QLatin1String(t)));
        EXPECT_EQ(valor(QStringLiteral("select count(distinct clave) from %1").arg(QLatin1String(t))).toInt(), 2) << t;
    }
    // Item numbers are unique within an interno.
    ejecutar(QStringLiteral("insert into item (interno, id) values ('A-1', 0)"));
    ejecutar(QStringLiteral("insert into item (interno, id) values ('A-2', 0)"));
    EXPECT_THROW(ejecutar(QStringLiteral("insert into item (interno, id) values ('a-1', 0)")), AppError);
}

// Ids rise with every insert and are not handed out again, also after the newest row is deleted.
TEST_P(ClavesDeTablasTest, IdsCrecenYNoSeReusan) {
    const long long a = nuevoSubitem(QStringLiteral("A-1"));
    const long long b = nuevoSubitem(QStringLiteral("A-2"));
    EXPECT_GT(b, a);
    ejecutar(QStringLiteral("delete from subitems where id = ?"), {b});
    const long long c = nuevoSubitem(QStringLiteral("A-1"));
    EXPECT_GT(c, b);
    reiniciar();
    ejecutar(QStringLiteral("delete from subitems where id = ?"), {c});
    EXPECT_GT(nuevoSubitem(QStringLiteral("A-1")), c);
}

// Whole numbers stored in the floating columns keep a fractional quotient.
TEST_P(ClavesDeTablasTest, CocienteDeSumasNoEsDivisionEntera) {
    ejecutar(QStringLiteral("insert into subitems (interno, fob, Cantidad) values ('A-1', 3, 1)"));
    ejecutar(QStringLiteral("insert into subitems (interno, fob, Cantidad) values ('A-1', 2, 1)"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select sum(fob)/sum(cantidad) from subitems")).toDouble(), 2.5);
    ejecutar(QStringLiteral("insert into groupsubitems (interno, fob, cantidad) values ('A-1', 5, 2)"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select sum(fob)/sum(cantidad) from groupsubitems")).toDouble(), 2.5);
}

// The database rounds a sum as the number texts do: half away from zero on
// the decimal value, also for values stored just below the half.
TEST_P(ClavesDeTablasTest, RedondeoDeLaBaseComoElDeLosTextos) {
    struct Caso {
        double valor;
        const char* mascara;
        int decimales;
    };
    const Caso casos[] = {
        {2.675, "00.00", 2},      {-2.675, "00.00", 2},   {1.005, "00.00", 2},     {0.125, "00.00", 2},
        {-0.125, "00.00", 2},     {1.455, "00.00", 2},    {1234.565, "00.00", 2},  {8.345, "00.00", 2},
        {0.004, "00.00", 2},      {-0.005, "00.00", 2},   {1.0005, "00.000", 3},   {-2.0015, "00.000", 3},
        {12.3456, "00.000", 3},   {1.234565, "00.00000", 5}, {-1.234565, "00.00000", 5},
        {0.000015, "00.00000", 5}, {99999.999995, "00.00000", 5}, {10, "00.00", 2}, {5.256, "00.00", 2},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString interno = QStringLiteral("R-%1").arg(++n);
        ejecutar(QStringLiteral("insert into groupsubitems (interno, kgneto) values (?, ?)"), {interno, c.valor});
        const QString expr = ModGif::FormatearNumeroSQL(QStringLiteral("INTERNOS"), QStringLiteral("sum(kgneto)"),
                                                        QLatin1String(c.mascara));
        const double base =
            valor(QStringLiteral("select ") + expr + QStringLiteral(" from groupsubitems where interno = ?"),
                  {interno})
                .toDouble();
        EXPECT_DOUBLE_EQ(base, VbFormat::Redondear(c.valor, c.decimales)) << c.valor << " " << c.mascara;
    }
}

// A database from before the keys: the narrow tables with a few rows are
// rebuilt once at the next start, keeping rows and ids, the counter above
// the highest, and they gain the columns they lack with their defaults; a
// second start changes nothing.
TEST_P(ClavesDeTablasTest, BaseAnteriorSeActualizaUnaVez) {
    const bool pg = GetParam() == EntityStore::Motor::PostgreSQL;
    for (const char* t : {"subitems", "groupsubitems", "idrel", "itemliq"})
        ejecutar(QStringLiteral("drop table %1").arg(QLatin1String(t)));
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("CREATE TABLE subitems (interno TEXT NOT NULL, id INTEGER, fob DOUBLE PRECISION,"
                                 " cancelaciones TEXT, idcatalogo TEXT, idarticulo TEXT, IdPais TEXT, "
                                 "IdPaisProc TEXT);\n"
                                 "CREATE INDEX ix_subitems_interno ON subitems (interno);\n"
                                 "CREATE TABLE groupsubitems (interno TEXT NOT NULL, ID INTEGER, IDSUB INTEGER, "
                                 "IdPais TEXT, IdPaisProc TEXT);\n"
                                 "CREATE TABLE idrel (interno TEXT NOT NULL, idroot INTEGER, idsub INTEGER);\n"
                                 "CREATE TABLE itemliq (interno TEXT NOT NULL);\n"
                                 "INSERT INTO subitems (interno, id, fob, IdPais) VALUES ('V-1', 7, 10.5, 'AR');\n"
                                 "INSERT INTO subitems (interno, id, fob, IdPais) VALUES ('V-1', 42, 20, 'BR');\n"
                                 "INSERT INTO subitems (interno, id, fob, IdPais) VALUES ('V-2', NULL, 1, 'UY');\n"
                                 "INSERT INTO groupsubitems (interno, ID, IDSUB) VALUES ('V-1', 1, 7);\n"
                                 "INSERT INTO groupsubitems (interno, ID, IDSUB) VALUES ('V-1', 1, 42);\n"
                                 "INSERT INTO idrel (interno, idroot, idsub) VALUES ('V-1', 7, 42);\n"
                                 "INSERT INTO itemliq (interno) VALUES ('V-1');"));
    reiniciar();

    EXPECT_EQ(valor(QStringLiteral("select count(*) from subitems")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("select IdPais from subitems where id = 7")).toString(), "AR");
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select fob from subitems where id = 42")).toDouble(), 20);
    const long long sinId = valor(QStringLiteral("select id from subitems where interno = 'V-2'")).toLongLong();
    EXPECT_GT(sinId, 42);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from groupsubitems where clave is not null")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct clave) from groupsubitems")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select idroot from idrel where idsub = 42")).toInt(), 7);
    EXPECT_FALSE(valor(QStringLiteral("select clave from itemliq")).isNull());
    EXPECT_TRUE(valor(QStringLiteral("select iditem from itemliq")).isNull());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select kgneto from subitems where id = 7")).toDouble(), 0);
    EXPECT_EQ(valor(QStringLiteral("select tipoitem from subitems where id = 42")).toString(), "N");
    // The indexes the table had stay.
    const QString indices = pg ? QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_subitems_interno'")
                               : QStringLiteral("select count(*) from sqlite_master where name = 'ix_subitems_interno'");
    EXPECT_EQ(valor(indices).toInt(), 1);

    const long long nuevo = nuevoSubitem(QStringLiteral("V-3"));
    EXPECT_GT(nuevo, sinId);

    const QString forma = pg ? QStringLiteral("select count(*) from information_schema.columns where "
                                              "table_schema = current_schema() and is_identity = 'YES'")
                             : QStringLiteral("select group_concat(sql, ';') from sqlite_master where "
                                              "tbl_name in ('subitems', 'groupsubitems', 'idrel', 'itemliq')");
    const QVariant antes = valor(forma);
    reiniciar();
    EXPECT_EQ(valor(forma), antes);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from subitems")).toInt(), 4);
    EXPECT_GT(nuevoSubitem(QStringLiteral("V-3")), nuevo);
}

// Letters of either case are one interno, accented ones included, while accents still count.
TEST_P(ClavesDeTablasTest, VinculosSinDistinguirMayusculas) {
    ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values ('Año-7', 1, 2), ('Año-7', 1, 3), "
                            "('ano-7', 4, 5)"));
    const struct {
        const char* interno;
        int vinculos;
    } casos[] = {{"Año-7", 2}, {"AÑO-7", 2}, {"año-7", 2}, {"ano-7", 1}, {"ANO-7", 1}, {"Año-8", 0}};
    for (const auto& c : casos)
        EXPECT_EQ(vinculos(QString::fromUtf8(c.interno)), c.vinculos) << c.interno;
}

// A database made by an earlier build (plain interno indexes on the links, full
// pages for the groups, no index of the sub-items' key) gains at its next start,
// on the server, the folded indexes and the groups' room, on the embedded
// engine the sub-items' key index, rows kept; a second start changes nothing.
TEST_P(ClavesDeTablasTest, BaseAnteriorPasaAlAlmacenamientoDelArmado) {
    const bool pg = GetParam() == EntityStore::Motor::PostgreSQL;
    const QString claveDeSubitems =
        pg ? QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_subitems_interno_clave'")
           : QStringLiteral("select count(*) from sqlite_master where name = 'ix_subitems_interno_clave'");
    if (!pg) ejecutar(QStringLiteral("drop index ix_subitems_interno_clave"));
    EXPECT_EQ(valor(claveDeSubitems).toInt(), 0);
    ejecutar(QStringLiteral("drop index ix_idrel_interno_idsub"));
    ejecutar(QStringLiteral("drop index ix_idrel_interno_idroot"));
    ejecutar(QStringLiteral("create index ix_idrel_interno_idsub on idrel (interno, idsub)"));
    ejecutar(QStringLiteral("create index ix_idrel_interno_idroot on idrel (interno, idroot)"));
    ejecutar(QStringLiteral("insert into idrel (interno, idroot, idsub) values ('ÑANDÚ-1', 10, 11), ('ÑANDÚ-1', 10, 12)"));
    if (pg) ejecutar(QStringLiteral("alter table groupsubitems reset (fillfactor)"));
    const QString antes = indices();
    EXPECT_FALSE(antes.contains(QStringLiteral("lower(")));

    reiniciar();
    const QString despues = indices();
    EXPECT_EQ(despues.count(QStringLiteral("lower(")), pg ? 2 : 0) << despues.toStdString();
    if (!pg) {
        EXPECT_EQ(despues, antes);
    }
    EXPECT_EQ(vinculos(QStringLiteral("ñandú-1")), 2);
    EXPECT_EQ(valor(QStringLiteral("select idroot from idrel where idsub = 12")).toInt(), 10);
    EXPECT_EQ(valor(claveDeSubitems).toInt(), pg ? 0 : 1);

    const QString espacio = QStringLiteral("select coalesce(array_to_string(reloptions, ','), '') from pg_class "
                                           "where relname = 'groupsubitems'");
    if (pg) {
        EXPECT_EQ(valor(espacio).toString(), QStringLiteral("fillfactor=30"));
    }

    reiniciar();
    EXPECT_EQ(indices(), despues);
    EXPECT_EQ(valor(claveDeSubitems).toInt(), pg ? 0 : 1);
    if (pg) {
        EXPECT_EQ(valor(espacio).toString(), QStringLiteral("fillfactor=30"));
    }
}
