#include "ItemDePrueba.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "components/CodeBook.h"
#include "liquidation/FrmProrKg.h"
#include "platform/ControlTag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The item window's fields: their handlers, the ONCCA buttons and the item save.
class FrmVerItemCamposTest : public ItemDePrueba {
protected:
    void SetUp() override {
        ItemDePrueba::SetUp();
        if (IsSkipped()) return;
        FrmVerItem::AlGrabarItem = nullptr; // the real save
        host = std::make_unique<UiHost::ScriptedHost>();
        conServicioDeCodigos();
        auto sys = [&](const char* sql) { base().ejecutar(QStringLiteral("SYSTABLAS"), QLatin1String(sql)); };
        sys("insert into pais (id, descripcion) values ('203', 'BRASIL')");
        sys("insert into codigos_oncca (lista, id, descripcion) values ('ACUERDO', '01', 'CUOTA HILTON'), "
            "('CATEGORIA', 'NO', 'NOVILLO'), ('CORTES', '002', 'LOMO'), ('ELABORADOR', 'E1', 'ELAB UNO'), "
            "('ESPECIE', 'BO', 'BOVINA'), ('FANEADOR', 'F1', 'FANEADOR UNO'), ('MECOORGBIO', 'OR', 'ORGANICO'), "
            "('RES3106', 'R1', 'RES UNO'), ('SISPRO', 'PA', 'PASTORIL')");
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into estadomercaderia (id, descripcion) values ('U', 'USADO')"));
        interno(QStringLiteral("K"), 3);
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update item set fobtotal = 600 where interno = 'K' and id = 1"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update item set fobtotal = 400 where interno = 'K' and id = 2"));
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update item set fobtotal = 50, tipoitem = 'G', idproc = '310' "
                                       "where interno = 'K' and id = 3"));
        f = abrir(QStringLiteral("K"));
        host->limpiar();
    }
    void TearDown() override {
        host.reset();
        ItemDePrueba::TearDown();
        Global::gCodeBook.reset();
    }
    QVariant col(int id, const QString& nombre) {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select ") + nombre + QStringLiteral(" from item where interno = 'K' and id = ?"),
                            {id});
    }
    // The window on an item without saving the one shown.
    void en(int item) {
        FrmVerItem::AlGrabarItem = [](FrmVerItem&, int) { return true; };
        if (f->Scr->value() != item) f->Scr->setValue(item);
        FrmVerItem::AlGrabarItem = nullptr;
        host->limpiar();
    }
    // The next pick list chooses its first row, or is closed with Escape.
    void elegirPrimera() {
        host->modales.push_back([](QDialog& d) {
            auto& l = static_cast<FrmListado&>(d);
            ASSERT_GT(l.LstDescripcion->count(), 0);
            ASSERT_GT(l.LstCod->count(), 0);
            FrmListado::SeleccionarFila(l.LstCod, 0);
            QTest::keyClick(l.LstCod, Qt::Key_Return);
        });
    }
    void cancelar() {
        host->modales.push_back([](QDialog& d) { QTest::keyClick(static_cast<FrmListado&>(d).TxtBs, Qt::Key_Escape); });
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    FrmVerItem* f = nullptr;
};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemCamposTest);

// ---------------------------------------------------------------- handlers

