/*
 * Checks the client picker against two clients loaded into the PERSONAL database. A scripted host
 * answers each modal dialog with queued key presses, so MostrarListado returns with the choice
 * already made and the test reads the chosen CUIT and name back from the picker.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "components/ClientDirectory.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

class ClientDirectoryTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(ClientDirectoryTest);

// Picking a client by typing the start of its name and pressing Enter; Escape picks nothing.
TEST_P(ClientDirectoryTest, BuscarYElegir) {
    base().cargar(QStringLiteral("PERSONAL"),
                  QStringLiteral("insert into clientes (cuit, nombre) values ('30712345678', 'ZAPATA SA');\n"
                                 "insert into clientes (cuit, nombre) values ('20111111112', 'ACME SRL');"));
    UiHost::ScriptedHost host;
    ClientDirectory::Picker p;
    p.SetDataConnection(Global::gDAM.get());
    p.Seleccionar = true;
    // Typing "zap" should narrow the list to ZAPATA SA, the only name that starts so, before Enter
    // accepts it.
    host.modales.push_back([](QDialog& d) {
        auto& f = static_cast<ClientDirectory::FrmClientes&>(d);
        QTest::keyClicks(f.TxtBuscar, QStringLiteral("zap"));
        QTest::keyClick(f.TxtBuscar, Qt::Key_Return);
    });
    p.MostrarListado(nullptr);
    EXPECT_EQ(p.Cliente_Cuit, QStringLiteral("30712345678"));
    EXPECT_EQ(p.Cliente_nombre, QStringLiteral("ZAPATA SA"));

    // The same picker is shown again; Escape must leave the CUIT blank, so an earlier choice does
    // not survive a cancelled one.
    host.modales.push_back([](QDialog& d) {
        QTest::keyClick(static_cast<ClientDirectory::FrmClientes&>(d).TxtBuscar, Qt::Key_Escape);
    });
    p.MostrarListado(nullptr);
    EXPECT_TRUE(p.Cliente_Cuit.trimmed().isEmpty());
}
