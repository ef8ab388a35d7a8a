#include "BaseDePrueba.h"

#include "app/Global.h"
#include "caratula/FrmListadoDespachante.h"
#include "platform/ScriptedUiHost.h"

#include <QTest>
#include <QTreeWidget>

class FrmListadoDespachanteTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(FrmListadoDespachanteTest);

// Choosing a broker from the list sorted by name; Escape after moving returns nothing.
TEST_P(FrmListadoDespachanteTest, EligeYCancela) {
    base().cargar("PERSONAL", "insert into despadu (cuit, nombre) values ('20222222223', 'RODRIGUEZ');\n"
                              "insert into despadu (cuit, nombre) values ('20111111112', 'PEREZ');\n"
                              "insert into despadu (cuit, nombre) values ('20333333334', null);");
    UiHost::ScriptedHost host;
    {
        FrmListadoDespachante l;
        ASSERT_EQ(l.Lst->topLevelItemCount(), 3);
        // Named brokers by name; the one without a name shows an empty name
        // (where it sorts depends on the engine).
        QStringList nombres, cuits;
        for (int i = 0; i < 3; ++i) {
            if (l.Lst->topLevelItem(i)->text(1).isEmpty()) continue;
            nombres << l.Lst->topLevelItem(i)->text(1);
            cuits << l.Lst->topLevelItem(i)->text(0);
        }
        EXPECT_EQ(nombres, (QStringList{"PEREZ", "RODRIGUEZ"}));
        EXPECT_EQ(cuits, (QStringList{"20111111112", "20222222223"}));
        l.Lst->setCurrentItem(l.Lst->findItems("20222222223", Qt::MatchExactly).value(0));
        QTest::keyClick(l.Lst, Qt::Key_Return);
        EXPECT_EQ(l.result(), QDialog::Accepted);
        EXPECT_EQ(Global::gCuitDespachanteSeleccionado, "20222222223");
        EXPECT_EQ(Global::gNombreDespachanteSeleccionado, "RODRIGUEZ");
    }
    {
        FrmListadoDespachante l; // loading empties the result again
        EXPECT_TRUE(Global::gCuitDespachanteSeleccionado.isEmpty());
        QTest::keyClick(l.Lst, Qt::Key_Down);
        QTest::keyClick(l.Lst, Qt::Key_Escape);
        EXPECT_EQ(l.result(), QDialog::Rejected);
        EXPECT_TRUE(Global::gCuitDespachanteSeleccionado.isEmpty());
        EXPECT_TRUE(Global::gNombreDespachanteSeleccionado.isEmpty());
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// An empty broker table: Enter does nothing, a double click closes without a choice.
TEST_P(FrmListadoDespachanteTest, ListaVacia) {
    UiHost::ScriptedHost host;
    FrmListadoDespachante l;
    l.show();
    EXPECT_EQ(l.Lst->topLevelItemCount(), 0);
    QTest::keyClick(l.Lst, Qt::Key_Return);
    EXPECT_TRUE(l.isVisible());
    QTest::mouseDClick(l.Lst->viewport(), Qt::LeftButton);
    EXPECT_FALSE(l.isVisible());
    EXPECT_TRUE(Global::gCuitDespachanteSeleccionado.isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
}
