#include "tests/internos/HubDePrueba.h"

#include "platform/ScriptedUiHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

class PresupuestoEnElHubTest : public HubDePrueba {};
QUENDA_EN_AMBOS_MOTORES(PresupuestoEnElHubTest);

// The quote keeps the interno it was opened for: when the hub moves to another interno it closes
// the quote through Escape, and the amount on account lands in the first interno.
TEST_P(PresupuestoEnElHubTest, OtroInternoCierraElPresupuestoConEscape) {
    crearInterno(QStringLiteral("A-100"));
    crearInterno(QStringLiteral("B-200"));
    UiHost::ScriptedHost host;
    Global::abririnterno(QStringLiteral("A-100"));
    ASSERT_NE(hub(), nullptr);
    habilitarTareas(hub());
    QTest::mouseClick(hub()->CmdPresupuesto, Qt::LeftButton);
    FrmPresupuesto* p = FrmPresupuesto::Existente();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->interno, QStringLiteral("A-100"));
    p->txtAcuenta->setText(QStringLiteral("250"));

    Global::abririnterno(QStringLiteral("B-200"));
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(FrmPresupuesto::Existente(), nullptr);
    auto factura6 = [this](const char* interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura6 from caratula where interno = ?"),
                   {QString::fromLatin1(interno)})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(factura6("A-100"), 250);
    EXPECT_DOUBLE_EQ(factura6("B-200"), 0);

    // Opened again, it is the new interno's quote.
    habilitarTareas(hub());
    QTest::mouseClick(hub()->CmdPresupuesto, Qt::LeftButton);
    ASSERT_NE(FrmPresupuesto::Existente(), nullptr);
    EXPECT_EQ(FrmPresupuesto::Existente()->interno, QStringLiteral("B-200"));
    EXPECT_EQ(FrmPresupuesto::Existente()->LbInterno->text(), QStringLiteral("B-200"));
}
