/*
 * Runs the three report variants through one routine. The routine queries catalogue articles by
 * catalogue, by article or by position fragment, then adds, for each article, the licence entries
 * of its position or a letter-based fallback line. All lines are gathered in memory before any
 * file is written. Each step runs inside a guard that reports an AppError and then either goes on
 * (catalogue variant) or stops the run. The save chooser opens only after rows are found. The text
 * is written in one go through QSaveFile and then opened with the desktop's program.
 */
#include "catalog/ReportesLNA.h"

#include "app/Global.h"
#include "components/ItemReports.h"
#include "liquidation/ClassLiquidacion.h"
#include "nomenclator/LicenciaNoAutomatica.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"
#include "platform/UiHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace LicenciaNoAutomatica {

std::function<void(long fila)> DespuesDeArticulo;

namespace {

const QString kModulo = QStringLiteral("LicenciaNoAutomatica");
const QString kFiltroXls = QStringLiteral("XLS Delimitado por comas (*.xls)");
const QString kFiltroTodos = QStringLiteral("All Files (*.*)");
// Lives for the whole run of the program. f_ShowSave reads it as the preselected filter and stores
// the user's choice back, and OlvidarFiltro resets it.
QString filtroRecordado = kFiltroXls;

// Ends in "where " so that a condition from kDefiniciones can be appended directly.
const QString kColumnas = QStringLiteral("select idcatalogo, idarticulo, ncm, descripcion, naladisa, preciounitario, "
                                         "Idpais, sufijos, kgneto, Descripcion_Maria, otros, usuario, fecha "
                                         "from catarticulos where ");

// The enum's order must match kDefiniciones, because generar indexes that array with the enum's
// integer value: Catalogo is 0, Articulo is 1, Ncm is 2.
enum class Variante { Catalogo, Articulo, Ncm };

struct Definicion {
    const char* procedimiento;
    const char* condicion; // the bound condition and the order
};

const Definicion kDefiniciones[] = {
    {"generar_Reporte_LNAPI_porCodigoCatalogo", "idcatalogo = ? ORDER BY idarticulo"},
    {"generar_Reporte_LNAPI_porCodigoArticulo", "idarticulo = ? ORDER BY idcatalogo"},
    {"generar_Reporte_LNAPI_porNCM", "ncm like ? ORDER BY idcatalogo, idarticulo"},
};

const QString kEncabezado[] = {
    QStringLiteral("Catálogo"),
    QStringLiteral("Artículo"),
    QStringLiteral("Descripción"),
    QStringLiteral("Descripción (DJAI) MARIA"),
    QStringLiteral("Otros"),
    QStringLiteral("NCM"),
    QStringLiteral("NALADISA"),
    QStringLiteral("Unitario"),
    QStringLiteral("País"),
    QStringLiteral("Sufijos"),
    QStringLiteral("Kg Neto"),
    QStringLiteral("Usuario Modificación"),
    QStringLiteral("Fecha Modificación"),
    QStringLiteral("Certificado de Importación -Licencia No Automática- (4ta Enmienda)"),
    QStringLiteral("Norma"),
};

const QString kFin = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

// Prefers the shared catalogue connection and asks the global broker for the CATALOGOS entity only
// when there is none.
EntityStore::ConnectionPtr conexionCatalogos() {
    return Global::gCnnCatalogos ? Global::gCnnCatalogos
                                 : Global::gDAM->getDataConnectionByEntity(QStringLiteral("CATALOGOS"));
}

QString texto(const EntityStore::Recordset& rs, const char* campo) {
    return Global::gFormat->EsNull(rs.Fields(QLatin1String(campo)));
}

// Numbers go through EsNumero and then the decimal-separator conversion, so a value of 12.5 is
// written with the user's separator.
QString numero(const EntityStore::Recordset& rs, const char* campo) {
    return ReemplazarSeparadorDecimal(Global::gFormat->EsNumero(rs.Fields(QLatin1String(campo))));
}

// Cells 1 to 13 of an article, joined by tabs.
QString celdasDelArticulo(const EntityStore::Recordset& rs) {
    const QStringList c{
        CeldaFormula(texto(rs, "idcatalogo")),   CeldaFormula(texto(rs, "idarticulo")),
        CeldaTexto(texto(rs, "descripcion"), true), CeldaTexto(texto(rs, "Descripcion_Maria"), true),
        CeldaTexto(texto(rs, "otros"), true),    CeldaTexto(texto(rs, "ncm"), true),
        CeldaTexto(texto(rs, "naladisa"), false), numero(rs, "preciounitario"),
        CeldaTexto(texto(rs, "Idpais"), false),  CeldaTexto(texto(rs, "sufijos"), false),
        numero(rs, "kgneto"),                    CeldaTexto(texto(rs, "usuario"), false),
        CeldaTexto(texto(rs, "fecha"), false),
    };
    return c.join(kTab);
}

// Either widget may be null and is then skipped. The percentage uses Porcentaje, so 3 of 8
// articles shows "38 %".
void mostrarAvance(const Progreso& p, long hechos, long total) {
    if (p.barra) p.barra->setValue(static_cast<int>(hechos));
    if (p.porcentaje) p.porcentaje->setText(QString::number(Porcentaje(hechos, total)) + QStringLiteral(" %"));
    // Repaints only: no click or key reaches a window while the report runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void generar(Variante variante, QString& argumento, const Progreso& progreso) {
    const Definicion& def = kDefiniciones[static_cast<int>(variante)];
    const QString procedimiento = QLatin1String(def.procedimiento);
    // The catalogue report carries on after the step that failed; the others end at once.
    const bool seguir = variante == Variante::Catalogo;
    bool terminado = false;
    // Each step runs only while the run is not ended. A step that throws leaves whatever it was
    // filling as it was, so in the catalogue variant the later steps still run with that value.
    auto paso = [&](const std::function<void()>& f) {
        if (terminado) return;
        try {
            f();
        } catch (const AppError& e) {
            UiHost::MsgBox(ErrorReport::Procedimiento(e, procedimiento, kModulo, true), UiHost::vbOKOnly);
            if (!seguir) terminado = true;
        }
    };

    // The letter engine is used only for articles without licence entries. It gets the position
    // connection when one is open.
    ItemReports::Engine letras;
    EntityStore::Recordset rs;
    bool hayFilas = false;
    paso([&] {
        EntityStore::ConnectionPtr ncm = Global::gCnnNCM;
        if (ncm) letras.setConexionANcm(ncm);
    });
    paso([&] {
        auto cn = conexionCatalogos();
        cn->Sql = kColumnas + QLatin1String(def.condicion);
        // Every value is bound; a position fragment keeps "%" and "_" as the engine reads them.
        const QString valor = variante == Variante::Ncm ? QStringLiteral("%") + argumento + QStringLiteral("%")
                                                        : argumento;
        // hayFilas is false when the query returns no rows, which leads to the "not found" message
        // below.
        hayFilas = cn->crearrs(rs, {valor});
    });
    // In the Ncm, Articulo and Catalogo order of checks, a failure in either setup step ends the
    // run here before any file is chosen, but only for variants that do not continue.
    if (terminado) {
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }
    if (!hayFilas) {
        UiHost::MsgBox(QStringLiteral("No se han encontrado los datos buscados"), UiHost::vbOKOnly);
        return;
    }
    // The count is the rows fetched, so the bar never runs past its end.
    const long total = rs.RecordCount();
    // The chooser opens only after rows exist, so an empty search never asks for a file. An empty
    // path means the user cancelled.
    const QString ruta = f_ShowSave(0);
    if (ruta.isEmpty()) return;

    UiHost::MousePointer(UiHost::vbHourglass);
    QString lineas;
    if (progreso.barra) progreso.barra->setMaximum(static_cast<int>(total));
    QStringList encabezado;
    for (const QString& c : kEncabezado)
        encabezado << c;
    // The header has fifteen cells: the thirteen article cells followed by the licence and the
    // norm.
    lineas += encabezado.join(kTab) + kFin;
    rs.MoveFirst();
    // Lets the hourglass and the zeroed bar paint before the first article is processed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    long hechos = 0;
    // The loop stops early once a non-catalogue step fails, and then falls through to the early
    // return below.
    for (; !rs.Eof() && !terminado; rs.MoveNext()) {
        QString articulo;
        EntityStore::Recordset entradas;
        bool conEntradas = false;
        const QString posicion = texto(rs, "ncm");
        paso([&] { articulo = celdasDelArticulo(rs); });
        // When this step finds entries, each one yields its own line. Otherwise the single
        // fallback line below is written.
        paso([&] { conEntradas = obtenerLNAPIPorPosicion(posicion, entradas); });
        if (!conEntradas) {
            paso([&] {
                const QString letra = letras.obtenerDelNcmLaLetraDeUnaPADada(posicion);
                const QString descripcion = letras.obtenerDescripcionAPartirDeLaLetra(letra);
                // The norm cell reads "NO POSEE" only when the letter's description equals the
                // engine's kNoPosee marker. Any other description, including one for an unknown
                // letter, gives "SIN DATOS".
                const QString norma = descripcion == QLatin1String(ItemReports::Engine::kNoPosee)
                                          ? QStringLiteral("NO POSEE")
                                          : QStringLiteral("SIN DATOS");
                lineas += articulo + kTab + CeldaTexto(descripcion, false) + kTab + norma + kFin;
            });
        } else {
            paso([&] {
                for (entradas.MoveFirst(); !entradas.Eof(); entradas.MoveNext())
                    lineas += articulo + kTab + CeldaTexto(texto(entradas, "lnapi"), false) + kTab +
                              CeldaTexto(texto(entradas, "norma"), false) + kFin;
                entradas.Close();
            });
        }
        paso([&] {
            // Receives the recordset's absolute position of the current article, not the count of
            // lines written.
            if (DespuesDeArticulo) DespuesDeArticulo(rs.AbsolutePosition());
        });
        // Counts articles, not lines. An article with three licence entries adds one to the bar.
        ++hechos;
        paso([&] { mostrarAvance(progreso, hechos, total); });
    }
    if (terminado) {
        // Nothing is written: an earlier file of that name stays as it was.
        UiHost::MousePointer(UiHost::vbArrow);
        return;
    }

    bool escrito = false;
    paso([&] {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // open or commit leaves the earlier file untouched.
        QSaveFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly))
            throw AppError(75, QStringLiteral("No se puede crear el archivo ") + ruta + QStringLiteral(": ") +
                                   archivo.errorString(),
                           procedimiento);
        // Single-byte Latin-1; a character outside it is written as "?".
        archivo.write(lineas.toLatin1());
        if (!archivo.commit())
            throw AppError(75, QStringLiteral("No se puede escribir el archivo ") + ruta + QStringLiteral(": ") +
                                   archivo.errorString(),
                           procedimiento);
        // Set only after a successful commit. A write error was already reported inside the guard,
        // so the function returns silently below.
        escrito = true;
    });
    UiHost::MousePointer(UiHost::vbArrow);
    if (!escrito) return;
    UiHost::MsgBox(QStringLiteral("Archivo generado, se procede a abrirse de la ubicación: \n") + ruta,
                   UiHost::vbOKOnly | UiHost::vbInformation);
    // A failed open still leaves the file written, and the message gives its path.
    if (!Shell::AbrirDocumento(ruta))
        UiHost::MsgBox(QStringLiteral("No se pudo abrir el archivo con el programa asociado. El archivo está en: ") +
                           ruta,
                       UiHost::vbExclamation);
    rs.Close();
}

} // namespace

