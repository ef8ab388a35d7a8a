/*
 * Tests deleting sub-items from the sub-item window, showing a sub-item's supplies with F8 and
 * picking a stock product with Ctrl+I. SetUp installs the store links and the temporary-stock flag
 * and seeds one stock product. The helpers then build the interno, insert sub-item rows
 * (optionally consuming supplies) and open the window. After the window opens, abrir swaps in a
 * ledger that can refuse releases. ScriptedHost answers the message boxes in order and records
 * texts, icons, dialogs and the pointer, while Companion records the calls made on the ledger,
 * store link and stock catalogue. Rows inserted after the window opens only appear once Filtrar
 * reloads the list.
 */
#include "../internos/HubDePrueba.h"

#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "components/UiKit.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"
#include "subitems/CajaMultilinea.h"
#include "subitems/EliminarSubitems.h"
#include "subitems/ModeloSubItems.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace {
// A supplies ledger that refuses to release the sub-items it is told to.
class LibroQueRechaza : public SupplyLedger::Engine {
public:
    // Sub-item ids, as decimal text, whose release is refused; they are compared with the SUBITEM
    // value the window sets on the ledger.
    QStringList rechazar;
    bool EliminarInsumo() override {
        // A refused id records the release call but skips the base release, so its consumed
        // quantity stays in the stock and the caller sees failure.
        if (rechazar.contains(SUBITEM.valor())) {
            Companion::RegistrarValor(QStringLiteral("SupplyLedger.Engine"), QStringLiteral("EliminarInsumo"));
            return false;
        }
        return SupplyLedger::Engine::EliminarInsumo();
    }
};
} // namespace

// Deleting sub-items from the list of the sub-item window, the stock pick
// (Ctrl+I) and a sub-item's supplies (F8), on interno "S-1" (carátula FOB 100).
class BorrarEInsumosTest : public HubDePrueba {
protected:
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        // The toolbox is created only when absent and TearDown never resets it, so one instance
        // serves every later test.
        if (!Global::gToolbox) Global::gToolbox = std::make_unique<UiKit::Toolbox>();
        Global::gStoreLink = std::make_unique<StoreLink::Handle>();
        Global::gStoreLink2 = std::make_unique<StoreLink::Handle>();
        Global::gTempStockInstalado = true;
        // One stock product with prdusado 0, so usado() reads a single row and each consuming
        // sub-item adds 1 to it.
        base().cargar(QStringLiteral("INTERNOS"), QStringLiteral(R"(
insert into insstock (catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, prdcan, prdusado)
  values ('TEMP', 'NB14', 'NOTEBOOK TEMPORARIA', '8471.30.12.000A', '07', 450, '310', 'AA(LENOVO)-AI(NB14)-', 10, 0);
)"));
    }
    void TearDown() override {
        // The hook and flag are cleared before the base teardown; the ledger, temporary stock and
        // both links are released after it.
        Global::AntesDeBorrarSubitem = nullptr;
        Global::gTempStockInstalado = false;
        HubDePrueba::TearDown();
        Global::go_SupplyLedger.reset();
        Global::gTempStock.reset();
        Global::gStoreLink.reset();
        Global::gStoreLink2.reset();
    }
    // The carátula FOB of 100 is what the difference label shows once every sub-item is deleted.
    void caratula(const QString& subregimen = QStringLiteral("IC04")) {
        crearInterno(QStringLiteral("S-1"), subregimen);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivisas = 100"));
    }
    // A sub-item; with supplies ("OK") it also consumes 1 of the stock product.
    long subitem(double fob, bool conInsumos = false) {
        // The cancelaciones text "OK" is what marks a row as having supplies; rows without it
        // never reach the ledger.
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into subitems (interno, idcatalogo, idarticulo, ncm, fob, cancelaciones) "
                                       "values ('S-1', 'TEMP', 'NB14', '8471.30.12.000A', ?, ?)"),
                        {fob, conInsumos ? QStringLiteral("OK") : QString()});
        // The new row's id is read as the largest id, relying on ids growing with each insert.
        const long id = base()
                            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select max(id) from subitems"))
                            .toLongLong();
        // Each row with supplies consumes 1 of NB14: two such rows leave prdusado at 2 until a
        // release lowers it.
        if (conInsumos) {
            SupplyLedger::Engine l;
            l.Interno = QStringLiteral("S-1");
            l.CATNRO = QStringLiteral("TEMP");
            l.PRDNRO = QStringLiteral("NB14");
            l.SUBITEM = QString::number(id);
            l.PRDCAN = 1;
            EXPECT_TRUE(l.AgregarInsumo());
        }
        return id;
    }
    // The window creates its own ledger, so the replacement is installed only after it opens;
    // go_SupplyLedger owns it and libro stays valid until TearDown resets that pointer.
    FrmSubItems* abrir() {
        FrmSubItems* f = abrirSubItems(QStringLiteral("S-1"));
        if (f) {
            // The test's ledger in place of the one the window created.
            libro = new LibroQueRechaza;
            Global::go_SupplyLedger.reset(libro);
        }
        return f;
    }
    // cmdModificar_Click toggles the mode; mode 2 is the one where Delete and F8 act on the list,
    // and a second call returns to adding.
    static void modificar(FrmSubItems* f) {
        f->cmdModificar_Click();
        ASSERT_EQ(f->mModo, 2);
    }
    // The selection is cleared first, so an empty list leaves nothing selected.
    static void seleccionar(FrmSubItems* f, std::initializer_list<int> filas) {
        f->LstArticulos->selectionModel()->clearSelection();
        for (int fila : filas)
            f->LstArticulos->selectionModel()->select(f->LstArticulos->model()->index(fila, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Ordered by id so comparisons with expected lists do not depend on storage order.
    QStringList ids() {
        QStringList r;
        auto cn = broker().getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select id from subitems where interno = 'S-1' order by id");
        EntityStore::Recordset rs;
        for (bool hay = cn->crearrs(rs); hay && !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).toString();
        return r;
    }
    double usado() {
        return base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select prdusado from insstock")).toDouble();
    }
    // factura8 holds the interno's mark: "N" before a confirmed deletion, "S" after.
    QString marca() {
        return base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula")).toString();
    }
    // The default "(ninguna)" tells an absent setting apart from the empty text a confirmed
    // deletion leaves.
    static QString aec() {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("S-1"),
                                        QStringLiteral("(ninguna)"));
    }
    static void guardarAec() {
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("S-1"),
                                  QStringLiteral("SI"));
    }
    static QString n(long id) { return QString::number(id); }
    LibroQueRechaza* libro = nullptr;
};
// Instantiates the parameterised suite; each TEST_P below runs for each of its parameters.
QUENDA_EN_AMBOS_MOTORES(BorrarEInsumosTest);

