/*
 * These tests cover Global::CargarLista and Global::CargarListaDeCaja against reference rows
 * loaded into the SYSTABLAS and INTERNOS entities. Each call opens a modal FrmListado, and the
 * scripted host runs the next callback queued in host.modales on it, so a callback must be pushed
 * before each call that is expected to show a list. A callback reads the two parallel lists:
 * LstCod is what the user sees, and LstDescripcion is what gets handed back. It also reads the
 * width and the selections, then clicks a row and presses Enter, or presses Escape. The tests then
 * check the code, description and extra value written back through the reference arguments, and
 * that the cursor is restored.
 */
#include "BaseDePrueba.h"
#include "MedidaDelMarco.h"

#include "app/FrmListado.h"
#include "app/Global.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Makes Spanish (Argentina), with its decimal comma, the default locale while the object lives;
// the DIVISAS rate is expected as "01,000000" under it.
struct LocaleComa {
    // Default-constructed before the constructor body runs, so it holds the locale that was the
    // default before, which the destructor puts back.
    QLocale antes;
    LocaleComa() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    ~LocaleComa() { QLocale::setDefault(antes); }
};

// Texts of every row in display order; an empty list gives an empty list.
QStringList filasDe(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// What a modal pick list showed.
struct Visto {
    QStringList mostrados, devueltos;
    int ancho = 0;
    // -2 is a value that FilaSeleccionada is not expected to return, so a dialog that never ran
    // cannot pass the checks for 0 or -1.
    int seleccionDevueltos = -2, seleccionMostrados = -2;
};

// Runs on the shown list: records it, then clicks a row and presses Enter (or presses Escape when fila < 0).
std::function<void(QDialog&)> elegir(Visto& visto, int fila) {
    // Captures visto by reference: CargarLista runs the dialog before returning, while the
    // caller's Visto is still alive.
    return [&visto, fila](QDialog& d) {
        // These tests only queue callbacks for pick lists, so every dialog the host hands over is
        // taken to be a FrmListado.
        auto& f = static_cast<FrmListado&>(d);
        visto.mostrados = filasDe(f.LstCod);
        visto.devueltos = filasDe(f.LstDescripcion);
        visto.ancho = f.width();
        // Read before any click, so these record the selection the list opened with.
        visto.seleccionDevueltos = FrmListado::FilaSeleccionada(f.LstDescripcion);
        visto.seleccionMostrados = FrmListado::FilaSeleccionada(f.LstCod);
        if (fila < 0) {
            QTest::keyClick(f.TxtBs, Qt::Key_Escape);
            return;
        }
        // Mouse events for a QListWidget go to its viewport, so the click lands at the centre of
        // the row's rectangle in viewport coordinates; Enter then accepts that row.
        QTest::mouseClick(f.LstCod->viewport(), Qt::LeftButton, {},
                          f.LstCod->visualItemRect(f.LstCod->item(fila)).center());
        QTest::keyClick(f.LstCod, Qt::Key_Return);
    };
}

// Rows are inserted out of display order, so the expected lists show each list's own ordering.
// EC01's NULL cstaimpexp is what gives an empty extra in the second SUBREG case.
const char* kSysTablas =
    R"(insert into sta (id, descripcion, cstaimpexp) values ('IC01', 'IMPORTACION A CONSUMO', 'I');
insert into sta (id, descripcion, cstaimpexp) values ('EC01', 'EXPORTACION A CONSUMO', NULL);
insert into aduana (id, descripcion) values ('073', 'EZEIZA');
insert into aduana (id, descripcion) values ('001', 'BUENOS AIRES');
insert into condiciondeventa (id, descripcion) values ('FOB', 'FREE ON BOARD');
insert into condiciondeventa (id, descripcion) values ('CIF', 'COST AND FREIGHT');
insert into pais (id, descripcion) values ('203', 'BRASIL');
insert into pais (id, descripcion) values ('200', 'ARGENTINA');
insert into pais (id, descripcion) values ('1', 'ZONA FRANCA');
insert into pais (id, descripcion) values ('31000', 'CHINA ESPECIAL');
insert into bancos (id, descripcion) values ('00011', 'BANCO NACION');
insert into bancos (id, descripcion) values ('007', 'BANCO GALICIA');
insert into motivos (id, descripcion) values ('02', 'EXHIBICION');
insert into motivos (id, descripcion) values ('01', 'REPARACION');
insert into mottmp (id, descripcion, dias, impexpo) values ('T01', 'PERFECCIONAMIENTO', '360', 'I');
insert into mottmp (id, descripcion, dias, impexpo) values ('12', 'FERIAS', '180', 'I');
insert into mottmp (id, descripcion, dias, impexpo) values ('T03', 'REPARACION EXTERIOR', '180', 'E');
insert into unidades (id, descripcion) values ('07', 'UNIDAD');
insert into unidades (id, descripcion) values ('01', 'KILOGRAMO');)";

