/*
 * Tests the ModGif helpers: the per-interno re-assembly mark in the carátula table, fixed
 * sub-regime code rules, e-mail checks, empty values and column padding, locale-independent
 * numbers for SQL text, the program folder and document launching, recordset row checks and
 * rounded SQL sums. The database tests take the engine as their parameter and seed the INTERNOS
 * entity before calling ModGif. Messages are caught by a ScriptedHost created inside each test, so
 * message counts refer only to that test's calls. The default locale and the program folder are
 * changed for a test and put back before it ends.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "app/ModGif.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QLocale>

class ModGifMarcaTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(ModGifMarcaTest);

// The re-assembly mark of the open interno is set, read and cleared; other internos keep theirs.
TEST_P(ModGifMarcaTest, MarcaDeRearmado) {
    // B2 is a control row: it shows that setting the mark touches only the current interno's row.
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("insert into caratula (interno, factura8) values ('A1', 'N');\n"
                                 "insert into caratula (interno, factura8) values ('B2', 'N');"));
    UiHost::ScriptedHost host;
    Global::FijarInternoActual(QStringLiteral("a1"));
    ModGif::ProcItemEstablecer(true);
    EXPECT_TRUE(ModGif::ProcItemEstablecido());
    EXPECT_EQ(base()
                  .valor(QStringLiteral("INTERNOS"),
                         QStringLiteral("select factura8 from caratula where interno = 'B2'"))
                  .toString(),
              QStringLiteral("N"));
    ModGif::ProcItemEstablecer(false);
    EXPECT_FALSE(ModGif::ProcItemEstablecido());
    // Setting and clearing the mark on an existing row reports nothing.
    EXPECT_TRUE(host.mensajes.empty());

    // No carátula row: the read fails, is reported once and counts as not marked.
    Global::FijarInternoActual(QStringLiteral("NO-HAY"));
    EXPECT_FALSE(ModGif::ProcItemEstablecido());
    ASSERT_EQ(host.mensajes.size(), 1u);
    // The message names the ProcItemEstablecer section even though the failing call is
    // ProcItemEstablecido.
    EXPECT_TRUE(
        host.mensajes[0].texto.endsWith(QStringLiteral(" - seccion [Quenda.ModGif.ProcItemEstablecer]")));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
}

// Which sub-regimes have cancellations and which are temporary: exact, case-sensitive codes.
TEST(ModGifReglasTest, SubregimenesFijos) {
    // Codes are matched exactly: lower case and leading or trailing blanks fail both rules, and
    // the empty code is neither.
    struct Caso {
        const char* codigo;
        bool grupo1, temporal;
    } casos[] = {{"EC02", true, false},   {"ET01", true, true},   {"IT06", false, true},
                 {"IC31", true, false},   {"ic31", false, false}, {" IC31", false, false},
                 {"IC31 ", false, false}, {"ZFTR", true, false},  {"IT17", false, true},
                 {"", false, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(ModGif::SubregimenGrupo1(QLatin1String(c.codigo)), c.grupo1) << c.codigo;
        EXPECT_EQ(ModGif::SubregimenTemporal(QLatin1String(c.codigo)), c.temporal) << c.codigo;
    }
}

// The quote checks the address before sending it.
TEST(ModGifReglasTest, ValidarEmail) {
    // Taken together, these cases accept a final label of two to four letters, exactly one '@', no
    // leading, trailing or doubled dots in either part, and only ASCII letters.
    struct Caso {
        const char* direccion;
        bool valida;
    } casos[] = {
        {"juan.perez@empresa.com.ar", true},
        {"JUAN_P-1@EMPRESA.COM", true},
        {"a@b.info", true},
        {"a@b.cc", true},
        {"a@empresa", false},
        {"a@b.c", false},
        {"a@b.comer", false},
        {"sinarroba.com", false},
        {"a@@b.com", false},
        {"a@b@c.com", false},
        {"a..b@c.com", false},
        {"a@c..com", false},
        {".a@b.com", false},
        {"a.@b.com", false},
        {"a@.b.com", false},
        {"a@b.com.", false},
        {"a b@c.com", false},
        {"josé@c.com", false},
        {"ñandu@c.com", false},
        {"@b.com", false},
        {"a@", false},
        {"", false},
    };
    // fromUtf8 keeps the accented cases as real non-ASCII characters rather than mangled Latin-1
    // bytes.
    for (const auto& c : casos)
        EXPECT_EQ(ModGif::ValidarEmail(QString::fromUtf8(c.direccion)), c.valida) << c.direccion;
}

// Small value tests: empty values and right-aligned columns of the liquidation printout.
TEST(ModGifReglasTest, EsVacioYAjustarAncho) {
    // A null variant, a null-typed string, an empty string and a blank-only string count as empty;
    // "0" and the number 0 do not.
    EXPECT_TRUE(ModGif::EsVacio(QVariant()));
    EXPECT_TRUE(ModGif::EsVacio(QVariant(QMetaType::fromType<QString>())));
    EXPECT_TRUE(ModGif::EsVacio(QStringLiteral("")));
    EXPECT_TRUE(ModGif::EsVacio(QStringLiteral("   ")));
    EXPECT_FALSE(ModGif::EsVacio(QStringLiteral("0")));
    EXPECT_FALSE(ModGif::EsVacio(0));

    // The text is right-aligned by padding on the left to the width, e.g. "12,50" at width 8 gets
    // three spaces.
    EXPECT_EQ(ModGif::AjustarAncho(QStringLiteral("12,50"), 8), QStringLiteral("   12,50"));
    // A width below the text's length cuts it, keeping the leftmost characters.
    EXPECT_EQ(ModGif::AjustarAncho(QStringLiteral("12,50"), 3), QStringLiteral("12,"));
    EXPECT_EQ(ModGif::AjustarAncho(QStringLiteral("12,50"), 5), QStringLiteral("12,50"));
    // A width that is not a number, or is negative, yields an empty string instead of text.
    EXPECT_EQ(ModGif::AjustarAncho(QStringLiteral("12,50"), QStringLiteral("ancho")), QString());
    EXPECT_EQ(ModGif::AjustarAncho(QStringLiteral("12,50"), -1), QString());
}

// Numbers inside SQL text come out with the entity's separator whatever the user's locale.
TEST(ModGifReglasTest, CambiarSeparadorYValorNumerico) {
    const QLocale antes;
    // Each case runs under both the C and the Argentine locale, so the result must not depend on
    // the user's decimal point.
    for (const QLocale& l : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Argentina)}) {
        QLocale::setDefault(l);
        // The locale's own decimal point is used to build a locale-formatted text for the last
        // case.
        const QString coma = l.decimalPoint();
        struct Caso {
            QVariant valor;
            const char* separador;
            const char* esperado;
        } casos[] = {
            {1234.5, ".", "1234.5"},
            {1234.5, ",", "1234,5"},
            {1234.5, "", "1234.5"},
            {1234.5, " ", "1234.5"},
            {-0.25, ".", "-0.25"},
            {0.1 + 0.2, ".", "0.3"}, // 15 significant digits
            {1.0 / 3, ".", "0.333333333333333"},
            {1e20, ".", "1E+20"},
            {42, ",", "42"},
            {QVariant(), ".", "0"},
            {QStringLiteral("abc"), ".", "0"},
            {QStringLiteral("12") + coma + QStringLiteral("5"), ".", "12.5"},
        };
        // An empty or blank separator falls back to "."; doubles print with 15 significant digits
        // (0.1 + 0.2 gives "0.3"); non-numeric and null values give "0".
        for (const auto& c : casos)
            EXPECT_EQ(ModGif::CambiarSeparador(c.valor, QLatin1String(c.separador)),
                      QLatin1String(c.esperado))
                << c.valor.toString().toStdString() << " '" << c.separador << "' " << l.name().toStdString();
    }
    // A text keeps its own marks: both are replaced.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // Both the "." and the "," already in the text become the separator; the text is not read as a
    // grouped number.
    EXPECT_EQ(ModGif::CambiarSeparador(QStringLiteral("1.234,5"), QStringLiteral(".")),
              QStringLiteral("1.234.5"));

    // ValorNumerico converts the variant in place: "12,5" under the Argentine locale becomes the
    // double 12.5.
    QVariant v = QStringLiteral("12,5");
    EXPECT_DOUBLE_EQ(ModGif::ValorNumerico(v), 12.5);
    EXPECT_EQ(v.typeId(), QMetaType::Double);
    // A text that is not a number returns 0 and leaves the variant typed as Short.
    v = QStringLiteral("doce");
    EXPECT_EQ(ModGif::ValorNumerico(v), 0);
    EXPECT_EQ(v.typeId(), QMetaType::Short);
    v = QVariant();
    EXPECT_EQ(ModGif::ValorNumerico(v), 0);
    QLocale::setDefault(antes);
}

// The program folder and opening a document with its associated program.
TEST(ModGifReglasTest, RutaYAbrirArchivo) {
    // RutaAplicacion appends the trailing slash to the configured folder.
    Sistema::FijarCarpetaPrograma(QStringLiteral("/opt/quenda"));
    EXPECT_EQ(ModGif::RutaAplicacion(), QStringLiteral("/opt/quenda/"));
    // Resets the folder so that later tests see the default.
    Sistema::FijarCarpetaPrograma(std::nullopt);
    // The registered launcher records the documents it is asked to open instead of opening them,
    // and returns resultado.
    Shell::LanzadorRegistrado lanzador;
    lanzador.resultado = false; // no associated program: nothing is reported
    UiHost::ScriptedHost host;
    ModGif::AbrirArchivo(QStringLiteral("/tmp/presupuesto.html"));
    EXPECT_EQ(lanzador.documentos, QStringList{QStringLiteral("/tmp/presupuesto.html")});
    EXPECT_TRUE(host.mensajes.empty());
}

class ModGifBaseTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(ModGifBaseTest);

// A query's rows: an empty result holds no row, a result with rows holds one wherever it stands,
// and a recordset never opened is reported.
TEST_P(ModGifBaseTest, IsRecord) {
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("insert into caratula (interno, factura8) values ('A1', 'N');"));
    UiHost::ScriptedHost host;
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Recordset rs;
    cn->Sql = QStringLiteral("select interno from caratula where interno = ?");
    // crearrs binds the list to the '?' in cn->Sql; 'ZZ' matches no row.
    cn->crearrs(rs, {QStringLiteral("ZZ")});
    EXPECT_FALSE(ModGif::IsRecord(rs));
    cn->crearrs(rs, {QStringLiteral("A1")});
    EXPECT_TRUE(ModGif::IsRecord(rs));
    // After moving past the only row, IsRecord still answers true, so it does not test the current
    // position.
    rs.MoveNext();
    EXPECT_TRUE(ModGif::IsRecord(rs));
    EXPECT_TRUE(host.mensajes.empty());

    // A default-constructed recordset was never opened; IsRecord returns false and reports code
    // 3704 once, with icon 0.
    EntityStore::Recordset cerrado;
    EXPECT_FALSE(ModGif::IsRecord(cerrado));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("3704 [clsBase.IsRecord] ")));
    EXPECT_EQ(host.mensajes[0].icono(), 0);
}

// A sum rounded to the mask's decimals runs on the entity's engine.
TEST_P(ModGifBaseTest, FormatearNumeroSQL) {
    // The mask "00.00" has two decimals, so the expression rounds to 2 places.
    const QString expr = ModGif::FormatearNumeroSQL(
        QStringLiteral("INTERNOS"), QStringLiteral("sum(fobdivisas)"), QStringLiteral("00.00"));
    // The expected text comes from the broker's own format for 2 decimals, with its number
    // replaced by the expression, so engine syntax is not hard-coded here.
    EXPECT_EQ(expr, broker()
                        .getNumberFormatbyEntity(QStringLiteral("INTERNOS"), QStringLiteral("999,999"), 2)
                        .replace(QStringLiteral("999.999"), QStringLiteral("sum(fobdivisas)")));
    // 1.114 + 2.002 = 3.116, which rounds to 3.12 at two decimals.
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("insert into caratula (interno, fobdivisas) values ('A1', 1.114);\n"
                                 "insert into caratula (interno, fobdivisas) values ('A2', 2.002);"));
    // The where clause with a bound 'ZZ' keeps both rows and shows the expression works inside a
    // parameterized query.
    EXPECT_DOUBLE_EQ(
        base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select ") + expr + QStringLiteral(" from caratula where interno <> ?"),
                   {QStringLiteral("ZZ")})
            .toDouble(),
        3.12);
    // Even with the mask "00", which has no decimal part, the expression still contains "2)", as
    // this assertion requires.
    EXPECT_TRUE(
        ModGif::FormatearNumeroSQL(QStringLiteral("INTERNOS"), QStringLiteral("x"), QStringLiteral("00"))
            .contains(QStringLiteral("2)")));
}
