/*
 * Tests the position chooser against a small nomenclature loaded in each SetUp. The static Elegir
 * opens the dialog modally through the scripted host, and a queued handler drives it while it is
 * shown. The handler checks the list, the description box and the suffix list, then presses Enter
 * or Escape. After Elegir returns, the test reads the Global position values the choice left
 * behind. Other tests build the dialog directly and call MostrarDatos or BuscarNCM without a modal
 * show.
 */
#include "nomenclator/FrmPosicion.h"

#include "BaseDePrueba.h"
#include "app/Global.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests pair these columns with the chosen attributes: "012" with gPosicionUnidadEstadistica,
// "020" with gPosicionUnidadDerEsp, "059" with gPosicionPoseeLAPI, "052" with
// gPosicionSegElectrica, "019" with gPosicionReintegro and "044" with gPosicionProhibicion. The
// marks vary between '*', ' * ', '' and NULL, and the refunds between 0, 4.5 and NULL. In sufidos,
// blank groups in sim widen the key. '84  .  .  .   ' reaches every chapter 84 row, '8471.30.  .
// ' reaches both 8471.30 rows, and the last row reaches only 8471.30.12.000.
const char* kFixture = R"(
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "059", "019", "052", "044") values ('8471.30.12', '000', 'A', 'PORTATILES', 'DE PESO INFERIOR', '07', '', ' * ', 0, '*', '');
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "059", "019", "052", "044") values ('8471.30.19', '000', 'W', 'PORTATILES', 'LAS DEMAS', '01', '08', '', 4.5, '', '*');
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "059", "019", "052", "044") values ('8471.41.00', '000', 'C', 'LAS DEMAS', 'CON UNIDAD CENTRAL', '07', NULL, NULL, NULL, NULL, NULL);
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "059", "019", "052", "044") values ('8481.80.99', '900', 'K', 'GRIFERIA', 'LOS DEMAS', '01', '', '', 0, ' * ', '');
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "059", "019", "052", "044") values ('6109.10.00', '000', 'C', 'T-SHIRTS', 'DE ALGODON', '07', '', '*', NULL, '', '');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AA', 'MARCA');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA01', ' HASTA 14 ');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'ZB', 'CAPACIDAD');
)";

} // namespace

class FrmPosicionTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Loading happens only after the base SetUp succeeded; a skipped or failed base leaves no
        // database to load into.
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
        // A caller's earlier choice, which only a choice replaces.
        Global::gPosicionSeleccionada = QStringLiteral("VIEJA");
    }
    // Reads column 0 of the list's model for Cantidad() rows, so it relies on Cantidad matching
    // the model's row count.
    static QStringList filas(FrmPosicion& f) {
        QStringList r;
        for (int i = 0; i < f.Cantidad(); ++i)
            r << f.LstNCM->model()->index(i, 0).data().toString();
        return r;
    }
    static QStringList sufijos(FrmPosicion& f) {
        QStringList r;
        for (int i = 0; i < f.LstSufijos->count(); ++i)
            r << f.LstSufijos->item(i)->text();
        return r;
    }
    // Records each message shown and runs the handlers queued in modales, one per modal show,
    // while that dialog is open.
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(FrmPosicionTest);

// A caller with a filled box: BuscarNCM, MostrarDatos of the first row, then
// the modal show; Enter in the list chooses that row with its attributes.
TEST_P(FrmPosicionTest, LlamadorConCajaLlenaEligeConEnter) {
    // By the time this runs, Elegir has already searched with the caller's text and shown the
    // first row. That is why the description and suffixes are already filled.
    host.modales.push_back([&](QDialog& d) {
        auto& f = static_cast<FrmPosicion&>(d);
        EXPECT_EQ(filas(f), (QStringList{"8471.30.12.000A", "8471.30.19.000W"}));
        EXPECT_EQ(f.LbDescripcion->toPlainText(), QStringLiteral("PORTATILES\n\nDE PESO INFERIOR"));
        // Each suffix line is the suffix padded to four characters, one blank, then the trimmed
        // detail: 'AA' and 'MARCA' give "AA   MARCA", and ' HASTA 14 ' gives "PA01 HASTA 14".
        EXPECT_EQ(sufijos(f), (QStringList{"AA   MARCA", "PA01 HASTA 14", "ZB   CAPACIDAD"}));
        QTest::keyClick(f.LstNCM, Qt::Key_Return);
    });
    EXPECT_TRUE(FrmPosicion::Elegir(nullptr, QStringLiteral("8471.30")));
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmPosicion"});
    EXPECT_EQ(Global::gPosicionSeleccionada, QStringLiteral("8471.30.12.000A"));
    // Row A holds '07' in "012", ' * ' in "059", '*' in "052", 0 in "019" and '' in "044", which
    // give the five values checked here.
    EXPECT_EQ(Global::gPosicionUnidadEstadistica, QStringLiteral("07"));
    EXPECT_TRUE(Global::gPosicionPoseeLAPI); // " * ": blanks around the mark
    EXPECT_TRUE(Global::gPosicionSegElectrica);
    EXPECT_FALSE(Global::gPosicionReintegro);
    EXPECT_FALSE(Global::gPosicionProhibicion);
    EXPECT_TRUE(host.mensajes.empty());
}

