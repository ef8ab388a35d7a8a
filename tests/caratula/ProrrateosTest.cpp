/*
 * Drives the prorrateo editor and pick list against the INTERNOS tables and checks the rows
 * stored, the messages the scripted host collects, and the shared globals Global::gTotalProrrateo
 * and Global::gCodigoProrrateoSeleccionado. The editor switches between entry mode, reported by
 * Modo() as "1", and list mode, "0". Its status text, the data frame and what Escape does all
 * follow that mode. Each test sets or clears the globals before it reads them, because they
 * outlive any one window.
 */
#include "CaratulaDePrueba.h"

#include "app/ModeloDeFilas.h"
#include "caratula/FrmABMProrrateos.h"
#include "caratula/FrmLstProrrateo.h"
#include "platform/ScriptedUiHost.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

class ProrrateosTest : public CaratulaDePrueba {
protected:
    // Counts only the given interno's rows, so a row of another interno never shows up in these
    // checks.
    int codigos(const QString& interno) {
        return base().valor("INTERNOS", "select count(*) from prorrateo where interno = ?", {interno}).toInt();
    }
    // Fills the boxes with setText instead of keystrokes, so the capitals conversion applied to
    // typed text is not involved; F11 then adds from the value box.
    void entrar(FrmABMProrrateos& p, const QString& codigo, const QString& desc, const QString& valor) {
        p.TxtCodigo->setText(codigo);
        p.TxtDescripcion->setText(desc);
        p.TxtValor->setText(valor);
        QTest::keyClick(p.TxtValor, Qt::Key_F11);
    }
};
QUENDA_EN_AMBOS_MOTORES(ProrrateosTest);

// An interno without codes: entry mode; the checks in their order; a
// duplicate (also with blanks) refused; an addition stays in entry mode;
// Escape goes back to the list, Delete deletes at once, the last one deleted
// goes back to entry mode, and Escape then closes with the total.
TEST_P(ProrrateosTest, AltaYBaja) {
    UiHost::ScriptedHost host;
    // A row of another interno: it must survive every deletion and stay out of P-1's total.
    base().ejecutar("INTERNOS", "insert into prorrateo (interno, codigo, valor) values ('OTRO', 'FLE', 5)");
    // Preset to 99 so the 0 checked below proves that opening recomputes the total from P-1's rows
    // alone.
    Global::gTotalProrrateo = 99;
    FrmABMProrrateos p("P-1");
    p.show();
    EXPECT_EQ(p.windowTitle(), "Códigos de Prorrateo");
    EXPECT_EQ(p.Modo(), "1");
    EXPECT_TRUE(p.FramDatos->isEnabled());
    EXPECT_EQ(p.Sb->text(), "[F11] Agregar - [ESC] Cancelar");
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 0);

    // Each check gives an input, the one expected message and, as a member pointer read as
    // p.*c.foco, the box that must get focus. A blank code fails before the non-numeric value is
    // looked at.
    const struct {
        QString codigo, valor;
        QString mensaje;
        QLineEdit* FrmABMProrrateos::*foco;
    } checks[] = {
        {"  ", "abc", "Debe ingresar un valor en el campo CODIGO", &FrmABMProrrateos::TxtCodigo},
        {"FLE", "abc", "Debe ingresar un dato Númerico en el campo VALOR", &FrmABMProrrateos::TxtValor},
        {"FLE", "0", "El dato en el campo VALOR debe ser MAYOR A 0 (cero)", &FrmABMProrrateos::TxtValor},
        {"FLE", "-3", "El dato en el campo VALOR debe ser MAYOR A 0 (cero)", &FrmABMProrrateos::TxtValor},
    };
    for (const auto& c : checks) {
        host.limpiar();
        p.TxtCodigo->setFocus();
        entrar(p, c.codigo, "", c.valor);
        EXPECT_EQ(host.textos(), QStringList{c.mensaje});
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        // The application may have no focus widget while the window is not active, so the dialog's
        // own focus widget is used instead.
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : p.focusWidget(), p.*c.foco)
            << c.mensaje.toStdString();
        EXPECT_EQ(p.Modo(), "1");
    }
    EXPECT_EQ(codigos("P-1"), 0);

    host.limpiar();
    // Typed in capitals; stored trimmed; the value with either decimal separator.
    p.TxtCodigo->clear();
    p.TxtCodigo->setFocus();
    QTest::keyClicks(p.TxtCodigo, "fle");
    EXPECT_EQ(p.TxtCodigo->text(), "FLE");
    // Blanks around code and description are trimmed, and "120,5" with a comma is stored as 120.5.
    entrar(p, " FLE ", " FLETE O'HIGGINS ", "120,5");
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_EQ(p.Modo(), "1");
    EXPECT_TRUE(p.TxtCodigo->text().isEmpty());
    EXPECT_EQ(p.modelo->rowCount(), 1);
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 120.5);
    EXPECT_EQ(base().valor("INTERNOS", "select descripcion from prorrateo where interno = 'P-1'").toString(),
              "FLETE O'HIGGINS");
    entrar(p, "SEG", "", "10");
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 130.5);
    // After trimming and capitals, "  fle " equals the stored FLE, so it is refused and the count
    // stays 2.
    entrar(p, "  fle ", "", "3");
    EXPECT_EQ(host.textos(), QStringList{"El codigo ya Existe"});
    EXPECT_EQ(codigos("P-1"), 2);
    // The list shows values with two decimals, so 120.5 appears as "120.50".
    EXPECT_EQ(p.modelo->fila(0), (QStringList{"FLE", "FLETE O'HIGGINS", "120.50"}));

    // Escape in entry mode with codes: back to the list, the boxes keep what was typed.
    p.TxtCodigo->setText("X");
    QTest::keyClick(p.TxtCodigo, Qt::Key_Escape);
    EXPECT_EQ(p.Modo(), "0");
    EXPECT_FALSE(p.FramDatos->isEnabled());
    EXPECT_EQ(p.TxtCodigo->text(), "X");
    EXPECT_EQ(p.Sb->text(), "[INSERT] Agregar - [DELETE] Eliminar - [ESC] Cerrar");
    EXPECT_TRUE(p.isVisible());

    // Removes the selected row with no confirmation; the total falls from 130.5 to 10, leaving
    // only SEG.
    QTest::keyClick(p.Lst, Qt::Key_Delete);
    EXPECT_EQ(codigos("P-1"), 1);
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 10);
    EXPECT_EQ(p.Modo(), "0");
    // Deleting the last code switches back to entry mode.
    QTest::keyClick(p.Lst, Qt::Key_Delete);
    EXPECT_EQ(codigos("P-1"), 0);
    EXPECT_EQ(p.Modo(), "1");
    EXPECT_EQ(codigos("OTRO"), 1);

    // With no codes left, Escape in entry mode closes the window instead of returning to the list.
    QTest::keyClick(p.TxtCodigo, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 0);
}