// Three selected rows whose middle one has supplies the ledger refuses to
// release: the first and third go (the third's supplies back to the stock),
// the refusal is told once, the middle row stays listed; the interno is
// marked and its stored answer cleared; the ledger got the row's values in order.
TEST_P(BorrarEInsumosTest, RechazoEnMedioBorraLasOtras) {
    caratula();
    const long a = subitem(10);
    const long b = subitem(20, true);
    const long c = subitem(30, true);
    guardarAec();
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    // Only b is refused; a has no supplies and c is released normally.
    libro->rechazar = {n(b)};
    modificar(f);
    seleccionar(f, {0, 1, 2});
    Companion::Limpiar();
    UiHost::ScriptedHost host;
    // One answer for the confirmation; the later error box needs no answer.
    host.respuestas = {UiHost::vbYes};
    QTest::keyClick(f->LstArticulos, Qt::Key_Delete);
    EXPECT_EQ(ids(), QStringList{n(b)});
    // b and c each consumed 1 (total 2); c's release brings it to 1, and b's refused supplies
    // remain.
    EXPECT_NEAR(usado(), 1, 1e-9);
    EXPECT_EQ(host.textos(), (QStringList{"Confirma eliminar el o los subitems seleccionado",
                                          "Error en eliminar la relacion con insumos"}));
    EXPECT_EQ(host.mensajes[1].icono(), UiHost::vbCritical);
    EXPECT_EQ(f->LstArticulos->model()->rowCount(), 1);
    EXPECT_EQ(f->LstArticulos->model()->index(0, ModeloSubItems::kColumnaRegistro).data().toString(), n(b));
    EXPECT_EQ(marca(), QStringLiteral("S"));
    EXPECT_EQ(aec(), QString());
    // Only b's FOB of 20 is left in the total.
    EXPECT_EQ(f->LbTotSubitems->text(), QStringLiteral("20.00"));
    const QStringList llamadas = Companion::Llamadas().filter(QStringLiteral("SupplyLedger.Engine"));
    const QStringList esperadas{"SupplyLedger.Engine.Interno=S-1", "SupplyLedger.Engine.CATNRO=TEMP",
                                "SupplyLedger.Engine.PRDNRO=NB14", "SupplyLedger.Engine.SUBITEM=" + n(b),
                                "SupplyLedger.Engine.VincularDatos=StoreLink.Handle",
                                "SupplyLedger.Engine.EliminarInsumo"};
    EXPECT_EQ(llamadas.mid(0, 6), esperadas);
    // Each ledger use records six entries (four values, the binding and the release): 6 for b plus
    // 6 for c makes 12.
    EXPECT_EQ(llamadas.size(), 12); // b refused, then c released; a has no supplies
    // The store connection state is queried twice during this deletion.
    EXPECT_EQ(Companion::Llamadas().filter(QStringLiteral("StoreLink.Handle.EstadoConexion")).size(), 2);
    // a and c are needed only to build the three rows.
    Q_UNUSED(a);
    Q_UNUSED(c);
}

