#include "ItemDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "liquidation/ClassLiquidacion.h"
#include "liquidation/FrmVentajas.h"
#include "liquidation/Frm_ListaCeoItem.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

// The item window's pages filled by the display: the interno's FOB totals in
// the calculator, the sub-item lines, the certificates and their window, item
// 0's totals, the information and advantages with their buttons and keys, and
// the sub-item lines' header sort.
class FrmVerItemTotalesTest : public ItemDePrueba {
protected:
    void SetUp() override {
        ItemDePrueba::SetUp();
        if (IsSkipped()) return;
        // Items 1-3 of FOB 100, 200, 300 (item 2 of type "G"), freight and insurance.
        interno(kInterno, 3);
        x("update item set itflete = id * 10, itseguro = id where interno = ?", {kInterno});
        x("update item set tipoitem = 'G' where interno = ? and id = 2", {kInterno});
        const char* sub = "insert into subitems (id, interno, certorig) values (?, ?, ?)";
        x(sub, {11, kInterno, "CO-B"});
        x(sub, {12, kInterno, "CO-A"});
        x(sub, {13, kInterno, "CO-B"});
        x(sub, {21, kInterno, ""});
        const char* grupo = "insert into groupsubitems (interno, id, idsub, idarticulo, descripcion, cantidad, "
                            "preciounitario, fob, sufijos, valorrelacionestadistica) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        x(grupo, {kInterno, 2, 21, "ART-Z", " TUBO ", 1, 5, 50, "-", 1});
        x(grupo, {kInterno, 1, 11, "art-b", "VALVULA", 2, 1.5, 3, "AA-", QVariant()});
        x(grupo, {kInterno, 1, 12, "ART-A", "CAJA", 10, 2, 20, "BB-", 7});
        x("insert into idrel (interno, idroot, idsub) values (?, 11, 13)", {kInterno});
        const char* info = "insert into iteminfo (interno, iditem, idinfo, valor) values (?, ?, ?, ?)";
        x(info, {kInterno, 1, "NRO-SERIE", "S-1"});
        x(info, {kInterno, 1, "MARCA-MODELO", "M-1"});
        const char* ventaja = "insert into itemventaja (interno, iditem, idventaja) values (?, ?, ?)";
        x(ventaja, {kInterno, 1, "VEHICULOPARTES"});
        x(ventaja, {kInterno, 1, " AUTOLIQLIBREIMP "});
    }
    void x(const char* sql, const QVariantList& v = {}) { base().ejecutar(QStringLiteral("INTERNOS"), QString::fromLatin1(sql), v); }

    static QStringList lineas(FrmVerItem* f) {
        QStringList r;
        const QAbstractItemModel* m = f->LstV->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < m->columnCount(); ++j) c << m->index(i, j).data().toString();
            r << c.join(QLatin1Char(','));
        }
        return r;
    }
    static QStringList textos(const QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    static QStringList filasInfo(const QTableWidget* g) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << (g->item(i, 0) ? g->item(i, 0)->text() : QString()) + QLatin1Char('=') +
                     (g->item(i, 1) ? g->item(i, 1)->text() : QString());
        return r;
    }

    const QString kInterno = QStringLiteral("T-1");
    LocalTemporal c{QLocale::c()};
};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemTotalesTest);