void generar_Reporte_LNAPI_porCodigoCatalogo(QString& codigo, const Progreso& progreso) {
    generar(Variante::Catalogo, codigo, progreso);
}

void generar_Reporte_LNAPI_porCodigoArticulo(QString& codigo, const Progreso& progreso) {
    generar(Variante::Articulo, codigo, progreso);
}

void generar_Reporte_LNAPI_porNCM(QString& fragmento, const Progreso& progreso) {
    generar(Variante::Ncm, fragmento, progreso);
}

QString CarpetaEscritorio() {
    const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to the home folder when the desktop location is empty or is not an existing
    // directory.
    if (!escritorio.isEmpty() && QFileInfo(escritorio).isDir()) return escritorio;
    return QDir::homePath();
}

QString f_ShowSave(long /*ventana*/) {
    try {
        UiHost::PedidoGuardar pedido;
        pedido.titulo = QStringLiteral("Guardar Reporte de catálogo");
        pedido.carpetaInicial = CarpetaEscritorio();
        pedido.filtros = QStringList{kFiltroXls, kFiltroTodos};
        pedido.filtroElegido = filtroRecordado;
        pedido.sufijoPorDefecto = QStringLiteral("xls");
        QString ruta = UiHost::GuardarArchivoComo(pedido);
        // An empty filter from the chooser keeps the earlier remembered one.
        if (!pedido.filtroElegido.isEmpty()) filtroRecordado = pedido.filtroElegido;
        ruta = ruta.trimmed();
        // Trims the path and removes NUL characters before testing it for emptiness.
        ruta.remove(QChar(0));
        if (ruta.isEmpty()) return {};
        // Compares only the last three characters, ignoring case: "datos.XLS" is kept as it is,
        // and "reporte" becomes "reporte.xls" below.
        if (ruta.right(3).toLower() == QStringLiteral("xls")) return ruta;
        // The name gains ".xls" after the chooser: an existing file of that
        // name is replaced only when the user says so.
        ruta += QStringLiteral(".xls");
        if (QFileInfo::exists(ruta) &&
            UiHost::MsgBox(QStringLiteral("Desea reemplazar el archivo existente ") + ruta + QStringLiteral("?"),
                           UiHost::vbYesNo | UiHost::vbQuestion) != UiHost::vbYes)
            return {};
        return ruta;
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("f_ShowSave"), kModulo, true), UiHost::vbOKOnly);
        return {};
    }
}