// The puertos row with a NULL cpor never appears in the PUERTO list; PES's rate of 1 comes back as
// "01,000000".
const char* kInternos = R"(insert into codemb (id, descripcion) values ('02', 'CARGA SUELTA');
insert into codemb (id, descripcion) values ('01', 'CONTENEDOR');
insert into tipoemb (id, descripcion) values ('PL', 'PALLETS');
insert into tipoemb (id, descripcion) values ('CJ', 'CAJAS');
insert into via (id, descripcion) values ('4', 'AEREA');
insert into via (id, descripcion) values ('1', 'MARITIMA');
insert into estadomercaderia (id, descripcion) values ('2', 'USADO');
insert into estadomercaderia (id, descripcion) values ('1', 'NUEVO');
insert into puertos (cpor, lpor) values ('BRSSZ', 'SANTOS');
insert into puertos (cpor, lpor) values ('ARBUE', 'BUENOS AIRES');
insert into puertos (cpor, lpor) values (NULL, 'SIN CODIGO');
insert into divisas (id, descripcion, imp) values ('DOL', 'DOLAR', 1015.5);
insert into divisas (id, descripcion, imp) values ('PES', 'PESO', 1);)";

struct Caso {
    const char* clave;
    QStringList mostrados, devueltos;
    int fila;
    const char* codigo;
    const char* descripcion; // "antes" when left as passed
    const char* extra;       // "antes" when left as passed
    // Widths are in twips at 15 twips per pixel, for example 8000 gives qRound(533.33), which is
    // 533 px.
    int anchoTwips;          // 0: design width
};

class CargarListaTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // When the fixture skipped this engine there is no database to load.
        if (IsSkipped()) return;
        base().cargar(QStringLiteral("SYSTABLAS"), QString::fromUtf8(kSysTablas));
        base().cargar(QStringLiteral("INTERNOS"), QString::fromUtf8(kInternos));
    }
    // Declared before host, so the locale is set before the host exists and is restored only after
    // the host is destroyed.
    LocaleComa coma;
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(CargarListaTest);

} // namespace

