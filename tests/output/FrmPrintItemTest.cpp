#include "ImpresionDePrueba.h"
#include "MedidaDelMarco.h"

#include "output/DrLIQ.h"
#include "platform/Impresora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

class FrmPrintItemTest : public ImpresionTest {
protected:
    void SetUp() override {
        ImpresionTest::SetUp();
        if (IsSkipped()) return;
        item(ItemDePrueba{});
        ItemDePrueba dos;
        dos.id = 2;
        item(dos);
        ItemDePrueba tres;
        tres.id = 3;
        item(tres);
    }
    void TearDown() override {
        QPrinter& p = Impresora::Actual();
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::NativeFormat);
        ImpresionTest::TearDown();
    }
    // The listing of the item numbers of a run, in order.
    static QStringList items(const QStringList& lineas) {
        return lineas.filter(QRegularExpression(QStringLiteral("^     ITEM ")));
    }
};

// Opened as the print button opens it: both lists "1" to the last item, the
// first chosen, not editable; both options ticked; "Imprimir" at once previews
// item 1 with its groups.
TEST_P(FrmPrintItemTest, AbiertaConLasListasYOpcionesDelBoton) {
    grupo(1, 1, 1.0, 1.0, 1.0, 1.0, 1.0, QStringLiteral("S"));
    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(3);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Imprimir Listados"));
    for (QComboBox* c : {f.cbDesde, f.CbHasta}) {
        EXPECT_FALSE(c->isEditable());
        EXPECT_EQ(c->count(), 3);
        EXPECT_EQ(c->currentText(), QStringLiteral("1"));
        EXPECT_EQ(c->itemText(2), QStringLiteral("3"));
    }
    EXPECT_TRUE(f.ChSubitems->isChecked());
    EXPECT_TRUE(f.ChVistaPrel->isChecked());
    f.CmdPrint->click();
    EXPECT_EQ(host.modalesMostrados, QStringList{QStringLiteral("DrLIQ")});
    EXPECT_EQ(items(tabla()), QStringList{QStringLiteral("     ITEM 001")});
    EXPECT_TRUE(tabla().contains(QStringLiteral("SUBITEMS:")));
    EXPECT_EQ(f.LbDesc->text(), QStringLiteral("Item: 01 de 01"));
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// DESDE above HASTA: the message and nothing else (the previous listing stays).
TEST_P(FrmPrintItemTest, DesdeMayorQueHastaNoTocaLaTabla) {
    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(3);
    ASSERT_TRUE(imprimir(f, 2, 2));
    const QStringList antes = tabla();
    host.limpiar();
    f.cbDesde->setCurrentIndex(2);
    f.CmdPrint_Click();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("El campo DESDE no puede ser mayor que HASTA"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_EQ(tabla(), antes);
}

// A second run shows only its own lines; the range's progress ends on its last item.
TEST_P(FrmPrintItemTest, SegundaCorridaSoloSusLineas) {
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 3));
    EXPECT_EQ(items(tabla()).size(), 3);
    EXPECT_EQ(f.PB->minimum(), 1);
    EXPECT_EQ(f.PB->maximum(), 3);
    EXPECT_EQ(f.PB->value(), 3);
    ASSERT_TRUE(imprimir(f, 2, 2));
    EXPECT_EQ(items(tabla()), QStringList{QStringLiteral("     ITEM 002")});
    EXPECT_EQ(f.Listado(), tabla());
    EXPECT_EQ(f.PB->minimum(), 0);
    EXPECT_EQ(f.LbDesc->text(), QStringLiteral("Item: 02 de 02"));
}

// Two workstations' runs interleaved: each keeps and reads only its own listing.
TEST_P(FrmPrintItemTest, CadaPuestoSuListado) {
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 1));
    Global::gMaquina = QStringLiteral("PC-2");
    ASSERT_TRUE(imprimir(f, 2, 3));
    Global::gMaquina = QStringLiteral("PC-1");
    ASSERT_TRUE(imprimir(f, 3, 3));
    EXPECT_EQ(items(tabla(QStringLiteral("PC-1"))), QStringList{QStringLiteral("     ITEM 003")});
    EXPECT_EQ(items(tabla(QStringLiteral("PC-2"))),
              (QStringList{QStringLiteral("     ITEM 002"), QStringLiteral("     ITEM 003")}));
    EXPECT_EQ(items(f.Listado()), QStringList{QStringLiteral("     ITEM 003")});
}

