#include "CaratulaDePrueba.h"

#include "platform/ScriptedUiHost.h"
#include "platform/VbKeys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

class FacturasTest : public CaratulaDePrueba {
protected:
    QStringList lista(FrmCaratula* f) {
        QStringList r;
        for (int i = 0; i < f->LstFact->count(); ++i)
            r << f->LstFact->item(i)->text();
        return r;
    }
    QList<int> ordenes(const QString& interno) {
        QList<int> r;
        for (int i = 1; i <= 10; ++i)
            if (base().valor("INTERNOS", "select count(*) from facturas where interno = ? and orden = ?",
                             {interno, i}).toInt() > 0)
                r << i;
        return r;
    }
    void tipear(FrmCaratula* f, const QString& numero) {
        f->TxtFactura->setText(numero);
        QTest::keyClick(f->TxtFactura, Qt::Key_Return);
    }
};
QUENDA_EN_AMBOS_MOTORES(FacturasTest);

// Orders with gaps, a duplicate, a leading blank, the length limit, the
// list's state after each step; typing an invoice never marks the interno.
TEST_P(FacturasTest, AgregarYEliminar) {
    UiHost::ScriptedHost host;
    crearInterno("F-1");
    base().ejecutar("INTERNOS", "insert into facturas (interno, orden, factura) values ('OTRO', 1, 'A-1')");
    FrmCaratula* f = cargar("F-1");
    EXPECT_FALSE(f->LstFact->isEnabled());
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    fijar("F-1", "factura8 = 'N'", {});
    f->TxtFactura->setFocus(Qt::TabFocusReason);
    for (const char* n : {"A-1", "A-2", "A-3", "A-4", "A-5"})
        tipear(f, n);
    EXPECT_EQ(lista(f), (QStringList{"A-1", "A-2", "A-3", "A-4", "A-5"}));
    EXPECT_TRUE(f->LstFact->isEnabled());
    EXPECT_EQ(f->LstFact->currentRow(), 0);
    EXPECT_TRUE(f->TxtFactura->text().isEmpty());

    f->LstFact->setCurrentRow(2);
    QTest::keyClick(f->LstFact, Qt::Key_Delete);
    tipear(f, "A-6");
    EXPECT_EQ(ordenes("F-1"), (QList<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(lista(f), (QStringList{"A-1", "A-2", "A-4", "A-5", "A-6"}));

    host.limpiar();
    tipear(f, "A-2");
    EXPECT_EQ(host.textos(), QStringList{"Ya existe esta factura."});
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_TRUE(f->TxtFactura->text().isEmpty());
    tipear(f, "a-2"); // the database ignores case: the same number
    EXPECT_EQ(host.mensajes.size(), 2u);
    tipear(f, " A-2"); // a leading blank is another number
    EXPECT_EQ(lista(f).size(), 6);
    tipear(f, "   "); // blanks add nothing; Enter goes on to the next field
    EXPECT_EQ(lista(f).size(), 6);
    EXPECT_FALSE(f->TxtFactura->hasFocus());
    f->TxtFactura->setFocus(Qt::TabFocusReason);
    const QString largo(40, QLatin1Char('9'));
    f->TxtFactura->setText(largo);
    EXPECT_EQ(f->TxtFactura->text().size(), 39);
    QTest::keyClick(f->TxtFactura, Qt::Key_Return);
    EXPECT_EQ(lista(f).last(), QString(39, QLatin1Char('9')));
    EXPECT_EQ(marca("F-1"), "N");
    EXPECT_EQ(host.mensajes.size(), 2u);

    // A number with a quote is stored as typed.
    tipear(f, "O'B-1");
    EXPECT_TRUE(lista(f).contains("O'B-1"));

    // Delete with no selected row deletes nothing and refreshes.
    const int antes = lista(f).size();
    f->LstFact->clearSelection();
    QTest::keyClick(f->LstFact, Qt::Key_Delete);
    EXPECT_EQ(lista(f).size(), antes);
    while (f->LstFact->count() > 0) {
        f->LstFact->setCurrentRow(0);
        f->LstFact->item(0)->setSelected(true);
        int k = VbKeys::vbKeyDelete;
        f->LstFact_KeyDown(k, 0);
    }
    EXPECT_FALSE(f->LstFact->isEnabled());
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from facturas where interno = 'OTRO'").toInt(), 1);
    int k = VbKeys::vbKeyDelete;
    f->LstFact_KeyDown(k, 0); // an empty list: nothing
    EXPECT_NE(k, 0);
}

// The window's load lists the interno's invoices in entry order.
TEST_P(FacturasTest, CargaLaLista) {
    UiHost::ScriptedHost host;
    crearInterno("F-2");
    base().ejecutar("INTERNOS", "insert into facturas (interno, orden, factura) values "
                                "('F-2', 3, 'C'), ('F-2', 1, 'A'), ('F-2', 2, 'B')");
    FrmCaratula* f = cargar("F-2");
    EXPECT_EQ(lista(f), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(f->LstFact->isEnabled());
}