// Every code list shows its rows in order and hands back the chosen code and extra value.
TEST_P(CargarListaTest, CadaClave) {
    // A value still equal to this after the call shows that CargarLista left that argument alone.
    const QString antes = QStringLiteral("antes");
    // SUBREG appears twice: row 1 returns IC01 with extra "I", and row 0 returns EC01 with an
    // empty extra.
    const Caso casos[] = {
        {"SUBREG",
         {"EC01 EXPORTACION A CONSUMO", "IC01 IMPORTACION A CONSUMO"},
         {"EC01 EXPORTACION A CONSUMO", "IC01 IMPORTACION A CONSUMO"},
         1,
         "IC01",
         "antes",
         "I",
         8000},
        {"SUBREG",
         {"EC01 EXPORTACION A CONSUMO", "IC01 IMPORTACION A CONSUMO"},
         {"EC01 EXPORTACION A CONSUMO", "IC01 IMPORTACION A CONSUMO"},
         0,
         "EC01",
         "antes",
         "",
         8000},
        {"ADUANA", {"BUENOS AIRES", "EZEIZA"}, {"001 ", "073 "}, 1, "073", "antes", "antes", 0},
        {"CODEMB", {"CARGA SUELTA (02)", "CONTENEDOR (01)"}, {"02", "01"}, 1, "01", "antes", "antes", 0},
        {"TIPOEMB", {"CAJAS (CJ)", "PALLETS (PL)"}, {"CJ", "PL"}, 1, "PL", "antes", "antes", 0},
        {"CODVENTA",
         {"CIF (COST AND FREIGHT)", "FOB (FREE ON BOARD)"},
         {"CIF", "FOB"},
         1,
         "FOB",
         "antes",
         "antes",
         0},
        {"PAIS",
         {"CHINA ESPECIAL (31000)", "ARGENTINA (200)", "BRASIL (203)", "ZONA FRANCA (1)"},
         {"31000", "200", "203", "1"},
         0,
         "3100",
         "antes",
         "antes",
         0},
        {"BANCOS",
         {"BANCO GALICIA (007)", "BANCO NACION (00011)"},
         {"007", "00011"},
         1,
         "00011",
         "antes",
         "antes",
         7000},
        {"MOTIVOS", {"EXHIBICION", "REPARACION"}, {"02  ", "01  "}, 1, "01", "antes", "antes", 0},
        {"MOTIVOSTEMPI",
         {"FERIAS 12", "PERFECCIONAMIENTO T01"},
         {"12|180", "T01|360"},
         0,
         "12|180",
         "antes",
         "antes",
         7000},
        {"MOTIVOSTEMPE", {"REPARACION EXTERIOR T03"}, {"T03|180"}, 0, "T03|180", "antes", "antes", 7000},
        {"VIA", {"4 (AEREA)", "1 (MARITIMA)"}, {"4", "1"}, 0, "4", "antes", "antes", 0},
        {"ESTADOMERCADERIA", {"1 (NUEVO)", "2 (USADO)"}, {"1", "2"}, 1, "2", "antes", "antes", 0},
        {"UNIDADES", {" KILOGRAMO", " UNIDAD"}, {"01  ", "07  "}, 1, "07", "antes", "antes", 0},
        {"PUERTO",
         {"BUENOS AIRES", "SANTOS"},
         {"ARBUE BUENOS AIRES", "BRSSZ SANTOS"},
         1,
         "BRSSZ",
         "SANTOS",
         "antes",
         0},
        {"DIVISAS", {"DOLAR", "PESO"}, {"DOL ", "PES "}, 1, "PES", "antes", "01,000000", 5000},
    };
    // Never shown; it only supplies the design width for the cases whose anchoTwips is 0.
    FrmListado disenio;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        // Reset for each case, so one list's result cannot satisfy the next case's checks.
        QString codigo = antes, descripcion = antes, extra = antes;
        Visto visto;
        host.modales.push_back(elegir(visto, c.fila));
        // An empty string means CargarLista reported no error.
        EXPECT_EQ(Global::CargarLista(QString::fromLatin1(c.clave), codigo, descripcion, extra), QString());
        EXPECT_EQ(visto.mostrados, c.mostrados);
        EXPECT_EQ(visto.devueltos, c.devueltos);
        // Each list opens with row 0 of the returned list selected and nothing selected in the
        // shown list.
        EXPECT_EQ(visto.seleccionDevueltos, 0);
        EXPECT_EQ(visto.seleccionMostrados, -1);
        // For example, DIVISAS has 5000 twips, so the expected width is qRound(333.33), which is
        // 333 px.
        EXPECT_EQ(visto.ancho, c.anchoTwips ? qRound(c.anchoTwips / 15.0) : disenio.width());
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(descripcion, QString::fromLatin1(c.descripcion));
        EXPECT_EQ(extra, QString::fromLatin1(c.extra));
        // The busy cursor must be back to the arrow after each list.
        EXPECT_EQ(host.puntero, UiHost::vbArrow);
    }
    // One dialog per case: sixteen in all.
    EXPECT_EQ(host.modalesMostrados.size(), static_cast<qsizetype>(std::size(casos)));
    EXPECT_TRUE(host.mensajes.empty());
}

// Leaving a list with Escape (or closing it) keeps the caller's values; only the currency's rate is emptied.
TEST_P(CargarListaTest, EscapeNoCambiaNada) {
    for (const char* clave : {"SUBREG", "PUERTO", "DIVISAS"}) {
        SCOPED_TRACE(clave);
        QString codigo = QStringLiteral("C"), descripcion = QStringLiteral("D"), extra = QStringLiteral("E");
        // Set beforehand so the check below proves that a cancel empties it.
        Global::gCodigoListado = QStringLiteral("VIEJO");
        Visto visto;
        host.modales.push_back(elegir(visto, -1));
        Global::CargarLista(QString::fromLatin1(clave), codigo, descripcion, extra);
        EXPECT_EQ(codigo, QStringLiteral("C"));
        EXPECT_EQ(descripcion, QStringLiteral("D"));
        // Escape leaves every argument as it was, except that DIVISAS empties its rate.
        EXPECT_EQ(extra,
                  QString::fromLatin1(clave) == QStringLiteral("DIVISAS") ? QString() : QStringLiteral("E"));
        EXPECT_EQ(Global::gCodigoListado, QString());
    }
    // A window closed without a script answer (the platform closing it) is a cancel too.
    QString codigo = QStringLiteral("C"), descripcion, extra;
    // No callback is queued here, so the host closes the dialog without an answer, and the call
    // must treat it as a cancel.
    Global::gCodigoListado = QStringLiteral("016");
    Global::CargarLista(QStringLiteral("BANCOS"), codigo, descripcion, extra);
    EXPECT_EQ(codigo, QStringLiteral("C"));
}

