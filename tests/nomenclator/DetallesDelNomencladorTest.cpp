/*
 * Tests the nomenclature details report that Global::DetallesDelNomenclador opens as a modal
 * FrmSufijos, in each engine that QUENDA_EN_AMBOS_MOTORES sets up. SetUp loads kFixture into the
 * NCM base. abrir queues a check on the scripted host, which runs it against the dialog while it
 * is shown, and then makes the call. The free helpers read the suffix grid (Grid) and the details
 * grid (Grid2) by cell, column, label and colour, so each test can assert on what is shown.
 */
#include "BaseDePrueba.h"
#include "app/Global.h"
#include "nomenclator/FrmConsultas.h"
#include "nomenclator/FrmSufijos.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/ScriptedUiHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Two positions: 8471.30.12 fills most columns and has suffix rows at four widths, with the unused
// parts blank; 8481.80.99 matches only the chapter row "AA", and its letter comes from the
// LNALetraPosicion prefix 8481.
const char* kFixture = R"(
insert into ncm ("001", "002", "003", "004", "010", "012", "013", "015", "016", "017", "018", "019", "020", "021", "026", "048", "030", "041", "042", "044", "053", "059", "070", "071")
values ('8471.30.12', '000', 'A', 'DE PESO INFERIOR', 'MAQUINAS PORTATILES', '07', 'MAQUINARIA', 16, 3, 0, 0, 6, NULL, 0, 16, 0, 'DTO.690/02', '*', '   ', '', 1, NULL, 'IM04', '8');
insert into ncm ("001", "002", "003", "010", "004", "012", "020", "071") values ('8481.80.99', '900', 'K', 'GRIFERIA', 'LOS DEMAS', '01', '08', '5');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'ZB', 'CAPACIDAD');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.  .   ', 'PA01', 'HASTA 14');
insert into sufidos (sim, sufijo, detalle) values ('84  .  .  .   ', 'AA', 'MARCA');
insert into sufidos (sim, sufijo, detalle) values ('8471.  .  .   ', 'AI', 'IDENTIFICACION');
insert into sufidos (sim, sufijo, detalle) values ('8471.30.12.000', 'EM03', NULL);
insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values ('8471.30.12', 'LNA', 'RES 1', NULL);
insert into LNALetraPosicion (prefijo, letra) values ('8481', 'G');
insert into LNALetras (letra, descripcion) values ('G', 'GRIFERIA CON LICENCIA');
)";

// Cells that were never set, such as those under a span, read as an empty string instead of
// dereferencing null.
QString celda(const QTableWidget* g, int f, int c) {
    const QTableWidgetItem* i = g->item(f, c);
    return i ? i->text() : QString();
}
QStringList columna(const QTableWidget* g, int c) {
    QStringList r;
    for (int f = 0; f < g->rowCount(); ++f)
        r << celda(g, f, c);
    return r;
}
// Searches the label column (1) and returns -1 when no row has that label, which the tests use to
// assert that a row was left out.
int fila(const QTableWidget* g, const QString& etiqueta) {
    for (int f = 0; f < g->rowCount(); ++f)
        if (celda(g, f, 1) == etiqueta) return f;
    return -1;
}
// False when column 0 has no item, so rows without an item never count as painted.
bool verde(const QTableWidget* g, int f) {
    return g->item(f, 0) && g->item(f, 0)->background().color() == FrmSufijos::VerdeClaro();
}

} // namespace

class DetallesTest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // Skips loading when the engine is skipped or the base setup failed fatally, so cargar
        // never runs against a missing base.
        if (IsSkipped() || HasFatalFailure()) return;
        base().cargar(QStringLiteral("NCM"), QString::fromUtf8(kFixture));
    }
    // Opens the report of a position and runs the checks while it is shown.
    void abrir(const QString& posicion, std::function<void(FrmSufijos&)> revisar) {
        // The check is queued before the call because the modal dialog blocks until closed;
        // revisar is copied into the queued callback.
        host.modales.push_back([revisar](QDialog& d) { revisar(static_cast<FrmSufijos&>(d)); });
        QString p = posicion;
        Global::DetallesDelNomenclador(p);
    }
    UiHost::ScriptedHost host;
};
QUENDA_EN_AMBOS_MOTORES(DetallesTest);

