/*
 * Exercises the LicenciaNoAutomatica reports, which write catalogue articles, together with their
 * licence entries or letter descriptions, as a tab-separated .xls file. A scripted UI host answers
 * the save dialog, message boxes and text entries, and records what was asked and shown. Each
 * parameterised test runs on both store engines with fixture data, a temporary output folder, and
 * a progress bar and label that the reports update. Tests compare files line by line and check the
 * dialogs, messages, launched documents and final progress. The last test drives the same reports
 * from the catalogue form's toolbar menu.
 */
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "catalog/FrmCatArticulos.h"
#include "catalog/ReportesLNA.h"
#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

// The first article puts CR LF, tab and LF inside texts and a leading '=', '+' or '-' in cells, to
// check cleaning and spreadsheet escaping. B2 sits in two catalogues for the article report, and
// the null price and kilos check that 0 is written.
const char* kCatalogos =
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, Descripcion_Maria, otros, ncm, naladisa, "
    "preciounitario, Idpais, sufijos, kgneto, usuario, fecha) values ('0012', 'A\"1', 'LINEA1' || char(13) || "
    "char(10) || 'LINEA2' || char(9) || 'TAB', '=SUMA(1)', 'solo' || char(10) || 'LF', '6109.10.00.000C', '+N', 2.5, "
    "'203', '-X-', null, 'ana', '2026-11-30 10:15:00');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm, preciounitario, kgneto) values "
    "('0012', 'B2', 'VALVULA', '8481.80.99.900K', null, 1.25);\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm) values "
    "('0012', 'C3', 'PLANCHA', '8516.50.00.000M');\n"
    "insert into catarticulos (idcatalogo, idarticulo, descripcion, ncm) values "
    "('OTRO', 'B2', 'OTRA VALVULA', '8481.10.00.000N');\n";

// The two licence rows for 6109.10.00 give the first article two report lines. The letter rows map
// prefixes 8481 and 8516 to letters; with no licence row, N fills both last columns with NO POSEE,
// while E gives its description and SIN DATOS.
const char* kNcm =
    "insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values "
    "('6109.10.00', 'LNA TEXTIL', 'RES 1', '1');\n"
    "insert into LNAPIPosicionesAfectadas (posicion, lnapi, norma, aclaraciones) values "
    "('6109.10.00', 'ETIQUETADO', 'RES 2', '');\n"
    "insert into LNALetras (letra, descripcion) values ('N', 'NO POSEE');\n"
    "insert into LNALetras (letra, descripcion) values ('E', 'APARATOS ELECTRICOS');\n"
    "insert into LNALetraPosicion (prefijo, letra) values ('8481', 'N');\n"
    "insert into LNALetraPosicion (prefijo, letra) values ('8516', 'E');\n";

// Fifteen tab-separated titles; every report's first line must equal this exactly.
const QString kEncabezado = QStringLiteral(
    "Catálogo\tArtículo\tDescripción\tDescripción (DJAI) MARIA\tOtros\tNCM\tNALADISA\tUnitario\tPaís\tSufijos\tKg "
    "Neto\tUsuario Modificación\tFecha Modificación\tCertificado de Importación -Licencia No Automática- (4ta "
    "Enmienda)\tNorma");

} // namespace