// An empty box shows an empty list; a beginning typed and Enter fills it.
TEST_P(FrmPosicionTest, CajaVaciaLuegoBusquedaInteractiva) {
    host.modales.push_back([&](QDialog& d) {
        auto& f = static_cast<FrmPosicion&>(d);
        // QWidget::hasFocus is only true for the focus widget of the active window, so the focus
        // check below needs the dialog active first.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(f.Cantidad(), 0);
        QTest::keyClick(f.TxtNcm, Qt::Key_Return); // blank: nothing happens
        EXPECT_TRUE(host.mensajes.empty());
        // Typed as key events rather than set with setText, so the box's own key handling runs the
        // search.
        QTest::keyClicks(f.TxtNcm, QStringLiteral("6109"));
        QTest::keyClick(f.TxtNcm, Qt::Key_Return);
        EXPECT_EQ(filas(f), QStringList{"6109.10.00.000C"});
        EXPECT_TRUE(f.LstNCM->hasFocus());
        // The interactive search shows the first row's data too.
        EXPECT_EQ(f.LbDescripcion->toPlainText(), QStringLiteral("T-SHIRTS\n\nDE ALGODON"));
        QTest::keyClick(f.LstNCM, Qt::Key_Return);
    });
    EXPECT_TRUE(FrmPosicion::Elegir(nullptr, QString()));
    EXPECT_EQ(Global::gPosicionSeleccionada, QStringLiteral("6109.10.00.000C"));
    EXPECT_TRUE(Global::gPosicionPoseeLAPI);
}

