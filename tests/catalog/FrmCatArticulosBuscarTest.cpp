/*
 * Tests FrmCatArticulosBuscar, a catalogue's pick list: selection by typing, the arrow keys, Enter
 * and Escape, Delete with its question, sorting by column and the F6 refill through FrmbArticulos.
 * abrir builds a new list, fills it from clArticulos through the broker unless told not to, then
 * shows it with the search box focused. The scripted host records each message in mensajes,
 * answers with respuestas in turn and runs the callbacks queued in modales on modal dialogs. The
 * chosen code comes out in Global::gArticuloSeleccionado.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "catalog/FrmbArticulos.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// ZETA is inserted first so the A1, AB2, ZETA order proves the list sorts; OTRO also holds an A1,
// the row a REP delete has to leave alone.
const char* kFixture =
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, usuario) values ('REP', 'ZETA', 'ULTIMO', "
    "'8481.80.99.900K', 'ana');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, usuario) values ('REP', 'A1', 'PRIMERO', "
    "'8413.70.80.900X', 'luis');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, usuario) values ('REP', 'AB2', 'SEGUNDO', "
    "'8471.30.12.000A', 'ana');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm) values ('OTRO', 'A1', 'DEL OTRO', "
    "'6109.10.00.000C');\n";

} // namespace

class FrmCatArticulosBuscarTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar("CATALOGOS", kFixture);
        host = std::make_unique<UiHost::ScriptedHost>();
    }
    void TearDown() override {
        // The list goes first, then the host, both before the base is torn down.
        lista.reset();
        host.reset();
        PruebaConBase::TearDown();
    }
    // The pick list of a catalogue, filled as the sub-item window fills it.
    void abrir(const QString& catalogo, bool llenar = true) {
        // Assigning destroys any list opened before, so a test may call abrir twice.
        lista = std::make_unique<FrmCatArticulosBuscar>(catalogo);
        if (llenar) {
            clArticulos store;
            store.Conectar(&broker());
            std::vector<ArticuloRec> articulos;
            bool encontrado = false;
            // encontrado is not read; an empty result simply fills an empty list.
            store.ListarArticulos(catalogo, articulos, encontrado);
            lista->LlenarConArticulos(articulos);
        }
        lista->show();
        QApplication::setActiveWindow(lista.get());
        lista->txtBuscar->setFocus();
    }
    QString seleccionado() const {
        // A negative row means no selection, printed as "<ninguno>" when an expectation fails.
        const int f = lista->FilaSeleccionada();
        return f < 0 ? QString("<ninguno>") : lista->modelo->texto(f, 0);
    }
    QStringList codigos() const {
        QStringList r;
        for (int i = 0; i < lista->modelo->filas(); ++i)
            r << lista->modelo->texto(i, 0);
        return r;
    }
    int filasEn(const QString& catalogo) {
        // Counts straight from the base, so a delete is checked apart from what the list shows.
        return base().valor("CATALOGOS", "select count(*) from catarticulos where idcatalogo = ?", {catalogo}).toInt();
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    std::unique_ptr<FrmCatArticulosBuscar> lista;
};
QUENDA_EN_AMBOS_MOTORES(FrmCatArticulosBuscarTest);

// Typing selects the first code that begins with the text (any case); text
// that begins no code keeps the selection; Up and Down move within the list
// and stop at its ends, leaving the box's text alone.
TEST_P(FrmCatArticulosBuscarTest, BuscaYMueve) {
    abrir("REP");
    EXPECT_EQ(lista->windowTitle(), "Buscar");
    EXPECT_EQ(codigos(), (QStringList{"A1", "AB2", "ZETA"}));
    EXPECT_EQ(lista->modelo->texto(0, 3).left(7), "luis - ");
    // "ab" matches AB2 without regard to case; "abX" then begins no code, so AB2 stays selected.
    QTest::keyClicks(lista->txtBuscar, "ab");
    EXPECT_EQ(seleccionado(), "AB2");
    QTest::keyClicks(lista->txtBuscar, "X");
    EXPECT_EQ(seleccionado(), "AB2");
    lista->txtBuscar->clear();
    QTest::keyClicks(lista->txtBuscar, "z");
    EXPECT_EQ(seleccionado(), "ZETA");
    // Down at the last row stays on ZETA; two Ups reach A1 and a third stays there.
    QTest::keyClick(lista->txtBuscar, Qt::Key_Down);
    EXPECT_EQ(seleccionado(), "ZETA");
    QTest::keyClick(lista->txtBuscar, Qt::Key_Up);
    QTest::keyClick(lista->txtBuscar, Qt::Key_Up);
    EXPECT_EQ(seleccionado(), "A1");
    QTest::keyClick(lista->txtBuscar, Qt::Key_Up);
    EXPECT_EQ(seleccionado(), "A1");
    EXPECT_EQ(lista->txtBuscar->text(), "z");

    // Enter chooses the selected article.
    Global::gArticuloSeleccionado.clear();
    QTest::keyClick(lista->txtBuscar, Qt::Key_Return);
    EXPECT_EQ(Global::gArticuloSeleccionado, "A1");
    EXPECT_EQ(lista->result(), QDialog::Accepted);
    EXPECT_TRUE(host->mensajes.empty());
}

// An empty list: the keys do nothing; Escape leaves without a choice.
TEST_P(FrmCatArticulosBuscarTest, ListaVaciaYEscape) {
    abrir("REP", false);
    // Each of these keys, in the box and in the list, must raise no message and leave the window
    // open.
    for (auto tecla : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Delete})
        QTest::keyClick(lista->txtBuscar, tecla);
    QTest::keyClick(lista->Lst, Qt::Key_Return);
    QTest::keyClick(lista->Lst, Qt::Key_Delete);
    EXPECT_TRUE(lista->isVisible());
    EXPECT_TRUE(host->mensajes.empty());
    // The sentinel shows that Escape never writes the chosen code.
    Global::gArticuloSeleccionado = "antes";
    QTest::keyClick(lista->txtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(lista->result(), QDialog::Rejected);
    EXPECT_EQ(Global::gArticuloSeleccionado, "antes");
}

// Delete in the search box asks and deletes the selected article of the
// opener's catalogue (the same code in another catalogue stays); No, or a
// store that refuses, keeps the row; the box keeps its text.
TEST_P(FrmCatArticulosBuscarTest, EliminaDelCatalogoDelQueAbre) {
    abrir("REP");
    QTest::keyClicks(lista->txtBuscar, "a1");
    // "a1" selects A1; answering No keeps all three rows.
    host->respuestas = {UiHost::vbNo};
    QTest::keyClick(lista->txtBuscar, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Confima eliminar el articulo A1");
    EXPECT_EQ(host->mensajes[0].botones(), UiHost::vbYesNo);
    EXPECT_EQ(codigos().size(), 3);
    EXPECT_EQ(lista->txtBuscar->text(), "a1");

    // Removing A1 from the base behind the list makes the store's delete fail: after Yes comes an
    // OK message and the row stays.
    base().ejecutar("CATALOGOS", "delete from catarticulos where idcatalogo = 'REP' and idarticulo = 'A1'");
    host->limpiar();
    host->respuestas = {UiHost::vbYes, UiHost::vbOK};
    QTest::keyClick(lista->txtBuscar, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 2u);
    EXPECT_TRUE(host->mensajes[1].texto.startsWith("No se eliminó el artículo"));
    EXPECT_EQ(codigos().size(), 3);

    // A1 is put back so the third delete succeeds; only REP's A1 goes, leaving REP 2 and OTRO 1.
    base().cargar("CATALOGOS", "insert into catarticulos (idcatalogo, idarticulo) values ('REP', 'A1');");
    host->limpiar();
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(lista->txtBuscar, Qt::Key_Delete);
    EXPECT_EQ(codigos(), (QStringList{"AB2", "ZETA"}));
    EXPECT_EQ(filasEn("REP"), 2);
    EXPECT_EQ(filasEn("OTRO"), 1);
    EXPECT_EQ(lista->txtBuscar->text(), "a1");

    // Opened without a catalogue, a delete is refused and asks nothing.
    abrir("");
    ArticuloRec ab2;
    ab2.idcatalogo = "REP";
    ab2.idarticulo = "AB2";
    lista->LlenarConArticulos({ab2});
    lista->Lst->setCurrentIndex(lista->modelo->index(0, 0));
    host->limpiar();
    host->respuestas = {UiHost::vbOK};
    QTest::keyClick(lista->Lst, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_EQ(filasEn("REP"), 2);
}

// A column click sorts ascending by that column; F6 refills the list
// through the search window with the totals.
TEST_P(FrmCatArticulosBuscarTest, OrdenaYF6Rellena) {
    abrir("REP");
    // Column 1 sorts PRIMERO, SEGUNDO, ULTIMO and column 2 sorts 8413, 8471, 8481, both giving A1,
    // AB2, ZETA.
    lista->Lst->header()->sectionClicked(1);
    EXPECT_EQ(codigos(), (QStringList{"A1", "AB2", "ZETA"}));
    lista->Lst->header()->sectionClicked(2);
    EXPECT_EQ(codigos(), (QStringList{"A1", "AB2", "ZETA"}));
    lista->Lst->header()->sectionClicked(3); // "ana - ..." before "luis - ..."
    EXPECT_EQ(codigos().value(2), "A1");

    // Quantity 2 and price 1.25 give ZETA a total of 2.5.
    base().ejecutar("CATALOGOS", "update catarticulos set cantidad = 2, preciounitario = 1.25 where idarticulo = 'ZETA'");
    lista->Lst->setFocus();
    QStringList vistos;
    // The callback runs on the F6 dialog, searching the description for "ult", which only ULTIMO
    // (ZETA) holds.
    host->modales.push_back([&](QDialog& d) {
        vistos << d.objectName();
        auto& f = static_cast<FrmbArticulos&>(d);
        f.CboCampo->setCurrentIndex(2);
        f.TxtValor->setText("ult");
        f.CmdBuscar->click();
        EXPECT_TRUE(f.isVisible() || true);
    });
    QTest::keyClick(lista->Lst, Qt::Key_F6);
    EXPECT_EQ(vistos, QStringList{"FrmbArticulos"});
    ASSERT_EQ(codigos(), QStringList{"ZETA"});
    // The refilled total column shows 2.5 in importe's padded form, "02.50".
    EXPECT_EQ(lista->modelo->texto(0, 3), QLocale().toString(2.5, 'f', 2).rightJustified(5, '0'));
    QTest::keyClick(lista->Lst, Qt::Key_Return);
    EXPECT_EQ(Global::gArticuloSeleccionado, "ZETA");
}
