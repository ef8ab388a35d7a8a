#include "BaseDePrueba.h"
#include "app/Global.h"
#include "components/clVerificadorSufijos.h"
#include "nomenclator/FrmCargaSufijos.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/ScriptedUiHost.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Groups of 8471.30.12.000A in code order: AA, AB, AI (text), EM (options at
// the chapter and at the position), KX (free value of an unknown kind), PA
// (options), ZA (numeric). 3923.10.90.000E has no groups.
const char* kFixture = R"(
insert into ncm ("001", "002", "003", "010") values ('8471.30.12', '000', 'A', 'PORTATILES');
insert into ncm ("001", "002", "003", "010") values ('3923.10.90', '000', 'E', 'CAJAS');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'EM03', 'REACONDICIONADO');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'KX', 'CODIGO INTERNO');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AA', ' MARCA ');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AB', 'MODELO');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'EM02', 'USADO');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'EM01', 'NUEVO');
insert into sufidos (sim, sufijo, detalle) values ('8471.  .  .   ', 'AI', 'IDENTIFICACION');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'ZA', 'MEMORIA EN MB');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA01', 'HASTA 14');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA02', NULL);
)";

const QString kValida = QStringLiteral("AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-");

FrmCargaSufijos& ventana(QDialog& d) {
    return static_cast<FrmCargaSufijos&>(d);
}
QStringList filas(QDialog& d) {
    QStringList r;
    for (int i = 0; i < ventana(d).LstOpcion->count(); ++i)
        r << ventana(d).LstOpcion->item(i)->text();
    return r;
}
QString elegida(QDialog& d) {
    const auto sel = ventana(d).LstOpcion->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text();
}

} // namespace

class SufijosTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
    }
    QString verificar(QString posicion, QString& sufijos, short modo, QString ab = QString(), QString aa = QString()) {
        return Global::VerificarSufijos(posicion, sufijos, modo, ab, aa);
    }
    // The option window answers Enter on what is preselected, after checking it.
    void enterEn(const QString& preseleccion) {
        host.modales.push_back([=, this](QDialog& d) {
            EXPECT_EQ(elegida(d), preseleccion);
            EXPECT_NE(host.puntero, UiHost::vbHourglass);
            QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Return);
        });
    }
    void responder(std::initializer_list<const char*> respuestas) {
        for (const char* r : respuestas)
            host.entradas.push_back(QString::fromUtf8(r));
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(SufijosTest);

// Mode 2 keeps a string the checker accepts, appends the missing "-", shows nothing.
TEST_P(SufijosTest, Modo2ConservaLaCadenaAceptada) {
    QString tipeada = kValida.chopped(1);
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000"), tipeada, 2), kValida);
    EXPECT_EQ(tipeada, kValida);
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_TRUE(host.entradasPedidas.isEmpty());
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// Mode 1 asks every group again, proposing the typed values and preselecting the
// typed options; answers are cleaned as the rules say.
TEST_P(SufijosTest, Modo1PreguntaTodoConLoTipeado) {
    QString tipeada = kValida;
    responder({"acme (sa)", "x-2", "X2", "otro", "7"});
    enterEn(QStringLiteral("EM01 - NUEVO"));
    enterEn(QStringLiteral("PA01 - HASTA 14"));
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000A"), tipeada, 1, QStringLiteral("ART"), QStringLiteral("CAT")),
              QStringLiteral("AA(ACME  SA)-AB(X 2)-AI(X2)-EM01-KX(OTRO)-PA01-ZA(000007)-"));
    EXPECT_EQ(host.titulosEntrada, (QStringList{"SUFIJO AA", "SUFIJO AB", "SUFIJO AI", "SUFIJO KX", "SUFIJO ZA"}));
    EXPECT_EQ(host.entradasPedidas, (QStringList{"MARCA", "MODELO", "IDENTIFICACION", "CODIGO INTERNO", "MEMORIA EN MB"}));
    EXPECT_EQ(host.valoresEntrada, (QStringList{"ACME", "X1", "X1", "Q", "016384"}));
    EXPECT_EQ(host.largosEntrada, (std::vector<int>{20, 20, 20, 20, 6}));
    EXPECT_EQ(host.modalesMostrados, (QStringList{"FrmCargaSufijos", "FrmCargaSufijos"}));
    EXPECT_EQ(tipeada, kValida); // the typed string is never rewritten by a rebuild
}

// An empty string: no check, no warning; AB/AI propose argument 4, AA argument 5;
// the options list starts with "Ninguna opción" preselected and holds both levels' options.
TEST_P(SufijosTest, CadenaVaciaConPropuestasYNingunaOpcion) {
    QString tipeada;
    host.modales.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Carga de Sufijos"));
        EXPECT_EQ(filas(d), (QStringList{"EM00 - Ninguna opción", "EM01 - NUEVO", "EM02 - USADO", "EM03 - REACONDICIONADO"}));
        EXPECT_EQ(elegida(d), QStringLiteral("EM00 - Ninguna opción"));
        QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Return);
    });
    host.modales.push_back([](QDialog& d) {
        EXPECT_EQ(filas(d), (QStringList{"PA00 - Ninguna opción", "PA01 - HASTA 14", "PA02 - "}));
        QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Down);
        QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Down);
        QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Return);
    });
    // An empty answer asks whether to cancel; No goes on, and a text group asks again with its proposal.
    host.respuestas = {UiHost::vbNo, UiHost::vbNo, UiHost::vbNo};
    responder({"", "MARCA1", "", "M1", "", "A1", "k", "12"});
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000"), tipeada, 2, QStringLiteral("ART-9"), QStringLiteral("CATA")),
              QStringLiteral("AA(MARCA1)-AB(M1)-AI(A1)-EM00-KX(K)-PA02-ZA(000012)-"));
    EXPECT_EQ(host.valoresEntrada,
              (QStringList{"CATA", "CATA", "ART-9", "ART-9", "ART-9", "ART-9", "", ""}));
    EXPECT_EQ(host.textos(), (QStringList{"Desea cancelar la operación", "Desea cancelar la operación",
                                          "Desea cancelar la operación"}));
    EXPECT_EQ(host.mensajes[0].estilo, UiHost::vbYesNo | UiHost::vbQuestion);
}