class ReportesLNATest : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // SQLite spells char(); PostgreSQL chr().
        QString catalogos = QString::fromUtf8(kCatalogos);
        if (GetParam() == EntityStore::Motor::PostgreSQL) catalogos.replace("char(", "chr(");
        base().cargar("CATALOGOS", catalogos);
        base().cargar("NCM", kNcm);
        // A comma separator is why 2.5 and 1.25 appear as "2,5" and "1,25" in the expected lines.
        Sistema::FijarSeparadorDecimal(QStringLiteral(","));
        // NombreDelArchivo relies on the first save request of a test offering the XLS filter, so
        // a filter kept by an earlier test is dropped here.
        LicenciaNoAutomatica::OlvidarFiltro();
        host = std::make_unique<UiHost::ScriptedHost>();
        // The reports report progress through these pointers; bar and label are members, so they
        // live as long as progreso.
        progreso.barra = &barra;
        progreso.porcentaje = &etiqueta;
    }
    void TearDown() override {
        // The hook is static; clearing it keeps ErrorAMitad's throwing hook out of later tests.
        LicenciaNoAutomatica::DespuesDeArticulo = nullptr;
        Sistema::FijarSeparadorDecimal(std::nullopt);
        host.reset();
        PruebaConBase::TearDown();
    }
    QString ruta(const QString& nombre) const { return dir.path() + "/" + nombre; }
    // Returns a marker rather than failing, so a missing file shows as a readable mismatch.
    static QByteArray leer(const QString& r) {
        QFile f(r);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    // Drops the final CR LF before splitting so no empty last element appears; a bare LF inside a
    // line stays part of that line.
    static QStringList lineas(const QString& r) {
        QString t = QString::fromLatin1(leer(r));
        EXPECT_TRUE(t.endsWith("\r\n"));
        t.chop(2);
        return t.split("\r\n");
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
    // Collects the paths the reports ask to open; tests compare its documentos list.
    Shell::LanzadorRegistrado lanzador;
    QTemporaryDir dir;
    QProgressBar barra;
    QLabel etiqueta;
    LicenciaNoAutomatica::Progreso progreso;
};
QUENDA_EN_AMBOS_MOTORES(ReportesLNATest);

// The catalogue report: the exact header, one line per licence entry or per
// article, in article order, the cells cleaned and made safe for a spreadsheet,
// numbers with the user's separator (Null as 0), CR LF line ends; the user is
// told where the file is and then it is opened.
TEST_P(ReportesLNATest, ReportePorCatalogo) {
    // "informe" lacks an xls ending, so the report writes informe.xls.
    host->archivos.push_back(ruta("informe"));
    QString codigo = "0012";
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoCatalogo(codigo, progreso);
    const QStringList l = lineas(ruta("informe.xls"));
    // Header, two lines for the first article (one per licence row), then B2 and C3; the B2 of
    // catalogue OTRO is left out.
    ASSERT_EQ(l.size(), 5) << l.join("\n").toStdString();
    EXPECT_EQ(l[0], kEncabezado);
    // Codes become ="..." with the inner quote doubled; CR LF, tab and LF turn into single spaces;
    // cells starting with = + - get an apostrophe; null kilos print 0; the date is written
    // day/month/year.
    const QString articulo = QString::fromUtf8("=\"0012\"\t=\"A\"\"1\"\tLINEA1 LINEA2 TAB\t'=SUMA(1)\tsolo LF\t"
                                               "6109.10.00.000C\t'+N\t2,5\t203\t'-X-\t0\tana\t30/11/2026 10:15:00");
    EXPECT_EQ(l[1], articulo + "\tLNA TEXTIL\tRES 1");
    EXPECT_EQ(l[2], articulo + "\tETIQUETADO\tRES 2");
    // A null price prints 0 and kilos use the comma; with no licence row, both licence columns
    // come from letter N.
    EXPECT_EQ(l[3], "=\"0012\"\t=\"B2\"\tVALVULA\t\t\t8481.80.99.900K\t\t0\t\t\t1,25\t\t\tNO POSEE\tNO POSEE");
    EXPECT_EQ(l[4], "=\"0012\"\t=\"C3\"\tPLANCHA\t\t\t8516.50.00.000M\t\t0\t\t\t0\t\t\tAPARATOS ELECTRICOS\tSIN DATOS");

    ASSERT_EQ(host->pedidosGuardar.size(), 1u);
    const auto& pedido = host->pedidosGuardar[0];
    EXPECT_EQ(pedido.titulo, "Guardar Reporte de catálogo");
    EXPECT_EQ(pedido.carpetaInicial, LicenciaNoAutomatica::CarpetaEscritorio());
    EXPECT_EQ(pedido.filtros, (QStringList{"XLS Delimitado por comas (*.xls)", "All Files (*.*)"}));
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Archivo generado, se procede a abrirse de la ubicación: \n" + ruta("informe.xls"));
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbInformation);
    EXPECT_EQ(lanzador.documentos, QStringList{ruta("informe.xls")});
    // Three articles give a maximum of 3, reached at the end with "100 %".
    EXPECT_EQ(barra.maximum(), 3);
    EXPECT_EQ(barra.value(), 3);
    EXPECT_EQ(etiqueta.text(), "100 %");
}

