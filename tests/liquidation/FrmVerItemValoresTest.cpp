/*
 * Tests of how the item window shows one item row. The covered cases are item 0's own values and
 * look, the spread of the carátula adjustments over the ordinary items, an ordinary item's
 * controls and calculator values, and the position's form, rates and marks. Each test builds an
 * interno through the ItemDePrueba helpers and edits columns with item() and caratula(). It opens
 * the window with abrirV() and moves between items with ir(). The scripted host made in SetUp
 * collects every message box, so a test clears it and then reads host->mensajes. Queries through
 * columna() or base().valor() check what a display wrote back to the item table.
 */
#include "ItemDePrueba.h"

#include "app/Global.h"
#include "components/CodeBook.h"
#include "platform/ControlTag.h"
#include "platform/VbFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The item window's display of an item row: item 0 with the spread of the
// carátula adjustments, an ordinary item's values, its position and bases.
class FrmVerItemValoresTest : public ItemDePrueba {
protected:
    // The base SetUp may skip the test when its database is unavailable; the host and globals are
    // only set up when it runs.
    void SetUp() override {
        ItemDePrueba::SetUp();
        if (IsSkipped()) return;
        // Each test gets its own scripted host, so scripted dialogs and collected messages never
        // carry over between tests.
        host = std::make_unique<UiHost::ScriptedHost>();
        conServicioDeCodigos();
        // These two values come back unchanged from the calculator's ncmDIEMPREFPorcValor and
        // ncmDIEMIndMaxArancelValor in MarcasDiemChinaYTasaNula.
        Global::gDiemChinaPrefPorc = 40;
        Global::gDiemChinaIndMaxArancel = 35;
    }
    // The host is released before the base teardown, and the shared code book is reset afterwards,
    // so the next test starts without either.
    void TearDown() override {
        host.reset();
        ItemDePrueba::TearDown();
        Global::gCodeBook.reset();
    }
    // An interno "V" with items 0 to `items`, the three exchange factors at 1.
    void preparar(int items, const QString& subregimen = QStringLiteral("IC04")) {
        interno(QStringLiteral("V"), items, subregimen);
        caratula(QStringLiteral("fletedivcambio = 1, segurodivcambio = 1"));
    }
    void caratula(const QString& asignaciones, const QVariantList& valores = {}) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set ") + asignaciones + QStringLiteral(" where interno = 'V'"),
                        valores);
    }
    // The id is appended last because the WHERE clause's placeholder follows any placeholders
    // inside `asignaciones`. For example, item(0, "regalias = ?, standard = ?", {v, v}) binds v,
    // v, then 0.
    void item(int id, const QString& asignaciones, const QVariantList& valores = {}) {
        QVariantList v = valores;
        v << id;
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update item set ") + asignaciones +
                            QStringLiteral(" where interno = 'V' and id = ?"),
                        v);
    }
    // Reads the stored column directly, bypassing the window, to see what a display wrote back.
    QVariant columna(int id, const QString& nombre) {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select ") + nombre + QStringLiteral(" from item where interno = 'V' and id = ?"),
                            {id});
    }
    // `clave` is pre-incremented, so every itemliq row inserted by one test gets a distinct key
    // starting at 1.
    void tasa(int id, const QString& concepto, const QVariant& porcentaje) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into itemliq (clave, interno, iditem, idconceptos, porcentaje) "
                                       "values (?, 'V', ?, ?, ?)"),
                        {++clave, id, concepto, porcentaje});
    }
    FrmVerItem* abrirV() {
        // Messages raised while opening are dropped, so a test only sees what its own displays
        // produce.
        FrmVerItem* f = abrir(QStringLiteral("V"));
        host->limpiar();
        return f;
    }
    // Shows an item as the scroll bar does.
    static void ir(FrmVerItem* f, int item) {
        // setValue to the value already shown would emit no change, so the display is then called
        // directly; either way the item is redrawn.
        if (f->Scr->value() == item)
            f->VerDetalleITEM(QString::number(item));
        else
            f->Scr->setValue(item);
    }
    // Expected texts are built with the same formatter the window uses, so the decimal separator
    // follows the current locale.
    static QString f00(double v) { return VbFormat::Formato(v, QStringLiteral("00.00")); }

    std::unique_ptr<UiHost::ScriptedHost> host;
    int clave = 0;
};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemValoresTest);

// ---------------------------------------------------------------- item 0

