#include "ItemDePrueba.h"
#include "MedidaDelMarco.h"

#include "app/FrmPrincipal.h"
#include "assembly/CorridaArmado.h"
#include "components/StoreLink.h"
#include "components/SupplyLedger.h"
#include "data/Recordset.h"
#include "liquidation/CargaLiquidacion.h"
#include "platform/AppError.h"
#include "platform/UserSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The item window: its loading, the moves between items, the frame of the
// display and the carátula it hands to the calculator.
class FrmVerItemTest : public ItemDePrueba {};
QUENDA_EN_AMBOS_MOTORES(FrmVerItemTest);

namespace {

const QStringList kPasosComunes = {"Inicio", "Caratula", "FobInterno", "LineasSubitems", "Certificados"};

QStringList pasos(std::initializer_list<const char*> resto, bool cero) {
    QStringList r = kPasosComunes;
    if (cero) r << QStringLiteral("TotalesItemCero");
    r << QStringLiteral("InformacionYVentajas");
    for (const char* p : resto)
        r << QString::fromLatin1(p);
    return r;
}

} // namespace

// ---------------------------------------------------------------- loading

// Loading counts the items other than item 0, shows item 0 once, and keeps
// the print button off on item 0.
TEST_P(FrmVerItemTest, CargaCuentaYMuestraElItemCero) {
    for (int items : {0, 1, 7}) {
        SCOPED_TRACE(items);
        const QString numero = QStringLiteral("C-%1").arg(items);
        interno(numero, items);
        corridas = 0;
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(numero);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Item's"));
        EXPECT_EQ(f->lbTotItems->text(), QString::number(items));
        EXPECT_EQ(f->LbPos->text(), QStringLiteral("00/") + QString::number(items));
        EXPECT_EQ(f->Scr->maximum(), items);
        EXPECT_EQ(f->Scr->value(), 0);
        EXPECT_EQ(ControlTag::Tag(f->Scr), QStringLiteral("0"));
        EXPECT_EQ(corridas, 1);
        EXPECT_EQ(f->PasosEjecutados(), pasos({"FilaItemCero", "EtiquetasItemCero"}, true));
        EXPECT_FALSE(f->CmdPrint->isEnabled());
        EXPECT_TRUE(f->isEnabled());
        EXPECT_TRUE(f->mHabilitaNaladisa && f->mHabilitaLista && f->mHabilitaKgNeto && f->mHabilitaPais &&
                    f->mHabilitaProcedencia && f->mHabilitaAjusteInc && f->mHabilitaAjusteDed);
        // Item 0's row: no royalties, standard or commissions of the carátula.
        EXPECT_FALSE(f->mHabilitaRegalias || f->mHabilitaStandard || f->mHabilitaEstadoMerc);
        EXPECT_TRUE(f->mHabilitaComExt);
        EXPECT_EQ(f->cboOpcionIVA->count(), 4);
        EXPECT_EQ(f->cboOpcionesGanancias->itemText(4), QStringLiteral("Uso Particular"));
        EXPECT_EQ(ControlTag::Tag(f->TxtIdpais), QStringLiteral("LL-PAIS"));
        EXPECT_EQ(ControlTag::Tag(f->TxtLista), QStringLiteral("#F6"));
        EXPECT_FALSE(Global::gMarcarCambiosCaratula);
        EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
        // Closing through Escape before the next interno is opened.
        EXPECT_TRUE(f->CerrarComoEscape());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Page 4 follows the two sets of sub-regimes, page 5 a sub-regime beginning with "EC".
TEST_P(FrmVerItemTest, PaginasSegunSubregimen) {
    struct Caso {
        const char* subregimen;
        bool cancelaciones, oncca;
    };
    const Caso casos[] = {{"EC02", true, true}, {"IC35", true, false}, {"IC81", true, false},
                          {"EC01", false, true}, {"IC04", false, false}, {"", false, false}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.subregimen);
        const QString numero = QStringLiteral("P-%1").arg(++n);
        interno(numero, 1, QString::fromLatin1(c.subregimen));
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(numero);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->mSubregimen, QString::fromLatin1(c.subregimen));
        EXPECT_EQ(f->sTab->isTabEnabled(4), c.cancelaciones);
        EXPECT_EQ(f->sTab->isTabEnabled(5), c.oncca);
        EXPECT_TRUE(f->sTab->isTabEnabled(3));
        EXPECT_TRUE(f->CerrarComoEscape());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The interno's decree options are read before the first display, each
// trimmed; a Null value reads empty, a missing row leaves it empty.
TEST_P(FrmVerItemTest, DecretosAntesDeLaPrimeraCorrida) {
    interno(QStringLiteral("D-1"), 1);
    auto flag = [&](const char* nombre, const QVariant& valor) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into sysflag (interno, flag, item, valor) values ('D-1', ?, 0, ?)"),
                        {QString::fromLatin1(nombre), valor});
    };
    flag("1439/96", QStringLiteral("S"));
    flag("1439/96A1", QStringLiteral(" N "));
    flag("D1330/04A6", QVariant(QMetaType(QMetaType::QString)));
    // Another interno's and another item's rows are not this interno's options.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into sysflag (interno, flag, item, valor) values "
                                   "('D-2', 'D1330/04A7', 0, 'S'), ('D-1', 'D1330/04A8', 3, 'S')"));
    for (QString* o : {&Global::gDto1439, &Global::gDto1439AI, &Global::gD1330A6, &Global::gD1330A7,
                       &Global::gD1330A8})
        *o = QStringLiteral("X");
    QStringList vistos;
    alEntrar = [&](FrmVerItem&, const QString& paso) {
        if (paso == QStringLiteral("Inicio"))
            vistos = {Global::gDto1439, Global::gDto1439AI, Global::gD1330A6, Global::gD1330A7, Global::gD1330A8};
    };
    UiHost::ScriptedHost host;
    ASSERT_NE(abrir(QStringLiteral("D-1")), nullptr);
    EXPECT_EQ(vistos, (QStringList{"S", "N", "", "", ""}));
    EXPECT_TRUE(host.mensajes.empty());
}

