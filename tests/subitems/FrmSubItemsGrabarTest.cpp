/*
 * Tests saving goods lines from the FrmSubItems window on interno S-1, each one parameterised by
 * QUENDA_EN_AMBOS_MOTORES. SetUp sets the carátula FOB, three positions, two suffix groups for one
 * of them and a stock row, then opens the window. The helpers type a whole valid line, press F11,
 * count rows and read the factura8 mark. Each test then checks what reached the subitems table and
 * which messages the host recorded. The three global options are saved in SetUp and restored in
 * TearDown, and the ledger global is reset so that a replaced engine does not carry into the next
 * test.
 */
#include "VentanaSubItemsDePrueba.h"

#include "LocalTemporal.h"
#include "components/Companion.h"
#include "components/SupplyLedger.h"
#include "subitems/FrmSubItems.h"
#include "subitems/ModeloSubItems.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {
// A supplies ledger whose recording fails.
class LibroQueFalla : public SupplyLedger::Engine {
public:
    // Always throws instead of recording. LineaDeInsumosTemporales expects the shown message to
    // start with this text, followed by " LINEA: 26".
    bool AgregarInsumo() override { throw AppError(-2147467259, QStringLiteral("sin conexion"), QStringLiteral("Ledger")); }
};
} // namespace

// Saving goods lines in the sub-item window of interno "S-1" (carátula FOB
// 100): the add with its checks and supplies, the loading of a listed line and
// its modify.
class FrmSubItemsGrabarTest : public VentanaSubItemsDePrueba {
protected:
    void SetUp() override {
        VentanaSubItemsDePrueba::SetUp();
        // When the base fixture skips, nothing is seeded and f stays null, so the test body must
        // not run.
        if (IsSkipped()) return;
        // The values are captured before they are forced to false, so every test starts with the
        // same options whatever an earlier test left set.
        guardados_ = {Global::gSbtMantDatos, Global::gSbtForzarNroArtAI, Global::gVelmora};
        Global::gSbtMantDatos = false;
        Global::gSbtForzarNroArtAI = false;
        Global::gVelmora = false;
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivisas = 100"));
        // The "07" here is the statistical unit that the typed line and the stored estadistica
        // must match. The 3.5 is read back as SBTREI after a modify.
        posicion("8471.30.12", "100", "W", "MAQUINAS", "PORTATILES", "07", "", 3.5);
        // This position has no suffix groups, so an add with an empty suffix box stores "SIN
        // SUFIJOS".
        posicion("3923.10.90", "000", "E", "CAJAS", "", "07", "", QVariant());
        // The "01" is the specific-duty unit that loading a row shows in LbIdDerEsp, together with
        // KILOGRAMO.
        posicion("0201.10.00", "000", "K", "CARNE", "", "07", "01", QVariant());
        // AA and AI are the two groups the typed suffix string "AA(ACME)-AI(X1)-" fills. F12 asks
        // for them in this order.
        sufijo(QStringLiteral("8471.30.12.100"), QStringLiteral("AA"));
        sufijo(QStringLiteral("8471.30.12.100"), QStringLiteral("AI"));
        // Ten units are available (prdcan 10) and none are used yet, at price 450. The stock test
        // first asks for 20, which is refused, then takes 5, which leaves prdusado at 5.
        base().cargar(QStringLiteral("INTERNOS"), QStringLiteral(
            "insert into insstock (catnro, prdnro, prddes, prdncm, prduni, prdpre, prdpai, prdsuf, prdcan, prdusado) "
            "values ('TEMP', 'NB14', 'NOTEBOOK', '8471.30.12.100W', '07', 450, '310', 'AA(X)-', 10, 0);"));
        f = abrir();
        ASSERT_NE(f, nullptr);
    }
    void TearDown() override {
        // Restored in the same order in which they were captured into the tuple.
        std::tie(Global::gSbtMantDatos, Global::gSbtForzarNroArtAI, Global::gVelmora) = guardados_;
        VentanaSubItemsDePrueba::TearDown();
        // Done after the base TearDown so that a test's replacement engine, failing or plain,
        // never reaches the next test.
        Global::go_SupplyLedger.reset();
    }
    // A whole line typed: the position looked up with Enter, then the values.
    void tipear(const QString& cantidad = QStringLiteral("5"), const QString& unitario = QStringLiteral("2")) {
        f->TxtPosicion->setText(QStringLiteral("8471.30.12.100W"));
        // Enter runs the position lookup that fills the statistical unit and texts. It must come
        // before the values, because the values typed afterwards overwrite whatever the lookup put
        // in the boxes.
        QTest::keyClick(f->TxtPosicion, Qt::Key_Return);
        f->TxtUnidad->setText(QStringLiteral("07"));
        f->TxtCantidad->setText(cantidad);
        f->TxtUnitario->setText(unitario);
        // With the defaults, 5 × 2 = 10, which is also the total the list later shows as "10.00".
        f->TxtFobTotal->setText(QStringLiteral("10"));
        // The statistical quantity mirrors the quantity so that the "declared equals statistical"
        // check passes.
        f->TxtValorsobreestadistica->setText(cantidad);
        f->txtSufijos->setText(QStringLiteral("AA(ACME)-AI(X1)-"));
        f->TxtDescArticulos->setText(QStringLiteral("NOTEBOOK"));
        // The kilo boxes are emptied so that the net-below-gross check cannot fire on a valid
        // line.
        f->TxtKgNeto->clear();
        f->TxtKgBruto->clear();
        // Clears what the lookup recorded, so the messages checked afterwards come from the save
        // alone.
        host->limpiar();
    }
    void f11(QWidget* en = nullptr) { QTest::keyClick(en ? en : f->TxtPosicion, Qt::Key_F11); }
    QVariant valor(const QString& sql) { return base().valor(QStringLiteral("INTERNOS"), sql); }
    // Only rows of S-1 are counted.
    int filas() { return valor(QStringLiteral("select count(*) from subitems where interno = 'S-1'")).toInt(); }
    // factura8 is the mark a save sets to "S". ChequeosDelAgregado shows it is set only once the
    // early checks have passed.
    QString marca() { return valor(QStringLiteral("select factura8 from caratula where interno = 'S-1'")).toString(); }
    // The column and value lists are raw SQL pasted into the statement, so callers quote text
    // themselves. The id returned is max(id), which is the new row only while nothing else inserts
    // at the same time.
    long insertar(const QString& columnas, const QString& valores) {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("insert into subitems (interno, ") + columnas +
                                                        QStringLiteral(") values ('S-1', ") + valores + ")");
        return valor(QStringLiteral("select max(id) from subitems")).toLongLong();
    }
    // The window modifying, the list refreshed.
    void modificando() {
        // Rows inserted straight into the database only appear in LstArticulos after this refresh,
        // which must precede the switch to modify mode.
        f->MostrarTotales(f->GetSubItemsOnListView());
        f->cmdModificar_Click();
        // Mode 2 is the modifying mode every modify test relies on.
        ASSERT_EQ(f->mModo, 2);
    }
    QModelIndex fila(int n) { return f->LstArticulos->model()->index(n, 0); }
    // A row clicked with the mouse.
    void clic(int n) {
        // Scrolling first keeps visualRect inside the viewport. Otherwise the click could land
        // outside the row.
        f->LstArticulos->scrollTo(fila(n));
        QTest::mouseClick(f->LstArticulos->viewport(), Qt::LeftButton, {},
                          f->LstArticulos->visualRect(fila(n)).center());
    }
    FrmSubItems* f = nullptr;
    std::tuple<bool, bool, bool> guardados_;
};
// Every TEST_P below runs once per engine parameter.
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsGrabarTest);