// Item 0 shows its own row in the Part's formats, hides what has no meaning
// for it, empties the ONCCA boxes and locks its three code boxes; the next
// ordinary item gives the boxes their normal look back.
TEST_P(FrmVerItemValoresTest, ItemCeroMuestraSuFilaYSuAspecto) {
    // Two ordinary items exist, so the later move to item 1 can be checked against item 0's look.
    preparar(2);
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into pais (id, descripcion) values ('203', 'BRASIL')"));
    // The row mixes values item 0 must show (state, country, lists, weights) with ones it must
    // ignore or transform. insumostemp shows as 0, itemasociado ' 3 ' is trimmed, and a Null
    // ajusteded becomes 0.
    item(0,
         QStringLiteral("estadomerc = 'U', idpais = '203', naladisa = 'NAL', lista = 'mercosur', totalkneto = 150, "
                        "idproc = '', ajusteinc = 12.345, ajusteded = null, insumostemp = 1.5, insumosacons = 2, "
                        "totalkbruto = 7.5, itemasociado = ' 3 ', regalias = 'S', standard = null, mineria = 'S'"));
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->TxtItem->text(), "0");
    EXPECT_EQ(f->TxtEstadoMerc->text(), "U");
    EXPECT_EQ(f->TxtIdpais->text(), "203");
    EXPECT_EQ(f->LbDescPais->text(), "BRASIL");
    EXPECT_EQ(f->TxtNaladisa->text(), "NAL");
    EXPECT_EQ(f->TxtLista->text(), "mercosur");
    EXPECT_EQ(f->TxtTotKgNeto->text(), "150");
    EXPECT_EQ(f->LbDest->text(), "");
    // The stored 12.345 is shown at two decimals, matching the formatted 12.35.
    EXPECT_EQ(f->TxtAjusteInc->text(), f00(12.35));
    EXPECT_EQ(f->txtAjusteDed->text(), f00(0));
    EXPECT_EQ(f->OLDTxtInsCons->text(), VbFormat::Formato(0, QStringLiteral("00.000000")));
    EXPECT_EQ(f->txtConsumo->text(), VbFormat::Formato(2, QStringLiteral("00.000000")));
    // Both boxes use the same decimal separator.
    EXPECT_EQ(f->OLDTxtInsCons->text().at(2), f->txtConsumo->text().at(2));
    EXPECT_EQ(f->TxtKgBruto->text(), VbFormat::Formato(7.5, QStringLiteral("0.0")));
    EXPECT_EQ(f->txtItemAsociado->text(), "3");
    EXPECT_TRUE(f->chkMineria->isChecked());
    // A plain display of item 0 must leave the global recalculation flag unset.
    EXPECT_FALSE(Global::gRecalcularLiquidacion);
    EXPECT_EQ(f->cboOpcionIVA->currentIndex(), -1);
    for (QWidget* w : std::initializer_list<QWidget*>{f->lbCantidadDeclaradaTitulo, f->lbUnidEStad, f->TxtUnidEst,
                                                      f->lbUnidadEstDescripcion, f->TxtCantidad, f->TxtDerEsp,
                                                      f->TxtValorDerEsp, f->LbDeresp, f->lbDerEspDescripcion})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(f->LbBaseIVA->text(), "");
    // The dollar column at zero, written as the window's other amounts (the locale's decimal separator).
    for (QLabel* l : {f->LbFobUs, f->LbFleteUs, f->LbSeguroUS, f->LbAjusteDedUs, f->LbAjusteIncUs})
        EXPECT_EQ(l->text(), f00(0)) << l->objectName().toStdString();
    EXPECT_EQ(f->LbFobUs->text(), QLocale().toString(0.0, 'f', 2).rightJustified(5, QLatin1Char('0')));
    // The editing and look table of item 0.
    for (QWidget* w : std::initializer_list<QWidget*>{f->TxtEstadoMerc, f->TxtIdpais, f->TxtNaladisa, f->TxtLista,
                                                      f->TxtTotKgNeto, f->TxtIdproc, f->TxtReg, f->TxtStan,
                                                      f->txtTipoItem})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f->TxtAjusteInc->isEnabled());
    EXPECT_FALSE(f->txtAjusteDed->isEnabled());
    for (QLineEdit* o : {f->TxtTotKgNeto, f->txtItComExt, f->TxtIdpais, f->TxtIdproc, f->TxtEstadoMerc})
        EXPECT_FALSE(o->hasFrame()) << o->objectName().toStdString();
    for (QLineEdit* o : {f->TxtIdpais, f->TxtIdproc, f->TxtEstadoMerc})
        EXPECT_TRUE(o->isReadOnly()) << o->objectName().toStdString();
    // regalias 'S' enables the royalties on the ordinary items, while a Null standard does not
    // enable the standard.
    EXPECT_TRUE(f->mHabilitaRegalias);
    EXPECT_FALSE(f->mHabilitaStandard);

    // The ONCCA boxes are emptied, text and code, on every display of item 0.
    ControlTag::SetTag(f->txtCorte, QStringLiteral("001"));
    f->txtCorte->setText(QStringLiteral("LOMO"));
    f->VerDetalleITEM(QStringLiteral("0"));
    EXPECT_EQ(f->txtCorte->text(), "");
    EXPECT_EQ(ControlTag::Tag(f->txtCorte), "");

    // An ordinary item: the normal look, its boxes enabled by the flags.
    ir(f, 1);
    for (QLineEdit* o : {f->TxtTotKgNeto, f->txtItComExt, f->TxtIdpais, f->TxtIdproc, f->TxtEstadoMerc})
        EXPECT_TRUE(o->hasFrame()) << o->objectName().toStdString();
    EXPECT_TRUE(f->TxtReg->isEnabled());
    EXPECT_FALSE(f->TxtStan->isEnabled());
    EXPECT_FALSE(f->TxtEstadoMerc->isEnabled());
    EXPECT_TRUE(f->TxtAjusteInc->isEnabled());
    EXPECT_FALSE(f->lbCantidadDeclaradaTitulo->isHidden());
    EXPECT_FALSE(f->TxtUnidEst->isHidden());
}