void OlvidarFiltro() {
    filtroRecordado = kFiltroXls;
}

QString ReemplazarSeparadorDecimal(double numero) {
    try {
        // Uses fifteen significant digits with the 'g' format: 0.1 becomes "0.1", while 1e20
        // becomes "1e+20" before the separator is replaced.
        QString t = QString::number(numero, 'g', 15);
        return ClassLiquidacion().ReemplazarSeparadorDecimal(t);
    } catch (const AppError& e) {
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("ReemplazarSeparadorDecimal"), kModulo, true),
                       UiHost::vbOKOnly);
        return {};
    }
}

int Porcentaje(long hechos, long total) {
    // A zero or negative total gives 0 instead of dividing by zero.
    if (total <= 0) return 0;
    // Halves go to the even neighbour, as the whole-number conversion does.
    return static_cast<int>(std::nearbyint(static_cast<double>(hechos) * 100.0 / static_cast<double>(total)));
}

QString CeldaTexto(const QString& valor, bool limpiar) {
    QString t = valor;
    if (limpiar) {
        // CR LF pairs are replaced first, so "a\r\nb" gives "a b" when limpiar is set and "a  b"
        // (two blanks) when it is not.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(kTab, QLatin1Char(' '));
    }
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only the first character is tested: "-5" becomes "'-5", while "5-" stays as it is.
    if (!t.isEmpty() && (t[0] == QLatin1Char('=') || t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-') ||
                         t[0] == QLatin1Char('@')))
        t.prepend(QLatin1Char('\''));
    return t;
}

QString CeldaFormula(const QString& valor) {
    QString t = valor;
    // Doubling quotes keeps the cell a single string literal. For example, ab"c becomes ="ab""c".
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(kTab, QLatin1Char(' '));
    return QStringLiteral("=\"") + t + QStringLiteral("\"");
}

} // namespace LicenciaNoAutomatica
