/*
 * Drives the article-catalogue window through its keys, buttons and actions to check two things:
 * linking and unlinking advantage codes on an article, and moving selected articles to another
 * catalogue. Each test starts from a fixture with catalogues REP and DEST, three REP articles and
 * one link, with REP already entered in the window. A scripted host stands in for the user. Queued
 * handlers answer each modal pick list in the order the lists open, and queued replies answer each
 * message box. The host also records what was shown, so results are compared against both those
 * records and the rows read back from the database.
 */
#include "BaseDePrueba.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "catalog/CambiarCatalogo.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmArticulos.h"
#include "catalog/FrmCatArticulos.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

// Catalogue REP holds articles A1, A2 and A3, DEST holds D1, and A1 has one link to
// VEHICULOPARTES; every row and link count in the tests starts from these values.
const char* kFixture =
    "insert into catalogos (idcatalogo, descripcion, dato) values ('REP', 'Repuestos', 'MARCA X');\n"
    "insert into catalogos (idcatalogo, descripcion, dato) values ('DEST', 'Destino', null);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, preciounitario) values ('REP', 'A1', 'UNO', "
    "'8481.80.99.900K', 1);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, preciounitario) values ('REP', 'A2', 'DOS', "
    "'8481.80.99.900K', 2);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, preciounitario) values ('REP', 'A3', 'TRES', "
    "'8481.80.99.900K', 3);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, preciounitario) values ('DEST', 'D1', 'DE "
    "DESTINO', '8481.80.99.900K', 4);\n"
    "insert into articulo_ventaja (idcatalogo, idarticulo, ventaja) values ('REP', 'A1', 'VEHICULOPARTES');\n";

// Answers a code pick list by typing the beginning of a row and Enter (or Escape when empty).
std::function<void(QDialog&)> elegirEnLista(const QString& texto) {
    // The text is captured by value because the handler runs later, when the window opens its pick
    // list.
    return [texto](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        // An empty text stands for a cancelled list: Escape closes it without choosing anything.
        if (texto.isEmpty()) {
            QTest::keyClick(f.TxtBs, Qt::Key_Escape);
            return;
        }
        // Typing the start of a code and Enter makes the choice, e.g. "BIEN" ends on BIENCAPITAL
        // among the two advantages loaded in SetUp.
        QTest::keyClicks(f.TxtBs, texto);
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    };
}

} // namespace

class VentajasYMoverTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // When the base is skipped or has failed, nothing else is built; frm stays null and
        // TearDown still copes with it.
        if (IsSkipped() || HasFatalFailure()) return;
        // Advantages are loaded under their own entity, apart from the catalogue rows.
        base().cargar("CATALOGOS", kFixture);
        base().cargar("SYSTABLAS", "insert into ventajas (id, descripcion) values ('BIENCAPITAL', 'BIENES');\n"
                                   "insert into ventajas (id, descripcion) values ('VEHICULOPARTES', 'PARTES');");
        // Created before the window, so the scripted answers are in place for anything the window
        // shows from its first key on.
        host = std::make_unique<UiHost::ScriptedHost>();
        frm = new FrmCatArticulos;
        frm->show();
        // The active window and focus are set so the simulated keys reach the code box as they
        // would from a user.
        QApplication::setActiveWindow(frm);
        frm->TxtIdCatalogo->setFocus();
        // Typing REP and Enter chooses the catalogue; every test then works on REP's articles.
        QTest::keyClicks(frm->TxtIdCatalogo, "REP");
        QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_Return);
    }
    void TearDown() override {
        // A QPointer reads null once its window is gone, and deleting null does nothing, so this
        // also holds when SetUp returned early.
        delete frm.data();
        // ChoqueYFallaNoMuevenNada sets a hook that throws for A1; clearing it keeps that hook
        // from reaching later tests.
        Global::DespuesDeMoverArticulo = nullptr;
        host.reset();
        PruebaConBase::TearDown();
    }
    // List mode, the article of a row shown for modification.
    void mostrarEnLista(int fila) {
        // F9 in the code box switches to list mode, as the warning in VincularVentaja asks; Enter
        // on the chosen row then shows that article for modification.
        QTest::keyClick(frm->TxtIdCatalogo, Qt::Key_F9);
        frm->LstArticulos->setCurrentIndex(frm->modeloArticulos->index(fila, 0));
        QTest::keyClick(frm->LstArticulos, Qt::Key_Return);
    }
    // Rows come in display order, so a code linked twice shows as two entries.
    QStringList ventajasEnLista() const {
        QStringList r;
        for (int i = 0; i < frm->lstVentajasAsociadas->count(); ++i)
            r << frm->lstVentajasAsociadas->item(i)->text();
        return r;
    }
    // Reads the codes straight from catarticulos, sorted, so the checks do not depend on what the
    // window lists.
    QStringList codigosEn(const QString& catalogo) {
        auto cn = broker().getDataConnectionByEntity("CATALOGOS");
        // The catalogue is bound to the placeholder rather than pasted into the text.
        cn->Sql = "select idarticulo from catarticulos where idcatalogo = ? order by idarticulo";
        EntityStore::Recordset rs;
        cn->crearrs(rs, {catalogo});
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r;
    }
    void seleccionar(const QList<int>& filas) {
        // Clearing first makes the selection exactly the given rows; an empty list leaves nothing
        // selected.
        frm->LstArticulos->clearSelection();
        for (int f : filas)
            frm->LstArticulos->selectionModel()->select(frm->modeloArticulos->index(f, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // By default counts every link; callers pass their own count query, including counts over
    // catarticulos.
    int links(const QString& sql = "select count(*) from articulo_ventaja") {
        return base().valor("CATALOGOS", sql).toInt();
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    // A QPointer, so TearDown can tell whether the window still exists.
    QPointer<FrmCatArticulos> frm;
};
QUENDA_EN_AMBOS_MOTORES(VentajasYMoverTest);

// Linking works in list mode only; a cancelled list links nothing; the same
// code linked twice is stored twice, as asked; an article missing from the
// catalogue is reported and nothing is linked.
TEST_P(VentajasYMoverTest, VincularVentaja) {
    // Before any article is shown, the button only warns; vbOK closes that warning and no pick
    // list opens.
    host->respuestas = {UiHost::vbOK};
    QTest::mouseClick(frm->cmdAgregarVentaja, Qt::LeftButton);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Solo se puede vincular ventajas a articulos ya existentes.\nPara modificar un "
                                       "articulo debe presionar F9.");
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_TRUE(host->modalesMostrados.isEmpty());

    // Row 0 is A1, which comes with the one fixture link.
    mostrarEnLista(0);
    EXPECT_EQ(ventajasEnLista(), QStringList{"VEHICULOPARTES"});
    host->limpiar();
    // Escape in the list: nothing is linked, the count stays at the fixture's 1, and no message
    // appears.
    host->modales.push_back(elegirEnLista(""));
    QTest::mouseClick(frm->cmdAgregarVentaja, Qt::LeftButton);
    EXPECT_EQ(links(), 1);
    EXPECT_TRUE(host->mensajes.empty());

    // Two picks of the same code make two rows; both the list and the table keep the duplicate,
    // giving 3 links in all.
    for (int vez = 0; vez < 2; ++vez) {
        host->modales.push_back(elegirEnLista("BIEN"));
        QTest::mouseClick(frm->cmdAgregarVentaja, Qt::LeftButton);
    }
    EXPECT_EQ(ventajasEnLista(), (QStringList{"VEHICULOPARTES", "BIENCAPITAL", "BIENCAPITAL"}));
    EXPECT_EQ(links("select count(*) from articulo_ventaja where idarticulo = 'A1' and ventaja = 'BIENCAPITAL'"), 2);

    // A code typed after the listed article was shown.
    frm->TxtCatalogo->setText("NOEXISTE");
    // The pick list still opens for the typed code; the save then fails, and the error with icon 0
    // is the only message, leaving the count at 3.
    host->modales.push_back(elegirEnLista("BIEN"));
    host->respuestas = {UiHost::vbOK};
    QTest::mouseClick(frm->cmdAgregarVentaja, Qt::LeftButton);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "No se encuentra el Artículo NOEXISTE en el catálogo REP\n\n-2136022393 - "
                                       "seccion[QUENDA.FrmCatArticulos.AgregarVentaja Linea 7 ]::Vincular Ventaja");
    EXPECT_EQ(host->mensajes[0].icono(), 0);
    EXPECT_EQ(links(), 3);
}

// Unlinking asks; No keeps the link, Yes removes it from the table and the
// list; Delete on an empty list or in entry mode does nothing.
TEST_P(VentajasYMoverTest, DesvincularVentaja) {
    // Delete asks before removing; vbNo leaves both the list and the table as they were.
    mostrarEnLista(0);
    frm->lstVentajasAsociadas->setFocus();
    frm->lstVentajasAsociadas->setCurrentRow(0);
    host->respuestas = {UiHost::vbNo};
    QTest::keyClick(frm->lstVentajasAsociadas, Qt::Key_Delete);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto,
              "Confirma eliminar la ventaja VEHICULOPARTES asociada al articulo A1 del catálogo REP?");
    EXPECT_EQ(ventajasEnLista(), QStringList{"VEHICULOPARTES"});
    // vbYes removes A1's only link, so the list and the table both end empty.
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(frm->lstVentajasAsociadas, Qt::Key_Delete);
    EXPECT_EQ(ventajasEnLista(), QStringList{});
    EXPECT_EQ(links(), 0);
    host->limpiar();
    // Delete on the now empty list; the empty message list checked below covers this key press as
    // well as entry mode.
    QTest::keyClick(frm->lstVentajasAsociadas, Qt::Key_Delete);
    // Entry mode.
    base().cargar("CATALOGOS", "insert into articulo_ventaja (idcatalogo, idarticulo, ventaja) values ('REP', 'A2', 'X');");
    frm->CargarVentajasAsociadas("REP", "A2");
    // F9 pressed again leaves list mode, and Modo() then reads 1.
    QTest::keyClick(frm->LstArticulos, Qt::Key_F9);
    EXPECT_EQ(frm->Modo(), 1);
    // The links are loaded again after the switch so the list holds A2's row when Delete is
    // pressed.
    frm->CargarVentajasAsociadas("REP", "A2");
    frm->lstVentajasAsociadas->setCurrentRow(0);
    QTest::keyClick(frm->lstVentajasAsociadas, Qt::Key_Delete);
    EXPECT_TRUE(host->mensajes.empty());
    // The one link left is A2's, so Delete did nothing in entry mode.
    EXPECT_EQ(links(), 1);
}