// Without an item 0 row nothing of item 0 is shown (the fields keep what the
// item shown before left) and nothing is spread.
TEST_P(FrmVerItemValoresTest, SinFilaDelItemCeroNadaSeMuestraNiReparte) {
    preparar(1);
    // With item 0 present, these carátula values would spread 50 × item FOB ÷ 100 over item 1. The
    // unchanged 7 after each display shows nothing was spread.
    caratula(QStringLiteral("ajusteincluir = 50, fobdivisas = 100"));
    item(1, QStringLiteral("naladisa = 'UNO', ajusteinc = 7"));
    // Item 0's row is removed after interno() created it, so the window opens with no row to show
    // for item 0.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item where interno = 'V' and id = 0"));
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(columna(1, QStringLiteral("ajusteinc")).toDouble(), 7);
    ir(f, 1);
    EXPECT_EQ(f->TxtNaladisa->text(), "UNO");
    // Going back to item 0 only sets the item number. The position label is empty, and the
    // naladisa box keeps item 1's "UNO".
    ir(f, 0);
    EXPECT_EQ(f->TxtItem->text(), "0");
    EXPECT_EQ(f->lbNCM->text(), "");
    EXPECT_EQ(f->TxtNaladisa->text(), "UNO");
    EXPECT_EQ(columna(1, QStringLiteral("ajusteinc")).toDouble(), 7);
}

// The carátula's adjustments and commissions over item 0's own values, and the
// flags that decide whether the ordinary items may edit them.
TEST_P(FrmVerItemValoresTest, AjustesYComisionesDeLaCaratula) {
    // Each case pairs carátula amounts with the texts item 0 shows and the three enabling flags
    // expected afterwards.
    struct Caso {
        double incluir, deducir, comisiones;
        QString inc, ded, com;
        bool habInc, habDed, habCom;
    };
    // Zero and negative carátula amounts both leave item 0 showing its own 4 and 3 and keep every
    // box editable. Positive amounts replace them, so 50.125 shows as 50.13, and the boxes are
    // locked on the ordinary items.
    const Caso casos[] = {
        {0, 0, 0, f00(4), f00(3), f00(0), true, true, true},
        {-5, -1, -2, f00(4), f00(3), f00(0), true, true, true},
        {100, 50.125, 30, f00(100), f00(50.13), f00(30), false, false, false},
    };
    preparar(1);
    item(0, QStringLiteral("ajusteinc = 4, ajusteded = 3"));
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.incluir);
        caratula(QStringLiteral("ajusteincluir = ?, ajustededucir = ?, DCComExt = ?"),
                 {c.incluir, c.deducir, c.comisiones});
        // The commission box is re-enabled and cleared before each display, so the text and
        // disabled state checked below come from the display alone.
        f->txtItComExt->setEnabled(true);
        f->txtItComExt->clear();
        ir(f, 0);
        EXPECT_EQ(f->TxtAjusteInc->text(), c.inc);
        EXPECT_EQ(f->txtAjusteDed->text(), c.ded);
        EXPECT_EQ(f->mHabilitaAjusteInc, c.habInc);
        EXPECT_EQ(f->mHabilitaAjusteDed, c.habDed);
        EXPECT_EQ(f->mHabilitaComExt, c.habCom);
        // Only a positive commission is written into item 0's box, which is then disabled;
        // otherwise the box is left as it was.
        if (c.comisiones > 0) {
            EXPECT_EQ(f->txtItComExt->text(), c.com);
            EXPECT_FALSE(f->txtItComExt->isEnabled());
        }
        // The flags computed on item 0 decide, case by case, whether item 1's boxes are editable.
        ir(f, 1);
        EXPECT_EQ(f->TxtAjusteInc->isEnabled(), c.habInc);
        EXPECT_EQ(f->txtAjusteDed->isEnabled(), c.habDed);
        EXPECT_EQ(f->txtItComExt->isEnabled(), c.habCom);
    }
}