// A failing step of the loading is reported with its section; the window
// stays open with what the steps before it filled.
TEST_P(FrmVerItemTest, CargaQueFallaQuedaAbierta) {
    interno(QStringLiteral("F-1"), 2);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("drop table sysflag"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("F-1"));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(host.mensajes.size(), 1u);
    const QString texto = host.mensajes[0].texto;
    EXPECT_TRUE(texto.startsWith(QString::number(AppError::TablaInexistente) + QStringLiteral(" - ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\n\nSección [QUENDA.frmVerItem.form_load]::"))) << texto.toStdString();
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(FrmVerItem::Existente(), f);
    EXPECT_TRUE(f->cboOpcionIVA->count() == 4);
    EXPECT_EQ(f->lbTotItems->text(), QString());
    EXPECT_EQ(corridas, 0);
    EXPECT_TRUE(f->isVisible());
}

// The supplies component is created when missing, bound to the second
// database handle and told the interno; when present only the interno changes.
TEST_P(FrmVerItemTest, ComponenteDeInsumos) {
    interno(QStringLiteral("I-1"), 1);
    Global::gStoreLink2 = std::make_unique<StoreLink::Handle>();
    Global::go_SupplyLedger.reset();
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("I-1"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Global::go_SupplyLedger);
    EXPECT_EQ(Global::go_SupplyLedger->VincularDatos(), Global::gStoreLink2.get());
    EXPECT_EQ(Global::go_SupplyLedger->Interno.valor(), QStringLiteral("I-1"));
    SupplyLedger::Engine* antes = Global::go_SupplyLedger.get();
    EXPECT_TRUE(f->CerrarComoEscape());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    interno(QStringLiteral("I-2"), 1);
    ASSERT_NE(abrir(QStringLiteral("I-2")), nullptr);
    EXPECT_EQ(Global::go_SupplyLedger.get(), antes);
    EXPECT_EQ(Global::go_SupplyLedger->Interno.valor(), QStringLiteral("I-2"));
    f = FrmVerItem::Existente();
    EXPECT_TRUE(f->CerrarComoEscape());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A component that cannot be made is left out: the window loads without it.
    Global::go_SupplyLedger.reset();
    const auto fabrica = CorridaArmado::CrearLedger;
    CorridaArmado::CrearLedger = []() -> std::unique_ptr<SupplyLedger::Engine> {
        throw AppError(429, QStringLiteral("ActiveX component can't create object"));
    };
    FrmVerItem* sin = abrir(QStringLiteral("I-1"));
    CorridaArmado::CrearLedger = fabrica;
    ASSERT_NE(sin, nullptr);
    EXPECT_FALSE(Global::go_SupplyLedger);
    // Step 9 ran after it: the pages follow the sub-regime.
    EXPECT_FALSE(sin->sTab->isTabEnabled(4));
    EXPECT_TRUE(host.mensajes.empty());
    Global::gStoreLink2.reset();
}

// ---------------------------------------------------------------- moving

