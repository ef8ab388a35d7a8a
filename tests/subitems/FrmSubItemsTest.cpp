#include "../internos/HubDePrueba.h"

#include "assembly/CorridaArmado.h"
#include "components/Companion.h"
#include "components/ReferenceValues.h"
#include "components/SupplyLedger.h"
#include "components/TempStock.h"
#include "components/UiKit.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"
#include "subitems/CajaMultilinea.h"
#include "subitems/ModeloSubItems.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>

// The sub-item window opened from the hub on a small interno: its list,
// totals, filters, modes and keys.
class FrmSubItemsTest : public HubDePrueba {
protected:
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        if (!Global::gToolbox) Global::gToolbox = std::make_unique<UiKit::Toolbox>();
        Global::gSbtMostrarAsc = false;
        FrmSubItems::AlGrabarSubItems = nullptr;
        FrmSubItems::AlModificarSubItems = nullptr;
    }
    void TearDown() override {
        Global::gSbtMostrarAsc = false;
        FrmSubItems::AlGrabarSubItems = nullptr;
        FrmSubItems::AlModificarSubItems = nullptr;
        HubDePrueba::TearDown();
    }
    bool esSql() const { return GetParam() == EntityStore::Motor::PostgreSQL; }

    void caratula(double fob, const QString& subregimen = QStringLiteral("IC04")) {
        crearInterno(QStringLiteral("S-1"), subregimen);
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivisas = ? where interno = ?"),
                        {fob, QStringLiteral("S-1")});
    }
    // A sub-item of the interno; returns its id.
    long subitem(const QString& ncm, double fob, double kgneto = 0, const QString& pais = QString(),
                 const QString& descripcion = QString(), const QString& sufijos = QString(),
                 const QString& cancelaciones = QString()) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into subitems (interno, ncm, idunidad, cantidad, preciounitario, fob, "
                                       "kgneto, idpais, descripcion, sufijos, cancelaciones) "
                                       "values ('S-1', ?, '07', 2, ?, ?, ?, ?, ?, ?, ?)"),
                        {ncm, fob / 2, fob, kgneto, pais, descripcion, sufijos, cancelaciones});
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select max(id) from subitems where interno = 'S-1'"))
            .toLongLong();
    }
    FrmSubItems* abrir() {
        UiHost::ScriptedHost host;
        Global::abririnterno(QStringLiteral("S-1"));
        if (!hub()) return nullptr;
        habilitarTareas(hub());
        hub()->CmdSubItems_Click();
        return FrmSubItems::Existente();
    }
    // The list as shown: column 1 (ordinal) and column 7 (id) of each row.
    static QStringList filas(FrmSubItems* f) {
        QStringList r;
        const QAbstractItemModel* m = f->LstArticulos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + QLatin1Char('=') +
                     m->index(i, ModeloSubItems::kColumnaRegistro).data().toString();
        return r;
    }
    static QString n(long id) { return QString::number(id); }
};
QUENDA_EN_AMBOS_MOTORES(FrmSubItemsTest);

// Ordinals count the sub-items in ascending id order, whichever order the
// list shows, and again within a filtered result.
TEST_P(FrmSubItemsTest, OrdinalesEnOrdenAscendenteDeId) {
    caratula(100);
    const long a = subitem(QStringLiteral("8471.30.12.000A"), 10, 0);
    const long b = subitem(QStringLiteral("8471.30.12.000A"), 20, 5);
    const long c = subitem(QStringLiteral("6109.10.00.000C"), 30, 7);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(filas(f), (QStringList{"0001=" + n(a), "0002=" + n(b), "0003=" + n(c)}));

    Global::gSbtMostrarAsc = true;
    f->Filtrar(0);
    EXPECT_EQ(filas(f), (QStringList{"0003=" + n(c), "0002=" + n(b), "0001=" + n(a)}));

    Global::gSbtMostrarAsc = false;
    f->Filtrar(1); // "Con Kilos"
    EXPECT_EQ(filas(f), (QStringList{"0001=" + n(b), "0002=" + n(c)}));
    EXPECT_TRUE(f->lbFiltro->isVisibleTo(f));
    EXPECT_EQ(f->lbNet->text(), QStringLiteral("12.00"));
    EXPECT_EQ(f->lbCant->text(), QStringLiteral("04.00"));

    // The next refresh lists everything again.
    f->Filtrar(0);
    EXPECT_EQ(filas(f).size(), 3);
    EXPECT_FALSE(f->lbFiltro->isVisibleTo(f));
    // The footer still describes every sub-item.
    EXPECT_EQ(f->LbTotSubitems->text(), QStringLiteral("60.00"));
}