// F11 stores the typed line with its suffixes as typed, refreshes the list and
// totals, empties the entry; a second line of the same article gets its own id.
TEST_P(FrmSubItemsGrabarTest, F11GuardaLaLineaYVaciaLaEntrada) {
    tipear();
    // The apostrophe and the newline each become a space, giving "DOS  LINEAS". The comma and
    // apostrophe in the NALADISA box become "84.71 ".
    f->txtDescripcionMaria->setText(QStringLiteral("DOS'\nLINEAS"));
    f->TxtNaladisa->setText(QStringLiteral("84,71'"));
    // Clears the recorded companion calls, so the lookup found later belongs to this save.
    Companion::Limpiar();
    f11();
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join("|").toStdString();
    ASSERT_EQ(filas(), 1);
    EXPECT_EQ(valor("select sufijos from subitems").toString(), "AA(ACME)-AI(X1)-");
    EXPECT_EQ(valor("select cantidad from subitems").toDouble(), 5);
    EXPECT_EQ(valor("select estadistica from subitems").toString(), "07");
    EXPECT_EQ(valor("select biendeuso from subitems").toString(), "N");
    EXPECT_EQ(valor("select lapi from subitems").toString(), "N");
    EXPECT_EQ(valor("select cancelaciones from subitems").toString(), "");
    EXPECT_EQ(valor("select Descripcion_Maria from subitems").toString(), "DOS  LINEAS");
    EXPECT_EQ(valor("select naladisa from subitems").toString(), "84.71 ");
    EXPECT_EQ(marca(), "S");
    // The reference-value lookup receives the criterion IC01, the position, the unit and an empty
    // last argument.
    EXPECT_TRUE(Companion::Llamadas().contains("ReferenceValues.Lookup.GetValoresCriterio(IC01,8471.30.12.100W,07,)"))
        << Companion::Llamadas().join("\n").toStdString();
    EXPECT_EQ(f->LstArticulos->model()->rowCount(), 1);
    EXPECT_EQ(f->LbTotSubitems->text(), "10.00");
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_TRUE(f->txtSufijos->text().isEmpty());
    // A second, identical line must not reuse the first line's id: two distinct ids are expected.
    tipear();
    f11();
    EXPECT_EQ(valor("select count(distinct id) from subitems").toInt(), 2);
    // The mouse pointer is back to the arrow after the save.
    EXPECT_EQ(host->puntero, UiHost::vbArrow);
}