// Page Up and Page Down by real keys: one save of the item left, the next item
// shown, the position, the window enabled and the focus where it was. At the
// ends nothing is saved or shown.
TEST_P(FrmVerItemTest, RePagYAvPag) {
    interno(QStringLiteral("N-1"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("N-1"));
    ASSERT_NE(f, nullptr);
    activar(f);
    f->TxtNaladisa->setFocus();
    QCoreApplication::processEvents();
    struct Paso {
        Qt::Key tecla;
        int desde;
        std::vector<int> grabados;
        int hasta;
        const char* posicion;
    };
    const Paso recorrido[] = {
        {Qt::Key_PageUp, 0, {}, 0, "00/3"},       {Qt::Key_PageDown, 0, {0}, 1, "01/03"},
        {Qt::Key_PageDown, 1, {1}, 2, "02/03"},   {Qt::Key_PageDown, 2, {2}, 3, "03/03"},
        {Qt::Key_PageDown, 3, {}, 3, "03/03"},    {Qt::Key_PageUp, 3, {3}, 2, "02/03"},
    };
    for (const Paso& p : recorrido) {
        SCOPED_TRACE(p.posicion);
        ASSERT_EQ(f->Scr->value(), p.desde);
        grabados.clear();
        corridas = 0;
        QTest::keyClick(f->TxtNaladisa, p.tecla);
        EXPECT_EQ(grabados, p.grabados);
        EXPECT_EQ(f->Scr->value(), p.hasta);
        EXPECT_EQ(ControlTag::Tag(f->Scr), QString::number(p.hasta));
        EXPECT_EQ(corridas, p.grabados.empty() ? 0 : 1);
        EXPECT_EQ(f->LbPos->text(), QString::fromLatin1(p.posicion));
        EXPECT_TRUE(f->isEnabled());
        EXPECT_TRUE(f->TxtNaladisa->hasFocus());
    }
    EXPECT_TRUE(host.mensajes.empty());
}

// A held key moves once, on its release; the repeats move nothing.
TEST_P(FrmVerItemTest, TeclaSostenidaMueveUnaVez) {
    interno(QStringLiteral("N-2"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("N-2"));
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(f->TxtItem, &pulsa);
        QApplication::sendEvent(f->TxtItem, &suelta);
    }
    EXPECT_EQ(f->Scr->value(), 0);
    QTest::keyRelease(f->TxtItem, Qt::Key_PageDown);
    EXPECT_EQ(f->Scr->value(), 1);
    EXPECT_EQ(grabados, (std::vector<int>{0}));
}

// The scroll bar's arrow saves the item on screen and shows the next; a drag
// moves once, when the slider is let go.
TEST_P(FrmVerItemTest, FlechaYArrastreDeLaBarra) {
    interno(QStringLiteral("N-3"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("N-3"));
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(2);
    grabados.clear();
    corridas = 0;
    f->Scr->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grabados, (std::vector<int>{2}));
    EXPECT_EQ(f->Scr->value(), 3);
    EXPECT_EQ(ControlTag::Tag(f->Scr), QStringLiteral("3"));
    EXPECT_EQ(f->LbPos->text(), QStringLiteral("03/03"));
    EXPECT_EQ(corridas, 1);

    grabados.clear();
    corridas = 0;
    f->Scr->setSliderDown(true);
    f->Scr->setSliderPosition(2);
    f->Scr->setSliderPosition(1);
    EXPECT_EQ(corridas, 0);
    f->Scr->setSliderDown(false);
    EXPECT_EQ(grabados, (std::vector<int>{3}));
    EXPECT_EQ(f->Scr->value(), 1);
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(host.mensajes.empty());
}

// An item number typed with Enter: a number from 0 to the last item moves
// there (halves to the even number); anything else changes nothing.
TEST_P(FrmVerItemTest, NumeroTipeado) {
    interno(QStringLiteral("N-4"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("N-4"));
    ASSERT_NE(f, nullptr);
    struct Caso {
        const char* texto;
        int hasta;
        std::vector<int> grabados;
    };
    const Caso casos[] = {{"2", 2, {0}},  {"2", 2, {}},   {"2.5", 2, {}}, {"1,5", 2, {}}, {"0.5", 0, {2}},
                          {"9", 0, {}},   {"-1", 0, {}},  {"abc", 0, {}}, {"", 0, {}},    {"3", 3, {0}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        grabados.clear();
        f->TxtItem->setFocus();
        f->TxtItem->setText(QString::fromLatin1(c.texto));
        QTest::keyClick(f->TxtItem, Qt::Key_Return);
        EXPECT_EQ(f->Scr->value(), c.hasta);
        EXPECT_EQ(grabados, c.grabados);
    }
    // Moving selects the whole number typed.
    f->TxtItem->setText(QStringLiteral("1"));
    int enter = 13;
    f->TxtItem_KeyPress(enter);
    EXPECT_EQ(f->Scr->value(), 1);
    EXPECT_EQ(f->TxtItem->selectedText(), f->TxtItem->text());
    EXPECT_TRUE(host.mensajes.empty());
}

// The print button is off only on item 0 with a number that reads 0.
TEST_P(FrmVerItemTest, BotonDeImpresion) {
    interno(QStringLiteral("N-5"), 2);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("N-5"));
    ASSERT_NE(f, nullptr);
    for (const char* texto : {"0", "", "abc"}) {
        f->TxtItem->setText(QString::fromLatin1(texto));
        EXPECT_FALSE(f->CmdPrint->isEnabled()) << texto;
    }
    f->TxtItem->setText(QStringLiteral("1"));
    EXPECT_TRUE(f->CmdPrint->isEnabled());
    f->Scr->setValue(2);
    f->TxtItem->setText(QStringLiteral("0"));
    EXPECT_TRUE(f->CmdPrint->isEnabled());
}

// A save that fails stops the move on every path: the item stays on screen,
// the scroll bar goes back to it without another save or display, and the
// window stays enabled.
TEST_P(FrmVerItemTest, GrabacionFallidaDetieneElMovimiento) {
    interno(QStringLiteral("G-1"), 3);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("G-1"));
    ASSERT_NE(f, nullptr);
    f->Scr->setValue(1);
    falla = 1;
    auto comprobar = [&](const char* via) {
        SCOPED_TRACE(via);
        EXPECT_EQ(grabados, (std::vector<int>{1}));
        EXPECT_EQ(corridas, 0);
        EXPECT_EQ(f->Scr->value(), 1);
        EXPECT_EQ(ControlTag::Tag(f->Scr), QStringLiteral("1"));
        EXPECT_EQ(f->LbPos->text(), QStringLiteral("01/03"));
        EXPECT_TRUE(f->isEnabled());
        grabados.clear();
        corridas = 0;
    };
    grabados.clear();
    corridas = 0;
    QTest::keyClick(f->TxtItem, Qt::Key_PageDown);
    comprobar("Av Pag");
    QTest::keyClick(f->TxtItem, Qt::Key_PageUp);
    comprobar("Re Pag");
    f->Scr->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    comprobar("flecha");
    f->TxtItem->setText(QStringLiteral("3"));
    QTest::keyClick(f->TxtItem, Qt::Key_Return);
    comprobar("número");
    EXPECT_EQ(f->TxtItem->text(), QStringLiteral("1"));
    // The close box keeps the window open too.
    f->close();
    comprobar("cierre");
    EXPECT_EQ(FrmVerItem::Existente(), f);
    EXPECT_FALSE(f->CerrarComoEscape());
    EXPECT_EQ(FrmVerItem::Existente(), f);
    EXPECT_TRUE(host.mensajes.empty());
}

// Pages 2, 3 and 4 show the item again without saving it; pages 0 and 1 put
// the focus in their list, and so does F6 on the tab strip.
TEST_P(FrmVerItemTest, CambioDePagina) {
    interno(QStringLiteral("T-1"), 2, QStringLiteral("EC02"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("T-1"));
    ASSERT_NE(f, nullptr);
    activar(f);
    f->Scr->setValue(1);
    for (int pagina : {2, 3, 4}) {
        SCOPED_TRACE(pagina);
        grabados.clear();
        corridas = 0;
        f->sTab->setCurrentIndex(pagina);
        EXPECT_TRUE(grabados.empty());
        EXPECT_EQ(corridas, 1);
        f->sTab->setCurrentIndex(5);
    }
    grabados.clear();
    corridas = 0;
    f->sTab->setCurrentIndex(0);
    EXPECT_TRUE(f->GridInf->hasFocus());
    f->sTab->setCurrentIndex(1);
    EXPECT_TRUE(f->LstVentajas->hasFocus());
    EXPECT_EQ(corridas, 0);
    for (int pagina : {0, 1, 5}) {
        f->sTab->setCurrentIndex(pagina);
        f->sTab->tabBar()->setFocus();
        QTest::keyClick(f->sTab->tabBar(), Qt::Key_F6);
        EXPECT_EQ(f->GridInf->hasFocus(), pagina == 0) << pagina;
        EXPECT_EQ(f->LstVentajas->hasFocus(), pagina == 1) << pagina;
    }
    EXPECT_TRUE(grabados.empty());
}

// ---------------------------------------------------------------- the frame

// Which steps a display runs, by item kind and page: the liquidation section
// only on its page or with a recompute pending, the discharges only on theirs.
TEST_P(FrmVerItemTest, PasosSegunItemYPagina) {
    interno(QStringLiteral("R-1"), 2, QStringLiteral("EC02"));
    // The items' position is in the nomenclature: item 0's pass has nothing to tell.
    // (The fixture has put the position in; this test wants these rates on it.)
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("update ncm set \"015\" = 14, \"016\" = 0.5, \"018\" = 5, \"026\" = 20, "
                                   "\"048\" = 2 where \"001\" = '8471.30.12' and \"002\" = '000' and \"003\" = 'A'"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("R-1"));
    ASSERT_NE(f, nullptr);
    struct Caso {
        const char* item;
        int pagina;
        bool recalcular;
        QStringList esperados;
    };
    const QStringList cero = pasos({"FilaItemCero", "EtiquetasItemCero"}, true);
    const QStringList uno = pasos({"ValoresItem", "TotalesItem", "Posicion"}, false);
    const QStringList seccionCero = {"EncabezadoLiquidacion", "PasadaItemCero", "MostrarGrilla"};
    const QStringList seccionItem = {"EncabezadoLiquidacion", "GrillaItem", "MostrarGrilla"};
    const Caso casos[] = {
        {"0", 0, false, cero},
        {"0", 0, true, cero + seccionCero},
        {"0", 3, false, cero + seccionCero},
        {"0", 4, false, cero + QStringList{"Descargas"}},
        {"1", 1, false, uno},
        {"1", 3, false, uno + seccionItem},
        {"1", 2, true, uno + seccionItem},
        {"1", 4, true, uno + seccionItem + QStringList{"Descargas"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.pagina));
        {
            const QSignalBlocker quieto(f->sTab);
            f->sTab->setCurrentIndex(c.pagina);
        }
        Global::gRecalcularLiquidacion = c.recalcular;
        f->VerDetalleITEM(QString::fromLatin1(c.item));
        EXPECT_EQ(f->PasosEjecutados(), c.esperados);
    }
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
}

// An error in a step is reported with its statement number; the later steps
// do not run and the window is enabled with the arrow pointer.
TEST_P(FrmVerItemTest, ErrorEnUnPaso) {
    interno(QStringLiteral("R-2"), 2);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("R-2"));
    ASSERT_NE(f, nullptr);
    alEntrar = [](FrmVerItem&, const QString& paso) {
        if (paso == QStringLiteral("LineasSubitems")) throw AppError(5, QStringLiteral("Falla"), QStringLiteral("Prueba"));
    };
    f->setEnabled(false);
    f->VerDetalleITEM(QStringLiteral("1"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("5 - Falla\n\n Sección [QUENDA.frmverItem.VerDetalleITEM] Prueba linea 400"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.mensajes[0].titulo, UiHost::TituloAplicacion());
    EXPECT_EQ(f->PasosEjecutados(), (QStringList{"Inicio", "Caratula", "FobInterno", "LineasSubitems"}));
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
    // The window goes on working.
    alEntrar = nullptr;
    host.limpiar();
    QTest::keyClick(f->TxtItem, Qt::Key_PageDown);
    EXPECT_EQ(f->Scr->value(), 1);
    EXPECT_TRUE(host.mensajes.empty());
}

// A display asked for while one is running is not started.
TEST_P(FrmVerItemTest, CorridaAnidadaRechazada) {
    interno(QStringLiteral("R-3"), 2);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("R-3"));
    ASSERT_NE(f, nullptr);
    QStringList dentro;
    alEntrar = [&](FrmVerItem& v, const QString& paso) {
        if (paso != QStringLiteral("FobInterno")) return;
        v.VerDetalleITEM(QStringLiteral("2"));
        dentro = v.PasosEjecutados();
    };
    corridas = 0;
    f->VerDetalleITEM(QStringLiteral("1"));
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(dentro, (QStringList{"Inicio", "Caratula", "FobInterno"}));
    EXPECT_EQ(f->PasosEjecutados(), pasos({"ValoresItem", "TotalesItem", "Posicion"}, false));
    EXPECT_TRUE(host.mensajes.empty());
}

// ---------------------------------------------------------------- the carátula

// A full carátula row: the calculator's values, the currency labels and the
// window's members.
TEST_P(FrmVerItemTest, CaratulaCompleta) {
    interno(QStringLiteral("K-1"), 1, QStringLiteral("IC04"));
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update caratula set fobdivisas = 1000, fletedivisas = 100, segurodivisas = 7, "
                                   "seguroporcentaje = 1, factorconver = 1.5, ajusteincluir = 30, "
                                   "ajustededucir = 20, fobdivcambio = 1.25, fletedivcambio = 2, "
                                   "segurodivcambio = 3, fletecoddivisas = 'EUR', segurocoddivisas = 'PES', "
                                   "DCComExt = 12 where interno = 'K-1'"));
    // A group whose FOB the next step puts in place of the carátula's.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into groupsubitems (interno, id, idsub, idarticulo, fob) values ('K-1', 1, 1, 'A', 640)"));
    UiHost::ScriptedHost host;
    // The carátula's FOB as step 2 leaves it (the next step replaces it with the interno's sums).
    double fob = -1, fobSinG = -1;
    alEntrar = [&](FrmVerItem& v, const QString& paso) {
        if (paso != QStringLiteral("FobInterno")) return;
        fob = v.mLiquidacion->CaratulaFobTotal();
        fobSinG = v.mLiquidacion->CaratulaFobTotalSinG();
    };
    FrmVerItem* f = abrir(QStringLiteral("K-1"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->mLiquidacion);
    const ClassLiquidacion& l = *f->mLiquidacion;
    EXPECT_EQ(l.Interno(), QStringLiteral("K-1"));
    EXPECT_DOUBLE_EQ(fob, 1000);
    EXPECT_DOUBLE_EQ(fobSinG, 1000);
    EXPECT_DOUBLE_EQ(l.CaratulaFleteTotal(), 100);
    EXPECT_DOUBLE_EQ(l.CaratulaSeguroValor(), 7);
    EXPECT_DOUBLE_EQ(l.CaratulaSeguroProcent(), 1);
    EXPECT_DOUBLE_EQ(l.CaratulaFactordeConvergencia(), 1.5);
    EXPECT_DOUBLE_EQ(l.CaratulaAjusteIncluir(), 30);
    EXPECT_DOUBLE_EQ(l.CaratulaAjusteDeducir(), 20);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasFOB(), 1.25);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasFlete(), 2);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasSeguro(), 3);
    EXPECT_EQ(f->lbIdDivisasFOB->text(), QStringLiteral("(DOL)"));
    EXPECT_EQ(f->lbIdDivisasFlete->text(), QStringLiteral("(EUR)"));
    EXPECT_EQ(f->lbIdDivisasSeguro->text(), QStringLiteral("(PES)"));
    EXPECT_EQ(f->mSubregimen, QStringLiteral("IC04"));
    EXPECT_DOUBLE_EQ(f->mAjusteIncluir, 30);
    EXPECT_DOUBLE_EQ(f->mAjusteDeducir, 20);
    EXPECT_DOUBLE_EQ(f->mComisionesExt, 12);

    // Insurance given only as a percentage: derived from FOB plus freight.
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update caratula set segurodivisas = 0, seguroporcentaje = 2"));
    f->VerDetalleITEM(QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(f->mLiquidacion->CaratulaSeguroValor(), 22);

    // Without its row the calculator, the labels and the members keep the last values.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("delete from caratula where interno = 'K-1'"));
    f->VerDetalleITEM(QStringLiteral("0"));
    // The interno's sum of the last run stays.
    EXPECT_DOUBLE_EQ(fob, 640);
    EXPECT_DOUBLE_EQ(f->mLiquidacion->CaratulaSeguroValor(), 22);
    EXPECT_EQ(f->lbIdDivisasFlete->text(), QStringLiteral("(EUR)"));
    EXPECT_EQ(f->mSubregimen, QStringLiteral("IC04"));
    EXPECT_DOUBLE_EQ(f->mComisionesExt, 12);
    EXPECT_TRUE(host.mensajes.empty());
}