// On item 0 the four common-value boxes refuse F6, typed characters, paste,
// Delete and Backspace with their message and keep their text; Enter does
// nothing. F6 in "Kg Neto" is refused and opens no window.
TEST_P(FrmVerItemCamposTest, ItemCeroRehusaLosCamposDeLaCaratula) {
    ASSERT_NE(f, nullptr);
    const std::pair<QLineEdit*, QString> campos[] = {
        {f->TxtIdpais, "Si desea establecer un PAIS ORIGEN para todos los item's , debe ingresarlo en Caratula"},
        {f->TxtIdproc, "Si desea establecer un PAIS DESTINO / PROC para todos los item's, debe ingresarlo en Caratula"},
        {f->TxtEstadoMerc, "Si establecer un código común en ESTADO DE MERCADERIA, debe ingresarlo en caratula"},
        {f->txtItComExt, "Si desea prorratear Comsiones al Exterior, debe ingresar el valor total en CARATULA."},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> teclas[] = {
        {Qt::Key_F6, Qt::NoModifier}, {Qt::Key_A, Qt::NoModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}};
    for (const auto& [caja, mensaje] : campos) {
        caja->setText(QStringLiteral("XY"));
        caja->setCursorPosition(1);
        for (const auto& [tecla, mod] : teclas) {
            SCOPED_TRACE(caja->objectName().toStdString() + " " + std::to_string(tecla));
            if (caja == f->txtItComExt && tecla == Qt::Key_F6) continue;
            host->limpiar();
            QTest::keyClick(caja, tecla, mod);
            ASSERT_EQ(host->mensajes.size(), 1u);
            EXPECT_EQ(host->mensajes[0].texto, mensaje);
            EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbInformation);
            EXPECT_EQ(host->mensajes[0].titulo, UiHost::TituloAplicacion());
            EXPECT_TRUE(host->modalesMostrados.isEmpty());
            EXPECT_EQ(caja->text(), "XY");
        }
        host->limpiar();
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_TRUE(host->mensajes.empty());
    }
    host->limpiar();
    QTest::keyClick(f->TxtTotKgNeto, Qt::Key_F6);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Si desea prorratear Kilos Neto, debe ingresar el valor total en Caratula");
    EXPECT_TRUE(host->modalesMostrados.isEmpty());
}

// On an ordinary item F6 picks a code (a cancelled pick leaves box and label
// as they were), Enter describes a typed code, an emptied goods state empties
// its label, and F6 in "Kg Neto" opens the proration window for the item.
TEST_P(FrmVerItemCamposTest, ItemOrdinarioEligeYDescribe) {
    ASSERT_NE(f, nullptr);
    f->mHabilitaEstadoMerc = true; // as after a save of item 0 with no goods state
    en(2);
    elegirPrimera();
    QTest::keyClick(f->TxtIdpais, Qt::Key_F6);
    EXPECT_EQ(f->TxtIdpais->text(), "203");
    EXPECT_EQ(f->LbDescPais->text(), "BRASIL");
    cancelar();
    QTest::keyClick(f->TxtIdpais, Qt::Key_F6);
    EXPECT_EQ(f->TxtIdpais->text(), "203");
    EXPECT_EQ(f->LbDescPais->text(), "BRASIL");
    elegirPrimera();
    QTest::keyClick(f->TxtIdproc, Qt::Key_F6);
    EXPECT_EQ(f->TxtIdproc->text(), "203");
    EXPECT_EQ(f->LbDest->text(), "BRASIL");
    elegirPrimera();
    QTest::keyClick(f->TxtEstadoMerc, Qt::Key_F6);
    EXPECT_EQ(f->TxtEstadoMerc->text(), "U");
    EXPECT_EQ(f->LbEstMerc->text(), "USADO");
    EXPECT_TRUE(host->mensajes.empty());

    f->TxtIdproc->clear();
    f->LbDest->clear();
    QTest::keyClicks(f->TxtIdproc, "203");
    EXPECT_EQ(f->LbDest->text(), "");
    QTest::keyClick(f->TxtIdproc, Qt::Key_Return);
    EXPECT_EQ(f->LbDest->text(), "BRASIL");
    f->TxtEstadoMerc->selectAll();
    QTest::keyClick(f->TxtEstadoMerc, Qt::Key_Backspace);
    EXPECT_EQ(f->LbEstMerc->text(), "");

    en(3);
    host->modales.push_back([](QDialog& d) {
        auto& p = static_cast<FrmProrKg&>(d);
        EXPECT_EQ(p.LbItem->text(), "3");
    });
    QTest::keyClick(f->TxtTotKgNeto, Qt::Key_F6);
    EXPECT_EQ(host->modalesMostrados, QStringList{"FrmProrKg"});
}

