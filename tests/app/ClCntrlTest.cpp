/*
 * Exercises ClCntrl on real widgets in a shown window. It covers focus moves on Enter and the
 * arrows, focus colours and selection by Tag, and the keypad decimal on a comma locale. It also
 * covers prefix search in lists and combos, row tooltips, clearing of text boxes, and the change
 * mark written to the caratula table and the user settings. The Ventana fixture links three line
 * edits in tab order and resets the globals that steer navigation and marking. The marking test is
 * parameterised over PruebaConBase through QUENDA_EN_AMBOS_MOTORES.
 */
#include "BaseDePrueba.h"

#include "app/ClCntrl.h"
#include "app/Global.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A comma-decimal user locale for the length of a test.
struct LocaleComa {
    // Holds the default locale captured at construction, which the destructor puts back so later
    // tests start from it.
    QLocale antes;
    // Spanish (Argentina) uses the comma as its decimal separator.
    LocaleComa() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    ~LocaleComa() { QLocale::setDefault(antes); }
};

// A small data-entry window: three linked text boxes in tab order.
class Ventana : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals are process-wide, so they are set here to keep a value left by one test
        // from changing another's navigation or marking.
        Global::gNoNavegarConFlechas = false;
        Global::gMarcarCambiosCaratula = false;
        auto* lay = new QVBoxLayout(&w);
        for (int i = 0; i < 3; ++i) {
            cajas[i] = new QLineEdit(&w);
            cajas[i]->setObjectName(QStringLiteral("Txt%1").arg(i));
            cajas[i]->setText(QStringLiteral("valor %1").arg(i));
            lay->addWidget(cajas[i]);
            // Each box gets its own ClCntrl, parented to the window so it lives as long as the
            // boxes.
            ctl[i] = new ClCntrl(&w);
            ctl[i]->sLinkText(cajas[i]);
        }
        // Focus and key clicks only behave as in use on a shown, active window; otherwise hasFocus
        // stays false.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override { Global::gNoNavegarConFlechas = false; }

    QColor fondo(int i) const { return cajas[i]->palette().color(QPalette::Base); }

    UiHost::ScriptedHost host;
    QWidget w;
    QLineEdit* cajas[3] = {};
    ClCntrl* ctl[3] = {};
};

// Each case names the Tag set on the middle box, the value of the no-arrows global, the key
// pressed and the box expected to hold the focus.
struct CasoNavegar {
    const char* tag;
    bool sinFlechas;
    Qt::Key tecla;
    int destino; // starting on the middle box
};

} // namespace

// Moving through a data-entry window with Enter and the arrows, and the boxes and moments that keep the
// focus.
TEST_F(Ventana, EnterYFlechasMuevenElFoco) {
    // With a plain Tag, Return, Enter and Down go to box 2 and Up goes to box 0. NOENTER keeps the
    // focus for every key. With arrows disabled only Return moves. LL-PAIS still lets Up go back.
    const CasoNavegar casos[] = {
        {"", false, Qt::Key_Return, 2},        {"", false, Qt::Key_Enter, 2},
        {"", false, Qt::Key_Down, 2},          {"", false, Qt::Key_Up, 0},
        {"NOENTER", false, Qt::Key_Return, 1}, {"NOENTER", false, Qt::Key_Down, 1},
        {"NOENTER", false, Qt::Key_Up, 1},     {"", true, Qt::Key_Return, 2},
        {"", true, Qt::Key_Down, 1},           {"", true, Qt::Key_Up, 1},
        {"LL-PAIS", false, Qt::Key_Up, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tag) + (c.sinFlechas ? " sin flechas " : " ") + std::to_string(c.tecla));
        ControlTag::SetTag(cajas[1], QString::fromLatin1(c.tag));
        Global::gNoNavegarConFlechas = c.sinFlechas;
        cajas[1]->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(cajas[1]->hasFocus());
        QTest::keyClick(cajas[1], c.tecla);
        EXPECT_TRUE(cajas[c.destino]->hasFocus());
        // The text must be unchanged after every key, so navigation keys are never typed into the
        // box.
        EXPECT_EQ(cajas[1]->text(), QStringLiteral("valor 1"));
    }
}