// A failure halfway through the range: the run's report, no report shown, and
// this workstation keeps its previous listing whole.
TEST_P(FrmPrintItemTest, FallaAMitadConservaElListadoAnterior) {
    FrmPrintItem f(QStringLiteral("P-1"));
    ASSERT_TRUE(imprimir(f, 1, 1));
    const QStringList antes = tabla();
    base().ejecutar(QStringLiteral("INTERNOS"), QStringLiteral("update item set itflete = null where id = 2"));
    host.limpiar();
    EXPECT_FALSE(imprimir(f, 1, 3));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("Uso no válido de Null (columna itflete)\n\n94 - seccion "
                             "[quenda.frmprintitem.pr_imprimirliq linea (40)]::QUENDA.FrmPrintItem"));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
    EXPECT_EQ(tabla(), antes);
    // A missing item row ends the run the same way.
    host.limpiar();
    EXPECT_FALSE(imprimir(f, 3, 4));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("pr_imprimirliq linea (40)")));
    EXPECT_EQ(tabla(), antes);
}

// Without a carátula row: the critical message, no listing.
TEST_P(FrmPrintItemTest, SinCaratula) {
    FrmPrintItem f(QStringLiteral("P-9"));
    EXPECT_FALSE(f.pr_ImprimirLiq(1, 1, QStringLiteral("P-9"), 1, true));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].texto, QStringLiteral("No se encontro el interno en caratula"));
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_TRUE(tabla().isEmpty());
    EXPECT_EQ(host.puntero, UiHost::vbArrow);
}

// An interno without items: empty lists, and "Imprimir" gives the button's
// report without icon.
TEST_P(FrmPrintItemTest, SinItemsInformeDelBoton) {
    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(0);
    f.CmdPrint_Click();
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), 0);
    EXPECT_EQ(host.mensajes[0].texto,
              QStringLiteral("No hay items para imprimir: el interno no tiene items.\n\n13 - seccion"
                             "[QUENDA.FrmPrintItem.CmdPrint_Click Linea 10 ]::QUENDA.FrmPrintItem"));
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
}

// Escape closes the window; other keys do nothing.
TEST_P(FrmPrintItemTest, EscapeCierra) {
    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(3);
    f.show();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// Printing without a printer says so and changes nothing.
TEST_P(FrmPrintItemTest, SinImpresoraNoCambiaNada) {
    QPrinter& p = Impresora::Actual();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString());
    FrmPrintItem f(QStringLiteral("P-1"));
    EXPECT_FALSE(f.pr_ImprimirLiq(1, 1, QStringLiteral("P-1"), 1, false));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("No hay una impresora instalada")));
    EXPECT_TRUE(tabla().isEmpty());
}