// No keeps everything; Yes with nothing selected deletes nothing but marks
// the interno, clears its stored answer and empties the entry.
TEST_P(BorrarEInsumosTest, NoYSiSinSeleccion) {
    caratula();
    subitem(10);
    guardarAec();
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    modificar(f);
    seleccionar(f, {0});
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbNo};
    // Calling lpEliminar directly takes the same path as Delete on the list.
    f->lpEliminar();
    EXPECT_EQ(ids().size(), 1);
    // With No the mark and the stored answer are untouched.
    EXPECT_EQ(marca(), QStringLiteral("N"));
    EXPECT_EQ(aec(), QStringLiteral("SI"));

    // Yes with no selection still marks the interno, clears its answer and empties the position
    // and suffix fields.
    seleccionar(f, {});
    f->TxtPosicion->setText(QStringLiteral("8471.30.12.000A"));
    f->txtSufijos->setText(QStringLiteral("AA(X)-"));
    host.respuestas = {UiHost::vbYes};
    QTest::keyClick(f->LstArticulos, Qt::Key_Delete);
    EXPECT_EQ(ids().size(), 1);
    EXPECT_EQ(marca(), QStringLiteral("S"));
    EXPECT_EQ(aec(), QString());
    EXPECT_EQ(f->TxtPosicion->text(), QString());
    EXPECT_EQ(f->txtSufijos->text(), QString());
    // Two confirmations, one per attempt, and no error box.
    EXPECT_EQ(host.mensajes.size(), 2u);
}

// Deleting every row: an empty list, ".00" loaded and the whole carátula FOB as difference;
// a row without supplies never reaches the ledger.
TEST_P(BorrarEInsumosTest, TodasBorradasSinLlamarAlLibro) {
    caratula();
    subitem(10);
    subitem(25.5);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    modificar(f);
    seleccionar(f, {0, 1});
    Companion::Limpiar();
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    QTest::keyClick(f->LstArticulos, Qt::Key_Delete);
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(f->LstArticulos->model()->rowCount(), 0);
    // The total of zero is written without an integer digit.
    EXPECT_EQ(f->LbTotSubitems->text(), QStringLiteral(".00"));
    // The difference is the carátula FOB minus the empty total: 100 − 0 = 100.00.
    EXPECT_EQ(f->lbDIF->text(), QStringLiteral("100.00"));
    // Neither row has supplies, so no ledger entry is recorded.
    EXPECT_TRUE(Companion::Llamadas().filter(QStringLiteral("SupplyLedger")).isEmpty());
    EXPECT_EQ(host.mensajes.size(), 1u);
}