// Royalties and standard are editable on the ordinary items only when item 0
// holds "S" or "N".
TEST_P(FrmVerItemValoresTest, RegaliasYStandardSoloConSoN) {
    preparar(1);
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    // Only "S" and "N" enable. The empty string, any other letter and Null all leave both flags
    // false.
    const std::pair<QVariant, bool> casos[] = {{QStringLiteral("S"), true}, {QStringLiteral("N"), true},
                                               {QStringLiteral(""), false}, {QStringLiteral("X"), false},
                                               {QVariant(), false}};
    for (const auto& [valor, habilita] : casos) {
        SCOPED_TRACE(valor.toString().toStdString());
        // Both columns receive the same value, so one flag expectation covers royalties and
        // standard together.
        item(0, QStringLiteral("regalias = ?, standard = ?"), {valor, valor});
        ir(f, 0);
        // A Null value is expected as the empty text, since QVariant().toString() is empty.
        EXPECT_EQ(f->TxtReg->text(), valor.toString());
        EXPECT_EQ(f->mHabilitaRegalias, habilita);
        EXPECT_EQ(f->mHabilitaStandard, habilita);
    }
}

// ---------------------------------------------------------------- the spread

// Each item other than item 0 and not of type "G" gets its FOB × the carátula
// adjustment ÷ the interno FOB, rounded to two decimals as VbFormat rounds;
// hand-typed values are rewritten on every display of item 0; a "G" item and
// one without a type keep theirs; an interno FOB of 0 spreads nothing.
TEST_P(FrmVerItemValoresTest, RepartoDeLosAjustesDeLaCaratula) {
    // Each case gives items 1..n a FOB, the carátula amounts and interno FOB, and the adjustments
    // expected to be written back.
    struct Caso {
        const char* nombre;
        std::vector<double> fob; // items 1..n
        double incluir, deducir, fobInterno;
        std::vector<double> inc, ded; // expected
    };
    // Worked numbers for "tres": 10 × 100 ÷ 30 = 33.333 gives 33.33, and 10 × 10 ÷ 30 gives 3.33.
    // For "medios": 1 × 0.5 ÷ 4 = 0.125 rounds to 0.13, and 3 × 0.5 ÷ 4 = 0.375 rounds to 0.38. A
    // zero carátula amount ("dos" deducir, "medios" deducir) or a zero interno FOB leaves the
    // seeded 5.
    const Caso casos[] = {
        {"dos", {30, 70}, 100, 0, 100, {30, 70}, {5, 5}},
        {"tres", {10, 10, 10}, 100, 10, 30, {33.33, 33.33, 33.33}, {3.33, 3.33, 3.33}},
        {"medios", {1, 3}, 0.5, 0, 4, {0.13, 0.38}, {5, 5}},
        {"fob cero", {0, 0}, 100, 100, 0, {5, 5}, {5, 5}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case uses its own interno, so rows from earlier cases cannot affect the spread.
        const QString numero = QStringLiteral("R-") + QLatin1String(c.nombre);
        const int n = static_cast<int>(c.fob.size());
        // n + 2 items leave two spare ids after the n ordinary ones, for the "G" item and the
        // untyped item.
        interno(numero, n + 2);
        auto upd = [&](const QString& sql, const QVariantList& v) {
            base().ejecutar(QStringLiteral("INTERNOS"), sql, v);
        };
        upd(QStringLiteral("update caratula set ajusteincluir = ?, ajustededucir = ?, fobdivisas = ? where interno = ?"),
            {c.incluir, c.deducir, c.fobInterno, numero});
        // Every item, item 0 included, starts at 5 and 5, so an untouched row is recognisable.
        upd(QStringLiteral("update item set ajusteinc = 5, ajusteded = 5 where interno = ?"), {numero});
        for (int i = 0; i < n; ++i)
            upd(QStringLiteral("update item set fobtotal = ? where interno = ? and id = ?"), {c.fob[i], numero, i + 1});
        // A "G" item and one without a type keep their values.
        upd(QStringLiteral("update item set tipoitem = 'G', fobtotal = 50 where interno = ? and id = ?"), {numero, n + 1});
        upd(QStringLiteral("update item set tipoitem = null, fobtotal = 0 where interno = ? and id = ?"), {numero, n + 2});
        // Opening the window shows item 0, and that display performs the spread checked below.
        FrmVerItem* f = abrir(numero);
        ASSERT_NE(f, nullptr);
        auto leer = [&](int id, const char* col) {
            return base()
                .valor(QStringLiteral("INTERNOS"),
                       QStringLiteral("select %1 from item where interno = ? and id = ?").arg(QLatin1String(col)),
                       {numero, id})
                .toDouble();
        };
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(leer(i + 1, "ajusteinc"), c.inc[i]) << i + 1;
            EXPECT_DOUBLE_EQ(leer(i + 1, "ajusteded"), c.ded[i]) << i + 1;
            // Where a spread applies, the stored value is also checked against the formula itself
            // using the library's rounding.
            if (c.incluir > 0 && c.fobInterno > 0) {
                EXPECT_DOUBLE_EQ(leer(i + 1, "ajusteinc"), VbFormat::Redondear(c.fob[i] * c.incluir / c.fobInterno, 2));
            }
        }
        // Item 0, the "G" item (FOB 50) and the untyped item (FOB 0) must keep 5 and 5.
        for (int id : {0, n + 1, n + 2}) {
            EXPECT_EQ(leer(id, "ajusteinc"), 5) << id;
            EXPECT_EQ(leer(id, "ajusteded"), 5) << id;
        }
        EXPECT_TRUE(host->mensajes.empty()) << host->textos().join('|').toStdString();
        // A value typed on an item is rewritten by the next display of item 0.
        if (c.fobInterno > 0 && c.incluir > 0) {
            // A hand-typed 99 on item 1 must be replaced by the spread value when item 0 is shown
            // again.
            upd(QStringLiteral("update item set ajusteinc = 99 where interno = ? and id = 1"), {numero});
            f->VerDetalleITEM(QStringLiteral("0"));
            EXPECT_DOUBLE_EQ(leer(1, "ajusteinc"), c.inc[0]);
        }
        // The window is closed and messages are cleared before the next case opens a new one.
        f->CerrarComoEscape();
        host->limpiar();
    }
}