// "Regalías" and "Standard" take only "S" and "N", in capitals, typed or
// pasted; an adjustment edited by the user marks the liquidation, a value the
// display puts there and Enter do not.
TEST_P(FrmVerItemCamposTest, SiNoYAjustesQueMarcanLaLiquidacion) {
    ASSERT_NE(f, nullptr);
    en(1);
    for (QLineEdit* c : {f->TxtReg, f->TxtStan}) {
        c->setEnabled(true);
        c->clear();
        QTest::keyClicks(c, "sx1n");
        EXPECT_EQ(c->text(), "SN") << c->objectName().toStdString();
        c->clear();
        c->insert(QStringLiteral("s")); // as a paste
        EXPECT_EQ(c->text(), "S");
        c->insert(QStringLiteral("x"));
        EXPECT_EQ(c->text(), "S");
    }
    for (QLineEdit* c : {f->TxtAjusteInc, f->txtAjusteDed}) {
        SCOPED_TRACE(c->objectName().toStdString());
        c->setEnabled(true);
        Global::gRecalcularLiquidacion = false;
        f->VerDetalleITEM(QStringLiteral("1"));
        QTest::keyClick(c, Qt::Key_Return);
        EXPECT_FALSE(Global::gRecalcularLiquidacion);
        QTest::keyClick(c, Qt::Key_5);
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
        Global::gRecalcularLiquidacion = false;
        c->setCursorPosition(static_cast<int>(c->text().size()));
        QTest::keyClick(c, Qt::Key_Backspace);
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
        Global::gRecalcularLiquidacion = false;
        c->insert(QStringLiteral("7")); // as a paste
        EXPECT_TRUE(Global::gRecalcularLiquidacion);
    }
    Global::gRecalcularLiquidacion = false;
}

// ---------------------------------------------------------------- ONCCA