// Two selected articles move after the question; their links stay under the
// source code; the source is listed again.
TEST_P(VentajasYMoverTest, MueveSeleccionados) {
    // Rows 0 and 2 are A1 and A3; the helper returns their count and fills the codes in row order.
    seleccionar({0, 2});
    QStringList elegidos;
    EXPECT_EQ(frm->ArmarArrayConArticulosSeleccionados(elegidos), 2);
    EXPECT_EQ(elegidos, (QStringList{"A1", "A3"}));
    host->modales.push_back(elegirEnLista("DEST"));
    host->respuestas = {UiHost::vbYes};
    // btnMover is an action, so it is triggered rather than clicked; the queued chooser picks DEST
    // and vbYes answers the one confirmation.
    frm->btnMover->trigger();
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto,
              "¿Confirma cambiar 2 articulos seleccionados del catálogo [ REP ] al catálogo [ DEST ]?");
    // REP keeps A2 and DEST gains A1 and A3; the window lists REP again, with its single remaining
    // row.
    EXPECT_EQ(codigosEn("REP"), QStringList{"A2"});
    EXPECT_EQ(codigosEn("DEST"), (QStringList{"A1", "A3", "D1"}));
    EXPECT_EQ(frm->modeloArticulos->filas(), 1);
    // A1's link is still filed under REP after the move.
    EXPECT_EQ(links("select count(*) from articulo_ventaja where idcatalogo = 'REP' and idarticulo = 'A1'"), 1);
    // The assembly reads the links through the operations' connection.
    auto cn = broker().getDataConnectionByEntity("INTERNOS");
    cn->Sql = "select distinct ventaja from articulo_ventaja where idcatalogo = ? and idarticulo = ?";
    EntityStore::Recordset rs;
    // ASSERT so the field is never read from an empty recordset.
    ASSERT_TRUE(cn->crearrs(rs, {"REP", "A1"}));
    EXPECT_EQ(rs.Fields(0).toString(), "VEHICULOPARTES");
}

