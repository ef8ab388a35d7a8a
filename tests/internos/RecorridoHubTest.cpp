#include "HubDePrueba.h"

#include "caratula/FrmBultos.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

class RecorridoHubTest : public HubDePrueba {};
QUENDA_EN_AMBOS_MOTORES(RecorridoHubTest);

// A new user creates an interno, opens it, presses every button of the hub and leaves with Escape.
TEST_P(RecorridoHubTest, AbrirRecorrerYCerrar) {
    // The interno as its creation leaves it: the header row and its eight boxes checked.
    crearInterno(QStringLiteral("2026-0001"), QStringLiteral("IC04"), QStringLiteral("S"));
    for (int i = 0; i < 8; ++i)
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("2026-0001"),
                                  QStringLiteral("FLAG%1").arg(i), QStringLiteral("1"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("2026-0001"));
    FrmDetalleInterno* h = hub();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Detalles de Interno"));

    // A picture of the hub for whoever wants to look at it.
    const QString captura = qEnvironmentVariable("QUENDA_CAPTURA_HUB");
    if (!captura.isEmpty()) {
        EXPECT_TRUE(h->grab().save(captura));
    }

    // A new interno has everything still to do: only its first steps and the queries are open.
    EXPECT_EQ(h->LbEstadoCaratula->text(), QStringLiteral("INCOMPLETO"));
    for (QPushButton* b : {h->cmdCaratula, h->CmdSubItems, h->Command4, h->cmdCertOrig})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {h->cmdITEM, h->CmdBultos, h->CmdTransMaria, h->CmdPresupuesto, h->Command1,
                           h->CmdHojaVal, h->cmdExportINS, h->CmdPrint, h->cmdExportar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    habilitarTareas(h);
    conServicioDeCodigos();
    // The assembly run's window is closed by the host; the packages window is
    // the real one, left with Escape after a valid expiry date.
    host.modales.push_back([](QDialog&) {});
    host.modales.push_back([](QDialog& d) {
        auto& b = static_cast<FrmBultos&>(d);
        EXPECT_EQ(b.interno, QStringLiteral("2026-0001"));
        b.TxtVencimiento->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QTest::keyClick(b.TxtMarcaBul, Qt::Key_Escape);
        EXPECT_FALSE(b.isVisible());
        // The save refreshed the status panel, which keeps a new interno's tasks off.
        habilitarTareas(FrmDetalleInterno::Existente());
    });

    for (QPushButton* b : {h->cmdCaratula, h->CmdSubItems, h->cmdITEM, h->CmdBultos, h->CmdTransMaria,
                           h->CmdPresupuesto, h->Command1, h->CmdHojaVal, h->Command4, h->cmdCertOrig,
                           h->cmdExportINS, h->CmdPrint, h->cmdExportar}) {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(hub(), h) << b->objectName().toStdString();
    }
    // Modal windows came and went; the modeless ones are open beside the hub.
    EXPECT_EQ(host.modalesMostrados,
              (QStringList{QStringLiteral("FrmArmarItem"), QStringLiteral("FrmBultos")}));
    EXPECT_NE(FrmCaratula::Existente(), nullptr);
    EXPECT_NE(FrmSubItems::Existente(), nullptr);
    EXPECT_NE(FrmPresupuesto::Existente(), nullptr);

    QTest::keyClick(h->CmdPrint, Qt::Key_Escape);
    EXPECT_EQ(hub(), nullptr);
    EXPECT_EQ(FrmCaratula::Existente(), nullptr);
    EXPECT_EQ(FrmSubItems::Existente(), nullptr);
    EXPECT_EQ(FrmPresupuesto::Existente(), nullptr);
    EXPECT_TRUE(Global::InternoActual().isEmpty());
    EXPECT_EQ(filasBloqueo(QStringLiteral("2026-0001")), 0);
}