// The suffix rows of the four levels, chapter first, only the position's own codes painted.
TEST_P(DetallesTest, SufijosDeLosCuatroNiveles) {
    abrir(QStringLiteral("8471.30.12.000A"), [](FrmSufijos& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sufijos"));
        EXPECT_EQ(f.Grid->horizontalHeaderItem(0)->text(), QStringLiteral("SUFIJO"));
        EXPECT_EQ(f.Grid->horizontalHeaderItem(1)->text(), QStringLiteral("DETALLE"));
        // Chapter, heading and subheading codes come first, then the full position's own EM03 and
        // ZB.
        EXPECT_EQ(columna(f.Grid, 0), (QStringList{"AA", "AI", "PA01", "EM03", "ZB"}));
        // EM03's NULL detail is shown as an empty cell.
        EXPECT_EQ(celda(f.Grid, 3, 1), QString());
        // Only rows 3 and 4, the full position's codes, are painted green.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(verde(f.Grid, r), r >= 3) << r;
    });
    EXPECT_EQ(host.modalesMostrados, QStringList{"FrmSufijos"});
    // The pointer is back to the arrow once the dialog has closed.
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// The details: the rows of the table, blank markers left out, "No posee", the
// term text, the title row spanning the columns and the group names merged.
TEST_P(DetallesTest, DetallesDelNomenclador) {
    abrir(QStringLiteral("8471.30.12.000A"), [](FrmSufijos& f) {
        const QTableWidget* g = f.Grid2;
        EXPECT_EQ(celda(g, 0, 0), QStringLiteral("Detalles del Nomenclador"));
        EXPECT_EQ(g->columnSpan(0, 0), 3);
        EXPECT_TRUE(verde(g, 0));
        EXPECT_EQ(celda(g, fila(g, "Unidad Estadistica:"), 2), QStringLiteral("07"));
        // The 8481 row's "020" value of '08' is shown as it is, so this row's NULL there becomes
        // "No posee".
        EXPECT_EQ(celda(g, fila(g, "Unidad del Derecho Especifico:"), 2), QStringLiteral("No posee"));
        EXPECT_EQ(celda(g, fila(g, "Ramo:"), 2), QStringLiteral("MAQUINARIA"));
        EXPECT_EQ(celda(g, fila(g, "Derecho Import. Extrazona:"), 2), QStringLiteral("DTO.690/02"));
        // "071" = '8' gives this text; PlazosYLetraEquivocada covers the other codes.
        EXPECT_EQ(celda(g, fila(g, "Plazo para Ingreso de Divisas:"), 2), QStringLiteral("180 / 60"));
        EXPECT_EQ(celda(g, fila(g, "Código Pago Anticipado (IMPO):"), 2), QStringLiteral("IM04"));
        EXPECT_EQ(celda(g, fila(g, "Indicador de Maximo Arancel:"), 2), QStringLiteral("1"));
        EXPECT_GE(fila(g, "Estampillado:"), 0);
        for (const char* ausente : {"Eiquetado:", "Prohibición:", "Formulario Informativo:", "Impuestos Internos:"})
            EXPECT_EQ(fila(g, QString::fromUtf8(ausente)), -1) << ausente;
        // 1 title + 3 + empty + 8 duties + empty + 9 sources + 2 empty + 4 marks.
        EXPECT_EQ(g->rowCount(), 1 + 3 + 1 + 8 + 1 + 9 + 2 + 4);
        // The duty rows form one group of 8, with its name merged down column 0 and painted green
        // on the group's first row only.
        const int gravamenes = fila(g, "Derecho de Importación Extrazona:");
        EXPECT_EQ(g->rowSpan(gravamenes, 0), 8);
        EXPECT_TRUE(verde(g, gravamenes));
        EXPECT_FALSE(verde(g, gravamenes + 1));
        // The three rows after the title plus the empty row share one unnamed span of 4.
        EXPECT_EQ(g->rowSpan(1, 0), 4); // the first three rows and the empty row: no group name
        const int fuentes = fila(g, "Derecho Import. Extrazona:");
        EXPECT_EQ(g->rowSpan(fuentes, 0), 9);
        // The row after the 9 source rows is the first of the two empty rows, merged in column 1
        // and left white.
        EXPECT_EQ(g->rowSpan(fuentes + 9, 1), 2); // the two empty rows
        EXPECT_EQ(g->item(fuentes + 9, 0)->background().color(), QColor(Qt::white));
        const int posee = fila(g, "Estampillado:");
        EXPECT_EQ(g->rowSpan(posee, 0), 4);
        // The term text is the position, a line of 41 dashes, then the "010" description, a blank
        // line and the "004" description.
        EXPECT_TRUE(f.Text->toPlainText().startsWith(QStringLiteral("Posición Arancelaria: 8471.30.12.000A\n") +
                                                     QString(41, QLatin1Char('-')) +
                                                     QStringLiteral("\nMAQUINAS PORTATILES\n\nDE PESO INFERIOR")));
        // The LNAPIPosicionesAfectadas row has NULL clarifications, so the text closes with the
        // "No posee aclaraciones" line.
        EXPECT_EQ(f.txtLNAPI->toPlainText(), QStringLiteral("(1) LNA\nNorma: RES 1\n---------------\nAclaraciones:\n"
                                                            "---------------\nAclaraciones para (1)\n"
                                                            "* No posee aclaraciones la posición\n\n"));
        // No LNALetraPosicion prefix matches 8471, so the letter field reads "NO POSEE".
        EXPECT_EQ(f.txtLNAPINcm->text(), QStringLiteral("NO POSEE"));
    });
    EXPECT_TRUE(host.mensajes.empty());
}

// Each term code of "071" and an unknown one; a wrong check letter still shows the details.
TEST_P(DetallesTest, PlazosYLetraEquivocada) {
    // Pairs of an "071" code and the text expected for it; code "5" has no text of its own and
    // shows "ERROR".
    const char* plazos[][2] = {{"1", "60 días"}, {"2", "180 días"}, {"3", "360 días"},
                               {"4", "210 días"}, {"8", "180 / 60"},  {"5", "ERROR"}};
    for (const auto& p : plazos) {
        // The update has no filter, so every position takes the code; each pass reopens the
        // report.
        base().ejecutar(QStringLiteral("NCM"), QStringLiteral("update ncm set \"071\" = ?"), {QLatin1String(p[0])});
        // The check letter Z differs from the stored K, yet the details of 8481.80.99 are still
        // found.
        abrir(QStringLiteral("8481.80.99.900Z"), [&](FrmSufijos& f) {
            EXPECT_EQ(celda(f.Grid2, fila(f.Grid2, "Plazo para Ingreso de Divisas:"), 2), QString::fromUtf8(p[1]));
            EXPECT_EQ(celda(f.Grid2, fila(f.Grid2, "Unidad del Derecho Especifico:"), 2), QStringLiteral("08"));
            EXPECT_EQ(f.txtLNAPINcm->text(), QStringLiteral("GRIFERIA CON LICENCIA"));
            // With no LNAPIPosicionesAfectadas row for this position, the norm reads "SIN DATOS"
            // after the letter G's description.
            EXPECT_EQ(f.txtLNAPI->toPlainText(), QStringLiteral("GRIFERIA CON LICENCIA\nNorma: SIN DATOS\n"));
            EXPECT_EQ(columna(f.Grid, 0), QStringList{"AA"}); // the chapter's only
            EXPECT_FALSE(verde(f.Grid, 0));
        });
    }
    // One dialog for each of the six term codes.
    EXPECT_EQ(host.modalesMostrados.size(), 6);
}

// A nomenclature without the newer columns leaves their rows out; a position
// not found opens the window with empty details.
TEST_P(DetallesTest, SinColumnasNuevasYPosicionInexistente) {
    // Removing "070" and "071" checks that their rows are omitted rather than failing the report.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("alter table ncm drop column \"070\""));
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("alter table ncm drop column \"071\""));
    abrir(QStringLiteral("8471.30.12.000A"), [](FrmSufijos& f) {
        EXPECT_EQ(fila(f.Grid2, "Código Pago Anticipado (IMPO):"), -1);
        EXPECT_EQ(fila(f.Grid2, "Plazo para Ingreso de Divisas:"), -1);
        EXPECT_GE(fila(f.Grid2, "Estampillado:"), 0);
    });
    // An unknown position still opens the dialog, with one empty row in each grid and empty texts.
    abrir(QStringLiteral("9999.99.99.999X"), [](FrmSufijos& f) {
        // No suffix rows: the header and one empty row.
        EXPECT_EQ(f.Grid->rowCount(), 1);
        EXPECT_EQ(celda(f.Grid, 0, 0), QString());
        EXPECT_EQ(f.Grid2->rowCount(), 1);
        EXPECT_EQ(celda(f.Grid2, 0, 1), QString());
        EXPECT_TRUE(f.Text->toPlainText().isEmpty());
        EXPECT_TRUE(f.txtLNAPI->toPlainText().isEmpty());
    });
    EXPECT_TRUE(host.mensajes.empty());
}

