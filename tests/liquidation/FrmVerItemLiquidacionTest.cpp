#include "ItemDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "liquidation/FrmAdCon.h"
#include "platform/ControlTag.h"
#include "platform/VbFormat.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The item window's liquidation page: an ordinary item's stored rows, item
// 0's pass with the interno's summary and the write-back, and the grid's
// editing (Insert, Enter, Delete, the pop-up menu).
class FrmVerItemLiquidacionTest : public ItemDePrueba {
protected:
    void SetUp() override {
        ItemDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gIVARIN = 21;
        Global::gIVARNI = 10.5;
        interno(kInterno, 0, QStringLiteral("IC01"));
        x("update caratula set fobdivisas = 1300, fobdivcambio = 1, fletedivisas = 0, fletedivcambio = 1, "
          "segurodivisas = 0, segurodivcambio = 1, seguroporcentaje = 0, ajusteincluir = 0, ajustededucir = 0, "
          "factorconver = 1 where interno = ?",
          {kInterno});
        base().ejecutar(QStringLiteral("NCM"),
                        QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\", "
                                       "\"048\") values ('8471.30.12', '100', 'A', 14, 0.5, 5, 20, 2)"));
        x("insert into tax (ctax, ltaxabr) values ('010', 'DERECHO IMPORT.'), ('011', 'TASA ESTADIST.'), "
          "('500', 'SIM')");
        item(1, 1000);
        item(2, 300);
    }
    void x(const char* sql, const QVariantList& v = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"), QString::fromLatin1(sql), v);
    }
    void item(int id, double fob) {
        x("insert into item (interno, id, ncm, fobtotal, itflete, itseguro, ajusteinc, ajusteded, idpais, tipoitem) "
          "values (?, ?, '8471.30.12.100A', ?, 0, 0, 0, 0, '101', 'N')",
          {kInterno, id, fob});
    }
    // A stored row; its key.
    QVariant fila(int item, const char* codigo, const QVariant& porcentaje, const QVariant& baseimp, double total,
                  double valor = 0, const QVariant& motivo = QVariant(), const QString& interno = QString()) {
        x("insert into itemliq (interno, iditem, idconceptos, conceptos, porcentaje, baseimp, total, valor, pgc, "
          "motivo) values (?, ?, ?, ?, ?, ?, ?, ?, 'P', ?)",
          {interno.isEmpty() ? kInterno : interno, item, codigo, QStringLiteral("C-") + QLatin1String(codigo),
           porcentaje, baseimp, total, valor, motivo});
        return base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select max(clave) from itemliq"));
    }
    // A row with an obligation mark (Null for none) and only a total.
    void conMarca(int item, const char* codigo, double total, const QVariant& pgc) {
        x("insert into itemliq (interno, iditem, idconceptos, conceptos, total, valor, pgc) values (?, ?, ?, ?, ?, 0, ?)",
          {kInterno, item, codigo, QStringLiteral("C-") + QLatin1String(codigo), total, pgc});
    }
    // The boxes "Total Pagar", "Total Garantizar" and "Total a Cobrar".
    static QStringList totales(const FrmVerItem* f) {
        return {f->lbTOTALG->text(), f->lbTOTGAR->text(), f->lbTOTCOB->text()};
    }
    // itemliq of the interno as "item code rate base total mark", in key order.
    QStringList filas() {
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select iditem, idconceptos, porcentaje, baseimp, total, pgc from itemliq where "
                                 "interno = ? order by clave");
        QStringList r;
        EntityStore::Lector l = cn->abrirLector({kInterno});
        while (l.Siguiente()) {
            QStringList c;
            for (int i = 0; i < 6; ++i) c << l.Texto(i);
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    static QStringList grilla(const QTableWidget* g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < g->columnCount(); ++j) c << (g->item(i, j) ? g->item(i, j)->text() : QString());
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // Opens the window and shows the liquidation page on an item.
    FrmVerItem* enLiquidacion(int item) {
        FrmVerItem* f = abrir(kInterno);
        if (!f) return nullptr;
        f->Scr->setValue(item);
        f->sTab->setCurrentIndex(3);
        return f;
    }

    const QString kInterno = QStringLiteral("L-1");
    LocalTemporal c{QLocale::c()};
};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemLiquidacionTest);