// A failure on the second delete undoes the whole deletion: nothing deleted,
// nothing released, no mark, one message; the window then deletes normally.
TEST_P(BorrarEInsumosTest, FallaEnElSegundoBorradoNoDejaNada) {
    caratula();
    const long a = subitem(10, true);
    const long b = subitem(20);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    modificar(f);
    seleccionar(f, {0, 1});
    // The hook throws only for b, after a's supplies were already released, so the test checks
    // that the whole deletion is undone.
    Global::AntesDeBorrarSubitem = [b](const QString& id) {
        if (id == QString::number(b)) throw AppError(-2147467259, QStringLiteral("falla simulada"), QStringLiteral("Prueba"));
    };
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbYes};
    QTest::keyClick(f->LstArticulos, Qt::Key_Delete);
    EXPECT_EQ(ids(), (QStringList{n(a), n(b)}));
    EXPECT_NEAR(usado(), 1, 1e-9);
    // a's consumption row is still present and prdusado is still 1, so a's release was undone too.
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from insconsumo")).toInt(), 1);
    EXPECT_EQ(marca(), QStringLiteral("N"));
    ASSERT_EQ(host.mensajes.size(), 2u);
    // The error text is the message, a blank line, then the number and the source.
    EXPECT_EQ(host.mensajes[1].texto,
              QStringLiteral("No se eliminó ningún subitem: falla simulada\n\n-2147467259 - Prueba"));
    EXPECT_EQ(host.mensajes[1].icono(), UiHost::vbCritical);
    EXPECT_EQ(f->LstArticulos->model()->rowCount(), 2);
    // The pointer is restored to the arrow after the failure.
    EXPECT_EQ(host.puntero, UiHost::vbArrow);

    // Without the hook the same selection deletes both rows and a's release lowers prdusado to 0.
    Global::AntesDeBorrarSubitem = nullptr;
    host.respuestas = {UiHost::vbYes};
    f->lpEliminar();
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_NEAR(usado(), 0, 1e-9);
}

// The shared procedure on its own: its question, its count, and its report of a refusal.
TEST_P(BorrarEInsumosTest, EliminarSubitemsSuelto) {
    caratula();
    const long a = subitem(10, true);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    host.respuestas = {UiHost::vbNo};
    // With false the procedure asks its own question; No deletes nothing and returns 0.
    EXPECT_EQ(Global::EliminarSubitems(QStringLiteral("S-1"), n(a), false), 0);
    EXPECT_EQ(host.textos(), QStringList{"Confirma eliminar SUBITEM seleccinado."});
    libro->rechazar = {n(a)};
    // A refused release returns 0 and reports the error in a critical box.
    EXPECT_EQ(Global::EliminarSubitems(QStringLiteral("S-1"), n(a), true), 0);
    EXPECT_EQ(host.textos().last(), QStringLiteral("Error en eliminar la relacion con insumos"));
    // Unlike the window's path, the standalone call leaves the hourglass pointer.
    EXPECT_EQ(host.puntero, UiHost::vbHourglass);
    libro->rechazar.clear();
    // Once releases are allowed the row goes and the count is 1; repeating the call finds no row
    // and returns 0.
    EXPECT_EQ(Global::EliminarSubitems(QStringLiteral("S-1"), n(a), true), 1);
    EXPECT_EQ(Global::EliminarSubitems(QStringLiteral("S-1"), n(a), true), 0);
    EXPECT_NEAR(usado(), 0, 1e-9);
}

// F8 on a row shows that sub-item's supplies; F8 and Delete on an empty list,
// or while adding, do nothing.
TEST_P(BorrarEInsumosTest, F8MuestraInsumosYListaVaciaNoHaceNada) {
    caratula();
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    modificar(f);
    {
        UiHost::ScriptedHost host;
        Companion::Limpiar();
        // On an empty list neither key shows a box or dialog or records any call.
        QTest::keyClick(f->LstArticulos, Qt::Key_F8);
        QTest::keyClick(f->LstArticulos, Qt::Key_Delete);
        EXPECT_TRUE(host.mensajes.empty());
        EXPECT_TRUE(host.modalesMostrados.isEmpty());
        EXPECT_TRUE(Companion::Llamadas().isEmpty());
    }
    // Rows inserted now join the list only after Filtrar reloads it.
    f->cmdModificar_Click(); // back to adding
    const long a = subitem(10, true);
    subitem(20);
    f->Filtrar(0);
    UiHost::ScriptedHost host;
    // While adding, F8 shows no supplies dialog.
    QTest::keyClick(f->LstArticulos, Qt::Key_F8);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    modificar(f);
    // Row 0 is a, the row with supplies, because rows are listed in id order.
    f->LstArticulos->setCurrentIndex(f->LstArticulos->model()->index(0, 0));
    Companion::Limpiar();
    QStringList vista;
    // Each modal callback runs when the next dialog is shown and here reads its tree: one supply
    // row whose second column is NB14.
    host.modales.push_back([&](QDialog& d) {
        const QAbstractItemModel* m = d.findChild<QTreeView*>()->model();
        vista << QString::number(m->rowCount()) << m->index(0, 1).data().toString();
    });
    QTest::keyClick(f->LstArticulos, Qt::Key_F8);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmInsumosSubitem"});
    EXPECT_EQ(vista, (QStringList{"1", "NB14"}));
    // For viewing, the catalogue gets the sub-item id and a single store link, then VerINSxSBT.
    EXPECT_EQ(Companion::Llamadas(),
              (QStringList{"StoreLink.Handle.EstadoConexion", "TempStock.Catalog.Interno_Externo=S-1",
                           "TempStock.Catalog.IdSub=" + n(a),
                           "TempStock.Catalog.ConectarDB=StoreLink.Handle,Null,Null", "TempStock.Catalog.VerINSxSBT"}));
    EXPECT_TRUE(host.mensajes.empty());
}