// Each button: a choice puts the description in the box and the code in its
// Tag; a list closed without a choice changes nothing. The slaughterhouse uses
// the slaughterers' list and keeps its own code.
TEST_P(FrmVerItemCamposTest, BotonesOncca) {
    ASSERT_NE(f, nullptr);
    en(1);
    f->sTab->setTabEnabled(5, true); // the ONCCA page, as for an export sub-regime
    const struct {
        QPushButton* boton;
        QLineEdit* caja;
        const char* codigo;
        const char* descripcion;
    } casos[] = {
        {f->cmdAcuerdo, f->txtAcuerdo, "01", "CUOTA HILTON"},   {f->cmdCategoria, f->txtCategoria, "NO", "NOVILLO"},
        {f->cmdCorte, f->txtCorte, "002", "LOMO"},              {f->cmdEOB, f->txtEOC, "OR", "ORGANICO"},
        {f->cmdExpecie, f->txtEspecie, "BO", "BOVINA"},         {f->cmdListaElaborador, f->txtElaborador, "E1", "ELAB UNO"},
        {f->cmdListaFaneador, f->txtFaneador, "F1", "FANEADOR UNO"}, {f->cmdMatadero, f->txtMatadero, "F1", "FANEADOR UNO"},
        {f->cmdRes3106, f->txtRes3106, "R1", "RES UNO"},        {f->cmdSisProd, f->txtSisProd, "PA", "PASTORIL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton->objectName().toStdString());
        ControlTag::SetTag(c.caja, QStringLiteral("antes"));
        c.caja->setText(QStringLiteral("ANTES"));
        cancelar();
        c.boton->click();
        EXPECT_EQ(c.caja->text(), "ANTES");
        EXPECT_EQ(ControlTag::Tag(c.caja), "antes");
        elegirPrimera();
        c.boton->click();
        EXPECT_EQ(c.caja->text(), QLatin1String(c.descripcion));
        EXPECT_EQ(ControlTag::Tag(c.caja), QLatin1String(c.codigo));
    }
    EXPECT_EQ(host->modalesMostrados.size(), 20);
    // The two slaughter boxes keep their own codes.
    ControlTag::SetTag(f->txtFaneador, QStringLiteral("F9"));
    EXPECT_EQ(ControlTag::Tag(f->txtMatadero), "F1");
}

// ---------------------------------------------------------------- saving an ordinary item

// Every column from its field, texts as typed (a quote too), numbers by the
// number rule (a word: 0, shown as 0), mining not ticked as "N", no option and
// no ONCCA chosen as empty; the agreement code is read back by the describer.
TEST_P(FrmVerItemCamposTest, GrabaItemOrdinario) {
    ASSERT_NE(f, nullptr);
    en(2);
    f->TxtNaladisa->setText(QStringLiteral("NAL'A"));
    f->TxtLista->setText(QStringLiteral("mercosur"));
    f->TxtEstadoMerc->setText(QStringLiteral("U"));
    f->TxtTotKgNeto->setText(QStringLiteral("1,5"));
    f->TxtIdpais->setText(QStringLiteral(" 203"));
    f->OLDTxtInsCons->setText(QStringLiteral("2.25"));
    f->txtConsumo->setText(QStringLiteral("abc"));
    f->TxtIdproc->setText(QStringLiteral("310"));
    f->TxtAjusteInc->setText(QStringLiteral("diez"));
    f->txtAjusteDed->setText(QStringLiteral("4,5"));
    f->TxtReg->setText(QStringLiteral(" S "));
    f->txtTipoItem->setText(QStringLiteral(" N "));
    f->TxtStan->setText(QStringLiteral("N"));
    f->txtItComExt->setText(QStringLiteral("3"));
    f->txtItemAsociado->setText(QStringLiteral(" 7 "));
    f->TxtCOEF->setText(QStringLiteral("0.5"));
    f->sTab->setTabEnabled(5, true);
    elegirPrimera();
    f->cmdAcuerdo->click();
    f->chkMineria->setTristate(true);
    f->chkMineria->setCheckState(Qt::PartiallyChecked);
    f->cboOpcionIVA->setCurrentIndex(-1);
    f->cboOpcionesGanancias->setCurrentIndex(2);
    host->limpiar();
    ASSERT_TRUE(f->GrabarItem(2));
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(f->TxtAjusteInc->text(), "0");
    const std::pair<const char*, QVariant> esperado[] = {
        {"naladisa", "NAL'A"},   {"lista", "mercosur"},   {"estadomerc", "U"},     {"totalkneto", 1.5},
        {"idpais", " 203"},      {"insumostemp", 2.25},   {"insumosacons", 0.0},   {"idproc", "310"},
        {"ajusteinc", 0.0},      {"ajusteded", 4.5},      {"regalias", "S"},       {"tipoitem", "N"},
        {"standard", "N"},       {"itcomext", 3.0},       {"itemasociado", "7"},   {"cofexp", 0.5},
        {"onccaacuerdo", "01"},  {"onccacortes", ""},     {"onccamatadero", ""},   {"mineria", "N"},
        {"opcionesiva", ""},     {"opcionesganancias", "COMERC"},
    };
    for (const auto& [columna, valor] : esperado) {
        const QVariant real = col(2, QLatin1String(columna));
        if (valor.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(real.toDouble(), valor.toDouble()) << columna;
        else
            EXPECT_EQ(real.toString(), valor.toString()) << columna;
    }
    EXPECT_EQ(Global::gCodeBook->getONCCAAcuerdo(col(2, QStringLiteral("onccaacuerdo")).toString()), "CUOTA HILTON");
    EXPECT_EQ(col(1, QStringLiteral("naladisa")).toString(), ""); // other items untouched
}

// The list rule on the item's "020", "010", "015", "011" rows: "MERCOSUR"
// exactly sets their rates and totals to 0; any other list (lower case, a
// leading blank) empties the rates that are 0 and keeps the rest.
TEST_P(FrmVerItemCamposTest, ReglaDeLaListaMercosur) {
    ASSERT_NE(f, nullptr);
    en(1);
    auto filas = [&] {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from itemliq where interno = 'K'"));
        int clave = 0;
        for (const char* c : {"020", "010", "015", "011", "415"})
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into itemliq (clave, interno, iditem, idconceptos, porcentaje, total) "
                                           "values (?, 'K', 1, ?, ?, 9)"),
                            {++clave, QLatin1String(c), QLatin1String(c) == QLatin1String("010") ? 0.0 : 5.0});
    };
    auto leer = [&](const char* concepto, const char* columna) {
        return base().valor(QStringLiteral("INTERNOS"),
                            QStringLiteral("select %1 from itemliq where interno = 'K' and iditem = 1 and idconceptos = ?")
                                .arg(QLatin1String(columna)),
                            {QLatin1String(concepto)});
    };
    filas();
    f->TxtLista->setText(QStringLiteral("MERCOSUR"));
    ASSERT_TRUE(f->GrabarItem(1));
    for (const char* c : {"020", "010", "015", "011"}) {
        EXPECT_EQ(leer(c, "porcentaje").toDouble(), 0) << c;
        EXPECT_EQ(leer(c, "total").toDouble(), 0) << c;
    }
    EXPECT_EQ(leer("415", "porcentaje").toDouble(), 5);
    for (const char* lista : {"mercosur", " MERCOSUR"}) {
        SCOPED_TRACE(lista);
        filas();
        f->TxtLista->setText(QLatin1String(lista));
        ASSERT_TRUE(f->GrabarItem(1));
        EXPECT_TRUE(leer("010", "porcentaje").isNull());
        EXPECT_EQ(leer("020", "porcentaje").toDouble(), 5);
        EXPECT_EQ(leer("010", "total").toDouble(), 9);
        EXPECT_EQ(col(1, QStringLiteral("lista")).toString(), QLatin1String(lista));
    }
}