// Numeric answers: padded to six digits, cut to six; a non-numeric one is asked again after its message.
TEST_P(SufijosTest, ValoresNumericos) {
    struct Caso {
        const char* respuesta;
        const char* valor;
    } casos[] = {{"12", "000012"}, {"1234567", "123456"}, {" 0042 ", "000042"}};
    for (const auto& c : casos) {
        host.limpiar();
        QString tipeada = QStringLiteral("AA(A)-AB(B)-AI(C)-EM01-KX(D)-PA01-ZA(1)-");
        responder({"A", "B", "C", "D", "abc", c.respuesta});
        enterEn(QStringLiteral("EM01 - NUEVO"));
        enterEn(QStringLiteral("PA01 - HASTA 14"));
        EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000A"), tipeada, 1),
                  QStringLiteral("AA(A)-AB(B)-AI(C)-EM01-KX(D)-PA01-ZA(") + QLatin1String(c.valor) + QStringLiteral(")-"))
            << c.respuesta;
        EXPECT_EQ(host.textos(), QStringList{"Debe Ingresar un Valor Númerico"});
        EXPECT_EQ(host.valoresEntrada.mid(4), (QStringList{"1", "1"})); // the same proposal again
    }
}

// Giving up: Yes to the cancel question, Escape in an option window (even on the
// second one), or closing it with the close box; each gives "" and leaves the flag set.
TEST_P(SufijosTest, CancelacionesDevuelvenVacio) {
    struct Caso {
        const char* nombre;
        int cerrar; // 0 Yes to the question, 1 Escape, 2 the close box
        const char* mensaje;
        int icono;
    } casos[] = {{"si", 0, "Desea cancelar la operación", UiHost::vbQuestion},
                 {"escape", 1, "Carga de SUFIJOS cancelada", UiHost::vbExclamation},
                 {"cerrar", 2, "Error en generar sufijos", 0}};
    for (const auto& c : casos) {
        host.limpiar();
        host.modales.clear();
        host.entradas.clear();
        Global::gAvisarDiferenciaSufijos = true;
        QString tipeada = QStringLiteral("AA(A)-");
        if (c.cerrar == 0) {
            responder({""});
            host.respuestas = {UiHost::vbOK, UiHost::vbYes}; // the warning, then Yes
        } else {
            responder({"A", "B", "C", "D"});
            enterEn(QStringLiteral("EM00 - Ninguna opción"));
            host.modales.push_back([&](QDialog& d) {
                if (c.cerrar == 1)
                    QTest::keyClick(ventana(d).LstOpcion, Qt::Key_Escape);
                else
                    d.close();
                EXPECT_FALSE(d.isVisible());
            });
        }
        QString typedBefore = tipeada;
        EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000A"), tipeada, 2), QString()) << c.nombre;
        EXPECT_EQ(tipeada, typedBefore) << c.nombre;
        ASSERT_FALSE(host.mensajes.empty()) << c.nombre;
        EXPECT_EQ(host.mensajes.back().texto, QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(host.mensajes.back().icono(), c.icono) << c.nombre;
        EXPECT_TRUE(Global::gAvisarDiferenciaSufijos) << c.nombre;
        EXPECT_EQ(host.puntero, UiHost::vbArrow) << c.nombre;
    }
}

// The warning flag: its own warning replaces the difference message, and only a
// finished rebuild clears it; a kept string leaves it set.
TEST_P(SufijosTest, AvisoDeDiferenciasDelArticulo) {
    Global::gAvisarDiferenciaSufijos = true;
    QString buena = kValida;
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000A"), buena, 2), kValida);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].titulo, QStringLiteral("Verificación de Sufijos"));
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Se encontró diferencias, entre los sufijos de su ARTICULO y la "
                                                     "posición del nomenclador\n\nSe procederá a reconfirmarlos."));
    EXPECT_TRUE(Global::gAvisarDiferenciaSufijos);

    host.limpiar();
    QString distinta = QStringLiteral("AA(ACME)-EM09-");
    responder({"A", "B", "C", "D", "1"});
    enterEn(QStringLiteral("EM00 - Ninguna opción")); // EM09 is not an option: the first row is selected
    enterEn(QStringLiteral("PA00 - Ninguna opción"));
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000A"), distinta, 2),
              QStringLiteral("AA(A)-AB(B)-AI(C)-EM00-KX(D)-PA00-ZA(000001)-"));
    EXPECT_EQ(host.textos().size(), 1);
    EXPECT_FALSE(Global::gAvisarDiferenciaSufijos);

    host.limpiar();
    responder({"A", "B", "C", "D", "1"});
    enterEn(QStringLiteral("EM00 - Ninguna opción"));
    enterEn(QStringLiteral("PA00 - Ninguna opción"));
    verificar(QStringLiteral("8471.30.12.000A"), distinta, 2);
    EXPECT_EQ(host.textos(), QStringList{"Se encontro diferencias entre los Sufijos de Subitem y el nomenclador."});
}