// The add's checks, in order: message, icon, no row, the interno marked only past the first checks.
TEST_P(FrmSubItemsGrabarTest, ChequeosDelAgregado) {
    struct Caso {
        const char* nombre;
        std::function<void(FrmSubItems*)> cambio;
        QString mensaje;
        int icono;
        bool marca;
    };
    // Each case breaks one thing on an otherwise valid line and is listed in the order the checks
    // run. Only the last two leave the mark at "S", so the interno is marked after the first nine
    // checks pass. The quantity 5 against "06.00" shows the two sides of that message are
    // formatted differently.
    const Caso casos[] = {
        {"sin unidad estadistica", [](FrmSubItems* w) { w->PonerEtiqueta(w->LbCodigoEstadistica, {}); },
         "Falta unidad estadistica", UiHost::vbCritical, false},
        {"posicion inexistente", [](FrmSubItems* w) { w->TxtPosicion->setText("9999.99.99.999X"); w->PonerEtiqueta(w->LbCodigoEstadistica, "07"); },
         "No se encontro la posición 9999.99.99.999X", UiHost::vbCritical, false},
        {"otra unidad", [](FrmSubItems* w) { w->PonerEtiqueta(w->LbCodigoEstadistica, "05"); },
         "Error en Codigo de Estadistica debe ser [ 07 ]", UiHost::vbExclamation, false},
        {"derecho especifico de mas", [](FrmSubItems* w) { w->PonerEtiqueta(w->LbIdDerEsp, "01"); },
         "Esta posición no tiene Unidad del Derecho Especifico, pero en la pantalla tiene [ 01 ]\n\nPara refrescar "
         "las unidades del ncm presione ENTER en el campo posición",
         UiHost::vbExclamation, false},
        {"estadistica cero", [](FrmSubItems* w) { w->TxtValorsobreestadistica->setText("0"); },
         "Debe ingresar un valor mayor a cero en CANTIDA ESTADISTICA", UiHost::vbCritical, false},
        {"cantidad cero", [](FrmSubItems* w) { w->TxtUnidad->setText("05"); w->TxtCantidad->setText("0"); },
         "Valor Invalido en CANTIDAD", UiHost::vbExclamation, false},
        {"kilos", [](FrmSubItems* w) { w->TxtKgNeto->setText("10"); w->TxtKgBruto->setText("9"); },
         "KG Neto debe ser Menor que KG Bruto", UiHost::vbExclamation, false},
        {"declarada distinta", [](FrmSubItems* w) { w->TxtValorsobreestadistica->setText("6"); },
         "La CANTIDAD DECLARADA ( 5 ) debe ser igual a CANTIDAD ESTADISTICA ( 06.00 )", UiHost::vbExclamation, false},
        {"unitario cero", [](FrmSubItems* w) { w->TxtUnitario->setText("0"); },
         "Valor Invalido en PRECIO UNITARIO", UiHost::vbExclamation, false},
        {"sin unidad", [](FrmSubItems* w) { w->TxtUnidad->setText(""); },
         "Debe ingresar el Codigo de UNIDAD", UiHost::vbExclamation, true},
        {"fob no numerico", [](FrmSubItems* w) { w->TxtFobTotal->setText("x"); },
         "Debe ingresar un valor numerico en el campo FOB TOTAL", UiHost::vbExclamation, true},
    };
    for (const Caso& c : casos) {
        tipear();
        c.cambio(f);
        // The mark is reset before every attempt, so the comparison reflects this attempt alone.
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'N'"));
        f11();
        // Exactly one message is expected: the first failing check ends the add.
        ASSERT_EQ(host->mensajes.size(), 1u) << c.nombre << host->textos().join("|").toStdString();
        EXPECT_EQ(host->mensajes[0].texto, c.mensaje) << c.nombre;
        EXPECT_EQ(host->mensajes[0].icono(), c.icono) << c.nombre;
        EXPECT_EQ(filas(), 0) << c.nombre;
        EXPECT_EQ(marca(), c.marca ? "S" : "N") << c.nombre;
        EXPECT_EQ(host->puntero, UiHost::vbArrow) << c.nombre;
    }
}