// ---------------------------------------------------------------- an ordinary item

// Every control from a full row, the calculator holding the row's values when
// the customs value is computed, and the item's ONCCA codes with their
// descriptions.
TEST_P(FrmVerItemValoresTest, ItemOrdinarioDeUnaFilaCompleta) {
    preparar(2);
    // The country, unit, goods-state and ONCCA rows supply the descriptions the window shows
    // beside each code.
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into pais (id, descripcion) values ('203', 'BRASIL')"));
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into pais (id, descripcion) values ('310', 'CHINA')"));
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into unidades (id, descripcion) values ('07', 'UNIDAD')"));
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into unidades (id, descripcion) values ('01', 'KILOGRAMO')"));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into estadomercaderia (id, descripcion) values ('U', 'USADO')"));
    base().ejecutar(QStringLiteral("SYSTABLAS"),
                    QStringLiteral("insert into codigos_oncca (lista, id, descripcion) values ('ACUERDO', '01', 'CUOTA HILTON'), "
                                   "('CORTES', '002', 'LOMO'), ('FANEADOR', 'F1', 'FRIGORIFICO UNO')"));
    // Every column is filled, so each control has a known value. The faneador code alone is Null,
    // to show an empty text and tag.
    item(2, QStringLiteral(
                "fobtotal = 100, itflete = 20, itseguro = 5, idunidad = '07', cantidad = 3, estadomerc = 'U', "
                "idpais = '310', itcomext = 0, insumostemp = 0, insumosacons = 0, cofexp = 0, valorderesp = 2.5, "
                "lista = 'mercosur', mineria = 'N', estadistica = '01', valorrelacionestadistica = '12', "
                "naladisa = 'NAL2', totalkneto = '40', totalkbruto = 45.5, idproc = '203', itemasociado = 'A1', "
                "lapi = 'N', deresp = '07', opcionesiva = 'IVAAD1', opcionesganancias = 'USOPAR', ajusteded = 4, "
                "ajusteinc = 10, codprorrateo = 'P1', regalias = 'S', standard = 'N', tipoitem = 'N', "
                "ONCCAAcuerdo = '01', ONCCACortes = '002', ONCCAMatadero = 'F1', ONCCAFaneador = null"));
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    // Item 2 is shown from item 0, which leaves the scroll value changed and the display triggered
    // through it.
    ir(f, 2);
    EXPECT_TRUE(host->mensajes.empty()) << host->textos().join('|').toStdString();
    // LbBaseImp's 131 matches FOB 100 + freight 20 + insurance 5 + included adjustment 10 −
    // deducted adjustment 4. The unit label reads "description (code)".
    const std::pair<QWidget*, QString> textos[] = {
        {f->LbFOB, f00(100)},           {f->LbFlete, f00(20)},          {f->LbSeguro, f00(5)},
        {f->TxtItem, "2"},              {f->lbNCM, "8471.30.12.000A"},  {f->lbItemIdUnidad, "UNIDAD (07)"},
        {f->lbItemCantidadDeclarada, f00(3)}, {f->TxtEstadoMerc, "U"},  {f->LbEstMerc, "USADO"},
        {f->TxtIdpais, "310"},          {f->LbDescPais, "CHINA"},       {f->txtItComExt, f00(0)},
        {f->TxtUnidEst, "01"},          {f->lbUnidadEstDescripcion, "KILOGRAMO"}, {f->TxtCantidad, "12"},
        {f->TxtNaladisa, "NAL2"},       {f->TxtLista, "mercosur"},      {f->TxtTotKgNeto, "40"},
        {f->TxtKgBruto, VbFormat::Formato(45.5, "0.0")}, {f->TxtIdproc, "203"}, {f->LbDest, "BRASIL"},
        {f->TxtCOEF, "0"},              {f->txtItemAsociado, "A1"},     {f->TxtDerEsp, "07"},
        {f->lbDerEspDescripcion, "UNIDAD"}, {f->TxtValorDerEsp, VbFormat::Formato(2.5, "0.0")},
        {f->LbBaseImp, f00(131)},       {f->TxtAjusteInc, f00(10)},     {f->txtAjusteDed, f00(4)},
        {f->TxtCodPror, "P1"},          {f->TxtReg, "S"},               {f->TxtStan, "N"},
        {f->txtTipoItem, "N"},          {f->OLDTxtInsCons, f00(0)},     {f->txtConsumo, f00(0)},
        {f->txtAcuerdo, "CUOTA HILTON"}, {f->txtCorte, "LOMO"},         {f->txtMatadero, "FRIGORIFICO UNO"},
        {f->txtFaneador, ""},
    };
    for (const auto& [w, esperado] : textos) {
        // The list holds labels and line edits, and the text is read through whichever of the two
        // types the widget is.
        const QString real = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                       : static_cast<QLineEdit*>(w)->text();
        EXPECT_EQ(real, esperado) << w->objectName().toStdString();
    }
    // The ONCCA boxes show descriptions as text and keep the codes in their tags.
    EXPECT_EQ(ControlTag::Tag(f->txtAcuerdo), "01");
    EXPECT_EQ(ControlTag::Tag(f->txtMatadero), "F1");
    EXPECT_EQ(ControlTag::Tag(f->txtFaneador), "");
    EXPECT_EQ(f->cboOpcionIVA->currentIndex(), 2);
    EXPECT_EQ(f->cboOpcionesGanancias->currentIndex(), 4);
    EXPECT_FALSE(f->chkMineria->isChecked());
    EXPECT_FALSE(f->TxtDerEsp->isHidden());
    // The calculator holds the item's values, the list as MERCOSUR in any case.
    ClassLiquidacion& l = *f->mLiquidacion;
    EXPECT_EQ(l.FOBTotalITEM(), 100);
    EXPECT_EQ(l.AJUSTEINCLUIRtotalITEM(), 10);
    EXPECT_EQ(l.AJUSTEDEDUCIRtotalITEM(), 4);
    EXPECT_EQ(l.ItemIdPais(), "310");
    EXPECT_EQ(l.ItemCantidadDerechoEspecifico(), 2.5);
    // The list stored as 'mercosur' is read by the calculator as MERCOSUR.
    EXPECT_TRUE(l.ItemLISTA_MERCOSUR());
    // With all exchange factors at 1, the dollar column repeats the item's FOB and adjustments.
    EXPECT_EQ(f->LbFobUs->text(), f00(100));
    EXPECT_EQ(f->LbAjusteIncUs->text(), f00(10));
    EXPECT_EQ(f->LbAjusteDedUs->text(), f00(4));
}