// An item deleted meanwhile: the message, nothing changed (its list rows
// included), and the move it preceded does not happen.
TEST_P(FrmVerItemCamposTest, ItemBorradoNoGrabaNiMueve) {
    ASSERT_NE(f, nullptr);
    en(1);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into itemliq (clave, interno, iditem, idconceptos, porcentaje) "
                                   "values (1, 'K', 1, '010', 5)"));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from item where interno = 'K' and id = 1"));
    f->TxtLista->setText(QStringLiteral("MERCOSUR"));
    activar(f);
    f->TxtNaladisa->setFocus();
    QTest::keyClick(f->TxtNaladisa, Qt::Key_PageDown);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "0 (cero) registros actualizados.");
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(f->Scr->value(), 1);
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"),
                           QStringLiteral("select porcentaje from itemliq where interno = 'K' and iditem = 1"))
                  .toDouble(),
              5);
}

// ---------------------------------------------------------------- saving item 0

// Item 0's seven fields: a blank one writes item 0 only and leaves the field
// editable; a filled one goes to every item (provenance only to items without
// one) and is locked on the ordinary items; "Kg Neto" stays editable; the list
// rule touches item 0's rows only.
TEST_P(FrmVerItemCamposTest, ItemCeroReparteSusCampos) {
    ASSERT_NE(f, nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update item set naladisa = 'PROPIA' where interno = 'K'"));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into itemliq (clave, interno, iditem, idconceptos, porcentaje, total) values "
                                   "(1, 'K', 0, '010', 5, 9), (2, 'K', 1, '010', 5, 9)"));
    f->TxtNaladisa->clear();
    f->TxtLista->setText(QStringLiteral("MERCOSUR"));
    f->TxtIdpais->setText(QStringLiteral(" 203 "));
    f->TxtEstadoMerc->clear();
    f->TxtIdproc->setText(QStringLiteral("203"));
    f->TxtReg->setText(QStringLiteral("S"));
    f->TxtStan->clear();
    f->mHabilitaKgNeto = false;
    ASSERT_TRUE(f->GrabarItem(0));
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_EQ(col(0, QStringLiteral("naladisa")).toString(), "");
    EXPECT_EQ(col(1, QStringLiteral("naladisa")).toString(), "PROPIA");
    for (int id : {0, 1, 2, 3}) {
        EXPECT_EQ(col(id, QStringLiteral("lista")).toString(), "MERCOSUR") << id;
        EXPECT_EQ(col(id, QStringLiteral("idpais")).toString(), "203") << id;
        EXPECT_EQ(col(id, QStringLiteral("regalias")).toString(), "S") << id;
    }
    EXPECT_EQ(col(1, QStringLiteral("idproc")).toString(), "203");
    EXPECT_EQ(col(3, QStringLiteral("idproc")).toString(), "310");
    EXPECT_TRUE(f->mHabilitaNaladisa);
    EXPECT_FALSE(f->mHabilitaLista);
    EXPECT_FALSE(f->mHabilitaPais);
    EXPECT_TRUE(f->mHabilitaEstadoMerc);
    EXPECT_FALSE(f->mHabilitaProcedencia);
    EXPECT_FALSE(f->mHabilitaRegalias);
    EXPECT_TRUE(f->mHabilitaStandard);
    EXPECT_TRUE(f->mHabilitaKgNeto);
    auto liq = [&](int item, const char* c) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select %1 from itemliq where interno = 'K' and iditem = ?").arg(QLatin1String(c)),
                   {item})
            .toDouble();
    };
    EXPECT_EQ(liq(0, "porcentaje"), 0);
    EXPECT_EQ(liq(0, "total"), 9);
    EXPECT_EQ(liq(1, "porcentaje"), 5);
    // The next item shows the spread values, locked where spread.
    en(1);
    EXPECT_EQ(f->TxtIdpais->text(), "203");
    EXPECT_FALSE(f->TxtIdpais->isEnabled());
    EXPECT_TRUE(f->TxtNaladisa->isEnabled());
}