// No match: the message (two spellings, one per path), an empty list; Escape chooses nothing.
TEST_P(FrmPosicionTest, SinCoincidenciasYEscape) {
    struct Caso {
        bool interactiva;
        const char* mensaje;
    } casos[] = {{false, "Posición no Encontrada."}, {true, "Posición no encontrada."}};
    for (const auto& c : casos) {
        // Each case must start with no recorded messages and a fresh marker, so that exactly one
        // message and a cleared choice belong to that case.
        host.limpiar();
        Global::gPosicionSeleccionada = QStringLiteral("VIEJA");
        host.modales.push_back([&](QDialog& d) {
            auto& f = static_cast<FrmPosicion&>(d);
            if (c.interactiva) {
                // The quote in the typed text matches nothing and raises only the not-found
                // message.
                QTest::keyClicks(f.TxtNcm, QStringLiteral("99'"));
                QTest::keyClick(f.TxtNcm, Qt::Key_Return);
            }
            EXPECT_EQ(f.Cantidad(), 0);
            QTest::keyClick(f.TxtNcm, Qt::Key_Escape);
            EXPECT_FALSE(f.isVisible());
        });
        // The non-interactive case gives Elegir "9999", so the message comes from the search
        // before the show. The interactive case gives an empty text, so it comes from the typed
        // search. Either way, Escape makes Elegir return false and empties the marker rather than
        // keeping "VIEJA".
        EXPECT_FALSE(FrmPosicion::Elegir(nullptr, c.interactiva ? QString() : QStringLiteral("9999")));
        ASSERT_EQ(host.mensajes.size(), 1u) << c.mensaje;
        EXPECT_EQ(host.mensajes[0].texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
        EXPECT_TRUE(Global::gPosicionSeleccionada.isEmpty());
    }
}

// The shown data follow the current row however it moves (arrows, mouse,
// Home/End), and the choice carries the chosen row's own attributes.
TEST_P(FrmPosicionTest, DatosSiguenLaFilaActualYEleccionConSusAtributos) {
    host.modales.push_back([&](QDialog& d) {
        auto& f = static_cast<FrmPosicion&>(d);
        // "." lists all five rows in key order: 6109, 8471.30.12, 8471.30.19, 8471.41, 8481.
        ASSERT_EQ(f.Cantidad(), 5);
        f.LstNCM->setFocus();
        // The first row is current after the show, so one Down lands on row 1 (8471.30.12.000A)
        // and a second on row 2 (8471.30.19.000W).
        QTest::keyClick(f.LstNCM, Qt::Key_Down);
        EXPECT_EQ(f.TextoSeleccionado(), QStringLiteral("8471.30.12.000A"));
        EXPECT_EQ(sufijos(f).size(), 3);
        QTest::keyClick(f.LstNCM, Qt::Key_Down);
        EXPECT_EQ(f.LbDescripcion->toPlainText(), QStringLiteral("PORTATILES\n\nLAS DEMAS"));
        EXPECT_EQ(sufijos(f), (QStringList{"AA   MARCA", "PA01 HASTA 14"}));
        // The globals follow the current row as it moves, before any choice is made.
        EXPECT_TRUE(Global::gPosicionReintegro);
        EXPECT_TRUE(Global::gPosicionProhibicion);
        EXPECT_EQ(Global::gPosicionUnidadDerEsp, QStringLiteral("08"));
        // End reaches row 4, 8481.80.99.900K, whose "052" holds ' * '.
        QTest::keyClick(f.LstNCM, Qt::Key_End);
        EXPECT_EQ(f.LbDescripcion->toPlainText(), QStringLiteral("GRIFERIA\n\nLOS DEMAS"));
        EXPECT_FALSE(Global::gPosicionSegElectrica); // " * " is not "*" for this mark
        // A mouse click on the fourth row, then Enter.
        const QRect r = f.LstNCM->visualRect(f.LstNCM->model()->index(3, 0));
        QTest::mouseClick(f.LstNCM->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(f.LbDescripcion->toPlainText(), QStringLiteral("LAS DEMAS\n\nCON UNIDAD CENTRAL"));
        QTest::keyClick(f.LstNCM, Qt::Key_Return);
    });
    EXPECT_TRUE(FrmPosicion::Elegir(nullptr, QStringLiteral(".")));
    EXPECT_EQ(Global::gPosicionSeleccionada, QStringLiteral("8471.41.00.000C"));
    EXPECT_EQ(Global::gPosicionUnidadEstadistica, QStringLiteral("07"));
    EXPECT_TRUE(Global::gPosicionUnidadDerEsp.isEmpty()); // Null read as empty
    EXPECT_FALSE(Global::gPosicionPoseeLAPI);
    EXPECT_FALSE(Global::gPosicionReintegro); // Null refund
    EXPECT_FALSE(Global::gPosicionProhibicion);
}

// A position that is not found clears the attributes instead of keeping another's;
// a non-numeric refund is none.
TEST_P(FrmPosicionTest, PosicionNoEncontradaLimpiaAtributos) {
    // Sets the W row's refund to NULL so that the lookup below finds the row with no refund.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("update ncm set \"019\" = null where \"003\" = 'W'"));
    // Built without Elegir and never shown, so MostrarDatos runs on its own and no modal handler
    // is needed.
    FrmPosicion f;
    f.MostrarDatos(QStringLiteral("8471.30.19.000W"));
    EXPECT_EQ(Global::gPosicionUnidadEstadistica, QStringLiteral("01"));
    EXPECT_FALSE(Global::gPosicionReintegro);
    // No row carries letter X, so the description and attributes are cleared. The suffix list
    // still holds the two rows whose keys cover 8471.30.19, because those keys ignore the letter.
    f.MostrarDatos(QStringLiteral("8471.30.19.000X")); // wrong letter
    EXPECT_TRUE(f.LbDescripcion->toPlainText().isEmpty());
    EXPECT_TRUE(Global::gPosicionUnidadEstadistica.isEmpty());
    EXPECT_TRUE(Global::gPosicionUnidadDerEsp.isEmpty());
    EXPECT_FALSE(Global::gPosicionProhibicion);
    // Its keys' suffix rows are still listed.
    EXPECT_EQ(sufijos(f).size(), 2);
    EXPECT_TRUE(host.mensajes.empty());
}

// "." widens the search: "84.80" lists the positions of chapter 84 whose code holds "80" later.
TEST_P(FrmPosicionTest, PuntoEnsanchaLaBusqueda) {
    FrmPosicion f;
    // The "." splits the text: the code must start with "84" and hold "80" further on, which only
    // 8481.80.99 does.
    f.TxtNcm->setText(QStringLiteral("84.80"));
    f.BuscarNCM();
    EXPECT_EQ(filas(f), QStringList{"8481.80.99.900K"});
    // "%" matches any run, so every code starting with 8 and holding a 1 later is listed, and 6109
    // is left out.
    f.TxtNcm->setText(QStringLiteral("8%1"));
    f.BuscarNCM();
    EXPECT_EQ(filas(f), (QStringList{"8471.30.12.000A", "8471.30.19.000W", "8471.41.00.000C", "8481.80.99.900K"}));
    EXPECT_TRUE(host.mensajes.empty());
}