// An ordinary item: its rows with a total above 0 by concept (two rows of one
// concept both shown, each with its own key), the rate with two decimals, a
// Null motive empty, all rows selected; another item's and another interno's
// rows never; an item whose rows are all 0 shows one empty row. The header's
// titles and the rate in a "," locale.
TEST_P(FrmVerItemLiquidacionTest, GrillaDeUnItem) {
    fila(1, "016", 1, 1000, 0);
    const QVariant k011 = fila(1, "011", 0.5, 1000, 5);
    const QVariant k010a = fila(1, "010", 5, 1000.5, 50.25, 0, QStringLiteral("12"));
    const QVariant k010b = fila(1, "010", 7, 100, 7);
    fila(2, "010", 5, 300, 0);
    fila(1, "010", 9, 9, 9, 0, QVariant(), QStringLiteral("OTRO"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = enLiquidacion(1);
    ASSERT_NE(f, nullptr);
    QStringList titulos;
    for (int j = 0; j < f->GrdLiq->columnCount(); ++j) titulos << f->GrdLiq->horizontalHeaderItem(j)->text();
    EXPECT_EQ(titulos, (QStringList{"Nro", "Concepto", "Porc. %", "Base Imp.", "Total", "PGC", "Motivo"}));
    EXPECT_EQ(grilla(f->GrdLiq), (QStringList{"010|C-010|5.00|1000.5|50.25|P|12", "010|C-010|7.00|100|7|P|",
                                              "011|C-011|0.50|1000|5|P|"}));
    EXPECT_EQ(f->GrdLiq->item(0, 0)->data(Qt::UserRole + 2), k010a);
    EXPECT_EQ(f->GrdLiq->item(1, 0)->data(Qt::UserRole + 2), k010b);
    EXPECT_EQ(f->GrdLiq->item(2, 0)->data(Qt::UserRole + 2), k011);
    EXPECT_EQ(f->GrdLiq->currentRow(), 0);
    EXPECT_EQ(f->GrdLiq->selectionModel()->selectedRows().size(), 3);
    EXPECT_TRUE(f->GrdLiq->isVisibleTo(f));
    EXPECT_EQ(f->GrdLiq->item(0, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    f->Scr->setValue(2);
    EXPECT_EQ(grilla(f->GrdLiq), QStringList{"||||||"});
    {
        LocalTemporal coma{QLocale(QLocale::Spanish, QLocale::Argentina)};
        f->Scr->setValue(1);
        EXPECT_EQ(grilla(f->GrdLiq).first(), QStringLiteral("010|C-010|5,00|1000,5|50,25|P|12"));
    }
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
    // Nothing was computed or written.
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from liqcero").toInt(), 0);
}

// Each ordinary item shows its own totals, the sums of its grid's rows by
// mark ("p" and "g" count as "P" and "G", a row without mark to pay, a row of
// 0 in none), whatever the way it was reached: straight from the opening
// without item 0's pass, on any page, after item 0, by Page Up and Page Down;
// item 0 shows the interno's totals of its pass again, even when shown
// without a pass. A deleted row leaves the item's totals at once.
TEST_P(FrmVerItemLiquidacionTest, TotalesPropiosDeCadaItem) {
    x("insert into tax (ctax, ltaxabr) values ('424', 'GANANCIAS'), ('900', 'IIBB')");
    fila(1, "010", 0, 0, 0);
    fila(1, "011", 0, 0, 0);
    conMarca(1, "010", 140, QStringLiteral("P"));
    conMarca(1, "011", 5, QStringLiteral("p"));
    conMarca(1, "020", 7, QVariant());
    conMarca(1, "424", 30.25, QStringLiteral("G"));
    conMarca(1, "900", 12.5, QStringLiteral(" C "));
    conMarca(1, "016", 0, QStringLiteral("G"));
    conMarca(1, "099", 3, QStringLiteral("X"));
    conMarca(2, "010", 50, QStringLiteral("P"));
    conMarca(2, "424", 9.75, QStringLiteral("g"));
    const QStringList uno{"152.00", "30.25", "12.5"}, dos{"50.00", "9.75", "0"};
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    activar(f);
    EXPECT_EQ(totales(f), (QStringList{"", "", ""}));
    // Straight to item 2, no pass of item 0 ever run; then its liquidation page.
    f->TxtItem->setText(QStringLiteral("2"));
    QTest::keyClick(f->TxtItem, Qt::Key_Return);
    ASSERT_EQ(f->Scr->value(), 2);
    EXPECT_EQ(totales(f), dos);
    f->sTab->setCurrentIndex(3);
    EXPECT_EQ(totales(f), dos);
    // The grid shows the rows the totals add.
    EXPECT_EQ(grilla(f->GrdLiq), (QStringList{"010|C-010|||50|P|", "424|C-424|||9.75|g|"}));

    f->Scr->setValue(0);
    const QStringList cero = totales(f);
    const double aPagar =
        base().valor("INTERNOS", "select sum(valor) from liqcero where interno = ? and pgc = 'P'", {kInterno}).toDouble();
    EXPECT_EQ(cero.first(), VbFormat::Formato(aPagar, QStringLiteral("00.00")));
    EXPECT_NE(cero, uno);
    struct Paso {
        Qt::Key tecla;
        int pagina;
        int item;
        QStringList esperados;
    };
    const Paso recorrido[] = {
        {Qt::Key_PageDown, 3, 1, uno}, {Qt::Key_PageDown, 3, 2, dos}, {Qt::Key_PageUp, 3, 1, uno},
        {Qt::Key_PageUp, 0, 0, cero},  {Qt::Key_PageDown, 0, 1, uno}, {Qt::Key_PageDown, 1, 2, dos},
        {Qt::Key_PageUp, 1, 1, uno},   {Qt::Key_PageUp, 3, 0, cero},
    };
    for (const Paso& p : recorrido) {
        SCOPED_TRACE(p.item);
        if (f->sTab->currentIndex() != p.pagina) f->sTab->setCurrentIndex(p.pagina);
        QTest::keyClick(f->TxtItem, p.tecla);
        ASSERT_EQ(f->Scr->value(), p.item);
        EXPECT_EQ(totales(f), p.esperados);
    }

    QTest::keyClick(f->TxtItem, Qt::Key_PageDown);
    ASSERT_EQ(grilla(f->GrdLiq).size(), 6);
    f->GrdLiq->setCurrentCell(4, 0);
    ASSERT_EQ(f->GrdLiq->item(4, 0)->text(), QStringLiteral("424"));
    f->GrdLiq->setFocus();
    QTest::keyClick(f->GrdLiq, Qt::Key_Delete);
    EXPECT_EQ(totales(f), (QStringList{"152.00", "0", "12.5"}));
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}

// Item 0 with a recompute pending: every item computed (a hand row keeps its
// own rate and base), the summary lines shaded with the totals and bases, each
// row written back with the caption naming its item, then "LISTO" in the
// caption and the Tag and the flag cleared. Without the flag: the summary is
// rebuilt and itemliq is left as it was.
TEST_P(FrmVerItemLiquidacionTest, PasadaDelItemCero) {
    fila(1, "010", 0, 0, 0);
    fila(1, "011", 0, 0, 0);
    fila(1, "500", 0, 0, 0);
    fila(2, "010", 5, 1000, 0, 1);
    const QStringList antes = filas();
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    f->sTab->setCurrentIndex(3);
    EXPECT_EQ(filas(), antes);
    EXPECT_EQ(base().valor("INTERNOS", "select valor from liqcero where interno = ? and idconcepto = '010'", {kInterno}).toDouble(), 190);
    EXPECT_NE(f->windowTitle(), QStringLiteral("LISTO"));

    QStringList titulos;
    QObject::connect(f, &QWidget::windowTitleChanged, f, [&](const QString& t) { titulos << t; });
    Global::gRecalcularLiquidacion = true;
    f->VerDetalleITEM(QStringLiteral("0"));
    EXPECT_EQ(filas(), (QStringList{"1 010 14 1000 140 P", "1 011 0.5 1000 5 P", "1 500 0 0 0 P", "2 010 5 1000 50 P"}));
    // The caption names each row's item as it goes back (a caption set again unchanged is not a change).
    EXPECT_EQ(titulos, (QStringList{"Liquidando ITEM 1 ...", "Liquidando ITEM 2 ...", "LISTO"}));
    EXPECT_EQ(ControlTag::Tag(f), QStringLiteral("LISTO"));
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    EXPECT_EQ(grilla(f->GrdLiq), (QStringList{"010|DERECHO IMPORT.|||190.00||", "011|TASA ESTADIST.|||05.00||",
                                              "500|SIM|||10.00||"}));
    EXPECT_EQ(f->lbTOTALG->text(), QStringLiteral("205.00"));
    EXPECT_EQ(f->lbTOTGAR->text(), QStringLiteral("0"));
    EXPECT_EQ(f->lbTOTCOB->text(), QStringLiteral("0"));
    EXPECT_EQ(f->LbBaseImp->text(), QStringLiteral("1300.00"));
    EXPECT_EQ(f->LbBaseIVA->text(),
              VbFormat::Formato(base().valor("INTERNOS", "select valor from liqcero where interno = ? and "
                                                         "idconcepto = '###baseiva'", {kInterno}).toDouble(),
                                QStringLiteral("00.00")));
    const QColor verde(214, 237, 214), celeste(226, 237, 241);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->GrdLiq->item(i, 0)->background().color(), verde);
        EXPECT_EQ(f->GrdLiq->item(i, 1)->background().color(), verde);
        EXPECT_EQ(f->GrdLiq->item(i, 2)->background().style(), Qt::NoBrush);
        EXPECT_EQ(f->GrdLiq->item(i, 4)->background().color(), celeste);
    }
    EXPECT_TRUE(f->GrdLiq->isVisibleTo(f));
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}

// A recompute pending while another item shows: that item's rows, nothing
// written, the flag kept.
TEST_P(FrmVerItemLiquidacionTest, PendienteEnOtroItemNoEscribe) {
    fila(1, "010", 3, 1000, 30);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    const QStringList antes = filas();
    Global::gRecalcularLiquidacion = true;
    f->Scr->setValue(1);
    EXPECT_EQ(grilla(f->GrdLiq), QStringList{"010|C-010|3.00|1000|30|P|"});
    EXPECT_EQ(filas(), antes);
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
}

// A failure in the write phase: the run's report with its statement number,
// nothing written, the flag still set.
TEST_P(FrmVerItemLiquidacionTest, FallaAlEscribirLaPasada) {
    fila(1, "010", 0, 0, 0);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    const QStringList antes = filas();
    x("drop table liqcero");
    Global::gRecalcularLiquidacion = true;
    f->sTab->setCurrentIndex(3);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("Sección [QUENDA.frmverItem.VerDetalleITEM]")));
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral(" linea 1110"))) << host.mensajes[0].texto.toStdString();
    EXPECT_EQ(filas(), antes);
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    EXPECT_NE(ControlTag::Tag(f), QStringLiteral("LISTO"));
    EXPECT_TRUE(f->isEnabled());
}

