/*
 * Checks TextoSinCaso, a case-insensitive comparison and LIKE matcher in which accents still
 * count, first on its own and then inside the databases. Comparar and Coincide are tested directly
 * with tables of cases. A fixture parameterised over both engines then checks that a unique key,
 * equality, LIKE, IN and GROUP BY treat "AÑO" and "año" as one value. Two more tests use the raw
 * sqlite3 API. They build files whose indexes were ordered by the engine's ASCII-only NOCASE, then
 * check that OrdenarIndices reorders them, sets user_version to 1, keeps every row and leaves no
 * transaction open.
 */
#include "BaseDePrueba.h"

#include "data/TextoSinCaso.h"
#include "platform/AppError.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {
// Reduces a comparison result to -1, 0 or 1 so it can be checked against the expected sign
// whatever magnitude Comparar returns.
int signo(int v) {
    return (v > 0) - (v < 0);
}
} // namespace

// Letters compare by case folding, accents and everything else still count.
TEST(TextoSinCaso, ComparaSinCasoEnTodaLetra) {
    struct Caso {
        const char* a;
        const char* b;
        int esperado;
    };
    // Only case is folded: "año" sorts after "ano" and "é" after "e", because Ñ and É stay letters
    // distinct from N and E.
    const Caso casos[] = {
        {"AÑO", "año", 0}, {"ÉXITO", "éxito", 0}, {"ÇÜÖ", "çüö", 0}, {"abc", "ABC", 0},
        {"a", "B", -1},    {"año", "ano", 1},     {"é", "e", 1},     {"abc", "abcd", -1},
        {"", "", 0},       {"Ñb", "ñc", -1},      {"_", "a", -1},    {"z", "É", -1},
        // A shared plain prefix, then letters beyond ASCII or the end of one text.
        {"8471.30.12.000a", "8471.30.12.000A", 0}, {"Pa-Ñ", "pA-ñ", 0}, {"mañana", "MAÑANA-1", -1},
        {"abZ", "ABé", -1}, {"abñ", "AB", 1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(signo(TextoSinCaso::Comparar(c.a, c.b)), c.esperado) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, so each case also checks that the ordering is
        // antisymmetric.
        EXPECT_EQ(signo(TextoSinCaso::Comparar(c.b, c.a)), -c.esperado) << c.b << " / " << c.a;
    }
}

TEST(TextoSinCaso, LikeSinCasoConComodinesYEscape) {
    struct Caso {
        const char* patron;
        const char* texto;
        // Zero means the pattern has no escape character.
        char32_t escape;
        bool coincide;
    };
    // With "!" as escape, "!%" and "!_" match a literal "%" and "_", and "!!" matches a single
    // "!". "_" needs exactly one character, so it fails on "".
    const Caso casos[] = {
        {"añ%", "AÑO-1", 0, true},     {"A_O", "año", 0, true},
        {"%o", "AÑO", 0, true},        {"%", "", 0, true},
        {"a%b%c", "AxxBxxC", 0, true}, {"a%b%c", "AxxBxx", 0, false},
        {"É%", "éxito", 0, true},      {"E%", "éxito", 0, false},
        {"10!%%", "10%x", U'!', true}, {"10!%%", "105", U'!', false},
        {"a!_", "a_", U'!', true},     {"a!_", "ab", U'!', false},
        {"!!%", "!x", U'!', true},     {"_", "", 0, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoSinCaso::Coincide(c.patron, c.texto, c.escape), c.coincide)
            << c.patron << " ~ " << c.texto;
}

class TextoSinCasoBaseTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(TextoSinCasoBaseTest);

// "AÑO" and "año" are one interno on both engines: found by equality and by
// the list's prefix search, refused as a second row, grouped as one.
TEST_P(TextoSinCasoBaseTest, AnoEsAnoEnAmbosMotores) {
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("insert into caratula (interno) values (?)");
    // The second insert is accepted because "Éxito-1" differs from "año". The third is refused
    // because the unique key holds "AÑO" equal to "año".
    cn->Ejecutar({QStringLiteral("año")});
    cn->Ejecutar({QStringLiteral("Éxito-1")});
    EXPECT_THROW(cn->Ejecutar({QStringLiteral("AÑO")}), AppError);

    struct Caso {
        const char* sql;
        const char* valor;
        int filas;
    };
    const Caso casos[] = {
        {"select count(*) from caratula where interno = ?", "AÑO", 1},
        {"select count(*) from caratula where interno like ? escape '!'", "AÑ%", 1},
        {"select count(*) from caratula where interno like ? escape '!'", "éXITO%", 1},
        {"select count(*) from caratula where interno like ? escape '!'", "EXITO%", 0},
        {"select count(*) from caratula where interno in (?)", "ÉXITO-1", 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            base()
                .valor(QStringLiteral("INTERNOS"), QString::fromUtf8(c.sql), {QString::fromUtf8(c.valor)})
                .toInt(),
            c.filas)
            << c.sql << " " << c.valor;

    // Both spellings go into facturas; grouping by interno must merge them into one group.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into facturas (interno) values (?), (?)"),
                    {QStringLiteral("AÑO"), QStringLiteral("año")});
    EXPECT_EQ(
        base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select count(*) from (select interno from facturas group by interno) g"))
            .toInt(),
        1);
}

// A file written before this comparison (its indexes in ASCII-only order,
// even "AÑO" and "año" as two internos) is put in order when first opened:
// every row is found, the file checks sound, and no row is lost.
TEST(TextoSinCasoArchivo, IndicesAnterioresSeReordenan) {
    // Only the SQLite engine, because the rows below are written straight into the file with the
    // sqlite3 API.
    BaseDePrueba base(EntityStore::Motor::SQLite);
    ASSERT_TRUE(base.disponible());
    const QString archivo = base.broker().ArchivoEntidad(QStringLiteral("INTERNOS"));
    // Opens INTERNOS through the broker, then closes every connection so the raw handle below has
    // the file to itself.
    base.valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from caratula"));
    base.broker().CloseAllDataConnection();

    // The engine's own ASCII-only NOCASE, as an earlier build wrote the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    // Nine rows. The engine's NOCASE folds only ASCII, so "AÑO" and "año" both pass the unique
    // key.
    const char* filas[] = {"Ñc", "ñb", "Ña", "AÑO", "año", "Éa", "éz", "b", "Z"};
    for (const char* f : filas) {
        const QByteArray sql = QByteArray("insert into caratula (interno) values ('") + f + "')";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << f;
    }
    sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // A new start of the program opens it.
    base.broker().UsarPerfil(base.broker().PerfilActual());
    EXPECT_EQ(base.valor(QStringLiteral("INTERNOS"), QStringLiteral("pragma integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(base.valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from caratula")).toInt(),
              9);
    // Each row is found by a spelling in the other case, so the indexes now follow the
    // case-folding order.
    for (const char* f : {"ñc", "ÑB", "ña", "éA", "ÉZ"})
        EXPECT_EQ(base.valor(QStringLiteral("INTERNOS"),
                             QStringLiteral("select count(*) from caratula where interno = ?"),
                             {QString::fromUtf8(f)})
                      .toInt(),
                  1)
            << f;
    // "Año" matches both "AÑO" and "año": the two old rows are kept rather than merged, so the
    // count stays 9.
    EXPECT_EQ(base.valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select count(*) from caratula where interno = ?"),
                         {QStringLiteral("Año")})
                  .toInt(),
              2);
    EXPECT_EQ(base.valor(QStringLiteral("INTERNOS"), QStringLiteral("pragma user_version")).toInt(), 1);
}

// Outside any transaction the reordering takes the write lock itself and leaves none open.
TEST(TextoSinCasoArchivo, ReordenaSinTransaccionDelLlamador) {
    QTemporaryDir dir;
    const QByteArray archivo = (dir.path() + QStringLiteral("/t.db")).toUtf8();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.constData(), &db), SQLITE_OK);
    // A unique index under the engine's NOCASE, so "AÑO" and "año" are both stored.
    ASSERT_EQ(sqlite3_exec(db,
                           "create table t (x TEXT COLLATE NOCASE); create unique index ux_t on t (x);"
                           "insert into t values ('Ñc'), ('ñb'), ('AÑO'), ('año'), ('b')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    ASSERT_EQ(sqlite3_open(archivo.constData(), &db), SQLITE_OK);
    // The comparison is registered on the new handle before OrdenarIndices runs on it.
    TextoSinCaso::Registrar(db);
    TextoSinCaso::OrdenarIndices(db);
    // Autocommit still on means the reordering committed and released its own write lock.
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
    auto valor = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString v;
        // Gives the first column of the first row, or an empty text if the statement fails or
        // returns no row.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(valor("pragma integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(valor("pragma user_version"), QStringLiteral("1"));
    // "AñO" matches both stored spellings.
    EXPECT_EQ(valor("select count(*) from t where x = 'AñO'"), QStringLiteral("2"));
    EXPECT_EQ(valor("select count(*) from t where x = 'ÑB'"), QStringLiteral("1"));
    sqlite3_close(db);
}