// Suffixes: F12 asks each group again, a cancelled entry stores nothing, a
// position without groups stores "SIN SUFIJOS", the article forced into AI and AB.
TEST_P(FrmSubItemsGrabarTest, SufijosDelAgregado) {
    tipear();
    // One answer per group, AA and then AI. They replace the typed ACME and X1, and the F12 press
    // also saves the line.
    host->entradas = {QStringLiteral("MARCA"), QStringLiteral("ID7")};
    QTest::keyClick(f->TxtPosicion, Qt::Key_F12);
    EXPECT_EQ(valor("select sufijos from subitems").toString(), "AA(MARCA)-AI(ID7)-");
    // Emptied so that the next single-row queries see only the next line.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems"));

    tipear();
    // std::nullopt stands for a cancelled input. The Yes then answers "Desea cancelar la
    // operación", so no row is stored.
    host->entradas = {std::nullopt};
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(f->TxtPosicion, Qt::Key_F12);
    EXPECT_EQ(filas(), 0);
    // The check's own messages, nothing more.
    EXPECT_EQ(host->textos(), QStringList{"Desea cancelar la operación"});

    tipear();
    // With the forcing option on, the article "ab-(12)" goes into AI as "AB  12", replacing X1,
    // while AA keeps ACME.
    Global::gSbtForzarNroArtAI = true;
    f->txtIdArticulo->setText(QStringLiteral("ab-(12)"));
    f11();
    EXPECT_EQ(valor("select sufijos from subitems").toString(), "AA(ACME)-AI(AB  12)-");
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems"));
    // Switched off again at once so that the last case below stores suffixes without forcing.
    Global::gSbtForzarNroArtAI = false;

    tipear();
    f->TxtPosicion->setText(QStringLiteral("3923.10.90.000E"));
    QTest::keyClick(f->TxtPosicion, Qt::Key_Return);
    // An empty suffix box on a position without groups.
    f->txtSufijos->setText(QString());
    f11();
    EXPECT_EQ(valor("select sufijos from subitems").toString(), "SIN SUFIJOS");
}