// Nulls: amounts read 0, the sub-regime empty, a freight or insurance factor 0;
// a Null FOB factor ends the run through the trap, naming the column.
TEST_P(FrmVerItemTest, CaratulaConNulos) {
    interno(QStringLiteral("K-2"), 1);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update caratula set idsubreg = null, fobdivisas = null, fletedivisas = null, "
                                   "segurodivisas = null, seguroporcentaje = null, factorconver = null, "
                                   "ajusteincluir = null, ajustededucir = null, DCComExt = null, "
                                   "fletedivcambio = null, segurodivcambio = null, fobdivcambio = 2"));
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("K-2"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.mensajes.empty()) << host.textos().join(QLatin1Char('|')).toStdString();
    const ClassLiquidacion& l = *f->mLiquidacion;
    EXPECT_EQ(f->mSubregimen, QString());
    EXPECT_DOUBLE_EQ(l.CaratulaFobTotal(), 0);
    EXPECT_DOUBLE_EQ(l.CaratulaSeguroValor(), 0);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasFOB(), 2);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasFlete(), 0);
    EXPECT_DOUBLE_EQ(l.CaratulaDivisasSeguro(), 0);
    EXPECT_DOUBLE_EQ(f->mAjusteIncluir, 0);
    EXPECT_DOUBLE_EQ(f->mComisionesExt, 0);

    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update caratula set fobdivcambio = null, idsubreg = 'EC02'"));
    f->VerDetalleITEM(QStringLiteral("1"));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("13 - ")));
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("(fobdivcambio)")));
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral(" linea 240")));
    EXPECT_EQ(f->PasosEjecutados(), (QStringList{"Inicio", "Caratula"}));
    // What the step set before the factor stays.
    EXPECT_EQ(f->mSubregimen, QStringLiteral("EC02"));
    EXPECT_TRUE(f->isEnabled());
}

