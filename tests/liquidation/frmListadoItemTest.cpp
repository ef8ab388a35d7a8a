#include "BaseDePrueba.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "liquidation/frmListadoItem.h"
#include "platform/ScriptedUiHost.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

// The item picker of interno "P-1" (items 0 to 12), opened while the hub
// holds another interno: it lists the interno it was opened for.
class frmListadoItemTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::FijarInternoActual(QStringLiteral("OTRO"));
        for (int id = 12; id >= 0; --id)
            base().ejecutar("INTERNOS",
                            "insert into item (interno, id, ncm, idunidad, estadistica, deresp, estadomerc, idpais, "
                            "idproc, itfiller, descripcion) values ('P-1', ?, ?, '07', '01', ?, '1', '310', ?, "
                            "'F', ?)",
                            {id, QString("84%1.00.00.000A").arg(id % 3), id == 4 ? QVariant() : QVariant("01"),
                             id == 2 ? QVariant() : QVariant("203"),
                             id == 7 ? QVariant() : QVariant(QString("ARTICULO %1").arg(QChar('A' + (id * 5) % 13)))});
        base().ejecutar("INTERNOS", "insert into item (interno, id, descripcion) values ('OTRO', 1, 'AJENO')");
    }
    void TearDown() override {
        Global::FijarInternoActual(QString());
        PruebaConBase::TearDown();
    }
    // A column in the order shown, joined by "|".
    static std::string columna(frmListadoItem& p, int c) {
        QStringList r;
        for (int i = 0; i < p.orden->rowCount(); ++i) r << p.orden->index(i, c).data().toString();
        return r.join('|').toStdString();
    }
    static int filaActual(frmListadoItem& p) { return p.lstItem->currentIndex().row(); }
    static void clickEncabezado(frmListadoItem& p, int seccion) {
        emit p.lstItem->header()->sectionClicked(seccion);
    }
};
QUENDA_EN_AMBOS_MOTORES(frmListadoItemTest);

// The items 1 to 12 with their ten columns, 001 selected; item 0 and the other
// interno never listed; Nulls empty.
TEST_P(frmListadoItemTest, ListaLosItemsDelInterno) {
    UiHost::ScriptedHost host;
    frmListadoItem p("P-1");
    EXPECT_EQ(p.modelo->rowCount(), 0); // filled on its first activation
    p.show();
    EXPECT_TRUE(p.windowTitle().isEmpty());
    QStringList esperados;
    for (int i = 1; i <= 12; ++i) esperados << QString("%1").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(columna(p, 0), esperados.join('|').toStdString());
    EXPECT_EQ(filaActual(p), 0);
    QStringList titulos;
    for (int c = 0; c < 10; ++c) titulos << p.modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"ITEM", "NCM", "Unidad", "Estadistica", "U. Especifico", "Est. Merc.", "Origen",
                                    "Proc/Dest", "Filler", "Descripción"}));
    EXPECT_EQ(p.modelo->fila(0), (QStringList{"001", "841.00.00.000A", "07", "01", "01", "1", "310", "203", "F",
                                              "ARTICULO F"}));
    EXPECT_EQ(p.modelo->fila(3).value(4), "");  // item 4: Null specific-duty unit
    EXPECT_EQ(p.modelo->fila(1).value(7), "");  // item 2: Null provenance
    EXPECT_EQ(p.modelo->fila(6).value(9), "");  // item 7: Null description
    EXPECT_TRUE(host.mensajes.empty());
    // A second activation does not read again.
    base().ejecutar("INTERNOS", "delete from item where interno = 'P-1' and id = 12");
    p.Form_Activate();
    EXPECT_EQ(p.modelo->rowCount(), 12);
}