// Insert enters entry mode from the list; Escape in list mode closes with the total.
TEST_P(ProrrateosTest, InsertarYCerrar) {
    UiHost::ScriptedHost host;
    // Values 5 and 7, so the total written on close is 12.
    base().ejecutar("INTERNOS", "insert into prorrateo (interno, codigo, valor) values ('P-2', 'A', 5), ('P-2', 'B', 7)");
    FrmABMProrrateos p("P-2");
    p.show();
    EXPECT_EQ(p.Modo(), "0");
    QTest::keyClick(p.Lst, Qt::Key_Insert);
    EXPECT_EQ(p.Modo(), "1");
    EXPECT_TRUE(p.FramDatos->isEnabled());
    QTest::keyClick(p.TxtValor, Qt::Key_Escape);
    EXPECT_EQ(p.Modo(), "0");
    // Cleared so that 12 afterwards proves the close recomputed it.
    Global::gTotalProrrateo = 0;
    QTest::keyClick(p.Lst, Qt::Key_Return); // QDialog's own Enter does nothing here
    EXPECT_TRUE(p.isVisible());
    QTest::keyClick(p.Lst, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_DOUBLE_EQ(Global::gTotalProrrateo, 12);
    EXPECT_TRUE(host.mensajes.empty());
}

// The pick list: any typed character chooses the selected code, Escape
// chooses nothing, a double click does nothing; with no rows only Escape acts.
TEST_P(ProrrateosTest, ListaDeEleccion) {
    UiHost::ScriptedHost host;
    // B is inserted before A, but the list shows A first, and its value padded as "05.50".
    base().ejecutar("INTERNOS", "insert into prorrateo (interno, codigo, descripcion, valor) values "
                                "('P-3', 'B', 'BETA', 7), ('P-3', 'A', 'ALFA', 5.5), ('OTRO', 'C', '', 1)");
    {
        FrmLstProrrateo l("P-3");
        l.show();
        EXPECT_EQ(l.windowTitle(), "Códigos Prorrateo");
        ASSERT_EQ(l.modelo->rowCount(), 2);
        EXPECT_EQ(l.modelo->fila(0), (QStringList{"A", "ALFA", "05.50"}));
        // Selects B; the double click that follows must leave the window open.
        ModeloDeFilas::Seleccionar(l.Lst, 1);
        QTest::mouseDClick(l.Lst->viewport(), Qt::LeftButton);
        EXPECT_TRUE(l.isVisible());
        Global::gCodigoProrrateoSeleccionado.clear();
        // Z is no code; any character key picks the selected row, here B.
        QTest::keyClick(l.Lst, Qt::Key_Z);
        EXPECT_FALSE(l.isVisible());
        EXPECT_EQ(Global::gCodigoProrrateoSeleccionado, "B");
    }
    {
        FrmLstProrrateo l("P-3");
        l.show();
        // Escape must leave the previous value untouched.
        Global::gCodigoProrrateoSeleccionado = "queda";
        QTest::keyClick(l.Lst, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
        EXPECT_EQ(Global::gCodigoProrrateoSeleccionado, "queda");
    }
    {
        FrmLstProrrateo l("SIN-CODIGOS");
        l.show();
        Global::gCodigoProrrateoSeleccionado.clear();
        // With no rows, Return and a letter do nothing and the window stays open.
        QTest::keyClick(l.Lst, Qt::Key_Return);
        QTest::keyClick(l.Lst, Qt::Key_A);
        EXPECT_TRUE(l.isVisible());
        EXPECT_TRUE(Global::gCodigoProrrateoSeleccionado.isEmpty());
        QTest::keyClick(l.Lst, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
    }
    EXPECT_TRUE(host.mensajes.empty());
}