// The article report lists the code in every catalogue, by catalogue; the
// position report finds a fragment anywhere in the position.
TEST_P(ReportesLNATest, ReportesPorArticuloYPorPosicion) {
    // The two queued names answer the two save requests in order.
    host->archivos = {ruta("a.xls"), ruta("n.xls")};
    // Lower-case "b2" still finds both B2 rows, listed catalogue 0012 before OTRO.
    QString articulo = "b2";
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoArticulo(articulo, progreso);
    QStringList l = lineas(ruta("a.xls"));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[1].startsWith("=\"0012\"\t=\"B2\""));
    EXPECT_TRUE(l[2].startsWith("=\"OTRO\"\t=\"B2\""));
    // "81.80" matches only 8481.80.99.900K, so header plus one line.
    QString fragmento = "81.80";
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porNCM(fragmento, progreso);
    l = lineas(ruta("n.xls"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].contains("8481.80.99.900K"));
    EXPECT_EQ(lanzador.documentos, (QStringList{ruta("a.xls"), ruta("n.xls")}));
}

// Nothing found: the message, no chooser and no file; a quote in the fragment
// is searched as typed. A cancelled chooser writes nothing and says nothing.
TEST_P(ReportesLNATest, SinFilasYCancelado) {
    // The quote must not break the query; both searches find nothing and each shows the not-found
    // message, as does the empty catalogue code below.
    for (QString fragmento : {QString("0'12"), QString("ZZZZZ")}) {
        LicenciaNoAutomatica::generar_Reporte_LNAPI_porNCM(fragmento, progreso);
    }
    QString vacio;
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoCatalogo(vacio, progreso);
    EXPECT_EQ(host->textos(), QStringList(3, "No se han encontrado los datos buscados"));
    // Icon 0 means a plain message with no icon style.
    EXPECT_EQ(host->mensajes[0].icono(), 0);
    EXPECT_TRUE(host->pedidosGuardar.empty());

    host->limpiar();
    QString codigo = "0012";
    // No name is queued in archivos, so the chooser returns nothing.
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoCatalogo(codigo, progreso); // the chooser answers nothing
    EXPECT_EQ(host->pedidosGuardar.size(), 1u);
    EXPECT_TRUE(host->mensajes.empty());
    EXPECT_TRUE(lanzador.documentos.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The name rule: ".xls" appended unless the name ends in "xls"; a name that
// the rule changes and that exists is replaced only after the question. The
// chosen filter is offered again next time.
TEST_P(ReportesLNATest, NombreDelArchivo) {
    struct Caso {
        const char* tipeado;
        const char* final;
    };
    // The xls ending is matched without regard to case and without needing a point; "informe.txt"
    // does not end in xls and gets ".xls".
    const Caso casos[] = {{"informe", "informe.xls"},
                          {"informe.XLS", "informe.XLS"},
                          {"informexls", "informexls"},
                          {"informe.txt", "informe.txt.xls"}};
    for (const Caso& c : casos) {
        host->archivos.push_back(ruta(c.tipeado));
        EXPECT_EQ(LicenciaNoAutomatica::f_ShowSave(), ruta(c.final)) << c.tipeado;
    }
    EXPECT_TRUE(host->mensajes.empty());

    // An existing viejo.xls makes the rule-changed name "viejo" ask before replacing; No returns
    // an empty name.
    QFile f(ruta("viejo.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes");
    f.close();
    host->archivos.push_back(ruta("viejo"));
    host->respuestas.push_back(UiHost::vbNo);
    EXPECT_EQ(LicenciaNoAutomatica::f_ShowSave(), "");
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].botones(), UiHost::vbYesNo);
    host->archivos.push_back(ruta("viejo"));
    host->respuestas.push_back(UiHost::vbYes);
    EXPECT_EQ(LicenciaNoAutomatica::f_ShowSave(), ruta("viejo.xls"));

    // Choosing All Files on one request makes the next request offer that filter.
    host->archivos.push_back(ruta("x"));
    host->filtrosElegidos.push_back("All Files (*.*)");
    LicenciaNoAutomatica::f_ShowSave();
    host->archivos.push_back(ruta("y"));
    LicenciaNoAutomatica::f_ShowSave();
    // pedidosGuardar accumulates across the test, so front is the first request, which offered the
    // XLS filter.
    EXPECT_EQ(host->pedidosGuardar.front().filtroElegido, "XLS Delimitado por comas (*.xls)");
    EXPECT_EQ(host->pedidosGuardar.back().filtroElegido, "All Files (*.*)");
    EXPECT_EQ(host->pedidosGuardar.back().sufijoPorDefecto, "xls");
}

// An error halfway: the article report says so and writes nothing (an earlier
// file of that name stays); the catalogue report says so and goes on to the end.
TEST_P(ReportesLNATest, ErrorAMitad) {
    // Old contents that must survive a failed article report.
    QFile f(ruta("a.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes");
    f.close();
    // Throws after the article numbered 1; B2 has two rows, so the article report fails partway.
    LicenciaNoAutomatica::DespuesDeArticulo = [](long fila) {
        if (fila == 1) throw AppError(-2147467259, "fallo de prueba", "prueba");
    };
    host->archivos = {ruta("a.xls"), ruta("c.xls")};
    QString articulo = "B2";
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoArticulo(articulo, progreso);
    ASSERT_EQ(host->mensajes.size(), 1u);
    // The error line carries the number, its text in parentheses, the procedure and the module.
    EXPECT_EQ(host->mensajes[0].texto, "Error -2147467259 (fallo de prueba) in procedure "
                                       "generar_Reporte_LNAPI_porCodigoArticulo of Módulo LicenciaNoAutomatica");
    EXPECT_EQ(leer(ruta("a.xls")), "antes");
    EXPECT_TRUE(lanzador.documentos.isEmpty());
    EXPECT_EQ(host->puntero, UiHost::vbArrow);

    host->limpiar();
    QString codigo = "0012";
    LicenciaNoAutomatica::generar_Reporte_LNAPI_porCodigoCatalogo(codigo, progreso);
    ASSERT_EQ(host->mensajes.size(), 2u);
    EXPECT_TRUE(host->mensajes[0].texto.contains("generar_Reporte_LNAPI_porCodigoCatalogo"));
    EXPECT_TRUE(host->mensajes[1].texto.startsWith("Archivo generado"));
    // Still five lines: the catalogue report shows the error and keeps writing to the end.
    EXPECT_EQ(lineas(ruta("c.xls")).size(), 5);
    EXPECT_EQ(etiqueta.text(), "100 %");
}

// The percentage label rounds halves to even.
TEST(ReportesLNA, PorcentajeRedondeaAlPar) {
    using LicenciaNoAutomatica::Porcentaje;
    // 1/3 is 33.3 and gives 33, 2/3 is 66.7 and gives 67; for eighths, 12.5 gives 12, 37.5 gives
    // 38 and 62.5 gives 62, each half going to the even neighbour.
    EXPECT_EQ((QList<int>{Porcentaje(1, 3), Porcentaje(2, 3), Porcentaje(3, 3)}), (QList<int>{33, 67, 100}));
    EXPECT_EQ((QList<int>{Porcentaje(1, 8), Porcentaje(3, 8), Porcentaje(5, 8), Porcentaje(8, 8)}),
              (QList<int>{12, 38, 62, 100}));
}

// The toolbar's entries: the position asked for, commas read as points, fewer
// than five characters refused; the catalogue box used as it stands.
TEST_P(ReportesLNATest, EntradasDelMenu) {
    FrmCatArticulos frm;
    frm.show();
    // Four characters are under five, so a critical message appears; the position entry is capped
    // at 15 characters.
    host->entradas = {QString("8481")};
    frm.tlbMenu_ButtonMenuClick(3);
    ASSERT_EQ(host->mensajes.size(), 1u);
    EXPECT_EQ(host->mensajes[0].texto, "Ingrese al menos 5 caracteres");
    EXPECT_EQ(host->mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_EQ(host->largosEntrada, std::vector<int>{15});

    host->limpiar();
    // The comma is read as a point, so "6109.10" matches the first article and its two licence
    // lines follow the header.
    host->entradas = {QString("6109,10")};
    host->archivos = {ruta("p.xls")};
    frm.tlbMenu_ButtonMenuClick(3);
    EXPECT_EQ(lineas(ruta("p.xls")).size(), 3);
    EXPECT_EQ(frm.labelPorcentaje->text(), "100 %");

    host->limpiar();
    // The article entry allows 50 characters; C3 yields the header and one line.
    host->entradas = {QString("C3")};
    host->archivos = {ruta("art.xls")};
    frm.tlbMenu_ButtonMenuClick(2);
    EXPECT_EQ(host->largosEntrada, std::vector<int>{50});
    EXPECT_EQ(lineas(ruta("art.xls")).size(), 2);

    host->limpiar();
    // Menu entry 1 takes the catalogue from the box without asking; the form is no longer busy
    // afterwards.
    frm.TxtIdCatalogo->setText("0012");
    host->archivos = {ruta("cat.xls")};
    frm.tlbMenu_ButtonMenuClick(1);
    EXPECT_EQ(lineas(ruta("cat.xls")).size(), 5);
    EXPECT_FALSE(frm.Ocupado());
}