// A row of Nulls (a position aside) shows empty texts and zeros; unknown and
// empty option codes leave no selection; no specific duty hides its boxes.
TEST_P(FrmVerItemValoresTest, ItemOrdinarioDeUnaFilaDeNulos) {
    preparar(1);
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    // An unknown code or an empty code leaves both option boxes without a selection, expected at
    // index -1.
    const std::pair<QVariant, int> opciones[] = {{QStringLiteral("NO_VALIDA"), 1}, {QStringLiteral("XX"), -1},
                                                 {QStringLiteral(""), -1}, {QVariant(), -1}};
    for (const auto& [codigo, indice] : opciones) {
        SCOPED_TRACE(codigo.toString().toStdString());
        // Every column the display formats is Null at once, and the display must still raise no
        // message.
        item(1, QStringLiteral("fobtotal = null, tipoitem = null, idpais = null, opcionesiva = ?, opcionesganancias = ?, "
                               "deresp = null, valorderesp = null, cantidad = null, totalkbruto = null"),
             {codigo, codigo});
        ir(f, 1);
        EXPECT_TRUE(host->mensajes.empty()) << host->textos().join('|').toStdString();
        EXPECT_EQ(f->cboOpcionIVA->currentIndex(), indice);
        EXPECT_EQ(f->cboOpcionesGanancias->currentIndex(), indice);
        EXPECT_EQ(f->LbFOB->text(), f00(0));
        EXPECT_EQ(f->TxtIdpais->text(), "");
        EXPECT_EQ(f->LbDescPais->text(), "");
        EXPECT_EQ(f->txtTipoItem->text(), "");
        EXPECT_EQ(f->TxtKgBruto->text(), "0");
        // Both the unit description and the code are empty, which leaves only the space and the
        // parentheses.
        EXPECT_EQ(f->lbItemIdUnidad->text(), " ()");
        EXPECT_EQ(f->LbBaseImp->text(), f00(0));
        EXPECT_TRUE(f->TxtDerEsp->isHidden());
        EXPECT_TRUE(f->lbDerEspDescripcion->isHidden());
        // Returning to item 0 makes the next case's ir(f, 1) a real change of item.
        ir(f, 0);
    }
}