// Item 0's adjustments, prorated by the FOB shown while the carátula holds
// none: 100 over 1000 gives 60.00 and 40.00, the "G" item nothing; a deduction
// of 0 or less writes 0 to item 0 only; a carátula adjustment writes nothing;
// an FOB of 0 keeps the adjustment on item 0 and says so.
TEST_P(FrmVerItemCamposTest, ItemCeroProrrateaSusAjustes) {
    ASSERT_NE(f, nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update item set ajusteinc = 5, ajusteded = 5 where interno = 'K'"));
    f->LbFOB->setText(QStringLiteral("1000.00"));
    f->TxtAjusteInc->setText(QStringLiteral("100"));
    f->txtAjusteDed->setText(QStringLiteral("-3"));
    ASSERT_TRUE(f->GrabarItem(0));
    EXPECT_EQ(col(0, QStringLiteral("ajusteinc")).toDouble(), 100);
    EXPECT_EQ(col(1, QStringLiteral("ajusteinc")).toDouble(), 60);
    EXPECT_EQ(col(2, QStringLiteral("ajusteinc")).toDouble(), 40);
    EXPECT_EQ(col(3, QStringLiteral("ajusteinc")).toDouble(), 5);
    EXPECT_FALSE(f->mHabilitaAjusteInc);
    EXPECT_TRUE(f->mHabilitaAjusteDed);
    EXPECT_EQ(col(0, QStringLiteral("ajusteded")).toDouble(), 0);
    EXPECT_EQ(col(1, QStringLiteral("ajusteded")).toDouble(), 5);

    // A deduction: item 0 keeps its own, the items get their shares.
    f->txtAjusteDed->setText(QStringLiteral("10"));
    ASSERT_TRUE(f->GrabarItem(0));
    EXPECT_EQ(col(0, QStringLiteral("ajusteded")).toDouble(), 10);
    EXPECT_EQ(col(1, QStringLiteral("ajusteded")).toDouble(), 6);
    EXPECT_EQ(col(2, QStringLiteral("ajusteded")).toDouble(), 4);

    // The carátula holds an adjustment: nothing is written for it.
    f->mAjusteIncluir = 1;
    f->TxtAjusteInc->setText(QStringLiteral("200"));
    ASSERT_TRUE(f->GrabarItem(0));
    EXPECT_EQ(col(0, QStringLiteral("ajusteinc")).toDouble(), 100);
    f->mAjusteIncluir = 0;

    // An FOB of 0: item 0 keeps its adjustment, the items keep theirs.
    f->mHabilitaAjusteInc = true;
    f->LbFOB->setText(QStringLiteral("00.00"));
    ASSERT_TRUE(f->GrabarItem(0));
    EXPECT_EQ(col(0, QStringLiteral("ajusteinc")).toDouble(), 200);
    EXPECT_EQ(col(1, QStringLiteral("ajusteinc")).toDouble(), 60);
    EXPECT_TRUE(f->mHabilitaAjusteInc);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbInformation);
}

// A failure halfway through item 0's save: nothing written, the flags as they
// were, and the window stays on item 0.
TEST_P(FrmVerItemCamposTest, FallaAMitadDelItemCeroNoDejaNada) {
    ASSERT_NE(f, nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table itemliq rename to itemliq_fuera"));
    f->TxtNaladisa->setText(QStringLiteral("NUEVA"));
    f->TxtLista->setText(QStringLiteral("OTRA"));
    activar(f);
    f->TxtNaladisa->setFocus();
    QTest::keyClick(f->TxtNaladisa, Qt::Key_PageDown);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table itemliq_fuera rename to itemliq"));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(f->Scr->value(), 0);
    EXPECT_TRUE(f->mHabilitaNaladisa);
    EXPECT_TRUE(f->mHabilitaLista);
    for (int id : {0, 1})
        EXPECT_EQ(col(id, QStringLiteral("naladisa")).toString(), "") << id;
}
