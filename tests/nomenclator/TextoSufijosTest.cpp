#include "app/Global.h"
#include "components/UiKit.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/ScriptedUiHost.h"

#include <gtest/gtest.h>

// A typed value: the argument becomes trimmed, upper-cased and cut to 40; the
// result keeps only the allowed characters ("ñ" survives as "Ñ", accents do not).
TEST(TextoSufijosTest, ValidarTextoSufijo) {
    struct Caso {
        const char* entrada;
        const char* argumento;
        const char* resultado;
    } casos[] = {
        {"  abc-1 ", "ABC-1", "ABC 1"},
        {"niño / pequeño", "NIÑO / PEQUEÑO", "NIÑO / PEQUEÑO"},
        {"camión", "CAMIÓN", "CAMI N"},
        {"o'higgins & cía. #2,5", "O'HIGGINS & CÍA. #2,5", "O HIGGINS & C A. #2,5"},
        {"(x)", "(X)", " X "},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        QString t = QString::fromUtf8(c.entrada);
        EXPECT_EQ(Global::ValidarTextoSufijo(t), QString::fromUtf8(c.resultado)) << c.entrada;
        EXPECT_EQ(t, QString::fromUtf8(c.argumento)) << c.entrada;
    }
    QString largo = QString(45, QLatin1Char('x'));
    EXPECT_EQ(Global::ValidarTextoSufijo(largo), QString(40, QLatin1Char('X')));
    EXPECT_EQ(largo.size(), 40);
}

// Every character outside the set becomes a blank, with no message, Unicode or not.
TEST(TextoSufijosTest, VALCHAR) {
    UiHost::ScriptedHost host;
    for (const char* c : {"/", ".", ",", "#", "&", "0", "9", "A", "Z", "Ñ"})
        EXPECT_EQ(Global::VALCHAR(QString::fromUtf8(c).at(0)), QString::fromUtf8(c));
    for (const char* c : {"a", "ñ", "É", "(", "-", "'", "€", "中", " "})
        EXPECT_EQ(Global::VALCHAR(QString::fromUtf8(c).at(0)), QStringLiteral(" ")) << c;
    EXPECT_TRUE(host.mensajes.empty());
}

TEST(TextoSufijosTest, QuitarSeparadores) {
    const QString original = QStringLiteral(" ab-(12)   x-- ");
    EXPECT_EQ(Global::QuitarSeparadores(original), QStringLiteral("ab 12 x"));
    EXPECT_EQ(original, QStringLiteral(" ab-(12)   x-- "));
}

// Rewriting one group: a missing code gives "", a quote is removed from the
// value (in the argument too), a group at the end needs its ")-".
TEST(TextoSufijosTest, Reemplazarsufijos) {
    UiHost::ScriptedHost host;
    struct Caso {
        const char* sufijos;
        const char* codigo;
        const char* valor;
        const char* resultado;
        const char* valorQueda;
        bool mensaje;
    } casos[] = {
        {"AA(X)-AB(Y)-EM01-", "AB", "NUEVO", "AA(X)-AB(NUEVO)-EM01-", "NUEVO", false},
        {"AA(X)-AB(Y)-", "AB", "O'HARA", "AA(X)-AB(OHARA)-", "OHARA", false},
        {"AA(X)-EM01-", "AI", "Z", "", "Z", false},
        {"AA(X)-AB(Y)", "AB", "Z", "", "Z", true},
    };
    for (const auto& c : casos) {
        host.limpiar();
        QString s = QString::fromUtf8(c.sufijos), codigo = QString::fromUtf8(c.codigo), valor = QString::fromUtf8(c.valor);
        EXPECT_EQ(Global::Reemplazarsufijos(s, codigo, valor), QString::fromUtf8(c.resultado)) << c.sufijos;
        EXPECT_EQ(valor, QString::fromUtf8(c.valorQueda)) << c.sufijos;
        EXPECT_EQ(host.mensajes.size(), c.mensaje ? 1u : 0u) << c.sufijos;
        if (c.mensaje) {
            EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
            EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral("5 - seccion [QUENDA.Global.Reemplazarsufijos]")));
        }
    }
}

// Engine and vehicle positions pass; others need AI( or AB( with the cleaned article code.
TEST(TextoSufijosTest, ValidaSufijoVelmora) {
    struct Caso {
        const char* posicion;
        const char* sufijos;
        const char* articulo;
        bool esperado;
    } casos[] = {
        {"8409.91.12.100G", "", "X", true},    {"8409.99.12.100C", "", "X", true},
        {"8703.23.10.100H", "AA(Z)-", "X", true}, {"8407.10.00.000A", "", "", true},
        {"8709.11.00.000A", "", "X", false},   {"8471.30.12.000A", "aa(x)-ai(ab 12)-", "(ab-12)", true},
        {"8471.30.12.000A", "AB(AB 12)-", " ab--12 ", true}, {"8471.30.12.000A", "AB(OTRO)-", "AB-12", false},
        {"8409.91.12.100H", "", "X", false},
    };
    for (const auto& c : casos) {
        QString p = QString::fromUtf8(c.posicion), s = QString::fromUtf8(c.sufijos), a = QString::fromUtf8(c.articulo);
        EXPECT_EQ(Global::ValidaSufijoVelmora(p, s, a), c.esperado) << c.posicion << " " << c.sufijos;
    }
    QString p = QStringLiteral("8471.30.12.000A"), s = QStringLiteral("ai(x)-"), a = QStringLiteral("x");
    Global::ValidaSufijoVelmora(p, s, a);
    EXPECT_EQ(s, QStringLiteral("AI(X)-"));
}

// The extended input box answers through the UI host: title, prompt, maximum
// length and proposal reach it; a cancel and an empty answer are both "".
TEST(TextoSufijosTest, ExInputBox) {
    UiHost::ScriptedHost host;
    UiKit::Toolbox t;
    host.entradas = {QStringLiteral("1234567"), std::nullopt, QString()};
    EXPECT_EQ(t.ExInputBox("SUFIJO ZA", "MEMORIA", 6, "1", "016384", false), QStringLiteral("123456"));
    EXPECT_EQ(t.ExInputBox("SUFIJO AA", "MARCA", 20, "2", "", false), QString());
    EXPECT_EQ(t.ExInputBox("SUFIJO AA", "MARCA", 20, "2", "", false), QString());
    EXPECT_EQ(host.titulosEntrada, (QStringList{"SUFIJO ZA", "SUFIJO AA", "SUFIJO AA"}));
    EXPECT_EQ(host.valoresEntrada.first(), QStringLiteral("016384"));
    EXPECT_EQ(host.largosEntrada.front(), 6);
}