// ---------------------------------------------------------------- position

// The position's form and its row: a malformed or absent one ends the run with
// its message and the window enabled; a good one (15 or 14 characters) feeds
// the calculator and the labels.
TEST_P(FrmVerItemValoresTest, FormaYBusquedaDeLaPosicion) {
    preparar(1);
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    // The 15- and 14-character forms pass. A shorter, empty or Null position fails the form check,
    // and a well-formed position absent from the nomenclature fails the lookup.
    const std::pair<QVariant, QString> casos[] = {
        {QStringLiteral("8471.30.12.000A"), QString()},
        {QStringLiteral("8471.30.12.000"), QString()},
        {QStringLiteral("8471.30.12"), QStringLiteral("Estructura de NCM incorrecta")},
        {QStringLiteral(""), QStringLiteral("Estructura de NCM incorrecta")},
        {QVariant(), QStringLiteral("Estructura de NCM incorrecta")},
        {QStringLiteral("9999.99.99.999Z"), QStringLiteral("La Posición 9999.99.99.999Z no esta en el nomenclador")},
    };
    for (const auto& [posicion, mensaje] : casos) {
        SCOPED_TRACE(posicion.toString().toStdString());
        item(1, QStringLiteral("ncm = ?"), {posicion});
        host->limpiar();
        // The sentinel text shows whether the run reached the IVA base. On a failure it must
        // survive, and on success it is replaced by the calculator's base.
        f->LbBaseIVA->setText(QStringLiteral("antes"));
        ir(f, 1);
        EXPECT_TRUE(f->isEnabled());
        if (mensaje.isEmpty()) {
            EXPECT_TRUE(host->mensajes.empty()) << host->textos().join('|').toStdString();
            EXPECT_EQ(f->LbBaseIVA->text(), f00(f->mLiquidacion->ObtenerBaseIVA()));
        } else {
            // Exactly one critical message is expected, and the window stays enabled after it.
            ASSERT_EQ(host->mensajes.size(), 1u);
            EXPECT_EQ(host->mensajes[0].texto, mensaje);
            EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
            // The last recorded step names where the run stopped.
            EXPECT_EQ(f->PasosEjecutados().last(), "Posicion");
            EXPECT_EQ(f->LbBaseIVA->text(), "antes");
        }
        ir(f, 0);
    }
}

