/*
 * Tests for the Posicion helpers. Some cases work on strings alone: splitting and joining
 * positions, the four suffix keys and the LIKE patterns built from typed text. The rest run
 * queries against a small NCM fixture: exact lookup, blank markers, prefix and description
 * searches, suffix rows and goods-line filters. The last test checks the demo data.
 * PosicionBaseTest loads kFixture in SetUp and keeps the NCM connection in cn, and every TEST_P
 * query goes through that connection.
 */
#include "nomenclator/Posicion.h"

#include "BaseDePrueba.h"
#include "app/Global.h"
#include "app/ModGif.h"
#include "platform/AppError.h"
#include "platform/Texto.h"

#include <gtest/gtest.h>

using EntityStore::Recordset;

// A position is split by character places, whatever its length: the goods
// lines hand 14 characters and the searches 10.
TEST(PosicionTest, DividirYUnirPorLugares) {
    // Each case gives the expected pieces of one position; an empty piece means that part was
    // absent from the input.
    struct Caso {
        const char* posicion;
        const char* ncm;
        const char* apertura;
        const char* letra;
    } casos[] = {{"8471.30.12.000A", "8471.30.12", "000", "A"},
                 {"8471.30.12.000", "8471.30.12", "000", ""},
                 {"8471.30.12", "8471.30.12", "", ""},
                 {"", "", "", ""}};
    for (const auto& c : casos) {
        const auto p = Posicion::Dividir(QString::fromLatin1(c.posicion));
        EXPECT_EQ(p.ncm, QLatin1String(c.ncm)) << c.posicion;
        EXPECT_EQ(p.apertura, QLatin1String(c.apertura)) << c.posicion;
        EXPECT_EQ(p.letra, QLatin1String(c.letra)) << c.posicion;
        // Unir returns one character more than the input only when apertura is empty: "8471.30.12"
        // (10) gives 11 and "" gives 1, while "8471.30.12.000" keeps its 14 with or without a
        // letter.
        EXPECT_EQ(Posicion::Unir(p.ncm, p.apertura, p.letra).size(), QString::fromLatin1(c.posicion).size() + (p.apertura.isEmpty() ? 1 : 0))
            << c.posicion;
    }
    // The apertura is joined after a point, and the letter is appended with no separator.
    EXPECT_EQ(Posicion::Unir("8703.23.10", "100", "H"), QStringLiteral("8703.23.10.100H"));
}

// The four suffix keys keep their exact blanks and points, chapter first.
TEST(PosicionTest, ClavesDeSufijoConSusBlancos) {
    // The first three keys are padded with blanks to the full 14-character shape; the last is the
    // ncm plus the apertura.
    const QStringList esperadas = {QStringLiteral("84  .  .  .   "), QStringLiteral("8471.  .  .   "),
                                   QStringLiteral("8471.30.  .   "), QStringLiteral("8471.30.12.000")};
    EXPECT_EQ(Posicion::ClavesSufijo(QStringLiteral("8471.30.12.000A")), esperadas);
    // The check letter is dropped, so both inputs produce the same keys.
    EXPECT_EQ(Posicion::ClavesSufijo(QStringLiteral("8471.30.12.000")), esperadas);
    for (const QString& k : esperadas)
        EXPECT_EQ(k.size(), 14);
}

TEST(PosicionTest, PatronesLikeDeTextoTipeado) {
    EXPECT_EQ(Texto::PatronLike("8471", Texto::Like::Comienzo), QStringLiteral("8471%"));
    // Each point becomes "%" and a "%" is appended, so "84.30" matches any text starting with 84
    // that has 30 somewhere later.
    EXPECT_EQ(Texto::PatronLike("84.30", Texto::Like::ComienzoPuntoComodin), QStringLiteral("84%30%"));
    // Contiene only wraps the text in "%"; the quote and the underscore pass through unescaped.
    EXPECT_EQ(Texto::PatronLike("O'H_", Texto::Like::Contiene), QStringLiteral("%O'H_%"));
    // ComienzoLiteral puts "!" before "_", "%" and "!" itself and leaves the point alone:
    // "8_7%!.1" becomes "8!_7!%!!.1%".
    EXPECT_EQ(Texto::PatronLike("8_7%!.1", Texto::Like::ComienzoLiteral), QStringLiteral("8!_7!%!!.1%"));
}