// ---------------------------------------------------------------- editing

// Insert opens the dialog in add mode for the item shown, item 0 too, and
// raises the flag; Enter on item 0 opens nothing.
TEST_P(FrmVerItemLiquidacionTest, InsertarYEnterEnElItemCero) {
    fila(2, "010", 5, 300, 15);
    UiHost::ScriptedHost host;
    FrmVerItem* f = enLiquidacion(0);
    ASSERT_NE(f, nullptr);
    std::vector<std::pair<QString, int>> vistos;
    auto mirar = [&](QDialog& d) {
        auto& a = dynamic_cast<FrmAdCon&>(d);
        vistos.emplace_back(a.Modo(), Global::gAdConItem);
        QTest::keyClick(a.txtPorc, Qt::Key_Escape);
    };
    for (int item : {0, 2}) {
        f->Scr->setValue(item);
        Global::gRecalcularLiquidacion = false;
        host.modales.push_back(mirar);
        f->GrdLiq->setFocus();
        QTest::keyClick(f->GrdLiq, Qt::Key_Insert);
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
    }
    EXPECT_EQ(vistos, (std::vector<std::pair<QString, int>>{{"ADD", 0}, {"ADD", 2}}));
    f->Scr->setValue(0);
    f->GrdLiq->setCurrentCell(0, 0);
    QTest::keyClick(f->GrdLiq, Qt::Key_Return);
    EXPECT_EQ(host.modalesMostrados.size(), 2);
}