// Positions: not in the nomenclature (a wrong letter still passes), and without groups.
TEST_P(SufijosTest, PosicionDesconocidaOSinGrupos) {
    QString s;
    EXPECT_EQ(verificar(QStringLiteral("9999.99.99.999Z"), s, 2), QStringLiteral("##ERRORNCM##"));
    ASSERT_EQ(host.textos(), QStringList{"No existe la posicion 9999.99.99.999Z en el nomenclador"});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    host.limpiar();
    QString ok = kValida;
    EXPECT_EQ(verificar(QStringLiteral("8471.30.12.000Z"), ok, 2), kValida);
    host.limpiar();
    EXPECT_EQ(verificar(QStringLiteral("3923.10.90.000E"), s, 1), QStringLiteral("SIN SUFIJOS"));
    EXPECT_EQ(host.textos(), QStringList{"No se encontro Sufijo en el nomenclador"});
    EXPECT_EQ(host.mensajes[0].icono(), 0);
}

// The checker's answer: 0 agrees, 1 position not found, 2 does not agree.
TEST_P(SufijosTest, CompararSufijos) {
    clVerificadorSufijos v;
    v.VincularDatos(&broker());
    struct Caso {
        const char* posicion;
        const char* sufijos;
        short esperado;
    } casos[] = {
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 0},
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)", 0},
        {"8471.30.12.000A", "ZA(1234567)-PA00-KX(Q 1/2.,#&Ñ)-EM03-AI(X1)-AB(X1)-AA(ACME)-", 0},
        {"8471.30.12.000", "AA(ACME)-AB(X1)-AI(X1)-EM00-KX(Q)-PA02-ZA(000000)-", 0},
        {"8471.30.12.000Z", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 1},
        {"9999.99.99.999", "", 1},
        {"8471.30.12.000A", "", 2},
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-", 2},                     // a group missing
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-QQ(1)-", 2},    // an unknown group
        {"8471.30.12.000A", "AA(ACME)-AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 2}, // a group twice
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM09-KX(Q)-PA01-ZA(016384)-", 2},          // not an option
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM(1)-KX(Q)-PA01-ZA(016384)-", 2},         // option as a value
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(16384)-", 2},           // five digits
        {"8471.30.12.000A", "AA(ACME)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(01638A)-", 2},
        {"8471.30.12.000A", "AA( )-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 2},             // blank value
        {"8471.30.12.000A", "AA(acme)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 2},          // lower case
        {"8471.30.12.000A", "AA(ACME)--AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 2},         // an empty piece
        {"8471.30.12.000A", "AA(AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 0},
        {"8471.30.12.000A", "AA(AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA)-AB(X1)-AI(X1)-EM01-KX(Q)-PA01-ZA(016384)-", 2},
        {"3923.10.90.000E", "", 0},
        {"3923.10.90.000E", "SIN SUFIJOS", 0},
        {"3923.10.90.000E", "AA(X)-", 2},
    };
    for (const auto& c : casos)
        EXPECT_EQ(v.CompararSufijos(QString::fromUtf8(c.posicion), QString::fromUtf8(c.sufijos)), c.esperado)
            << c.posicion << " " << c.sufijos;
}