// The feeding needs no window: a factor written with either decimal mark is
// the same number; a factor that is not a number is 0 for freight and
// insurance and an error for FOB.
TEST(CargaLiquidacionTest, FactoresConComaOPunto) {
    const QStringList columnas = {"idsubreg",       "fobdivisas",    "fletedivisas",  "segurodivisas",
                                  "seguroporcentaje", "factorconver", "ajusteincluir", "ajustededucir",
                                  "fobdivcambio",   "fletedivcambio", "segurodivcambio"};
    auto fila = [&](const QVariant& fob, const QVariant& flete, const QVariant& seguro) {
        return EntityStore::Recordset(columnas, {{QStringLiteral("IC04"), 100, 10, 0, 1, 1, 0, 0, fob, flete, seguro}});
    };
    struct Caso {
        QVariant fob, flete, seguro;
        double esperadoFob, esperadoFlete, esperadoSeguro;
    };
    const Caso casos[] = {
        {QStringLiteral("1,25"), QStringLiteral("1.25"), 1.25, 1.25, 1.25, 1.25},
        {QStringLiteral("1.25"), QStringLiteral("abc"), QVariant(), 1.25, 0, 0},
        {2, QStringLiteral(""), QStringLiteral("3,5"), 2, 0, 3.5},
    };
    for (const Caso& c : casos) {
        ClassLiquidacion l;
        CargaLiquidacion::Caratula(fila(c.fob, c.flete, c.seguro), l);
        EXPECT_DOUBLE_EQ(l.CaratulaDivisasFOB(), c.esperadoFob);
        EXPECT_DOUBLE_EQ(l.CaratulaDivisasFlete(), c.esperadoFlete);
        EXPECT_DOUBLE_EQ(l.CaratulaDivisasSeguro(), c.esperadoSeguro);
        // The insurance percentage derived its amount from FOB and freight.
        EXPECT_DOUBLE_EQ(l.CaratulaSeguroValor(), 1.1);
    }
    for (const QVariant& malo : {QVariant(), QVariant(QStringLiteral("uno")), QVariant(QStringLiteral(""))}) {
        ClassLiquidacion l;
        try {
            CargaLiquidacion::Caratula(fila(malo, 1, 1), l);
            ADD_FAILURE() << "sin error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 13);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("fobdivcambio")));
        }
        // Set before the factor: the amounts.
        EXPECT_DOUBLE_EQ(l.CaratulaFobTotal(), 100);
    }
}