// The loaded total is compared with the carátula FOB: navy below, black equal, red above.
TEST_P(FrmSubItemsTest, TotalesYColorFrenteALaCaratula) {
    struct Caso {
        double caratula;
        QString diferencia;
        QColor color;
    };
    const Caso casos[] = {{1000, QStringLiteral("100.00"), QColor(0, 0, 128)},
                          {900, QStringLiteral("00.00"), QColor(0, 0, 0)},
                          {800, QStringLiteral("-100.00"), QColor(255, 0, 0)}};
    caratula(0);
    subitem(QStringLiteral("8471.30.12.000A"), 400);
    subitem(QStringLiteral("8471.30.12.000A"), 500, 0, {}, {}, {}, QStringLiteral(" OK "));
    for (const Caso& c : casos) {
        base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set fobdivisas = ?"), {c.caratula});
        FrmSubItems* f = abrir();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->LbTotSubitems->text(), QStringLiteral("900.00"));
        EXPECT_EQ(f->lbDIF->text(), c.diferencia) << c.caratula;
        EXPECT_EQ(f->LbTotSubitems->palette().color(QPalette::WindowText), c.color) << c.caratula;
        // The row whose supplies are recorded has its own colour, but not in the invoice column.
        const QAbstractItemModel* m = f->LstArticulos->model();
        EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 64, 0));
        EXPECT_FALSE(m->index(1, 8).data(Qt::ForegroundRole).isValid());
        EXPECT_FALSE(m->index(0, 0).data(Qt::ForegroundRole).isValid());
        UiHost::ScriptedHost host;
        ASSERT_TRUE(f->CerrarComoEscape());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO"),
                                       QStringLiteral("x")),
              QString());
}

// Filters that ask for a text: too short cancels, quotes are plain characters,
// the description is compared without regard to case.
TEST_P(FrmSubItemsTest, FiltrosConTexto) {
    caratula(100);
    const long a = subitem(QStringLiteral("8471.30.12.000A"), 10, 0, QStringLiteral("A B"), QStringLiteral("NOTEBOOK 14"));
    const long b = subitem(QStringLiteral("6109.10.00.000C"), 20, 0, QStringLiteral("310"), QStringLiteral("REMERA"),
                           QStringLiteral("AA(X)-AB()-"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    struct Caso {
        int filtro;
        QString tipeado;
        QStringList ids;
        bool filtrado;
    };
    const Caso casos[] = {
        {7, QStringLiteral("84"), {n(a), n(b)}, false},       // too short: everything
        {7, QStringLiteral("8471"), {n(a)}, true},
        {7, QStringLiteral("84'71"), {}, true},               // a quote raises nothing
        {12, QStringLiteral("A'B"), {n(a)}, true},            // quote becomes a blank
        {12, QString(), {n(a), n(b)}, false},                 // empty cancels
        {13, QStringLiteral("book"), {n(a)}, true},           // case ignored
        {13, QStringLiteral("ote"), {n(a), n(b)}, false},     // three characters cancel
    };
    for (const Caso& c : casos) {
        UiHost::ScriptedHost host;
        host.entradas.push_back(c.tipeado);
        f->Filtrar(c.filtro);
        QStringList ids;
        for (const QString& fila : filas(f))
            ids << fila.section(QLatin1Char('='), 1);
        EXPECT_EQ(ids, c.ids) << c.filtro << " " << c.tipeado.toStdString();
        EXPECT_EQ(f->lbFiltro->isVisibleTo(f), c.filtrado) << c.filtro;
        EXPECT_TRUE(host.mensajes.empty());
        ASSERT_EQ(host.titulosEntrada.size(), 1);
    }
    // The server-only entries: disabled on the embedded engine, giving their rows on the server.
    for (int i : {11, 14, 15, 16, 17})
        EXPECT_EQ(f->mnuFiltro[static_cast<size_t>(i)]->isEnabled(), esSql()) << i;
    if (esSql()) {
        f->Filtrar(11);
        EXPECT_EQ(filas(f), QStringList{"0001=" + n(b)});
        UiHost::ScriptedHost host;
        host.entradas.push_back(QStringLiteral("aa("));
        f->Filtrar(17);
        EXPECT_EQ(filas(f), QStringList{"0001=" + n(b)});
        f->Filtrar(16); // no nomenclature rows: every position is missing
        EXPECT_EQ(filas(f).size(), 2);
    }
}

// A query the database refuses shows the list's error report and leaves the window usable.
TEST_P(FrmSubItemsTest, ConsultaFallidaInformaYSigue) {
    caratula(100);
    subitem(QStringLiteral("8471.30.12.000A"), 10);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table subitems rename to subitems_x"));
    UiHost::ScriptedHost host;
    EXPECT_EQ(f->GetSubItemsOnListView(), 0);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(
        QStringLiteral("seccion GetSubItemsOnListView en Formulario FrmSubItems :: QUENDA.FrmSubItems.GetSubtiems::")));
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
    EXPECT_TRUE(f->LstArticulos->isVisibleTo(f));
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("alter table subitems_x rename to subitems"));
    f->Filtrar(0);
    EXPECT_EQ(filas(f).size(), 1);
}