// Enter on row 005 chooses item 5 and closes; Escape and the close box choose
// nothing; a double click chooses nothing and leaves the window open.
TEST_P(frmListadoItemTest, EnterEligeEscapeYCierreNo) {
    UiHost::ScriptedHost host;
    {
        frmListadoItem p("P-1");
        p.show();
        QTest::keyClick(p.lstItem, Qt::Key_Down);
        QTest::keyClick(p.lstItem, Qt::Key_Down);
        ModeloDeFilas::Seleccionar(p.lstItem, 4);
        QTest::keyClick(p.lstItem, Qt::Key_Return);
        EXPECT_EQ(p.ItemSeleccionado(), 5);
        EXPECT_FALSE(p.isVisible());
        EXPECT_FALSE(p.Cargado());
    }
    for (int forma = 0; forma < 2; ++forma) {
        frmListadoItem p("P-1");
        p.setItemSeleccionado(9);
        p.show();
        ModeloDeFilas::Seleccionar(p.lstItem, 3);
        const QRect r = p.lstItem->visualRect(p.orden->index(3, 0));
        QTest::mouseDClick(p.lstItem->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(p.isVisible());
        if (forma == 0)
            QTest::keyClick(p.lstItem, Qt::Key_Escape);
        else
            p.close();
        EXPECT_EQ(p.ItemSeleccionado(), 0) << forma;
        EXPECT_FALSE(p.isVisible());
        EXPECT_FALSE(p.Cargado());
    }
    // Through the item window's entry: the number chosen, 0 after Escape.
    host.modales.push_back([](QDialog& d) {
        auto& p = static_cast<frmListadoItem&>(d);
        ModeloDeFilas::Seleccionar(p.lstItem, 6);
        QTest::keyClick(p.lstItem, Qt::Key_Return);
    });
    host.modales.push_back([](QDialog& d) {
        auto& p = static_cast<frmListadoItem&>(d);
        QTest::keyClick(p.lstItem, Qt::Key_Escape);
    });
    QWidget ventanaItem;
    EXPECT_EQ(frmListadoItem::Elegir(&ventanaItem, "P-1"), 7);
    EXPECT_EQ(frmListadoItem::Elegir(&ventanaItem, "P-1"), 0);
    EXPECT_EQ(host.modalesMostrados, (QStringList{"frmListadoItem", "frmListadoItem"}));
}

// Every header click switches the one order, whatever the column, and sorts as text.
TEST_P(frmListadoItemTest, EncabezadosAlternanElOrden) {
    UiHost::ScriptedHost host;
    frmListadoItem p("P-1");
    p.resize(1200, 400);
    p.show();
    auto ordenada = [](const std::string& texto, bool asc) {
        QStringList l = QString::fromStdString(texto).split('|');
        std::sort(l.begin(), l.end(), [asc](const QString& a, const QString& b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return asc ? c < 0 : c > 0;
        });
        return l.join('|').toStdString();
    };
    const std::string desc = columna(p, 9);
    clickEncabezado(p, 9);
    EXPECT_FALSE(p.Ascendente());
    EXPECT_EQ(columna(p, 9), ordenada(desc, false));
    clickEncabezado(p, 9);
    EXPECT_EQ(columna(p, 9), ordenada(desc, true));
    const std::string ncm = columna(p, 1);
    clickEncabezado(p, 1);
    EXPECT_EQ(columna(p, 1), ordenada(ncm, false));
    // Item numbers sort as text too, and Enter takes the row chosen in the sorted list.
    clickEncabezado(p, 0);
    EXPECT_EQ(columna(p, 0).substr(0, 3), "001");
    ModeloDeFilas::Seleccionar(p.lstItem, 11);
    QTest::keyClick(p.lstItem, Qt::Key_Return);
    EXPECT_EQ(p.ItemSeleccionado(), 12);
}

// An interno without items: nothing selected, Enter does nothing; Escape leaves.
TEST_P(frmListadoItemTest, InternoSinItems) {
    UiHost::ScriptedHost host;
    frmListadoItem p("VACIO");
    p.show();
    EXPECT_EQ(p.orden->rowCount(), 0);
    QTest::keyClick(p.lstItem, Qt::Key_Return);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.ItemSeleccionado(), 0);
    QTest::keyClick(p.lstItem, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(host.mensajes.empty());
}

// A failing fill is reported in the picker's shape and the list is shown again.
TEST_P(frmListadoItemTest, FallaAlLlenarSeInforma) {
    UiHost::ScriptedHost host;
    base().ejecutar("INTERNOS", "drop table item");
    frmListadoItem p("P-1");
    p.show();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_TRUE(host.mensajes[0].texto.contains("\n\n[ QUENDA.frmListadosItem.CargarSubitems Linea 2 ]"))
        << host.mensajes[0].texto.toStdString();
    EXPECT_TRUE(p.lstItem->isVisible());
    EXPECT_EQ(p.orden->rowCount(), 0);
}