// ---------------------------------------------------------------- with the hub

// The hub's button shows the window inside the main window's area, at its
// top-left corner, once; pressed again it brings the same window forward.
TEST_P(FrmVerItemTest, SubventanaUnicaArribaALaIzquierda) {
    interno(QStringLiteral("H-1"), 2);
    auto principal = std::make_unique<FrmPrincipal>();
    principal->show();
    {
        UiHost::ScriptedHost abre;
        Global::abririnterno(QStringLiteral("H-1"));
    }
    ASSERT_NE(hub(), nullptr);
    habilitarTareas(hub());
    UiHost::ScriptedHost host;
    hub()->cmdITEM_Click();
    hub()->cmdITEM_Click();
    FrmVerItem* f = FrmVerItem::Existente();
    ASSERT_NE(f, nullptr);
    int marcos = 0;
    for (QMdiSubWindow* m : principal->mdiArea->subWindowList())
        if (m->widget() == f) {
            ++marcos;
            EXPECT_EQ(m->pos(), QPoint(0, 0));
            EXPECT_EQ(principal->mdiArea->activeSubWindow(), m);
        }
    EXPECT_EQ(marcos, 1);
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(host.mensajes.empty());
    // Closed through the frame's close box: the item is saved first.
    grabados.clear();
    qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grabados, (std::vector<int>{0}));
    EXPECT_EQ(FrmVerItem::Existente(), nullptr);
}