// Enter on the second of two rows of one concept: the dialog opens with that
// row's values in modify mode, and only that row changes.
TEST_P(FrmVerItemLiquidacionTest, ModificarSoloLaFilaElegida) {
    fila(1, "010", 5, 1000, 50);
    fila(1, "010", 7, 100, 7);
    UiHost::ScriptedHost host;
    FrmVerItem* f = enLiquidacion(1);
    ASSERT_NE(f, nullptr);
    f->GrdLiq->setCurrentCell(1, 0);
    QStringList valores;
    host.modales.push_back([&](QDialog& d) {
        auto& a = dynamic_cast<FrmAdCon&>(d);
        valores << a.Modo() << a.txtPorc->text() << a.txtBimp->text() << a.TxtValor->text();
        a.txtPorc->setText(QStringLiteral("8"));
        a.Command1->click();
    });
    QTest::keyClick(f->GrdLiq, Qt::Key_Return);
    EXPECT_EQ(valores, (QStringList{"MOD", "7.00", "100", "7"}));
    EXPECT_EQ(filas(), (QStringList{"1 010 5 1000 50 P", "1 010 8 100 8 P"}));
    EXPECT_EQ(grilla(f->GrdLiq), (QStringList{"010|C-010|5.00|1000|50|P|", "010|DERECHO IMPORT.|8.00|100|8|P|"}));
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
}