// Item 0: the two FOB sums in the calculator (the "G" item left out of the
// second, item 0's own row counted), the items' totals in the calculator and
// the labels, every group's lines, no certificates; then item 1: its own lines
// in sub-item order, the certificates of its sub-items and the linked one
// (repeats kept), its information and advantages with the mark.
TEST_P(FrmVerItemTotalesTest, ItemCeroEItemUno) {
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->mLiquidacion);
    EXPECT_DOUBLE_EQ(f->mLiquidacion->CaratulaFobTotal(), 73);
    EXPECT_DOUBLE_EQ(f->mLiquidacion->CaratulaFobTotalSinG(), 400);
    EXPECT_DOUBLE_EQ(f->mLiquidacion->FOBTotalITEM(), 600);
    EXPECT_EQ(f->LbFOB->text(), QStringLiteral("600.00"));
    EXPECT_EQ(f->LbFlete->text(), QStringLiteral("60.00"));
    EXPECT_EQ(f->LbSeguro->text(), QStringLiteral("06.00"));
    EXPECT_EQ(lineas(f).join(QLatin1Char('|')),
              QStringLiteral(",02.00,01.50000,03.00,00.00,art-b,AA-|,10.00,02.00000,20.00,07.00,ART-A,BB-|"
                             ",01.00,05.00000,50.00,01.00,ART-Z,-"));
    EXPECT_TRUE(f->LstV->isColumnHidden(0));
    EXPECT_EQ(f->LstV->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descripcion"));
    EXPECT_EQ(f->lstCertOrig->count(), 0);
    EXPECT_EQ(filasInfo(f->GridInf).size(), 0);
    EXPECT_FALSE(f->lbAutoliq->isVisible());

    f->Scr->setValue(1);
    EXPECT_EQ(lineas(f).join(QLatin1Char('|')),
              QStringLiteral(",02.00,01.50000,03.00,00.00,art-b,AA-|,10.00,02.00000,20.00,07.00,ART-A,BB-"));
    EXPECT_EQ(textos(f->lstCertOrig), (QStringList{"CO-B", "CO-A", "CO-B"}));
    EXPECT_EQ(filasInfo(f->GridInf), (QStringList{"NRO-SERIE=S-1", "MARCA-MODELO=M-1"}));
    EXPECT_EQ(textos(f->LstVentajas), (QStringList{" AUTOLIQLIBREIMP ", "VEHICULOPARTES"}));
    EXPECT_FALSE(f->lbAutoliq->isHidden());

    f->Scr->setValue(3);
    EXPECT_TRUE(lineas(f).isEmpty());
    EXPECT_EQ(f->lstCertOrig->count(), 0);
    EXPECT_EQ(f->GridInf->rowCount(), 0);
    EXPECT_TRUE(f->lbAutoliq->isHidden());
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}

// Under "DJAI" the description column shows, trimmed.
TEST_P(FrmVerItemTotalesTest, DescripcionSoloConDJAI) {
    x("update caratula set idsubreg = 'DJAI' where interno = ?", {kInterno});
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(2);
    EXPECT_FALSE(f->LstV->isColumnHidden(0));
    EXPECT_EQ(lineas(f), QStringList{"TUBO,01.00,05.00000,50.00,01.00,ART-Z,-"});
}

// A double click on the certificates opens a fresh window with the item's
// lines in order; on an empty list nothing opens; another item's window holds
// only its own lines.
TEST_P(FrmVerItemTotalesTest, VentanaDeCertificados) {
    x("insert into groupsubitems (interno, id, idsub, idarticulo) values (?, 3, 31, 'X')", {kInterno});
    x("insert into subitems (id, interno, certorig) values (31, ?, 'CO-3')", {kInterno});
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    QStringList vistos;
    auto leer = [&](QDialog& d) {
        auto& v = dynamic_cast<Frm_ListaCeoItem&>(d);
        QStringList r;
        for (int i = 0; i < v.MSFGCertificadosOrigenDelItem->rowCount(); ++i)
            r << v.MSFGCertificadosOrigenDelItem->item(i, 0)->text();
        vistos << r.join(QLatin1Char(','));
    };
    // Item 0: empty list, nothing opens.
    QTest::mouseDClick(f->lstCertOrig->viewport(), Qt::LeftButton);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    f->Scr->setValue(1);
    host.modales.push_back(leer);
    QTest::mouseDClick(f->lstCertOrig->viewport(), Qt::LeftButton);
    f->Scr->setValue(3);
    host.modales.push_back(leer);
    QTest::mouseDClick(f->lstCertOrig->viewport(), Qt::LeftButton);
    EXPECT_EQ(vistos, (QStringList{"CO-B,CO-A,CO-B", "CO-3"}));
    EXPECT_EQ(host.modalesMostrados.size(), 2);
}