// Closing refreshes the hub with the interno the window was opened for.
TEST_P(FrmVerItemTest, AlCerrarRefrescaElHubConSuInterno) {
    interno(QStringLiteral("V-1"), 2);
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("V-1"));
    ASSERT_NE(f, nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("insert into item (interno, id, fobtotal) values ('V-1', 3, 1)"));
    hub()->LbItem->clear();
    Global::FijarInternoActual(QStringLiteral("OTRO"));
    f->close();
    EXPECT_EQ(hub()->LbItem->text(), QStringLiteral("3"));
    EXPECT_FALSE(f->mLiquidacion);
    Global::FijarInternoActual(QStringLiteral("V-1"));
}

// Opening another interno in the hub, or assembling the items again, closes
// the window through its Escape path first; a window that cannot save stays
// open and nothing else happens.
TEST_P(FrmVerItemTest, CambioDeInternoYArmadoPendiente) {
    interno(QStringLiteral("W-1"), 2);
    interno(QStringLiteral("W-2"), 1);
    {
        UiHost::ScriptedHost host;
        FrmVerItem* f = abrir(QStringLiteral("W-1"));
        ASSERT_NE(f, nullptr);
        f->Scr->setValue(2);
        falla = 2;
        grabados.clear();
        Global::abririnterno(QStringLiteral("W-2"));
        EXPECT_EQ(grabados, (std::vector<int>{2}));
        EXPECT_EQ(FrmVerItem::Existente(), f);
        EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("W-1"));
        falla = -1;
        grabados.clear();
        Global::abririnterno(QStringLiteral("W-2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grabados, (std::vector<int>{2}));
        EXPECT_EQ(FrmVerItem::Existente(), nullptr);
        EXPECT_EQ(ControlTag::Tag(hub()), QStringLiteral("W-2"));
    }
    // A run pending with the window open on W-2.
    UiHost::ScriptedHost host;
    FrmVerItem* f = FrmVerItem::Instancia();
    ASSERT_NE(f, nullptr);
    habilitarTareas(hub());
    base().ejecutar(QStringLiteral("INTERNOS"),
                    QStringLiteral("update caratula set factura8 = 'S' where interno = 'W-2'"));
    falla = 0;
    grabados.clear();
    hub()->cmdITEM_Click();
    EXPECT_EQ(grabados, (std::vector<int>{0}));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_EQ(FrmVerItem::Existente(), f);
    falla = -1;
    grabados.clear();
    host.modales.push_back([](QDialog& d) { d.close(); });
    hub()->cmdITEM_Click();
    EXPECT_EQ(grabados, (std::vector<int>{0}));
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("FrmArmarItem")});
}

