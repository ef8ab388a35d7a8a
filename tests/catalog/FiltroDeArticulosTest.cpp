/*
 * Runs the article filters of two windows, FrmArticulos and FrmbArticulos, against a small
 * catalogue loaded into the CATALOGOS base before each test. One table of cases goes through both
 * windows by way of buscar, which picks the field, types the value, clicks the search button and
 * reads column 0 of the target FilasModelo. Each test then checks the cells of one full listing
 * against importe, that a blank value leaves the rows, and that a blank catalogue code lists
 * nothing.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "catalog/FilasModelo.h"
#include "catalog/FrmArticulos.h"
#include "catalog/FrmbArticulos.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// V101 shares V100's position but lives in OTRO, so it must never appear in a REP search; the _
// and % in X_1 and 'CAJA 100%' are SQL LIKE wildcards, and the Null quantity and price give the
// empty cells checked below.
const char* kFixture =
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, cantidad, preciounitario, usuario) values "
    "('REP', 'V100', 'Valvula de bronce', '8481.80.99.900K', 2, 1.25, 'ana');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, cantidad, preciounitario, usuario) values "
    "('REP', 'B200', 'BOMBA O''HARA', '8413.70.80.900X', null, 2.5, 'luis');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, cantidad, preciounitario) values "
    "('REP', 'X_1', 'CAJA 100%', '8481.10.00.000N', 1, null);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm) values "
    "('OTRO', 'V101', 'VALVULA DE OTRO CATALOGO', '8481.80.99.900K');\n";

// Zero-padding to five characters turns 2.5 into "2.50" (or "2,50" in a comma locale) and then
// "02.50", the "00.00" form the windows are expected to show.
QString importe(double v) {
    return QLocale().toString(v, 'f', 2).rightJustified(5, QLatin1Char('0'));
}

// campo is the combo index of the searched field and codigos the codes expected in list order;
// nombre is printed when a case fails.
struct Caso {
    const char* nombre;
    int campo;
    const char* valor;
    QStringList codigos;
};

// The searches every filter answers alike (a blank catalogue finds nothing).
const Caso kCasos[] = {
    {"mostrar todo ignora el valor", 0, "", {"B200", "V100", "X_1"}},
    {"artículo contiene", 1, "1", {"V100", "X_1"}},
    {"descripción sin distinguir mayúsculas", 2, "VALVULA", {"V100"}},
    {"una comilla no rompe nada", 2, "O'HARA", {"B200"}},
    {"posición: el punto vale por cualquier tramo", 3, "8481.9", {"V100"}},
    {"el punto solo se ensancha en la posición", 2, "de.bronce", {}},
    {"el guion bajo conserva su sentido", 1, "X_", {"X_1"}},
};

} // namespace

class FiltroDeArticulosTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skipped or fatally failed base setup leaves nothing to load into, so neither the
        // fixture nor the host is created.
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar("CATALOGOS", kFixture);
        host = std::make_unique<UiHost::ScriptedHost>();
    }
    void TearDown() override {
        host.reset();
        PruebaConBase::TearDown();
    }
    // Runs one search and returns the codes the target list holds.
    static QStringList buscar(FiltroDeArticulos& f, FilasModelo& destino, int campo, const QString& valor) {
        // Field 0 hides the value box, as the test checks, so the field is chosen before the text
        // is typed.
        f.CboCampo->setCurrentIndex(campo);
        f.TxtValor->setText(valor);
        QTest::mouseClick(f.CmdBuscar, Qt::LeftButton);
        QStringList r;
        // Whatever the click left in the target is read back, so a search that changes nothing
        // returns the previous rows.
        for (int i = 0; i < destino.filas(); ++i)
            r << destino.texto(i, 0);
        return r;
    }
    std::unique_ptr<UiHost::ScriptedHost> host;
};
QUENDA_EN_AMBOS_MOTORES(FiltroDeArticulosTest);

// The catalogue window's filter: each field, the cells with the unit value
// as "00.00", the window staying open.
TEST_P(FiltroDeArticulosTest, FiltroDelCatalogo) {
    FilasModelo destino({"a", "b", "c", "d", "e", "f"});
    FrmArticulos f("REP", &destino);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Artículos");
    // The window opens on field 1; index 3 searches the position column.
    EXPECT_EQ(f.CboCampo->currentIndex(), 1);
    EXPECT_EQ(f.CboCampo->itemText(3), "POSICIÓN");
    for (const Caso& c : kCasos)
        EXPECT_EQ(buscar(f, destino, c.campo, c.valor), c.codigos) << c.nombre;
    EXPECT_FALSE(f.TxtValor->isVisible() && f.CboCampo->currentIndex() == 0);

    // Rows come sorted by code, B200, V100, X_1: row 0 is B200, whose 2.5 reads "02.50", and row 2
    // is X_1, whose Null price leaves the cell empty.
    buscar(f, destino, 0, "");
    EXPECT_FALSE(f.TxtValor->isVisible());
    EXPECT_EQ(destino.texto(0, 1), "BOMBA O'HARA");
    EXPECT_EQ(destino.texto(0, 2), "8413.70.80.900X");
    EXPECT_EQ(destino.texto(0, 3), importe(2.5));
    EXPECT_EQ(destino.texto(0, 4), "luis");
    EXPECT_EQ(destino.texto(2, 3), ""); // a Null unit value
    f.CboCampo->setCurrentIndex(1);
    EXPECT_TRUE(f.TxtValor->isVisible());

    // An empty value does nothing: the list keeps its rows.
    EXPECT_EQ(buscar(f, destino, 2, "  ").size(), 3);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(host->mensajes.empty());
    QTest::keyClick(f.TxtValor, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());

    // The target still holds three rows here, so an empty result shows that the search cleared it.
    FrmArticulos sinCatalogo("", &destino);
    EXPECT_EQ(buscar(sinCatalogo, destino, 0, ""), QStringList{});
}

// The pick list's filter: the same searches, the total (quantity times unit
// value) as "00.00", and an empty cell when the total is Null.
TEST_P(FiltroDeArticulosTest, FiltroDeLaListaDeArticulos) {
    FilasModelo destino({"a", "b", "c", "d"});
    FrmbArticulos f("REP", &destino);
    f.show();
    for (const Caso& c : kCasos)
        EXPECT_EQ(buscar(f, destino, c.campo, c.valor), c.codigos) << c.nombre;
    buscar(f, destino, 0, "");
    // B200 has no quantity and X_1 no price, so both totals are Null; V100 gives 2 × 1.25 = 2.5,
    // shown as "02.50".
    EXPECT_EQ(destino.texto(0, 3), ""); // no quantity: Null total
    EXPECT_EQ(destino.texto(1, 3), importe(2.5));
    EXPECT_EQ(destino.texto(2, 3), "");
    EXPECT_EQ(destino.columnCount(), 4);
    EXPECT_TRUE(host->mensajes.empty());

    // A code of one space counts as no catalogue.
    FrmbArticulos sinCatalogo(" ", &destino);
    EXPECT_EQ(buscar(sinCatalogo, destino, 1, "V"), QStringList{});
}