// The import-duty and statistical-fee rates: the item's own row decides, the
// nomenclature's rate when that row holds 0, 0 without a row; the forced mark
// follows each item (set by one item, cleared for the next).
TEST_P(FrmVerItemValoresTest, TasasPropiasDelItem) {
    // Four items: item 1 has its own rates 14 and 2.5, item 2 has both at 0, item 3 has no rows,
    // and item 4 has only an import rate of -1.
    preparar(4);
    // The nomenclature row gives 16 and 3, which is what items 2 and 4 fall back to.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("update ncm set \"015\" = 16, \"016\" = 3 where \"001\" = '8471.30.12'"));
    tasa(1, QStringLiteral("010"), 14);
    tasa(1, QStringLiteral("011"), 2.5);
    tasa(2, QStringLiteral("010"), 0);
    tasa(2, QStringLiteral("011"), 0);
    tasa(4, QStringLiteral("010"), -1);
    struct Caso {
        int item;
        double importacion;
        bool forzada;
        double estadistica;
    };
    // Item 4 takes the nomenclature's 16 for its non-positive own rate and 0 statistic for lack of
    // a row. Item 3 gets 0 and 0 with no rows. Items 1 and 3 are revisited to show the forced mark
    // set by item 1 and cleared for item 3.
    const Caso casos[] = {{1, 14, true, 2.5}, {2, 16, false, 3}, {3, 0, false, 0}, {4, 16, false, 0}, {1, 14, true, 2.5}, {3, 0, false, 0}};
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        ir(f, c.item);
        EXPECT_TRUE(host->mensajes.empty()) << host->textos().join('|').toStdString();
        EXPECT_EQ(f->mLiquidacion->NcmDerechodeImportacionExtrazona(), c.importacion);
        EXPECT_EQ(f->mLiquidacion->NcmDerechodeImportacionExtrazonaForce(), c.forzada);
        EXPECT_EQ(f->mLiquidacion->NcmTasaEstadistica(), c.estadistica);
    }
}

// LAPI and stamp marks of the position, China's minimum specific duty handed
// over with the two settings (the mark follows each item's position), and a
// Null rate the calculator needs ending the run through the trap.
TEST_P(FrmVerItemValoresTest, MarcasDiemChinaYTasaNula) {
    preparar(2);
    // A separate nomenclature row with the '*' marks is used only by item 2. Item 1 keeps the
    // default position, so the marks can be seen switching off.
    base().ejecutar(QStringLiteral("NCM"),
                    QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", \"026\", \"059\", "
                                   "\"041\") values ('8471.30.13', '000', 'A', 0, 3, 0, 0, '*', '*')"));
    // The DIEMCHINA value of 4.5 for this position is handed to the calculator together with the
    // 40 and 35 set in SetUp.
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into DIEMCHINA (ncm, diem) values ('8471.30.13', 4.5)"));
    item(2, QStringLiteral("ncm = '8471.30.13.000A'"));
    FrmVerItem* f = abrirV();
    ASSERT_NE(f, nullptr);
    ir(f, 2);
    EXPECT_FALSE(f->LbLapi->isHidden());
    EXPECT_FALSE(f->lbEstampilla->isHidden());
    EXPECT_TRUE(f->mLiquidacion->ncmCalculaDIEMCHINA());
    EXPECT_EQ(f->mLiquidacion->ncmDIEMCHINAValor(), 4.5);
    EXPECT_EQ(f->mLiquidacion->ncmDIEMPREFPorcValor(), 40);
    EXPECT_EQ(f->mLiquidacion->ncmDIEMIndMaxArancelValor(), 35);
    ir(f, 1);
    EXPECT_TRUE(f->LbLapi->isHidden());
    EXPECT_TRUE(f->lbEstampilla->isHidden());
    EXPECT_FALSE(f->mLiquidacion->ncmCalculaDIEMCHINA());

    // Nulling this column of item 2's row makes the next display fail inside the calculator.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("update ncm set \"026\" = null where \"001\" = '8471.30.13'"));
    host->limpiar();
    ir(f, 2);
    ASSERT_EQ(host->mensajes.size(), 1u);
    // The single message names the Null column and carries the position text the trap reports, and
    // the window stays enabled after it.
    EXPECT_TRUE(host->mensajes[0].texto.contains(QStringLiteral("\"026\""))) << host->mensajes[0].texto.toStdString();
    EXPECT_TRUE(host->mensajes[0].texto.contains(QStringLiteral("linea 965")));
    EXPECT_TRUE(f->isEnabled());
}