// ---------------------------------------------------------------- size

// Every page of the window shows whole in the main window's area, without
// scroll bars; the liquidation grid gets the room left under the fields and
// the boxes show the longest values the item takes.
TEST_P(FrmVerItemTest, CadaPaginaCabeEnElMarco) {
    interno(QStringLiteral("M-1"), 3);
    auto principal = std::make_unique<FrmPrincipal>();
    principal->show();
    UiHost::ScriptedHost host;
    FrmVerItem* f = abrir(QStringLiteral("M-1"));
    ASSERT_NE(f, nullptr);
    // The size the window takes on a desktop: the area less the manager's frame.
    QMdiSubWindow* marco = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(marco, nullptr);
    marco->showNormal();
    marco->resize(MedidaDelMarco::AreaUtil());
    QCoreApplication::processEvents();
    for (int pagina = 0; pagina < f->sTab->count(); ++pagina) {
        SCOPED_TRACE(f->sTab->tabText(pagina).toStdString());
        f->sTab->setCurrentIndex(pagina);
        QCoreApplication::processEvents();
        EXPECT_LE(f->minimumSizeHint().width(), f->width());
        EXPECT_LE(f->minimumSizeHint().height(), f->height());
    }
    f->sTab->setCurrentWidget(f->GrdLiq->parentWidget());
    QCoreApplication::processEvents();
    const int filas = f->GrdLiq->viewport()->height() / f->GrdLiq->verticalHeader()->defaultSectionSize();
    EXPECT_GE(filas, 7);
    for (auto [caja, texto] :
         std::initializer_list<std::pair<QLineEdit*, const char*>>{{f->TxtItem, "9999"},
                                                                   {f->txtTipoItem, "NN"},
                                                                   {f->TxtNaladisa, "99999999"},
                                                                   {f->TxtLista, "9999"},
                                                                   {f->TxtEstadoMerc, "99"},
                                                                   {f->TxtIdpais, "999"},
                                                                   {f->TxtIdproc, "999"},
                                                                   {f->TxtReg, "S"},
                                                                   {f->TxtStan, "S"},
                                                                   {f->TxtCodPror, "99999"},
                                                                   {f->TxtKgBruto, "9999999,99"},
                                                                   {f->TxtTotKgNeto, "9999999,99"},
                                                                   {f->TxtDerEsp, "99"},
                                                                   {f->TxtValorDerEsp, "9999999,99"},
                                                                   {f->TxtUnidEst, "99"},
                                                                   {f->TxtCantidad, "9999999,99"},
                                                                   {f->txtItComExt, "9999999,99"},
                                                                   {f->OLDTxtInsCons, "9999999,99"},
                                                                   {f->txtConsumo, "9999999,99"},
                                                                   {f->TxtCOEF, "9,999999"},
                                                                   {f->TxtAjusteInc, "9999999,99"},
                                                                   {f->txtAjusteDed, "9999999,99"},
                                                                   {f->txtItemAsociado, "9999"}}) {
        EXPECT_TRUE(MedidaDelMarco::MuestraEntero(caja, QString::fromLatin1(texto)));
    }
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) {
            EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
        }
    marco->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
