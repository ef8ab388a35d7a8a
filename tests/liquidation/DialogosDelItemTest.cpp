/*
 * Checks that the dialogs opened from the item window fit on screen and show their content whole.
 * The fixture makes "D-1" the current interno and inserts items with long descriptions and large
 * net kilos, so each dialog is measured with wide data. The first test gives MedidaDelMarco one
 * factory per dialog, each parented to a plain widget standing in for the item window. The other
 * tests show a dialog and measure one box or list.
 */
#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"

#include "app/Global.h"
#include "liquidation/FrmProrKg.h"
#include "liquidation/FrmVentajas.h"
#include "liquidation/Frm_ListaCeoItem.h"
#include "liquidation/frmListadoItem.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeView>
#include <memory>

// The dialogs the item window opens outside the main window: each opens no
// larger than the main window, with nothing in it cut.
class DialogosDelItemTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skipped run inserts nothing.
        if (IsSkipped()) return;
        Global::FijarInternoActual(QStringLiteral("D-1"));
        // Thirteen rows, ids 0 to 12; the picker test below expects 12 of them listed.
        for (int id = 0; id <= 12; ++id)
            base().ejecutar(
                "INTERNOS",
                "insert into item (interno, id, ncm, idunidad, estadistica, deresp, estadomerc, idpais, "
                "idproc, itfiller, descripcion, totalkneto) values ('D-1', ?, '8471.30.12.000A', '07', "
                "'01', '01', '1', '310', '203', 'F', ?, 1234567.89)",
                {id, QStringLiteral("ARTICULO DE DESCRIPCION LARGA NUMERO %1").arg(id)});
    }
    void TearDown() override {
        // Clears the interno set in SetUp so it does not carry into later tests.
        Global::FijarInternoActual(QString());
        PruebaConBase::TearDown();
    }
};
QUENDA_EN_AMBOS_MOTORES(DialogosDelItemTest);

TEST_P(DialogosDelItemTest, CadaDialogoCabeComoDialogo) {
    QWidget ventanaItem;
    MedidaDelMarco::CadaDialogoCabe({
        {"FrmProrKg", [&] { return std::make_unique<FrmProrKg>(QStringLiteral("D-1"), &ventanaItem); }},
        {"FrmVentajas",
         [&] {
             auto f = std::make_unique<FrmVentajas>(&ventanaItem);
             // A long code and description give the list real width to measure.
             f->Lst->addItem(FrmVentajas::Fila(QStringLiteral("NRO-SERIE"),
                                               QStringLiteral("NUMERO DE SERIE DE LA MERCADERIA IMPORTADA")));
             return f;
         }},
        {"Frm_ListaCeoItem",
         [&] {
             auto f = std::make_unique<Frm_ListaCeoItem>(&ventanaItem);
             f->AddCeoDelItem(QStringLiteral("CO-0003"));
             return f;
         }},
        {"frmListadoItem",
         [&] { return std::make_unique<frmListadoItem>(QStringLiteral("D-1"), &ventanaItem); }},
    });
}

// The net-kilo proration's box shows the largest kilos an item carries.
TEST_P(DialogosDelItemTest, ProrrateoMuestraLosKilosEnteros) {
    FrmProrKg f(QStringLiteral("D-1"));
    f.show();
    EXPECT_TRUE(MedidaDelMarco::MuestraEntero(f.TxtValor, QStringLiteral("9999999,99")));
}

// The item picker's columns show their values whole inside the window.
TEST_P(DialogosDelItemTest, ElSelectorDeItemsMuestraSusColumnas) {
    frmListadoItem f(QStringLiteral("D-1"));
    f.show();
    // Lets pending layout and resize events run before column widths are read.
    QCoreApplication::processEvents();
    auto* lista = f.lstItem;
    int ancho = 0;
    // Only visible columns are summed, since hidden ones take no room.
    for (int c = 0; c < lista->model()->columnCount(); ++c)
        if (!lista->isColumnHidden(c)) ancho += lista->columnWidth(c);
    EXPECT_LE(ancho, lista->viewport()->width());
    EXPECT_EQ(lista->model()->rowCount(), 12);
}
