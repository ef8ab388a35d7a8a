#include "app/FrmListado.h"
#include "app/Global.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A pick list of a few banks, shown by name and returning the code.
class Listado : public ::testing::Test {
protected:
    void SetUp() override {
        Global::gCodigoListado = QStringLiteral("VIEJO");
        Global::gMarcarCambiosCaratula = false;
        const char* filas[][2] = {
            {"BANCO GALICIA", "007"}, {"BANCO", "099"}, {"CITIBANK", "016"}, {"NACION", "011"}};
        for (const auto& f : filas)
            frm.AgregarFila(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]));
        FrmListado::SeleccionarFila(frm.LstDescripcion, 0);
        frm.show();
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        ASSERT_TRUE(frm.TxtBs->hasFocus());
    }
    int fila() const { return FrmListado::FilaSeleccionada(frm.LstCod); }

    UiHost::ScriptedHost host;
    FrmListado frm;
};

} // namespace

// Typing the beginning of a name (any case) and pressing Enter picks that row's code.
TEST_F(Listado, BuscarYElegirConEnter) {
    EXPECT_EQ(fila(), -1);
    QTest::keyClicks(frm.TxtBs, QStringLiteral("ci"));
    EXPECT_EQ(fila(), 2);
    QTest::keyClick(frm.TxtBs, Qt::Key_Return);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(frm.Elegido(), QStringLiteral("016"));
    EXPECT_EQ(Global::gCodigoListado, QStringLiteral("016"));
}

// Walking the rows with the arrows copies each row into the search box without searching; Up past the top
// clears it.
TEST_F(Listado, FlechasEnLaBusqueda) {
    QTest::keyClick(frm.TxtBs, Qt::Key_Down);
    EXPECT_EQ(fila(), 0);
    EXPECT_EQ(frm.TxtBs->text(), QStringLiteral("BANCO GALICIA"));
    EXPECT_EQ(frm.TxtBs->selectedText(), QStringLiteral("BANCO GALICIA"));
    QTest::keyClick(frm.TxtBs, Qt::Key_Down);
    // "BANCO" is also the beginning of the first row: no search moved the selection back.
    EXPECT_EQ(fila(), 1);
    EXPECT_EQ(frm.TxtBs->text(), QStringLiteral("BANCO"));
    EXPECT_TRUE(frm.TxtBs->hasFocus());
    QTest::keyClick(frm.TxtBs, Qt::Key_Up);
    QTest::keyClick(frm.TxtBs, Qt::Key_Up);
    EXPECT_EQ(fila(), -1);
    EXPECT_EQ(frm.TxtBs->text(), QString());
    EXPECT_TRUE(frm.TxtBs->hasFocus());
    // Typing replaces the copied text and searches again.
    QTest::keyClick(frm.TxtBs, Qt::Key_Down);
    QTest::keyClicks(frm.TxtBs, QStringLiteral("n"));
    EXPECT_EQ(frm.TxtBs->text(), QStringLiteral("n"));
    EXPECT_EQ(fila(), 3);
    // Down on the last row is left to the field behaviour: the focus moves on.
    QTest::keyClick(frm.TxtBs, Qt::Key_Down);
    EXPECT_FALSE(frm.TxtBs->hasFocus());
    EXPECT_TRUE(frm.isVisible());
}

// Enter with no matching row, Escape and closing the window all end with nothing chosen.
TEST_F(Listado, SalidasSinEleccion) {
    QTest::keyClicks(frm.TxtBs, QStringLiteral("zz"));
    EXPECT_EQ(fila(), -1);
    QTest::keyClick(frm.TxtBs, Qt::Key_Return);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.Elegido(), QString());
    EXPECT_EQ(Global::gCodigoListado, QString());
}

// Escape closes the list on release, whatever control has the focus, and leaves no stale code behind.
TEST_F(Listado, EscapeAlSoltar) {
    QTest::keyClicks(frm.TxtBs, QStringLiteral("na"));
    frm.LstCod->setFocus();
    QTest::keyPress(frm.LstCod, Qt::Key_Escape);
    EXPECT_TRUE(frm.isVisible());
    QTest::keyRelease(frm.LstCod, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Rejected);
    EXPECT_EQ(frm.Elegido(), QString());
    EXPECT_EQ(Global::gCodigoListado, QString());
}

// Closing the window by the platform (not Escape, not a choice) is a cancel, never the previous code.
TEST_F(Listado, CerrarEsCancelar) {
    QTest::keyClicks(frm.TxtBs, QStringLiteral("na"));
    frm.close();
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.Elegido(), QString());
    EXPECT_EQ(Global::gCodigoListado, QString());
}

// A clicked row is chosen with Enter in the list or with a double click, without touching the search box.
TEST_F(Listado, ElegirConElMouse) {
    const QRect r = frm.LstCod->visualItemRect(frm.LstCod->item(3));
    QTest::mouseClick(frm.LstCod->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(fila(), 3);
    EXPECT_EQ(frm.TxtBs->text(), QString());
    QTest::keyClick(frm.LstCod, Qt::Key_Return);
    EXPECT_EQ(frm.Elegido(), QStringLiteral("011"));

    FrmListado otro;
    otro.AgregarFila(QStringLiteral("UNO"), QStringLiteral("1"));
    otro.AgregarFila(QStringLiteral("DOS"), QStringLiteral("2"));
    FrmListado::SeleccionarFila(otro.LstDescripcion, 0);
    otro.show();
    otro.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otro));
    // A double click's first click selects the row, the second one chooses it.
    const QPoint punto = otro.LstCod->visualItemRect(otro.LstCod->item(1)).center();
    QTest::mouseClick(otro.LstCod->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(otro.LstCod->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_FALSE(otro.isVisible());
    EXPECT_EQ(otro.Elegido(), QStringLiteral("2"));
}

// An empty list can only be left with Escape.
TEST(ListadoVacio, SoloEscape) {
    UiHost::ScriptedHost host;
    FrmListado frm;
    frm.show();
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QTest::keyClick(frm.TxtBs, Qt::Key_Down);
    frm.LstCod->setFocus();
    QTest::keyClick(frm.LstCod, Qt::Key_Return);
    QTest::mouseDClick(frm.LstCod->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(frm.isVisible());
    QTest::keyClick(frm.LstCod, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Rejected);
}