// Reopening for another position shows only that position's rows; Escape closes from each tab.
TEST_P(DetallesTest, ReaperturaYEscapeDesdeCadaPestana) {
    for (int pestana = 0; pestana < 3; ++pestana) {
        // Tab 1 uses the 8481 position, so the row counts show that a reopening does not keep the
        // previous position's rows.
        const QString posicion = pestana == 1 ? QStringLiteral("8481.80.99.900K") : QStringLiteral("8471.30.12.000A");
        abrir(posicion, [&](FrmSufijos& f) {
            EXPECT_EQ(f.Grid->rowCount(), pestana == 1 ? 1 : 5);
            EXPECT_EQ(fila(f.Grid2, "Estampillado:") >= 0, pestana != 1);
            f.StB->setCurrentIndex(pestana);
            QWidget* foco = pestana == 0 ? static_cast<QWidget*>(f.Grid)
                                         : pestana == 1 ? static_cast<QWidget*>(f.Grid2) : static_cast<QWidget*>(f.txtLNAPI);
            // Escape is sent to the focused widget of the selected tab; each tab must close the
            // dialog.
            QTest::keyClick(foco, Qt::Key_Escape);
            EXPECT_FALSE(f.isVisible());
        });
    }
    EXPECT_EQ(host.modalesMostrados.size(), 3);
}