// Sections hidden by the hub do not count for the last box; a sub-regime with
// an EAN row shows the EAN box.
TEST_P(FrmSubItemsTest, UltimaCajaYCodigoEAN) {
    caratula(100, QStringLiteral("IC01"));
    base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into EAN (subreg, item) values ('IC01', '1')"));
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->mEANHabilitado);
    EXPECT_TRUE(f->TxtCodigoEAN->isVisibleTo(f));
    EXPECT_EQ(f->mMaxTabIndex, 27);
    EXPECT_EQ(f->TabIndexDe(f->txtCertOrig), 27);
    EXPECT_FALSE(f->mnuConvertidor->isEnabled());
}

// Saving an empty entry stops at the first check and stores nothing.
TEST_P(FrmSubItemsTest, GrabarEntradaVaciaNoGraba) {
    caratula(100);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    f->Grabar();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Falta unidad estadistica"));
    EXPECT_EQ(base().valor(QStringLiteral("INTERNOS"), QStringLiteral("select count(*) from subitems where interno = 'S-1'")).toInt(), 0);
}

// The key map as one table: mode x choosing in the list x key -> the save
// reached, the navigation memory and the message shown. One scripted host
// answers the whole test, so a question that was not expected cannot block.
TEST_P(FrmSubItemsTest, MapaDeTeclas) {
    caratula(100);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    UiHost::ScriptedHost host;
    QStringList llamadas;
    FrmSubItems::AlGrabarSubItems = [&](FrmSubItems&, int m) { llamadas << "alta" + QString::number(m); };
    FrmSubItems::AlModificarSubItems = [&](FrmSubItems&, int m) { llamadas << "mod" + QString::number(m); };
    Global::gTempStockInstalado = false;

    struct Caso {
        bool modificando;
        bool eligiendo;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        QString llamada; // what was reached, "" for nothing
        int ultima;      // mUltimaTecla afterwards (99: untouched)
        QString mensaje;
    };
    const QString sinInsumos = QStringLiteral("INSUMOS TEMPORALES no habilitado");
    // Alt+P reaches the printout component, which says it is not installed here.
    const QString sinImpresion = Companion::TextoNoInstalado(QStringLiteral("SubItemPrinter.Dialog"));
    const Caso casos[] = {
        {false, false, Qt::Key_F12, Qt::NoModifier, "alta1", 99, {}},
        {false, false, Qt::Key_F11, Qt::NoModifier, "alta2", 99, {}},
        {false, false, Qt::Key_Up, Qt::NoModifier, "", 38, {}},
        {false, false, Qt::Key_Down, Qt::NoModifier, "", 0, {}},
        {false, false, Qt::Key_Return, Qt::NoModifier, "", 0, {}},
        {false, false, Qt::Key_Tab, Qt::NoModifier, "", 0, {}},
        {false, false, Qt::Key_P, Qt::AltModifier, "imprimir", 99, sinImpresion},
        {false, false, Qt::Key_I, Qt::ControlModifier, "", 99, sinInsumos},
        {false, true, Qt::Key_F12, Qt::NoModifier, "alta1", 99, {}},
        {false, true, Qt::Key_F11, Qt::NoModifier, "", 99, {}},
        {false, true, Qt::Key_P, Qt::AltModifier, "", 99, {}},
        {false, true, Qt::Key_Up, Qt::NoModifier, "", 99, {}},
        {false, true, Qt::Key_I, Qt::ControlModifier, "", 99, sinInsumos},
        {true, false, Qt::Key_F12, Qt::NoModifier, "mod1", 99, {}},
        {true, false, Qt::Key_F11, Qt::NoModifier, "mod2", 99, {}},
        {true, false, Qt::Key_I, Qt::ControlModifier, "", 99, {}},
        {true, false, Qt::Key_Up, Qt::NoModifier, "", 38, {}},
        {true, true, Qt::Key_F12, Qt::NoModifier, "mod1", 99, {}},
        {true, true, Qt::Key_F11, Qt::NoModifier, "", 99, {}},
        {true, true, Qt::Key_P, Qt::AltModifier, "", 99, {}},
        {true, true, Qt::Key_I, Qt::ControlModifier, "", 99, {}},
    };
    for (const Caso& c : casos) {
        if ((f->mModo == 2) != c.modificando) f->cmdModificar_Click();
        f->mEligiendoEnLista = c.eligiendo;
        f->mUltimaTecla = 99;
        llamadas.clear();
        host.limpiar();
        Companion::Limpiar();
        QTest::keyClick(f->TxtCantidad, c.tecla, c.mod);
        if (Companion::Llamadas().contains(QStringLiteral("SubItemPrinter.Dialog.Mostrar"))) llamadas << "imprimir";
        const std::string caso = std::to_string(c.modificando) + "/" + std::to_string(c.eligiendo) + "/" +
                                 std::to_string(c.tecla) + "/" + std::to_string(int(c.mod));
        EXPECT_EQ(llamadas.join(","), c.llamada) << caso;
        EXPECT_EQ(f->mUltimaTecla, c.ultima) << caso;
        EXPECT_EQ(host.textos().join("|"), c.mensaje) << caso;
        EXPECT_FALSE(f->mGrabando) << caso;
        EXPECT_EQ(f->mModo, c.modificando ? 2 : 1) << caso;
    }
    ASSERT_EQ(FrmSubItems::Existente(), f);

    // F9 from adding: modifying, boxes off and emptied, catalogue and article locked, choosing in the list.
    if (f->mModo == 2) f->cmdModificar_Click();
    f->TxtIdCatalogo->setText(QStringLiteral("CAT"));
    f->TxtPosicion->setText(QStringLiteral("8471"));
    f->txtSufijos->setText(QStringLiteral("AA(X)-"));
    QTest::keyClick(f->TxtPosicion, Qt::Key_F9);
    EXPECT_EQ(f->mUltimaTecla, 120);
    EXPECT_EQ(f->mModo, 2);
    EXPECT_EQ(f->cmdModificar->text(), QStringLiteral("Continuar Agregando"));
    EXPECT_FALSE(f->TxtPosicion->isEnabled());
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_TRUE(f->txtSufijos->text().isEmpty());
    EXPECT_TRUE(f->TxtIdCatalogo->isReadOnly());
    EXPECT_TRUE(f->txtIdArticulo->isReadOnly());
    EXPECT_TRUE(f->mEligiendoEnLista);
    EXPECT_EQ(f->LstArticulos->palette().color(QPalette::Base), QColor(255, 224, 192));
    // F9 again: adding, every box enabled and empty except the catalogue code.
    f->TxtPosicion->setText(QStringLiteral("8471"));
    QTest::keyClick(f->LstArticulos, Qt::Key_F9);
    EXPECT_EQ(f->mModo, 1);
    EXPECT_EQ(f->cmdModificar->text(), QStringLiteral("[F9] - Modificar SubItems"));
    EXPECT_FALSE(f->mEligiendoEnLista);
    for (QWidget* w : {static_cast<QWidget*>(f->TxtPosicion), static_cast<QWidget*>(f->TxtCantidad),
                       static_cast<QWidget*>(f->TxtDescArticulos), static_cast<QWidget*>(f->txtCertOrig)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->TxtPosicion->text().isEmpty());
    EXPECT_EQ(f->TxtIdCatalogo->text(), QStringLiteral("CAT"));
    EXPECT_FALSE(f->TxtIdCatalogo->isReadOnly());
    EXPECT_EQ(f->LstArticulos->palette().color(QPalette::Base), QColor(Qt::white));

    // Escape after the list got the focus switches the mode instead of closing.
    QTest::keyClick(f->TxtCantidad, Qt::Key_F9);
    f->mEligiendoEnLista = false;
    QFocusEvent alLista(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->LstArticulos, &alLista);
    EXPECT_TRUE(f->mEligiendoEnLista);
    host.limpiar();
    QTest::keyClick(f->LstArticulos, Qt::Key_Escape);
    EXPECT_EQ(f->mModo, 1);
    EXPECT_TRUE(host.mensajes.empty());
    ASSERT_EQ(FrmSubItems::Existente(), f);

    // Escape while modifying asks; No keeps the window, and the hub's close is refused.
    QTest::keyClick(f->TxtCantidad, Qt::Key_F9);
    f->mEligiendoEnLista = false;
    host.limpiar();
    host.respuestas.push_back(UiHost::vbNo);
    QTest::keyClick(f->TxtCantidad, Qt::Key_Escape);
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("Esta en modo edición desea salir"));
    EXPECT_EQ(host.mensajes[0].botones(), UiHost::vbYesNo);
    ASSERT_EQ(FrmSubItems::Existente(), f);
    host.respuestas.push_back(UiHost::vbNo);
    EXPECT_FALSE(f->CerrarComoEscape());
    ASSERT_EQ(FrmSubItems::Existente(), f);

    // Escape while adding closes at once and stores the trimmed catalogue code.
    f->cmdModificar_Click();
    f->TxtIdCatalogo->setText(QStringLiteral(" CAT "));
    host.limpiar();
    QTest::keyClick(f->TxtCantidad, Qt::Key_Escape);
    EXPECT_EQ(FrmSubItems::Existente(), nullptr);
    EXPECT_FALSE(host.textos().contains(QStringLiteral("Esta en modo edición desea salir")));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO")),
              QStringLiteral("CAT"));
}