// A collision refuses the whole move; a failure after the first article
// rolls everything back; both are reported and the list is not reloaded.
TEST_P(VentajasYMoverTest, ChoqueYFallaNoMuevenNada) {
    // A3 already in DEST makes the move collide.
    base().cargar("CATALOGOS", "insert into catarticulos (idcatalogo, idarticulo) values ('DEST', 'A3');");
    seleccionar({0, 2});
    host->modales.push_back(elegirEnLista("DEST"));
    // vbYes answers the confirmation and vbOK the report that follows it.
    host->respuestas = {UiHost::vbYes, UiHost::vbOK};
    frm->btnMover->trigger();
    ASSERT_EQ(host->mensajes.size(), 2u);
    // The report names the colliding code A3 and does not list A1, which does not collide.
    EXPECT_TRUE(host->mensajes[1].texto.contains("A3")) << host->mensajes[1].texto.toStdString();
    EXPECT_FALSE(host->mensajes[1].texto.contains("A1,"));
    // Nothing moved, A1 included.
    EXPECT_EQ(codigosEn("REP"), (QStringList{"A1", "A2", "A3"}));

    // With the collision removed, the hook throws once A1 has moved, so any partial move would
    // leave A1 in DEST.
    base().ejecutar("CATALOGOS", "delete from catarticulos where idcatalogo = 'DEST' and idarticulo = 'A3'");
    Global::DespuesDeMoverArticulo = [](const QString& a) {
        if (a == "A1") throw AppError(-2147467259, "se cortó la conexión", "prueba");
    };
    host->limpiar();
    host->modales.push_back(elegirEnLista("DEST"));
    host->respuestas = {UiHost::vbYes, UiHost::vbOK};
    frm->btnMover->trigger();
    ASSERT_EQ(host->mensajes.size(), 2u);
    EXPECT_TRUE(host->mensajes[1].texto.startsWith("se cortó la conexión"));
    // The report also names the moving routine.
    EXPECT_TRUE(host->mensajes[1].texto.contains("CambiarCatalogoByArticulosSeleccionados"));
    EXPECT_EQ(codigosEn("REP"), (QStringList{"A1", "A2", "A3"}));
    // DEST keeps only D1, so the move of A1 was undone along with the rest.
    EXPECT_EQ(codigosEn("DEST"), QStringList{"D1"});
}

// The check and the move send as many statements for two articles as for
// forty; a code held by the target in other letter case is a collision too.
TEST_P(VentajasYMoverTest, MoverConSentenciasFijas) {
    // Statements run for the 2-code batch and for the 40-code batch.
    long cuenta[2] = {0, 0};
    for (int n : {2, 40}) {
        QStringList codigos;
        for (int i = 0; i < n; ++i) {
            codigos << QStringLiteral("M%1-%2").arg(n).arg(i);
            // Codes such as M2-0 or M40-39 are inserted before the counter is read, so these
            // inserts are not counted.
            base().ejecutar("CATALOGOS", "insert into catarticulos (idcatalogo, idarticulo) values ('REP', ?)",
                            {codigos.last()});
        }
        const long antes = broker().SentenciasEjecutadas();
        Global::CambiarCatalogoByArticulos("REP", "DEST", codigos);
        // The change in the broker's statement counter is the cost of this one call.
        cuenta[n == 2 ? 0 : 1] = broker().SentenciasEjecutadas() - antes;
        // 'M2-%' cannot match an 'M40-' code, so each pass counts only its own batch.
        EXPECT_EQ(links(QStringLiteral("select count(*) from catarticulos where idcatalogo = 'DEST' and idarticulo "
                                       "like 'M%1-%'").arg(n)),
                  n);
    }
    // Equal counts mean the number of statements does not grow with the number of codes.
    EXPECT_EQ(cuenta[0], cuenta[1]);
    try {
        // D1 sits in DEST; "d1" differs only in letter case and must still collide.
        Global::CambiarCatalogoByArticulos("REP", "DEST", {"A1", "d1", "A2"});
        // Reached only when no AppError is thrown.
        ADD_FAILURE() << "sin choque";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Description.contains("ya tiene los artículos: d1.")) << e.Description.toStdString();
    }
    // REP still holds A1, A2 and A3, so no code in the refused batch moved.
    EXPECT_EQ(codigosEn("REP"), (QStringList{"A1", "A2", "A3"}));
}