// A line from the temporary-imports stock: stored "OK" with the discounted CIF
// when the ledger takes it; refused or failing, nothing is stored and the
// entry stays. The next line typed by hand is an ordinary one.
TEST_P(FrmSubItemsGrabarTest, LineaDeInsumosTemporales) {
    // Builds a typed line as if it came from stock. The flag is set directly because the tests
    // bypass the stock selection.
    auto desdeStock = [this](const QString& cantidad) {
        tipear(cantidad, QStringLiteral("450"));
        f->TxtIdCatalogo->setText(QStringLiteral("TEMP"));
        f->txtIdArticulo->setText(QStringLiteral("NB14"));
        f->mCargaDesdeInsumo = true;
    };
    desdeStock(QStringLiteral("20")); // more than the 10 left
    // 20 exceeds the 10 available. The add is refused, the entry and the flag stay, and so a retry
    // is still a stock line.
    f11();
    EXPECT_EQ(filas(), 0);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.startsWith("El subitem no se grabó")) << host->mensajes[0].texto.toStdString();
    EXPECT_EQ(f->TxtCantidad->text(), "20");
    EXPECT_TRUE(f->mCargaDesdeInsumo);

    // The failing engine makes the ledger throw. Its AppError text reaches the single message
    // shown, and nothing is stored.
    Global::go_SupplyLedger = std::make_unique<LibroQueFalla>();
    desdeStock(QStringLiteral("5"));
    f11();
    EXPECT_EQ(filas(), 0);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.startsWith("sin conexion LINEA: 26")) << host->mensajes[0].texto.toStdString();
    EXPECT_EQ(f->TxtCantidad->text(), "5");

    // A plain engine accepts the recording, so the line is stored with cancelaciones "OK".
    Global::go_SupplyLedger = std::make_unique<SupplyLedger::Engine>();
    desdeStock(QStringLiteral("5"));
    f11();
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join("|").toStdString();
    EXPECT_EQ(valor("select cancelaciones from subitems").toString(), "OK");
    // 2250 = quantity 5 × unitario 450.
    EXPECT_EQ(valor("select insumostemp from subitems").toDouble(), 2250);
    EXPECT_EQ(valor("select prdusado from insstock").toDouble(), 5);
    // The flag is cleared only after a successful stock save.
    EXPECT_FALSE(f->mCargaDesdeInsumo);

    // A typed line after a stock line: cancelaciones is empty and the stock's used count stays at
    // 5.
    tipear();
    f11();
    EXPECT_EQ(valor("select count(*) from subitems where cancelaciones = ''").toInt(), 1);
    EXPECT_EQ(valor("select prdusado from insstock").toDouble(), 5);
}

// "SbtMantDatos" keeps the entry for a similar line; a "," locale stores the number typed.
TEST_P(FrmSubItemsGrabarTest, MantenerDatosYComaDecimal) {
    // Switches to a locale whose decimal separator is a comma.
    LocalTemporal coma(QLocale(QLocale::Spanish, QLocale::Argentina));
    Global::gSbtMantDatos = true;
    tipear(QStringLiteral("2,5"), QStringLiteral("4"));
    f11();
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join("|").toStdString();
    // "2,5" typed under that locale is stored as 2.5.
    EXPECT_EQ(valor("select cantidad from subitems").toDouble(), 2.5);
    // With gSbtMantDatos on, the entry keeps its text, including the comma form, ready for a
    // similar line.
    EXPECT_EQ(f->TxtPosicion->text(), "8471.30.12.100W");
    EXPECT_EQ(f->TxtCantidad->text(), "2,5");
}