// Loading makes the stock, supplies and reference-value components (a
// component that cannot be made leaves its variable empty), the article
// store, and starts the shared settings of the window.
TEST_P(FrmSubItemsTest, CargaCreaComponentesYAjustes) {
    caratula(100);
    Global::gRestarPerMer = true;
    Global::gIdSubItemModificar = QStringLiteral("0007");
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("FLAGS"), QStringLiteral("CARGASBTPOR"),
                              QStringLiteral("U"));
    Global::gSbtFuncionCargaPor = true;
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Global::go_SupplyLedger);
    EXPECT_TRUE(Global::go_SupplyLedger->Restar_PerMer.valor());
    EXPECT_TRUE(Global::gTempStock);
    ASSERT_TRUE(f->mReferenceValues);
    EXPECT_EQ(f->mReferenceValues->DataAccess(), Global::gDAM.get());
    EXPECT_TRUE(f->mArticulos);
    EXPECT_EQ(Global::gIdSubItemModificar, QStringLiteral("0"));
    EXPECT_EQ(Global::gCargaSbtPor, QStringLiteral("U"));
    // With no catalogue stored the article description starts disabled.
    EXPECT_FALSE(f->TxtDescArticulos->isEnabled());
    {
        UiHost::ScriptedHost host;
        ASSERT_TRUE(f->CerrarComoEscape());
    }
    EXPECT_FALSE(f->mReferenceValues);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FrmDetalleInterno::Existente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Components that cannot be made are absent; a stored catalogue is written into its box.
    const auto ledger = CorridaArmado::CrearLedger;
    const auto stock = Global::gCrearTempStock;
    const auto referencias = FrmSubItems::CrearReferenceValues;
    CorridaArmado::CrearLedger = []() -> std::unique_ptr<SupplyLedger::Engine> { throw AppError(1, "x"); };
    Global::gCrearTempStock = [] { return std::unique_ptr<TempStock::Catalog>(); };
    FrmSubItems::CrearReferenceValues = []() -> std::unique_ptr<ReferenceValues::Lookup> { throw AppError(1, "x"); };
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("DEFAULT"), QStringLiteral("CATALOGO"),
                              QStringLiteral("C01"));
    f = abrir();
    CorridaArmado::CrearLedger = ledger;
    Global::gCrearTempStock = stock;
    FrmSubItems::CrearReferenceValues = referencias;
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(Global::go_SupplyLedger);
    EXPECT_FALSE(Global::gTempStock);
    EXPECT_FALSE(f->mReferenceValues);
    EXPECT_TRUE(f->mArticulos);
    EXPECT_EQ(f->TxtIdCatalogo->text(), QStringLiteral("C01"));
    EXPECT_TRUE(f->TxtDescArticulos->isEnabled());
    Global::gRestarPerMer = false;
    Global::gSbtFuncionCargaPor = false;
}