// Zero selected still asks and then lists the source again; the source as
// target moves nothing; a cancelled chooser asks nothing.
TEST_P(VentajasYMoverTest, CasosSinMovimiento) {
    seleccionar({});
    frm->modeloArticulos->limpiar(); // the source listed again brings the rows back
    host->modales.push_back(elegirEnLista("DEST"));
    host->respuestas = {UiHost::vbYes};
    frm->btnMover->trigger();
    // The confirmation is still asked for zero articles.
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.startsWith("¿Confirma cambiar 0 articulos"));
    // Three rows again show that the source was listed anew after the cleared model.
    EXPECT_EQ(frm->modeloArticulos->filas(), 3);

    seleccionar({1});
    host->limpiar();
    // REP itself is chosen as the target.
    host->modales.push_back(elegirEnLista("REP"));
    host->respuestas = {UiHost::vbYes};
    frm->btnMover->trigger();
    // Only one message appears, and REP's codes are unchanged.
    EXPECT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(codigosEn("REP"), (QStringList{"A1", "A2", "A3"}));

    host->limpiar();
    // Escape closes the chooser, so no question and no move follow.
    host->modales.push_back(elegirEnLista(""));
    frm->btnMover->trigger();
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(codigosEn("REP").size(), 3);
}

// Enter on an empty article code opens the pick list empty; F6 there fills it
// from this window's catalogue and its choice is shown. F6 in the article box
// opens this window's filter.
TEST_P(VentajasYMoverTest, ListaDeArticulosYFiltro) {
    // TxtCatalogo holds the article code in this window, and it is empty at this point.
    frm->TxtCatalogo->setFocus();
    // The first handler answers the pick list; its F6 opens the filter, which the second handler
    // takes, so handlers are used in the order the dialogs open.
    host->modales.push_back([](QDialog& d) {
        auto& l = static_cast<FrmCatArticulosBuscar&>(d);
        EXPECT_EQ(l.modelo->filas(), 0);
        QTest::keyClick(l.Lst, Qt::Key_F6);
        QTest::keyClicks(l.txtBuscar, "A2");
        QTest::keyClick(l.txtBuscar, Qt::Key_Return);
    });
    // Field 0 and Search fill the pick list with REP's articles before the filter closes; back in
    // the list, typing A2 and Enter chooses it.
    host->modales.push_back([](QDialog& d) {
        auto& f = static_cast<FiltroDeArticulos&>(d);
        f.CboCampo->setCurrentIndex(0);
        f.CmdBuscar->click();
        f.reject();
    });
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_Return);
    // The pick list first, then the filter it opened.
    EXPECT_EQ(host->modalesMostrados, (QStringList{"FrmCatArticulosBuscar", "FrmbArticulos"}));
    EXPECT_EQ(frm->TxtCatalogo->text(), "A2");
    // The chosen code and its description are shown in the window.
    EXPECT_EQ(frm->TxtArtDesc->toPlainText(), "DOS");

    host->modalesMostrados.clear();
    // Cleared so that the row counted below can only come from the filter.
    frm->modeloArticulos->limpiar();
    frm->TxtCatalogo->setFocus();
    host->modales.push_back([](QDialog& d) {
        auto& f = static_cast<FiltroDeArticulos&>(d);
        // Field index 2 with the value TRES finds A3 alone.
        f.CboCampo->setCurrentIndex(2);
        f.TxtValor->setText("TRES");
        f.CmdBuscar->click();
        f.reject();
    });
    QTest::keyClick(frm->TxtCatalogo, Qt::Key_F6);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmArticulos"});
    ASSERT_EQ(frm->modeloArticulos->filas(), 1);
    EXPECT_EQ(frm->modeloArticulos->texto(0, 0), "A3");
}