// Loading a listed row: what each column becomes in the boxes.
TEST_P(FrmSubItemsGrabarTest, CargaDeUnSubitem) {
    // Row a: capital good "S", LAPI "S", zero kilos and no specific duty. Row b: a stock row whose
    // cancelaciones " OK " carries spaces, with specific duty 01. Row c: a position absent from
    // the nomenclature and a capital-good value "x".
    const long a = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, biendeuso, kgneto, kgbruto, "
                            "deresp, valorderesp, cancelaciones, sufijos, descripcion, lapi",
                            "'8471.30.12.100W', '07', '07', 5, 2, 10, 'S', 0, 0, '', 0, '', 'AA(X)-', 'NB', 'S'");
    const long b = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, biendeuso, kgneto, kgbruto, "
                            "deresp, valorderesp, cancelaciones, idcatalogo, idarticulo, descripcion, lapi",
                            "'0201.10.00.000K', '07', '07', 3, 1, 3, '', 7.5, 8, '01', 7.5, ' OK ', 'TEMP', 'NB14', 'C', 'N'");
    const long c = insertar("ncm, estadistica, idunidad, biendeuso", "'1111.11.11.111X', '07', '07', 'x'");
    modificando();
    f->BuscarSubItem(QString::number(a));
    EXPECT_EQ(f->TxtPosicion->text(), "8471.30.12.100W");
    // Loading formats numbers: quantity "05.00", unit price with five decimals, and FOB with two.
    EXPECT_EQ(f->TxtCantidad->text(), "05.00");
    EXPECT_EQ(f->TxtUnitario->text(), "02.00000");
    EXPECT_EQ(f->TxtFobTotal->text(), "10.00");
    EXPECT_EQ(f->cboBiendeUso->currentText(), "S");
    // A net weight of 0 shows empty while a gross weight of 0 shows "0".
    EXPECT_TRUE(f->TxtKgNeto->text().isEmpty());
    EXPECT_EQ(f->TxtKgBruto->text(), "0");
    // With no specific-duty unit, the specific-duty section is hidden.
    EXPECT_FALSE(f->FramDerEsp->isVisibleTo(f));
    EXPECT_TRUE(f->LbLapi->isVisibleTo(f));
    EXPECT_EQ(f->txtNCMDesc->text(), "MAQUINAS\nPORTATILES\n");
    // An ordinary row leaves the catalogue Tag empty. Row b, despite its padded " OK ", gets "INS"
    // and locked boxes.
    EXPECT_TRUE(ControlTag::Tag(f->TxtIdCatalogo).isEmpty());
    EXPECT_EQ(f->mIdCargado, QString::number(a));

    f->BuscarSubItem(QString::number(b));
    EXPECT_EQ(f->cboBiendeUso->currentText(), "N");
    EXPECT_EQ(f->TxtKgNeto->text(), "7.5");
    EXPECT_TRUE(f->FramDerEsp->isVisibleTo(f));
    EXPECT_EQ(f->LbIdDerEsp->text(), "01");
    EXPECT_EQ(f->LbDerEspDesc->text(), "KILOGRAMO");
    EXPECT_EQ(f->TxtDerEsp->text(), "7.5");
    EXPECT_FALSE(f->LbLapi->isVisibleTo(f));
    EXPECT_EQ(ControlTag::Tag(f->TxtIdCatalogo), "INS");
    EXPECT_FALSE(f->TxtIdCatalogo->isEnabled());
    EXPECT_FALSE(f->TxtDescArticulos->isEnabled());
    const QString textoAnterior = f->txtNCMDesc->text();

    // For an unknown position and capital-good value "x", the selector shows "N" and the NCM text
    // is not replaced.
    f->BuscarSubItem(QString::number(c)); // a position missing from the nomenclature
    EXPECT_EQ(f->cboBiendeUso->currentText(), "N");
    EXPECT_EQ(f->txtNCMDesc->text(), textoAnterior);

    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems where id = ?"), {qlonglong(a)});
    // Values typed before loading a deleted row. The filler is cleared while the article
    // description "D" survives.
    f->TxtFiller->setText(QStringLiteral("F"));
    f->TxtDescArticulos->setText(QStringLiteral("D"));
    f->BuscarSubItem(QString::number(a)); // deleted meanwhile
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_TRUE(f->TxtFiller->text().isEmpty());
    EXPECT_EQ(f->TxtDescArticulos->text(), "D");
    // The selector ends with no item, the loaded id is emptied, and no message is shown.
    EXPECT_EQ(f->cboBiendeUso->currentIndex(), -1);
    EXPECT_TRUE(f->mIdCargado.isEmpty());
    EXPECT_TRUE(host->mensajes.empty());
}