// Focus colours and whole-text selection on entering and leaving a box, by the box's Tag.
TEST_F(Ventana, ColoresDeFoco) {
    // The expected backgrounds are light green on entering a plain box, peach for a Tag ending in
    // #F6 and white on leaving; a plain BB Tag keeps the box's own colour throughout.
    const QColor verde = QColor::fromRgb(0xC0FFC0), durazno = QColor::fromRgb(0xFEE4D6), blanco = Qt::white;
    const QColor propio = QColor::fromRgb(0x123456);
    struct Caso {
        const char* tag;
        QColor alEntrar, alSalir;
        bool seleccion;
    } casos[] = {
        {"", verde, blanco, true},
        {"NOENTER", verde, blanco, true},
        {"LL-DIVISAS#F6", durazno, blanco, true},
        {"BB", propio, propio, false},
        {"BB#F6", durazno, durazno, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tag);
        ControlTag::SetTag(cajas[1], QString::fromLatin1(c.tag));
        // A distinct base colour is set before each case so a BB box can be seen to keep it rather
        // than turn white.
        QPalette pal = cajas[1]->palette();
        pal.setColor(QPalette::Base, propio);
        cajas[1]->setPalette(pal);
        // The selection is cleared first, so the later selectedText check proves that entering the
        // box selected it.
        cajas[1]->deselect();
        cajas[0]->setFocus(Qt::OtherFocusReason);
        // Tab is used rather than setFocus, so the focus arrives the way a user's key press would
        // bring it.
        QTest::keyClick(cajas[0], Qt::Key_Tab);
        ASSERT_TRUE(cajas[1]->hasFocus());
        EXPECT_EQ(fondo(1), c.alEntrar);
        if (c.seleccion) {
            EXPECT_EQ(cajas[1]->selectedText(), QStringLiteral("valor 1"));
        }
        QTest::keyClick(cajas[1], Qt::Key_Tab);
        ASSERT_TRUE(cajas[2]->hasFocus());
        EXPECT_EQ(fondo(1), c.alSalir);
    }
}

// Clicking into a box selects its whole text, even though the click itself places the caret.
TEST_F(Ventana, ClicSeleccionaTodo) {
    cajas[0]->setFocus(Qt::OtherFocusReason);
    // The click lands near the left edge, where it would place the caret, yet the whole text is
    // expected to end up selected.
    QTest::mouseClick(cajas[2], Qt::LeftButton, {}, QPoint(5, cajas[2]->height() / 2));
    // Pending events are processed so that any selection posted after the click has taken effect.
    QCoreApplication::processEvents();
    EXPECT_TRUE(cajas[2]->hasFocus());
    EXPECT_EQ(cajas[2]->selectedText(), QStringLiteral("valor 2"));
    EXPECT_EQ(fondo(2), QColor::fromRgb(0xC0FFC0));
}

// Typing a decimal with the keypad on a comma locale enters the comma; the main keyboard's point stays a
// point.
TEST_F(Ventana, PuntoDelTecladoNumerico) {
    LocaleComa coma;
    ClCntrl c(&w);
    auto* caja = new QLineEdit(&w);
    c.sLinkText(caja);
    EXPECT_EQ(c.Separador_Decimal(), QStringLiteral(","));
    QTest::keyClick(caja, Qt::Key_1);
    // Only this period carries KeypadModifier and becomes the comma; the main key's period on the
    // last click stays a point, giving "1,5.".
    QTest::keyClick(caja, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(caja, Qt::Key_5);
    QTest::keyClick(caja, Qt::Key_Period);
    EXPECT_EQ(caja->text(), QStringLiteral("1,5."));
}

// Finding a row of a list and of a combo by typing its beginning into a search box.
TEST_F(Ventana, BusquedaPorPrefijo) {
    auto* lista = new QListWidget(&w);
    auto* combo = new QComboBox(&w);
    for (const char* t : {"ARGENTINA", "BRASIL", "BOLIVIA", "CHILE"}) {
        lista->addItem(QString::fromLatin1(t));
        combo->addItem(QString::fromLatin1(t));
    }
    ClCntrl oLista(&w), oCombo(&w);
    oLista.sLinkListBox(lista);
    oCombo.sLinkCBoBox(combo);
    // Each keystroke fires both searches through textChanged, so the prefix is searched again as
    // it grows.
    QObject::connect(cajas[0], &QLineEdit::textChanged, &w, [&](const QString& t) {
        oLista.LstBuscarStr(t);
        oCombo.BuscarCBO(t);
    });
    cajas[0]->clear();
    const struct {
        const char* teclas;
        int fila;
    } casos[] = {{"bo", 2}, {"BR", 1}, {"c", 3}, {"x", -1}, {"arg", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        cajas[0]->clear();
        QTest::keyClicks(cajas[0], QString::fromLatin1(c.teclas));
        EXPECT_EQ(lista->selectedItems().size(), c.fila < 0 ? 0 : 1);
        if (c.fila >= 0) {
            EXPECT_EQ(lista->row(lista->selectedItems().first()), c.fila);
        }
        EXPECT_EQ(combo->currentIndex(), c.fila);
    }
}

// Hovering over a list's rows shows the row under the pointer as its tooltip; dragging leaves it.
TEST_F(Ventana, TooltipDeLaFila) {
    auto* lista = new QListWidget(&w);
    lista->addItem(QStringLiteral("PRIMERA FILA"));
    lista->addItem(QStringLiteral("SEGUNDA FILA MUY LARGA QUE NO ENTRA EN EL ANCHO DE LA LISTA"));
    w.layout()->addWidget(lista);
    lista->setMinimumHeight(200);
    ClCntrl c(&w);
    c.sLinkListBox(lista);
    QCoreApplication::processEvents();
    // Sends a synthetic mouse move straight to the list's viewport, with the held buttons given by
    // botones.
    auto mover = [&](QPoint p, Qt::MouseButtons botones) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), lista->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                      botones, Qt::NoModifier);
        QCoreApplication::sendEvent(lista->viewport(), &e);
    };
    mover(lista->visualItemRect(lista->item(1)).center(), Qt::NoButton);
    EXPECT_EQ(lista->toolTip(), lista->item(1)->text());
    // With the left button held the move counts as a drag, so the tooltip keeps the previous row's
    // text.
    mover(lista->visualItemRect(lista->item(0)).center(), Qt::LeftButton);
    EXPECT_EQ(lista->toolTip(), lista->item(1)->text());
    mover(lista->visualItemRect(lista->item(0)).center(), Qt::NoButton);
    EXPECT_EQ(lista->toolTip(), QStringLiteral("PRIMERA FILA"));
    // A point below the last row has no item under it, so the tooltip is emptied.
    mover(QPoint(5, lista->viewport()->height() - 2), Qt::NoButton);
    EXPECT_EQ(lista->toolTip(), QString());
}