// Ctrl+I while adding under a sub-regime of the temporary-supplies group opens
// the picker: a chosen product fills the entry (catalogue, article and
// description locked, the product's suffixes kept, the entry marked as taken
// from the stock); Escape changes nothing. Under another sub-regime nothing happens.
TEST_P(BorrarEInsumosTest, CtrlIEligeDelStock) {
    caratula(QStringLiteral("EC02"));
    // The product's position exists in the nomenclature: the position's Enter rule finds it.
    base().ejecutar(QStringLiteral("NCM"),
                    QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"004\", \"006\", \"012\") "
                                   "values ('8471.30.12', '000', 'A', 'MAQUINAS', 'PORTATILES', '07')"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    f->TxtCantidad->setText(QStringLiteral("3"));
    // The first dialog is closed with Escape: the quantity of 3 survives and the entry is not
    // marked as taken from the stock.
    host.modales.push_back([](QDialog& d) { QTest::keyClick(d.findChild<QTreeView*>(), Qt::Key_Escape); });
    QTest::keyClick(f->TxtCantidad, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmStockInsumos"});
    EXPECT_EQ(f->TxtCantidad->text(), QStringLiteral("3"));
    EXPECT_FALSE(f->mCargaDesdeInsumo);

    Companion::Limpiar();
    // Return picks the only stock row; the entry is emptied before the product's values are
    // written, so the quantity becomes empty.
    host.modales.push_back([](QDialog& d) { QTest::keyClick(d.findChild<QTreeView*>(), Qt::Key_Return); });
    QTest::keyClick(f->TxtCantidad, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(f->TxtIdCatalogo->text(), QStringLiteral("TEMP"));
    EXPECT_EQ(f->txtIdArticulo->text(), QStringLiteral("NB14"));
    EXPECT_EQ(f->TxtDescArticulos->text(), QStringLiteral("NOTEBOOK TEMPORARIA"));
    for (QWidget* c : std::initializer_list<QWidget*>{f->TxtIdCatalogo, f->txtIdArticulo, f->TxtDescArticulos})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(f->TxtPosicion->text(), QStringLiteral("8471.30.12.000A"));
    EXPECT_EQ(f->TxtUnidad->text(), QStringLiteral("07"));
    double precio = 0;
    EXPECT_TRUE(ValueKit::Coercer::LeerNumero(f->TxtUnitario->text(), precio));
    EXPECT_DOUBLE_EQ(precio, 450);
    EXPECT_EQ(f->TxtIdpais->text(), QStringLiteral("310"));
    EXPECT_EQ(f->txtSufijos->text(), QStringLiteral("AA(LENOVO)-AI(NB14)-"));
    EXPECT_EQ(f->TxtCantidad->text(), QString()); // the entry was emptied first
    EXPECT_TRUE(f->mCargaDesdeInsumo);
    // The window's ledger is bound to the first store link after the pick.
    EXPECT_EQ(Global::go_SupplyLedger->VincularDatos(), Global::gStoreLink.get());
    // For picking, the catalogue connects with both store links and then shows itself.
    EXPECT_EQ(Companion::Llamadas().mid(0, 4),
              (QStringList{"StoreLink.Handle.EstadoConexion", "TempStock.Catalog.Interno_Externo=S-1",
                           "TempStock.Catalog.ConectarDB=StoreLink.Handle,StoreLink.Handle,Null",
                           "TempStock.Catalog.Mostrar"}));
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join("|").toStdString();
}

TEST_P(BorrarEInsumosTest, CtrlIFueraDelGrupoNoHaceNada) {
    caratula(QStringLiteral("IC01"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    Companion::Limpiar();
    QTest::keyClick(f->TxtCantidad, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_TRUE(host.mensajes.empty());
    EXPECT_TRUE(Companion::Llamadas().isEmpty());
    // Without the stock on this workstation Ctrl+I says so.
    Global::gTempStockInstalado = false;
    QTest::keyClick(f->TxtCantidad, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(host.textos(), QStringList{"INSUMOS TEMPORALES no habilitado"});
}