// Enter on a stock row locks unit, quantity, catalogue, article and description.
TEST_P(FrmSubItemsGrabarTest, EnterBloqueaLaLineaDeInsumos) {
    insertar("ncm, estadistica, idunidad, cantidad, cancelaciones, idcatalogo, idarticulo",
             "'8471.30.12.100W', '07', '07', 3, ' OK ', 'TEMP', 'NB14'");
    modificando();
    f->LstArticulos->setCurrentIndex(fila(0));
    // Enter on a stock row leaves list choosing. The position stays editable while unit, quantity,
    // catalogue, article, description and statistical quantity are disabled.
    QTest::keyClick(f->LstArticulos, Qt::Key_Return);
    EXPECT_FALSE(f->mEligiendoEnLista);
    EXPECT_TRUE(f->TxtPosicion->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{f->TxtUnidad, f->TxtCantidad, f->TxtIdCatalogo, f->txtIdArticulo,
                                                       f->TxtDescArticulos, f->TxtValorsobreestadistica})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

// The modify writes the row that was loaded by the click, even after the list's
// current row moved; the row is selected again, the entry emptied and disabled.
TEST_P(FrmSubItemsGrabarTest, ModificarEscribeLaFilaCargada) {
    const long a = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, valorrelacionestadistica, sufijos",
                            "'8471.30.12.100W', '07', '07', 5, 2, 10, 5, 'AA(X)-AI(Y)-'");
    const long b = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, valorrelacionestadistica, sufijos",
                            "'8471.30.12.100W', '07', '07', 7, 1, 7, 7, 'AA(Z)-AI(Y)-'");
    modificando();
    clic(0);
    EXPECT_EQ(f->mIdCargado, QString::number(a));
    // Clicking row 0 also sets the global to the row's number as four digits.
    EXPECT_EQ(Global::gIdSubItemModificar, "0001");
    // Down, and the descending re-sort of column 3 after it, move the current row away from the
    // clicked one. The save must still target mIdCargado.
    QTest::keyClick(f->LstArticulos, Qt::Key_Down); // moves, loads nothing
    EXPECT_EQ(f->mIdCargado, QString::number(a));
    f->ordenArticulos->sort(3, Qt::DescendingOrder);
    QTest::keyClick(f->LstArticulos, Qt::Key_Return);
    // The new quantity together with a matching statistical quantity, so the modify's checks pass.
    f->TxtCantidad->setText(QStringLiteral("06.00"));
    f->TxtValorsobreestadistica->setText(QStringLiteral("6"));
    f11();
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join("|").toStdString();
    EXPECT_EQ(valor(QStringLiteral("select cantidad from subitems where id = %1").arg(a)).toDouble(), 6);
    EXPECT_EQ(valor(QStringLiteral("select cantidad from subitems where id = %1").arg(b)).toDouble(), 7);
    // SBTREI takes the position's 3.5 on the modify.
    EXPECT_EQ(valor(QStringLiteral("select SBTREI from subitems where id = %1").arg(a)).toDouble(), 3.5);
    const QModelIndex actual = f->LstArticulos->currentIndex();
    // After the save, the current row is found again through the registry column holding row a's
    // id.
    EXPECT_EQ(actual.siblingAtColumn(ModeloSubItems::kColumnaRegistro).data().toString(), QString::number(a));
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_FALSE(f->TxtPosicion->isEnabled());
    // The entry is emptied and disabled, and the window is back to choosing in the list.
    EXPECT_TRUE(f->mEligiendoEnLista);
}