// Each header click reverses the order, whichever column the last sort used;
// a later fill keeps the order.
TEST_P(FrmVerItemTotalesTest, OrdenDeLasLineasPorEncabezado) {
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    f->sTab->setCurrentIndex(2);
    QHeaderView* h = f->LstV->header();
    auto clic = [&](int columna) { emit h->sectionClicked(columna); };
    auto articulos = [&] {
        QStringList r;
        for (int i = 0; i < f->LstV->model()->rowCount(); ++i) r << f->LstV->model()->index(i, 5).data().toString();
        return r;
    };
    EXPECT_EQ(articulos(), (QStringList{"art-b", "ART-A", "ART-Z"}));
    clic(5); // descending, ignoring case
    EXPECT_EQ(articulos(), (QStringList{"ART-Z", "art-b", "ART-A"}));
    clic(5);
    EXPECT_EQ(articulos(), (QStringList{"ART-A", "art-b", "ART-Z"}));
    clic(3); // FOB total as text, descending
    EXPECT_EQ(articulos(), (QStringList{"ART-Z", "ART-A", "art-b"}));
    f->Scr->setValue(1);
    EXPECT_EQ(articulos(), (QStringList{"ART-A", "art-b"}));
}

// The buttons and F6/Delete in the information grid and the advantage list
// act on the item shown: F6 adds through the picker and the value prompt, the
// button deletes; an advantage added on item 0 reaches every item.
TEST_P(FrmVerItemTotalesTest, BotonesYTeclasDeInformacionYVentajas) {
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("delete from informacion"));
    base().ejecutar(QStringLiteral("SYSTABLAS"),
                    QStringLiteral("insert into informacion (id, descripcion) values ('COLOR', 'color')"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(kInterno);
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(1);
    auto elegirPrimera = [](QDialog& d) {
        auto& v = dynamic_cast<FrmVentajas&>(d);
        QTest::keyClick(v.Lst, Qt::Key_Return);
    };
    host.modales.push_back(elegirPrimera);
    host.entradas.push_back(QStringLiteral("ROJO"));
    f->GridInf->setFocus();
    QTest::keyClick(f->GridInf, Qt::Key_F6);
    EXPECT_EQ(filasInfo(f->GridInf), (QStringList{"NRO-SERIE=S-1", "MARCA-MODELO=M-1", "COLOR=ROJO"}));
    EXPECT_EQ(host.entradasPedidas, QStringList{"Ingrese el Valor de: COLOR"});
    EXPECT_EQ(base().valor("INTERNOS", "select valor from iteminfo where interno = ? and iditem = 1 and idinfo = 'COLOR'",
                           {kInterno}).toString(),
              QStringLiteral("ROJO"));

    // Delete on the first row: gone from the table and the grid.
    f->GridInf->setCurrentCell(0, 1);
    QTest::keyClick(f->GridInf, Qt::Key_Delete);
    EXPECT_EQ(filasInfo(f->GridInf), (QStringList{"MARCA-MODELO=M-1", "COLOR=ROJO"}));
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from iteminfo where interno = ? and iditem = 1", {kInterno}).toInt(), 2);

    // The advantage list: Delete on the selected row, then the button.
    f->LstVentajas->setCurrentRow(1);
    QTest::keyClick(f->LstVentajas, Qt::Key_Delete);
    EXPECT_EQ(textos(f->LstVentajas), QStringList{" AUTOLIQLIBREIMP "});
    f->LstVentajas->setCurrentRow(0);
    f->CmdEliminarVen->click();
    EXPECT_TRUE(textos(f->LstVentajas).isEmpty());
    EXPECT_TRUE(f->lbAutoliq->isHidden());

    // Item 0: the advantage reaches every item.
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("delete from ventajas"));
    base().ejecutar(QStringLiteral("SYSTABLAS"),
                    QStringLiteral("insert into ventajas (id, descripcion) values ('MUESTRAEXPO', 'muestra')"));
    f->Scr->setValue(0);
    host.modales.push_back(elegirPrimera);
    f->CmdAgregarVen->click();
    EXPECT_EQ(textos(f->LstVentajas), QStringList{"MUESTRAEXPO"});
    EXPECT_EQ(base().valor("INTERNOS", "select count(*) from itemventaja where interno = ? and idventaja = 'MUESTRAEXPO'",
                           {kInterno}).toInt(), 4);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}