QString pdfATexto(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString colapsado(QString s) {
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// Printed without preview on a PDF printer: the pages hold the listing's rows
// in order (a long suffix continued on the next row), each page ends with
// "<n> De <pages>", the page count is the pagination's, the page is portrait;
// the preview's pages are the printed ones.
TEST_P(FrmPrintItemTest, ImpresoEnPdfComoLaPaginacion) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) no está instalado";
    for (int id = 1; id <= 3; ++id) {
        for (int k = 0; k < 9; ++k)
            concepto(id, QStringLiteral("%1").arg(100 + k), QStringLiteral("CONCEPTO %1").arg(k), QStringLiteral("P"),
                     QString(), 1.0, 100.0, 1.0 + k);
        for (int g = 1; g <= 6; ++g)
            grupo(id, 10 * id + g, 1.0, 2.0, 3.0, 4.0, 5.0,
                  g == 2 ? QString(150, QLatin1Char('S')) + QStringLiteral("FIN") : QStringLiteral("AB(1)"));
    }
    const QString pdf = base().carpeta() + QStringLiteral("listado.pdf");
    QPrinter& p = Impresora::Actual();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    p.setPageOrientation(QPageLayout::Landscape);

    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(3);
    f.CbHasta->setCurrentIndex(2);
    f.ChVistaPrel->setChecked(false);
    f.CmdPrint_Click();
    ASSERT_TRUE(host.mensajes.empty()) << host.textos().join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(host.modalesMostrados.isEmpty());
    EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Portrait);

    const std::vector<QStringList> paginas = DrLIQ::Paginas(p, f.Listado());
    ASSERT_GE(paginas.size(), 3u);
    const QStringList texto = pdfATexto(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(static_cast<size_t>(texto.size()), paginas.size());
    for (size_t i = 0; i < paginas.size(); ++i) {
        SCOPED_TRACE(i);
        QStringList leidas, esperadas;
        for (const QString& l : texto[static_cast<qsizetype>(i)].split(QLatin1Char('\n')))
            if (!colapsado(l).isEmpty()) leidas << colapsado(l);
        for (const QString& l : paginas[i])
            if (!colapsado(l).isEmpty()) esperadas << colapsado(l);
        esperadas << QStringLiteral("%1 De %2").arg(i + 1).arg(paginas.size());
        EXPECT_EQ(leidas, esperadas);
    }

    // The preview draws the same pages.
    int paginasVista = -1;
    host.modales.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), DrLIQ::kTituloVista);
        auto* w = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(w, nullptr);
        w->updatePreview();
        paginasVista = w->pageCount();
    });
    f.ChVistaPrel->setChecked(true);
    f.CmdPrint_Click();
    EXPECT_EQ(paginasVista, static_cast<int>(paginas.size()));
}

QUENDA_EN_AMBOS_MOTORES(FrmPrintItemTest);

// Pagination: every line in order, lines wider than the row continued on the
// next rows, a fixed number of rows a page.
TEST(DrLIQTest, PaginacionDeLineas) {
    EXPECT_TRUE(DrLIQ::Paginar({}, 96, 10).empty());
    const QStringList cinco{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    const auto p = DrLIQ::Paginar(cinco, 96, 2);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], (QStringList{QStringLiteral("a"), QStringLiteral(" ")}));
    EXPECT_EQ(p[2], QStringList{QStringLiteral("d")});
    const QString larga = QString(96, QLatin1Char('x')) + QString(100, QLatin1Char('y'));
    const auto q = DrLIQ::Paginar({QStringLiteral("a"), larga}, 96, 3);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (QStringList{QStringLiteral("a"), QString(96, QLatin1Char('x')),
                                 QString(96, QLatin1Char('y'))}));
    EXPECT_EQ(q[1], QStringList{QString(4, QLatin1Char('y'))});
    EXPECT_EQ(DrLIQ::Paginar({QString(96, QLatin1Char('z'))}, 96, 5).front().size(), 1);
}

// The detail font is fixed-pitch and 96 of its characters fit the printable width.
TEST(DrLIQTest, FuenteDeAnchoFijoQueEntra) {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    const double ancho = p.pageRect(QPrinter::DevicePixel).width();
    const QFont f = DrLIQ::FuenteDetalle(p, ancho);
    EXPECT_TRUE(QFontInfo(f).fixedPitch());
    EXPECT_LE(QFontMetricsF(f, &p).horizontalAdvance(QString(96, QLatin1Char('M'))), ancho);
    EXPECT_LE(f.pointSizeF(), 9.75);
    const QFont angosta = DrLIQ::FuenteDetalle(p, ancho / 2);
    EXPECT_LE(QFontMetricsF(angosta, &p).horizontalAdvance(QString(96, QLatin1Char('M'))), ancho / 2);
}

} // namespace

// The printout dialog opens no larger than the main window, nothing in it cut.
TEST_P(FrmPrintItemTest, CabeComoDialogo) {
    FrmPrintItem f(QStringLiteral("P-1"));
    f.LlenarItems(999);
    f.show();
    EXPECT_TRUE(MedidaDelMarco::CabeComoDialogo(&f));
}