// A key in another case, or unknown, shows nothing and changes nothing.
TEST_P(CargarListaTest, ClaveDesconocida) {
    QString codigo = QStringLiteral("C"), descripcion = QStringLiteral("D"), extra = QStringLiteral("E");
    // Keys must match exactly: "pais" differs by case and "MOTIVO" lacks the S, so neither opens a
    // dialog or changes the cursor.
    Global::CargarLista(QStringLiteral("pais"), codigo, descripcion, extra);
    Global::CargarLista(QStringLiteral("MOTIVO"), codigo, descripcion, extra);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_TRUE(host.punteros.empty());
    EXPECT_EQ(codigo + descripcion + extra, QStringLiteral("CDE"));
}

// A unit is found in its list only by a search that begins with the blank its rows begin with.
TEST_P(CargarListaTest, BusquedaDeUnidades) {
    QString codigo, descripcion, extra;
    host.modales.push_back([](QDialog& d) {
        auto& f = static_cast<FrmListado&>(d);
        // The rows begin with a blank (" UNIDAD"), so "uni" matches no row; " uni" matches "
        // UNIDAD", and Enter returns "07" without the blanks of its returned row "07  ".
        QTest::keyClicks(f.TxtBs, QStringLiteral("uni"));
        EXPECT_EQ(FrmListado::FilaSeleccionada(f.LstCod), -1);
        f.TxtBs->clear();
        QTest::keyClicks(f.TxtBs, QStringLiteral(" uni"));
        QTest::keyClick(f.TxtBs, Qt::Key_Return);
    });
    Global::CargarLista(QStringLiteral("UNIDADES"), codigo, descripcion, extra);
    EXPECT_EQ(codigo, QStringLiteral("07"));
}

// F6 in a code box tagged "LL-<key>" opens that list and puts the chosen code into the box.
TEST_P(CargarListaTest, TagLL) {
    QLineEdit caja(QStringLiteral("999"));
    // The text after "LL-" is the list key that F6 opens.
    ControlTag::SetTag(&caja, QStringLiteral("LL-PAIS"));
    QString descripcion, extra;
    Visto visto;
    // Row 1 of the PAIS list is ARGENTINA (200), so the box's "999" becomes "200".
    host.modales.push_back(elegir(visto, 1));
    EXPECT_TRUE(Global::CargarListaDeCaja(&caja, descripcion, extra));
    EXPECT_EQ(caja.text(), QStringLiteral("200"));

    // A cancelled list still counts as handled (true) and leaves the box as it was.
    host.modales.push_back(elegir(visto, -1));
    EXPECT_TRUE(Global::CargarListaDeCaja(&caja, descripcion, extra));
    EXPECT_EQ(caja.text(), QStringLiteral("200"));

    // None of these tags opens a dialog, so the count of lists shown stays at two.
    for (const char* tag : {"LL-DESPADUANA", "LL-IDVENDEDOR", "NOENTER", "LL-NADA"}) {
        ControlTag::SetTag(&caja, QString::fromLatin1(tag));
        EXPECT_FALSE(Global::CargarListaDeCaja(&caja, descripcion, extra)) << tag;
    }
    EXPECT_EQ(host.modalesMostrados.size(), 2);
}

// Every code list opens the pick list no larger than the main window, with
// nothing in it cut, at the width its list asks for.
TEST_P(CargarListaTest, CadaListaCabeComoDialogo) {
    // The CATALOGOS, VENTAJAS and ONCCA keys have no rows loaded by this fixture, yet their dialog
    // must still open and fit.
    const char* claves[] = {"SUBREG",
                            "ADUANA",
                            "CODEMB",
                            "TIPOEMB",
                            "CODVENTA",
                            "PAIS",
                            "BANCOS",
                            "MOTIVOS",
                            "MOTIVOSTEMPI",
                            "MOTIVOSTEMPE",
                            "VIA",
                            "ESTADOMERCADERIA",
                            "UNIDADES",
                            "PUERTO",
                            "DIVISAS",
                            "CATALOGOS",
                            "VENTAJAS",
                            "ONCCA-ACUERDO",
                            "ONCCA-CATEGORIA",
                            "ONCCA-CORTES",
                            "ONCCA-ELABORADOR",
                            "ONCCA-ESPECIE",
                            "ONCCA-FANEADOR",
                            "ONCCA-MECOORGBIO",
                            "ONCCA-RES3106",
                            "ONCCA-SISPRO"};
    for (const char* clave : claves) {
        SCOPED_TRACE(clave);
        bool visto = false;
        host.modales.push_back([&visto](QDialog& d) {
            visto = true;
            EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&d));
            // Escape closes each list, so the next key's call gets its own callback.
            QTest::keyClick(static_cast<FrmListado&>(d).TxtBs, Qt::Key_Escape);
        });
        QString codigo, descripcion, extra;
        Global::CargarLista(QString::fromLatin1(clave), codigo, descripcion, extra);
        EXPECT_TRUE(visto);
    }
}