// A failure while the report is built: one message in the system's shape, the
// arrow pointer, no window; the search window goes on working.
TEST_P(DetallesTest, FallaAlArmarElInforme) {
    FrmConsultas consultas;
    consultas.show();
    consultas.TxtSIM->setText(QStringLiteral("8471"));
    consultas.CmdBuscar_Click();
    ASSERT_EQ(consultas.Filas(), 1);
    // With this table dropped, building the report fails for a position that was just found.
    base().ejecutar(QStringLiteral("NCM"), QStringLiteral("drop table LNALetraPosicion"));
    // Character code 13 (carriage return) is passed by reference, as the key-press handler takes
    // it, to open the details from the result list.
    int tecla = 13;
    consultas.LstResult_KeyPress(tecla);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    ASSERT_EQ(host.mensajes.size(), 1u);
    // The message keeps the error number and names the procedure and module; no dialog is shown
    // and the pointer returns to the arrow.
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("Error -2147217865 (")));
    EXPECT_TRUE(host.mensajes[0].texto.endsWith(QStringLiteral(") in procedure DetallesDelNomenclador of Módulo Global")));
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
    // A second search after the failure still finds its row without another message.
    consultas.TxtSIM->setText(QStringLiteral("8481"));
    consultas.CmdBuscar_Click();
    EXPECT_EQ(consultas.Filas(), 1);
    EXPECT_EQ(host.mensajes.size(), 1u);
}