// The modify's own rules against the add's.
TEST_P(FrmSubItemsGrabarTest, DiferenciasDelModificado) {
    const long a = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, valorrelacionestadistica, sufijos",
                            "'8471.30.12.100W', '07', '07', 5, 2, 10, 5, 'AA(X)-AI(Y)-'");
    modificando();
    struct Caso {
        const char* nombre;
        std::function<void(FrmSubItems*)> cambio;
        QString mensaje; // empty: stored
        std::function<void()> verificar;
    };
    // Each case either expects the row stored and runs its check, or expects exactly its message.
    // The modify normalises commas in the position and accepts a quantity of 0, which the add
    // refuses. An empty specific duty is stored as 0, while "." is refused only when the section
    // is visible.
    const Caso casos[] = {
        {"comas en la posicion", [](FrmSubItems* w) { w->TxtPosicion->setText("8471,30,12,100W"); }, {},
         [&] { EXPECT_EQ(valor("select ncm from subitems").toString(), "8471.30.12.100W"); }},
        {"cantidad cero", [](FrmSubItems* w) { w->TxtUnidad->setText("05"); w->TxtCantidad->setText("0"); w->TxtUnitario->setText("0"); }, {},
         [&] { EXPECT_EQ(valor("select cantidad from subitems").toDouble(), 0); }},
        {"punto en derecho especifico", [](FrmSubItems* w) { w->FramDerEsp->setVisible(true); w->TxtDerEsp->setText("."); },
         "El valor de el campo Derecho Especifico debe ser númerico", {}},
        {"derecho especifico vacio", [](FrmSubItems* w) { w->TxtDerEsp->setText(""); }, {},
         [&] { EXPECT_EQ(valor("select valorderesp from subitems").toDouble(), 0); }},
        {"unitario no numerico", [](FrmSubItems* w) { w->TxtUnitario->setText("x"); },
         "Debe ingresar un valor numeric en el campo VALOR UNITARIO", {}},
    };
    for (const Caso& c : casos) {
        // The third case makes the specific-duty section visible, so every case starts with it
        // hidden again.
        f->FramDerEsp->setVisible(false);
        f->BuscarSubItem(QString::number(a));
        // Without this, F11 would act as list choosing and save nothing.
        f->mEligiendoEnLista = false;
        c.cambio(f);
        // Cleared after the change and before F11, so only the modify's messages are compared.
        host->limpiar();
        f11();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(host->mensajes.empty()) << c.nombre << host->textos().join("|").toStdString();
            if (c.verificar) c.verificar();
        } else {
            EXPECT_EQ(host->textos(), QStringList{c.mensaje}) << c.nombre;
        }
    }
    // A cancelled suffix entry: the modify says so.
    f->BuscarSubItem(QString::number(a));
    f->mEligiendoEnLista = false;
    host->limpiar();
    // A cancelled suffix input answered Yes gives the modify a second message that the add does
    // not show.
    host->entradas = {std::nullopt};
    host->respuestas = {UiHost::vbYes};
    QTest::keyClick(f->TxtPosicion, Qt::Key_F12);
    EXPECT_EQ(host->textos(),
              (QStringList{"Desea cancelar la operación", "Para Grabar es necesario completar los sufijos"}));
    // A position without suffixes stores an empty string.
    f->BuscarSubItem(QString::number(a));
    f->mEligiendoEnLista = false;
    // In the modify, a position without groups stores an empty string, where the add stores "SIN
    // SUFIJOS".
    f->TxtPosicion->setText(QStringLiteral("3923.10.90.000E"));
    f->txtSufijos->setText(QString());
    host->limpiar();
    f11();
    EXPECT_EQ(valor("select sufijos from subitems").toString(), "");
}

// A row deleted by another workstation before F11: said so, the entry kept.
TEST_P(FrmSubItemsGrabarTest, FilaBorradaAntesDeModificar) {
    const long a = insertar("ncm, estadistica, idunidad, cantidad, preciounitario, fob, valorrelacionestadistica, sufijos",
                            "'8471.30.12.100W', '07', '07', 5, 2, 10, 5, 'AA(X)-AI(Y)-'");
    modificando();
    f->LstArticulos->setCurrentIndex(fila(0));
    QTest::keyClick(f->LstArticulos, Qt::Key_Return);
    // The row is deleted after it was loaded and before F11. The modify reports it and the entry
    // keeps the position.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from subitems where id = ?"), {qlonglong(a)});
    f11();
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_TRUE(host->mensajes[0].texto.startsWith("El subitem no se modificó"));
    EXPECT_EQ(f->TxtPosicion->text(), "8471.30.12.100W");
}

// While adding, the list's keys and clicks load and save nothing.
TEST_P(FrmSubItemsGrabarTest, ListaQuietaMientrasAgrega) {
    insertar("ncm, estadistica, idunidad", "'8471.30.12.100W', '07', '07'");
    // Only the list is refreshed, with no switch to modify mode, so the window is still adding.
    f->MostrarTotales(f->GetSubItemsOnListView());
    f->LstArticulos->setCurrentIndex(fila(0));
    clic(0);
    // Enter, F2, Delete and F8 on the list, after the click, must neither load the row into the
    // entry nor delete it or show any message.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_F2, Qt::Key_Delete, Qt::Key_F8})
        QTest::keyClick(f->LstArticulos, k);
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(filas(), 1);
}