namespace {

// Two rows that differ only in the check letter, markers blank as Null and
// as '', one "*" with blanks around it.
const char* kFixture = R"(
insert into ncm ("001", "002", "003", "010", "004", "059", "044") values ('8471.30.12', '000', 'A', 'MAQUINA PORTATIL', 'DE PESO INFERIOR', '', NULL);
insert into ncm ("001", "002", "003", "010", "004", "059", "044") values ('8471.30.12', '000', 'B', 'MAQUINA B', 'OTRA', ' * ', '');
insert into ncm ("001", "002", "003", "010", "004", "059", "044") values ('8471.30.19', '000', 'W', 'LAS DEMAS', 'O''HIGGINS 50%', NULL, '*');
insert into ncm ("001", "002", "003", "010", "004", "059", "044") values ('8481.80.99', '900', 'K', 'GRIFERIA', 'VALVULAS', '', '');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'ZB', 'CAPACIDAD');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA02', 'MAYOR');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AB', 'MODELO');
insert into sufidos (sim, sufijo, detalle) values ('8471.  .  .   ', 'AI', 'IDENTIFICACION');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AA', 'MARCA');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA01', 'HASTA 14');
insert into sufidos (sim, sufijo, detalle) values ('85  .  .  .   ', 'AA', 'OTRO CAPITULO');
insert into sufidos (sim, sufijo, detalle) values ('8471.  .  .   ', 'ZH', 'DE LA PARTIDA');
)";

// Rewinds with MoveFirst and reads every row, so the result does not depend on where the
// recordset's cursor was; each value goes through EsNull, so a null field gives a string too.
QStringList columna(Recordset& rs, const QString& nombre) {
    QStringList r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        r << Global::gFormat->EsNull(rs.Fields(nombre));
    return r;
}

} // namespace

class PosicionBaseTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // The base may be skipped or failed; loading the fixture then would act on a missing base.
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
        cn = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
    }
    QStringList posiciones(const QString& patron) {
        Recordset rs;
        // The position expression is aliased ncm, so each value is a whole position such as
        // "8471.30.12.000A" rather than the "001" column alone.
        Posicion::LeerPorComienzo(*cn, Posicion::ExpresionPosicion() + QStringLiteral(" as ncm"), patron, rs);
        return columna(rs, QStringLiteral("ncm"));
    }
    EntityStore::ConnectionPtr cn;
};
QUENDA_EN_AMBOS_MOTORES(PosicionBaseTest);

// Without the letter the first row in key order answers (a wrong letter is
// still found); with the letter only the matching row does.
TEST_P(PosicionBaseTest, BusquedaExactaConYSinLetra) {
    // conLetra says whether the letter must match; letra is the "003" value expected in the row
    // found.
    struct Caso {
        const char* posicion;
        bool conLetra;
        bool encontrada;
        const char* letra;
    } casos[] = {
        {"8471.30.12.000B", false, true, "A"}, {"8471.30.12.000B", true, true, "B"},
        {"8471.30.12.000Z", false, true, "A"}, {"8471.30.12.000Z", true, false, ""},
        {"8471.30.12.000", false, true, "A"}, {"8471.30.12.001A", false, false, ""},
    };
    for (const auto& c : casos) {
        Recordset rs;
        // "8471.30.12.000Z" without the letter still finds row A, the first in key order; with the
        // letter nothing matches.
        EXPECT_EQ(Posicion::LeerExacta(*cn, QStringLiteral("\"003\" as letra"), QLatin1String(c.posicion),
                                       c.conLetra, rs),
                  c.encontrada)
            << c.posicion << " " << c.conLetra;
        if (c.encontrada) {
            EXPECT_EQ(Global::gFormat->EsNull(rs.Fields(0)), QLatin1String(c.letra)) << c.posicion;
        }
    }
}

// Null, '' and blanks-only markers all mean that the marker does not apply.
TEST_P(PosicionBaseTest, MarcadoresNulosYVaciosSonBlancos) {
    Recordset rs;
    // "8471%" takes the three 8471 rows and leaves out the 8481 one.
    ASSERT_TRUE(Posicion::LeerPorComienzo(*cn, QStringLiteral("\"059\", \"044\""), QStringLiteral("8471%"), rs));
    // Row A has '' and NULL, row B has ' * ' and '', and row W has NULL and '*'.
    const QStringList esperados = {"blanco blanco", "* blanco", "blanco *"};
    QStringList vistos;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto marca = [&](const char* c) {
            const QVariant v = rs.Fields(QLatin1String(c));
            // Values that EsVacio rejects count as blank; the rest are trimmed, so " * " reads as
            // "*".
            return ModGif::EsVacio(v) ? QStringLiteral("blanco") : Global::gFormat->EsNull(v).trimmed();
        };
        vistos << marca("059") + QLatin1Char(' ') + marca("044");
    }
    EXPECT_EQ(vistos, esperados);
}