// Delete removes the chosen row from the table and the grid without a
// question, the last one leaving no data rows; the flag is raised; "Eliminar"
// does the same; the "Estado" entries change nothing.
TEST_P(FrmVerItemLiquidacionTest, BorrarFilas) {
    fila(1, "010", 5, 1000, 50);
    fila(1, "010", 7, 100, 7);
    fila(1, "011", 0.5, 1000, 5);
    UiHost::ScriptedHost host;
    FrmVerItem* f = enLiquidacion(1);
    ASSERT_NE(f, nullptr);
    for (QAction* a : {f->mnuestadoPagar, f->mnuestadoGarantizar, f->mnuestadoCobrar}) a->trigger();
    EXPECT_EQ(filas().size(), 3);
    EXPECT_FALSE(Global::gRecalcularLiquidacion);

    f->GrdLiq->setCurrentCell(1, 0);
    f->GrdLiq->setFocus();
    QTest::keyClick(f->GrdLiq, Qt::Key_Delete);
    EXPECT_EQ(filas(), (QStringList{"1 010 5 1000 50 P", "1 011 0.5 1000 5 P"}));
    EXPECT_EQ(grilla(f->GrdLiq), (QStringList{"010|C-010|5.00|1000|50|P|", "011|C-011|0.50|1000|5|P|"}));
    EXPECT_TRUE(Global::gRecalcularLiquidacion);

    Global::gRecalcularLiquidacion = false;
    const int corridasAntes = corridas;
    f->GrdLiq->setCurrentCell(0, 0);
    f->MnuEliminar->trigger();
    EXPECT_EQ(filas(), QStringList{"1 011 0.5 1000 5 P"});
    EXPECT_EQ(grilla(f->GrdLiq), QStringList{"011|C-011|0.50|1000|5|P|"});
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    EXPECT_EQ(corridas, corridasAntes);

    QTest::keyClick(f->GrdLiq, Qt::Key_Delete);
    EXPECT_TRUE(filas().isEmpty());
    EXPECT_EQ(f->GrdLiq->rowCount(), 0);
    // With no data row Delete does nothing but raise the flag.
    Global::gRecalcularLiquidacion = false;
    QTest::keyClick(f->GrdLiq, Qt::Key_Delete);
    EXPECT_TRUE(Global::gRecalcularLiquidacion);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}

// "Eliminar" on item 0 deletes item 0's own rows of the line's code and shows
// item 0 again (the recompute runs, the items' rows stay).
TEST_P(FrmVerItemLiquidacionTest, EliminarEnElItemCero) {
    fila(0, "010", 1, 1, 1);
    fila(1, "010", 0, 0, 0);
    UiHost::ScriptedHost host;
    FrmVerItem* f = enLiquidacion(0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(grilla(f->GrdLiq).first(), QStringLiteral("010|DERECHO IMPORT.|||140.00||"));
    const int corridasAntes = corridas;
    f->GrdLiq->setCurrentCell(0, 0);
    emit f->GrdLiq->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(f->mnuMain->isVisible());
    f->mnuMain->close();
    f->MnuEliminar->trigger();
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from itemliq where interno = ? and iditem = 0", {kInterno}).toInt(), 0);
    EXPECT_EQ(corridas, corridasAntes + 1);
    EXPECT_EQ(filas(), QStringList{"1 010 14 1000 140 P"});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("LISTO"));
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
}