// The boxes of several lines show whole lines of a long text: "Texto de Partida" three, the description, the
// suffixes and the DJAI description two; nothing of the next line (beyond the pixel a font with a negative leading
// lays over the line above). Also after the window's font grows.
TEST_P(FrmSubItemsTest, CajasDeVariasLineasMuestranLineasEnteras) {
    caratula(100);
    FrmSubItems* f = abrir();
    ASSERT_NE(f, nullptr);
    f->show();
    const std::pair<CajaMultilinea*, int> cajas[] = {
        {f->txtNCMDesc, 3}, {f->TxtDescArticulos, 2}, {f->txtSufijos, 2}, {f->txtDescripcionMaria, 2}};
    // Where a box draws its text (a member Qt keeps for the box's subclasses).
    struct Vista : QPlainTextEdit {
        static QPointF Origen(const QPlainTextEdit* caja) {
            const auto geometria = &Vista::blockBoundingGeometry;
            const auto desplazamiento = &Vista::contentOffset;
            return (caja->*geometria)(caja->document()->firstBlock()).topLeft() + (caja->*desplazamiento)();
        }
    };
    const auto revisar = [&] {
        for (const auto& [caja, lineas] : cajas) {
            SCOPED_TRACE(caja->objectName().toStdString());
            caja->setText(QStringLiteral("AÑO ").repeated(60)); // one paragraph, wrapped
            caja->verticalScrollBar()->setValue(0);
            const QTextLayout* disposicion = caja->document()->firstBlock().layout();
            ASSERT_GT(disposicion->lineCount(), lineas);
            const qreal y = Vista::Origen(caja).y();
            const QTextLine ultima = disposicion->lineAt(lineas - 1), siguiente = disposicion->lineAt(lineas);
            const int alto = caja->viewport()->height();
            const qreal solapa = std::max<qreal>(0, ultima.y() + ultima.height() - siguiente.y());
            EXPECT_LE(y + ultima.y() + ultima.height(), alto) << "line " << lineas << " is cut";
            EXPECT_GE(y + siguiente.y() + solapa, alto) << "line " << lineas + 1 << " shows";
        }
    };
    revisar();
    QFont grande = f->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    f->setFont(grande);
    revisar();
}