// Prefix searches bind the typed text: a quote finds nothing and raises
// nothing, "%" is the engine's wildcard, "." widens the browser's pattern.
TEST_P(PosicionBaseTest, ComienzoTipeadoSeLigaTalCual) {
    using Texto::Like;
    // The pattern becomes "8471.30%" and keeps the points as literal characters.
    EXPECT_EQ(posiciones(Texto::PatronLike("8471.30", Like::Comienzo)),
              (QStringList{"8471.30.12.000A", "8471.30.12.000B", "8471.30.19.000W"}));
    // The quote is bound as data, so the query runs without error and matches nothing.
    EXPECT_TRUE(posiciones(Texto::PatronLike("84'71", Like::Comienzo)).isEmpty());
    // The leading "%" works as the engine's wildcard, so the pattern matches inside the position.
    EXPECT_EQ(posiciones(Texto::PatronLike("%30.19", Like::Comienzo)), QStringList{"8471.30.19.000W"});
    // No position starts with "84.80" literally.
    EXPECT_TRUE(posiciones(Texto::PatronLike("84.80", Like::Comienzo)).isEmpty());
    // "84%80%" matches only 8481.80.99, since no 8471 row contains 80.
    EXPECT_EQ(posiciones(Texto::PatronLike("84.80", Like::ComienzoPuntoComodin)), QStringList{"8481.80.99.900K"});
    // "." turns into a pattern made only of "%", which matches all four fixture rows.
    EXPECT_EQ(posiciones(Texto::PatronLike(".", Like::ComienzoPuntoComodin)).size(), 4);
}

// The description search looks in both columns, without regard to case; a
// quote in the text is an ordinary character.
TEST_P(PosicionBaseTest, DescripcionEnAmbasColumnas) {
    auto buscar = [&](const char* texto) {
        Recordset rs;
        Posicion::LeerPorDescripcion(*cn, Posicion::ExpresionPosicion() + QStringLiteral(" as ncm"),
                                     Texto::PatronLike(QString::fromUtf8(texto), Texto::Like::Contiene), rs);
        return columna(rs, QStringLiteral("ncm"));
    };
    // The lower-case text matches "MAQUINA PORTATIL" in column "010".
    EXPECT_EQ(buscar("portatil"), QStringList{"8471.30.12.000A"});
    // The match is found in column "004", the second description column.
    EXPECT_EQ(buscar("VALVULAS"), QStringList{"8481.80.99.900K"});
    // The fixture stores O''HIGGINS, so the typed quote compares as a plain character.
    EXPECT_EQ(buscar("o'higgins"), QStringList{"8471.30.19.000W"});
    EXPECT_EQ(buscar("MAQUINA"), (QStringList{"8471.30.12.000A", "8471.30.12.000B"}));
}

// The suffix rows of the four keys only, chapter first and the position's
// own rows last, each level by sufijo.
TEST_P(PosicionBaseTest, SufijosDeLasCuatroClavesEnOrden) {
    Recordset rs;
    // The letter is ignored and the chapter 85 row is left out. The expected order is AA and AB
    // from the chapter, AI and ZH from the heading, PA01 and PA02 from the subheading, then ZB
    // from the position itself.
    ASSERT_TRUE(Posicion::LeerSufijos(*cn, QStringLiteral("sim, sufijo"), QStringLiteral("8471.30.12.000A"), rs));
    EXPECT_EQ(columna(rs, QStringLiteral("sufijo")), (QStringList{"AA", "AB", "AI", "ZH", "PA01", "PA02", "ZB"}));
    Recordset otra;
    // Position 8471.30.19 shares the upper three keys with 8471.30.12 but has no own rows, so ZB
    // is missing.
    ASSERT_TRUE(Posicion::LeerSufijos(*cn, QStringLiteral("sufijo"), QStringLiteral("8471.30.19.000W"), otra));
    EXPECT_EQ(columna(otra, QStringLiteral("sufijo")), (QStringList{"AA", "AB", "AI", "ZH", "PA01", "PA02"}));
}