// Clearing a window's text boxes empties every one of them, also inside frames and tabs, and nothing else.
TEST(ClCntrlVaciar, VaciarTxt) {
    UiHost::ScriptedHost host;
    QWidget w;
    auto* marco = new QGroupBox(&w);
    auto* enMarco = new QLineEdit(QStringLiteral("a"), marco);
    auto* tabs = new QTabWidget(&w);
    auto* pagina = new QWidget;
    tabs->addTab(pagina, QStringLiteral("uno"));
    auto* multi = new QPlainTextEdit(QStringLiteral("b\nc"), pagina);
    auto* etiqueta = new QLabel(QStringLiteral("etiqueta"), &w);
    auto* combo = new QComboBox(&w);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("combo"));
    auto* cheque = new QCheckBox(QStringLiteral("cheque"), &w);
    cheque->setChecked(true);
    auto* giro = new QSpinBox(&w);
    giro->setValue(7);
    ClCntrl c;
    // Only the line edit inside the frame and the plain-text edit on the tab page are expected to
    // be emptied. The label, editable combo, check box and spin box must stay as they were set.
    c.VaciarTxt(&w);
    EXPECT_EQ(enMarco->text(), QString());
    EXPECT_EQ(multi->toPlainText(), QString());
    EXPECT_EQ(etiqueta->text(), QStringLiteral("etiqueta"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("combo"));
    EXPECT_TRUE(cheque->isChecked());
    EXPECT_EQ(giro->value(), 7);
}

class ClCntrlMarcaTest : public PruebaConBase {};
QUENDA_EN_AMBOS_MOTORES(ClCntrlMarcaTest);

// Editing a linked field while the header is being edited marks the interno for re-assembly and clears its
// tariff answer.
TEST_P(ClCntrlMarcaTest, CambioMarcaElInterno) {
    // Both headers start with factura8 'N', so marking only the open interno can be told apart
    // from marking all of them.
    base().cargar(QStringLiteral("INTERNOS"),
                  QStringLiteral("insert into caratula (interno, factura8) values ('A1', 'N');\n"
                                 "insert into caratula (interno, factura8) values ('B2', 'N');"));
    UiHost::ScriptedHost host;
    Global::FijarInternoActual(QStringLiteral("A1"));
    // A stored answer 'S' for A1 under AEC, which marking is expected to empty.
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("A1"),
                              QStringLiteral("S"));
    QWidget w;
    auto* caja = new QLineEdit(&w);
    ClCntrl c(&w);
    c.sLinkText(caja);
    w.show();
    auto marca = [&](const char* interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select factura8 from caratula where interno = ?"),
                   {QString::fromLatin1(interno)})
            .toString();
    };

    // Off: typing changes nothing.
    Global::gMarcarCambiosCaratula = false;
    // With marking off, a key press must leave factura8 at 'N' and the setting at 'S'.
    QTest::keyClick(caja, Qt::Key_7);
    EXPECT_EQ(marca("A1"), QStringLiteral("N"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("A1")),
              QStringLiteral("S"));

    // On: a typed key marks the open interno only and leaves its answer present and empty.
    Global::gMarcarCambiosCaratula = true;
    QTest::keyClick(caja, Qt::Key_8);
    EXPECT_EQ(marca("A1"), QStringLiteral("S"));
    EXPECT_EQ(marca("B2"), QStringLiteral("N"));
    // The key must still exist with an empty value: Claves checks that it is present, and the
    // "falta" default would come back if it were missing.
    EXPECT_TRUE(
        UserSettings::Claves(QStringLiteral("QUENDA"), QStringLiteral("AEC")).contains(QStringLiteral("A1")));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("A1"),
                                       QStringLiteral("falta")),
              QString());

    // A value set by code counts as well.
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update caratula set factura8 = 'N'"));
    // factura8 was reset to 'N' just before, so the next check shows that a setText by code marks
    // the interno too, not only typing.
    caja->setText(QStringLiteral("otro"));
    EXPECT_EQ(marca("A1"), QStringLiteral("S"));
    // The global is reset here because nothing else in this test puts it back.
    Global::gMarcarCambiosCaratula = false;
    // None of the steps above may have shown a message to the user.
    EXPECT_TRUE(host.mensajes.empty());
}
