/*
 * Tests the tariff-position lookups and the sub-item report of ItemReports::Engine. SetUp clears
 * Companion's call record and loads the NCM database with prefixes mapped to letters and letters
 * mapped to descriptions. TearDown clears the record again so that calls do not carry over between
 * tests. Each test checks results together with what the scripted host showed and which calls
 * Companion recorded.
 */
#include "components/ItemReports.h"

#include "BaseDePrueba.h"
#include "app/Global.h"
#include "components/Companion.h"
#include "platform/ScriptedUiHost.h"

#include <gtest/gtest.h>

class ItemReportsTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Companion::Limpiar();
        // The two 8703 prefixes overlap so that the longer one must win; letter X has no
        // description row, which yields "NO POSEE".
        base().cargar(QStringLiteral("NCM"), QStringLiteral(R"(
insert into LNALetraPosicion (prefijo, letra) values ('8703', 'V');
insert into LNALetraPosicion (prefijo, letra) values ('8703.23.10', 'W');
insert into LNALetraPosicion (prefijo, letra) values ('6109', 'X');
insert into LNALetras (letra, descripcion) values ('V', 'VEHICULOS');
insert into LNALetras (letra, descripcion) values ('W', 'AUTOMOVILES MEDIANOS');
)"));
    }
    void TearDown() override {
        Companion::Limpiar();
        PruebaConBase::TearDown();
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(ItemReportsTest);

// The letter of the longest listed prefix and its text; "NO POSEE" without a
// letter or without a text; an instance never handed a connection works too.
TEST_P(ItemReportsTest, LetraYDescripcionSinConexionEntregada) {
    // 8703.23.10.100H matches both 8703 and 8703.23.10, and the longer gives W; 8703.21 matches
    // only 8703 and gives V; 6109 gives X, which has no text; 8471 and the malformed 87'3 match no
    // prefix and get an empty letter.
    struct Caso {
        const char* posicion;
        const char* letra;
        const char* descripcion;
    } casos[] = {{"8703.23.10.100H", "W", "AUTOMOVILES MEDIANOS"},
                 {"8703.21.00.100B", "V", "VEHICULOS"},
                 {"6109.10.00.000C", "X", "NO POSEE"},
                 {"8471.30.12.000A", "", "NO POSEE"},
                 {"87'3", "", "NO POSEE"}};
    // This engine is never handed a connection, yet the lookups must still reach NCM, with no
    // message shown and no call recorded, as checked after the loop.
    ItemReports::Engine motor;
    for (const auto& c : casos) {
        QString letra = motor.obtenerDelNcmLaLetraDeUnaPADada(QString::fromUtf8(c.posicion));
        EXPECT_EQ(letra, QLatin1String(c.letra)) << c.posicion;
        EXPECT_EQ(motor.obtenerDescripcionAPartirDeLaLetra(letra), QLatin1String(c.descripcion)) << c.posicion;
    }
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
}

// The sub-item report's members record their calls; printing and saving say the printer is not installed.
TEST_P(ItemReportsTest, InformeDeSubitemsNoInstalado) {
    ItemReports::Engine motor;
    auto cn = broker().getDataConnectionByEntity(QStringLiteral("NCM"));
    motor.setConexionANcm(cn);
    EntityStore::Recordset rs;
    motor.SetHWND(77);
    motor.SetRecordset(rs);
    motor.GuardarEnArchivo();
    motor.Imprimir();
    EXPECT_EQ(Companion::Llamadas(), (QStringList{"ItemReports.Engine.SetHWND=77", "ItemReports.Engine.SetRecordset=0",
                                                  "ItemReports.Engine.GuardarEnArchivo",
                                                  "ItemReports.Engine.Imprimir"}));
    EXPECT_EQ(host.textos(), (QStringList{Companion::TextoNoInstalado(QStringLiteral("ItemReports.Engine")),
                                          Companion::TextoNoInstalado(QStringLiteral("ItemReports.Engine"))}));
}