// The goods-line filters run on the INTERNOS connection and read ncm in the
// same statement.
TEST_P(PosicionBaseTest, FiltrosDeLineasLeenElNomencladorDesdeInternos) {
    // Item 4 has no row in ncm at all; item 5 matches 8481.80.99.900 except for its letter.
    base().cargar(QStringLiteral("INTERNOS"), QStringLiteral(R"(
insert into item (interno, id, ncm) values ('F1', 1, '8471.30.12.000A');
insert into item (interno, id, ncm) values ('F1', 2, '8471.30.12.000B');
insert into item (interno, id, ncm) values ('F1', 3, '8471.30.19.000W');
insert into item (interno, id, ncm) values ('F1', 4, '9999.99.99.999X');
insert into item (interno, id, ncm) values ('F1', 5, '8481.80.99.900Z');
)"));
    auto internos = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    auto ids = [&](const QString& condicion) {
        // The single "?" placeholder is bound to "F1" by crearrs.
        internos->Sql = QStringLiteral("select a.id from item a where a.interno = ? and ") + condicion +
                        QStringLiteral(" order by a.id");
        Recordset rs;
        internos->crearrs(rs, {QStringLiteral("F1")});
        return columna(rs, QStringLiteral("id"));
    };
    // Only item 1 passes: items 2 and 3 carry "*" in one marker column, and items 4 and 5 have no
    // matching row.
    EXPECT_EQ(ids(Posicion::CondicionSinLapi(QStringLiteral("a.ncm"))), QStringList{"1"});
    EXPECT_EQ(ids(Posicion::CondicionConLapi(QStringLiteral("a.ncm"))), (QStringList{"2", "3", "4", "5"}));
    // Item 5 is reported although only its letter differs, so this filter compares the full
    // position, letter included.
    EXPECT_EQ(ids(Posicion::CondicionFueraDelNomenclador(QStringLiteral("a.ncm"))), (QStringList{"4", "5"}));
}

// The demo nomenclature is consistent with itself and with the code tables.
class NomencladorDemoTest : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
    // Reads one scalar through base().valor and turns it into a number with EsNumero.
    long contar(const QString& sql) {
        return static_cast<long>(Global::gFormat->EsNumero(base().valor(QStringLiteral("NCM"), sql)));
    }
};
QUENDA_EN_AMBOS_MOTORES(NomencladorDemoTest);

TEST_P(NomencladorDemoTest, DatosDemoCoherentes) {
    EXPECT_GE(contar(QStringLiteral("select count(*) from ncm")), 60);
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
    cn->Sql = QStringLiteral("select \"001\", \"002\", \"003\", \"012\", \"020\" from ncm");
    Recordset rs;
    ASSERT_TRUE(cn->crearrs(rs));
    // The patterns are four, two and two digits separated by points, three digits for the
    // apertura, and one upper-case letter.
    const QRegularExpression ncm(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")), apertura(QStringLiteral("^\\d{3}$")),
        letra(QStringLiteral("^[A-Z]$"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString p = Global::gFormat->EsNull(rs.Fields(0));
        EXPECT_TRUE(ncm.match(p).hasMatch()) << p.toStdString();
        EXPECT_TRUE(apertura.match(Global::gFormat->EsNull(rs.Fields(1))).hasMatch()) << p.toStdString();
        EXPECT_TRUE(letra.match(Global::gFormat->EsNull(rs.Fields(2))).hasMatch()) << p.toStdString();
    }
    // The positions other developers' demo rows rely on.
    for (const char* p : {"8471.30.12.000A", "8471.30.19.000W", "8703.23.10.100H", "6109.10.00.000C", "8481.80.99.900K"}) {
        Recordset uno;
        // The letter must match here, so each listed position must exist exactly.
        EXPECT_TRUE(Posicion::LeerExacta(*cn, QStringLiteral("\"010\""), QLatin1String(p), true, uno)) << p;
    }
    // Every suffix key keeps the 14-character shape shown by ClavesSufijo.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from sufidos where length(sim) <> 14")), 0);
    // The length of a sufijo must be 2 or 4, as in codes like AA and PA01.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from sufidos where length(sufijo) not in (2, 4)")), 0);
    EXPECT_GT(contar(QStringLiteral("select count(*) from sufidos where sufijo in ('AA', 'AB', 'AI')")), 0);
    // Every unit is a known code (unidades lives in SYSTABLAS, reachable from the NCM connection).
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ncm where \"012\" not in (select id from unidades)")), 0);
    // The second unit column may be '', but any other value must be a known code.
    EXPECT_EQ(contar(QStringLiteral(
                  "select count(*) from ncm where \"020\" <> '' and \"020\" not in (select id from unidades)")),
              0);
    // Every position named in LNAPIPosicionesAfectadas must match some ncm "001" value.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from LNAPIPosicionesAfectadas l where not exists "
                                    "(select 1 from ncm n where n.\"001\" = l.posicion)")),
              0);
    EXPECT_GT(contar(QStringLiteral("select count(*) from LNAPIAclaraciones")), 0);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ncm where \"053\" = 0")), 0);
}
