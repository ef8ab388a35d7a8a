/*
 * Tests for the quote's small pick windows: concepts, references, the amount window and the
 * comment window. Each test drives a real dialog with QTest key clicks and then checks three
 * things. The rows stored in INTERNOS or SYSTABLAS are read back through the helpers. The list the
 * window shows is compared with them. The Global values that carry the chosen answer back to the
 * caller are checked last. Messages go to the fixture's scripted host, and the tests count them;
 * tests that run several cases clear the host before each case.
 */
#include "PresupuestoDePrueba.h"

#include "output/FrmConceptos.h"
#include "output/FrmDatos.h"
#include "output/FrmLstDiv.h"
#include "output/FrmReferencias.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

class SelectoresPresupuestoTest : public PresupuestoDePrueba {
protected:
    // The column and table names are pasted into the SQL, so only literal names are passed. Rows
    // come back sorted ascending by that column. This is why an empty reference is listed before
    // "ORDEN DE COMPRA".
    QStringList guardados(const QString& tabla, const QString& columna) {
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select ") + columna + QStringLiteral(" from ") + tabla +
                  QStringLiteral(" order by ") + columna;
        EntityStore::Lector l = cn->abrirLector();
        QStringList r;
        while (l.Siguiente())
            r << l.Texto(0);
        return r;
    }
    static QStringList lista(const QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // The whole text is set before Return is pressed, so the window's Return handling sees the
    // complete entry in one step.
    static void tipear(QLineEdit* caja, const QString& texto) {
        caja->setText(texto);
        QTest::keyClick(caja, Qt::Key_Return);
    }
    // Returns the stored comment for one interno. When no row exists, the value converts to an
    // empty string.
    QString comentario(const QString& interno) {
        return base()
            .valor(QStringLiteral("SYSTABLAS"), QStringLiteral("select coment from coment where interno = ?"), {interno})
            .toString();
    }
    // Counts comment rows for every interno, so the count shows whether a save inserted a row or
    // updated one.
    long comentarios() {
        return base().valor(QStringLiteral("SYSTABLAS"), QStringLiteral("select count(*) from coment")).toInt();
    }
};
QUENDA_EN_AMBOS_MOTORES(SelectoresPresupuestoTest);

// Concepts: stored as typed, listed trimmed in capitals; duplicates typed in another case or with
// a trailing blank, and empty names, are refused with entry mode kept; Escape leaves entry mode,
// a second Escape closes with no choice.
TEST_P(SelectoresPresupuestoTest, ConceptosAltaDuplicadosYEscape) {
    FrmConceptos f;
    f.show();
    EXPECT_FALSE(f.ModoIngreso());
    EXPECT_FALSE(f.TxtConcepto->isEnabled());
    EXPECT_FALSE(f.LbMensaje->isVisibleTo(&f));
    // Insert on the list enters entry mode: the text box is enabled, the list is disabled and the
    // help label is shown.
    QTest::keyClick(f.LstConceptos, Qt::Key_Insert);
    ASSERT_TRUE(f.ModoIngreso());
    EXPECT_TRUE(f.TxtConcepto->isEnabled());
    EXPECT_FALSE(f.LstConceptos->isEnabled());
    EXPECT_TRUE(f.LbMensaje->isVisibleTo(&f));
    // The trailing blank is kept in the stored value ("honorarios "), but the list shows
    // "HONORARIOS".
    tipear(f.TxtConcepto, QStringLiteral("honorarios "));
    EXPECT_FALSE(f.ModoIngreso());
    EXPECT_EQ(guardados("conpresu", "concepto"), QStringList{"honorarios "});
    EXPECT_EQ(lista(f.LstConceptos), QStringList{"HONORARIOS"});
    EXPECT_EQ(f.LstConceptos->currentRow(), 0);

    struct Caso {
        QString tipeado, mensaje;
        int icono;
    };
    // The first two cases clash with the stored "honorarios " once blanks are trimmed and case is
    // ignored, and they are refused with a critical icon. The third case trims to nothing and is
    // refused with an exclamation icon.
    const Caso casos[] = {
        {"HONORARIOS", "Ya existe este concepto.!", UiHost::vbCritical},
        {" Honorarios  ", "Ya existe este concepto.!", UiHost::vbCritical},
        {"   ", "Debe ingresar un Nombre valido para el nuevo concepto.", UiHost::vbExclamation},
    };
    for (const Caso& c : casos) {
        // Cleared so that each case sees exactly its own single message.
        host->limpiar();
        QTest::keyClick(f.LstConceptos, Qt::Key_Insert);
        tipear(f.TxtConcepto, c.tipeado);
        ASSERT_EQ(host->mensajes.size(), 1u);
        EXPECT_EQ(host->mensajes[0].texto, c.mensaje);
        EXPECT_EQ(host->mensajes[0].icono(), c.icono);
        EXPECT_TRUE(f.ModoIngreso());
        // Escape in the text box only leaves entry mode and empties the box. The dialog stays
        // open, and its result is still 0 at the end of the loop.
        QTest::keyClick(f.TxtConcepto, Qt::Key_Escape);
        EXPECT_FALSE(f.ModoIngreso());
        EXPECT_TRUE(f.TxtConcepto->text().isEmpty());
    }
    EXPECT_EQ(guardados("conpresu", "concepto"), QStringList{"honorarios "});
    EXPECT_EQ(f.result(), 0);
    // Escape on the list, when not in entry mode, closes the dialog as Rejected and chooses
    // nothing.
    QTest::keyClick(f.LstConceptos, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(Global::gConceptoSeleccionado.isEmpty());
}

// Enter chooses the selected name; Delete removes it at once (also one stored with a trailing
// blank or a quote); on an empty list both do nothing.
TEST_P(SelectoresPresupuestoTest, ConceptosElegirYBorrar) {
    // The doubled quote is SQL escaping, so the stored name is D'ALESSIO. The second row keeps its
    // trailing blank.
    base().ejecutar("INTERNOS", "insert into conpresu (concepto) values ('flete '), ('D''ALESSIO')");
    {
        FrmConceptos f;
        f.show();
        // Sorted, D'ALESSIO comes before FLETE, so row 1 is the row stored as "flete ".
        EXPECT_EQ(lista(f.LstConceptos), (QStringList{"D'ALESSIO", "FLETE"}));
        f.LstConceptos->setCurrentRow(1);
        QTest::keyClick(f.LstConceptos, Qt::Key_Return);
        EXPECT_EQ(Global::gConceptoSeleccionado, QStringLiteral("FLETE"));
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Cleared so that the second dialog's final emptiness check cannot pass or fail because of the
    // first dialog's FLETE.
    Global::gConceptoSeleccionado.clear();
    FrmConceptos f;
    f.show();
    f.LstConceptos->setCurrentRow(1);
    // Delete removes the row stored as "flete " even though the list shows "FLETE", and it asks
    // nothing first; the final check finds no messages.
    QTest::keyClick(f.LstConceptos, Qt::Key_Delete);
    EXPECT_EQ(guardados("conpresu", "concepto"), QStringList{"D'ALESSIO"});
    EXPECT_EQ(lista(f.LstConceptos), QStringList{"D'ALESSIO"});
    // After the delete the current row moves to the remaining entry, so the next Delete removes it
    // without any selecting.
    EXPECT_EQ(f.LstConceptos->currentRow(), 0);
    QTest::keyClick(f.LstConceptos, Qt::Key_Delete);
    EXPECT_TRUE(guardados("conpresu", "concepto").isEmpty());
    EXPECT_EQ(f.LstConceptos->count(), 0);
    // On an empty list, Delete and Return do nothing: there is no message, no result and no
    // choice.
    QTest::keyClick(f.LstConceptos, Qt::Key_Delete);
    QTest::keyClick(f.LstConceptos, Qt::Key_Return);
    EXPECT_EQ(f.result(), 0);
    EXPECT_TRUE(Global::gConceptoSeleccionado.isEmpty());
    EXPECT_TRUE(host->mensajes.empty());
}

// References: Insert from the list hides the help lines; stored trimmed in capitals; a duplicate in
// another case is refused; an empty name is stored (and can be deleted).
TEST_P(SelectoresPresupuestoTest, ReferenciasAltaDuplicadoYVacia) {
    FrmReferencias f;
    f.show();
    // Insert hides both help lines; after a successful save Lb1 is visible again.
    QTest::keyClick(f.LstReferencia, Qt::Key_Insert);
    ASSERT_TRUE(f.ModoIngreso());
    EXPECT_FALSE(f.Lb1->isVisibleTo(&f));
    EXPECT_FALSE(f.Lb2->isVisibleTo(&f));
    tipear(f.TxtRefencia, QStringLiteral("orden de compra "));
    EXPECT_TRUE(f.Lb1->isVisibleTo(&f));
    // Unlike concepts, references are stored already trimmed and in capitals.
    EXPECT_EQ(guardados("referencias", "referencia"), QStringList{"ORDEN DE COMPRA"});
    QTest::keyClick(f.LstReferencia, Qt::Key_Insert);
    tipear(f.TxtRefencia, QStringLiteral("Orden de Compra"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, QStringLiteral("Esta referencia ya existe"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_TRUE(f.ModoIngreso());
    QTest::keyClick(f.TxtRefencia, Qt::Key_Escape);
    QTest::keyClick(f.LstReferencia, Qt::Key_Insert);
    // An empty entry is accepted without a message and stored as an empty reference.
    tipear(f.TxtRefencia, QString());
    EXPECT_EQ(guardados("referencias", "referencia"), (QStringList{"", "ORDEN DE COMPRA"}));
    EXPECT_EQ(lista(f.LstReferencia), (QStringList{"", "ORDEN DE COMPRA"}));
    f.LstReferencia->setCurrentRow(0);
    QTest::keyClick(f.LstReferencia, Qt::Key_Delete);
    EXPECT_EQ(guardados("referencias", "referencia"), QStringList{"ORDEN DE COMPRA"});
    // Deleting row 0 leaves the remaining reference current, so Return picks it. A reference is
    // handed back through gConceptoSeleccionado, the same global that concepts use.
    QTest::keyClick(f.LstReferencia, Qt::Key_Return);
    EXPECT_EQ(Global::gConceptoSeleccionado, QStringLiteral("ORDEN DE COMPRA"));
}

// The amount window: a number in pesos or dollars with the user's separator; "abc" keeps it open;
// Escape empties both answers.
TEST_P(SelectoresPresupuestoTest, DatosMonedaYValor) {
    struct Caso {
        QLocale local;
        QString tipeado;
        bool dolares;
        QString valor, moneda;
        int resultado;
    };
    // In dollars (Option2), "1500" under en-US gives "1500.00" with currency "1". In pesos, the
    // default Op1, "1500,5" under es-AR gives "1500,50" with currency "0". "abc" sets nothing and
    // leaves the dialog open with result 0.
    const Caso casos[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1500", true, "1500.00", "1", QDialog::Accepted},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "1500,5", false, "1500,50", "0", QDialog::Accepted},
        {QLocale(QLocale::English, QLocale::UnitedStates), "abc", false, "", "", 0},
    };
    for (const Caso& c : casos) {
        // Holds this case's locale while the dialog is built and Return is handled.
        LocalTemporal l(c.local);
        // Cleared so that the empty answers expected for "abc" come from this dialog and not from
        // the case before it.
        Global::gValorIngresado.clear();
        Global::gMonedaIngresada.clear();
        FrmDatos f;
        f.show();
        EXPECT_TRUE(f.Op1->isChecked());
        if (c.dolares) f.Option2->setChecked(true);
        f.TxtValor->setText(c.tipeado);
        QTest::keyClick(f.TxtValor, Qt::Key_Return);
        EXPECT_EQ(Global::gValorIngresado, c.valor);
        EXPECT_EQ(Global::gMonedaIngresada, c.moneda);
        EXPECT_EQ(f.result(), c.resultado);
    }
    // Filled beforehand so that the clearing done by Escape can be seen.
    Global::gValorIngresado = QStringLiteral("9");
    Global::gMonedaIngresada = QStringLiteral("1");
    FrmDatos f;
    f.show();
    QTest::keyClick(f.TxtValor, Qt::Key_Escape);
    EXPECT_TRUE(Global::gValorIngresado.isEmpty());
    EXPECT_TRUE(Global::gMonedaIngresada.isEmpty());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

// The comment: Escape inserts a row for an interno without one (even empty), then updates it;
// several lines and quotes are kept; the window edits only its own interno's comment.
TEST_P(SelectoresPresupuestoTest, ComentarioInsertaYActualiza) {
    {
        // Q-1 has no comment row yet, so this first Escape inserts one with empty text.
        FrmLstDiv f(QStringLiteral("Q-1"));
        f.show();
        EXPECT_TRUE(f.TxtCom->toPlainText().isEmpty());
        QTest::keyClick(f.TxtCom, Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(comentarios(), 1);
    EXPECT_EQ(comentario(QStringLiteral("Q-1")), QString());
    // A newline, single quotes and double quotes all have to come back unchanged after being
    // stored.
    const QString texto = QStringLiteral("Primera línea con 'comillas'\nSegunda \"línea\"");
    {
        FrmLstDiv f(QStringLiteral("Q-1"));
        // This window is never shown, yet Escape still saves. Q-1's row already exists, so this
        // save is an update.
        f.TxtCom->setPlainText(texto);
        QTest::keyClick(f.TxtCom, Qt::Key_Escape);
    }
    {
        // Q-2 gets its own row, which brings the count to 2 and leaves Q-1's text untouched.
        FrmLstDiv f(QStringLiteral("Q-2"));
        f.TxtCom->setPlainText(QStringLiteral("otro"));
        QTest::keyClick(f.TxtCom, Qt::Key_Escape);
    }
    EXPECT_EQ(comentarios(), 2);
    EXPECT_EQ(comentario(QStringLiteral("Q-1")), texto);
    FrmLstDiv f(QStringLiteral("Q-1"));
    EXPECT_EQ(f.TxtCom->toPlainText(), texto);
    EXPECT_TRUE(host->mensajes.empty());
}

// A comment that could not be loaded is not overwritten by the empty box on Escape.
TEST_P(SelectoresPresupuestoTest, ComentarioNoCargadoNoSeGraba) {
    // Without the table, loading fails in the constructor and is reported once, as a critical
    // message.
    base().ejecutar("SYSTABLAS", "drop table coment");
    FrmLstDiv f(QStringLiteral("Q-1"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.endsWith(QStringLiteral("\n\nSección Comentarios")));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    // After a failed load, Escape closes the dialog without saving; the message count stays at 1.
    QTest::keyClick(f.TxtCom, Qt::Key_Escape);
    EXPECT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // A save that fails is reported and answers false.
    EXPECT_FALSE(f.Grabar());
    ASSERT_EQ(host->mensajes.size(), 2u);
    EXPECT_TRUE(host->mensajes[1].texto.endsWith(QStringLiteral("\n\nSección Grabar Comentario")));
}
