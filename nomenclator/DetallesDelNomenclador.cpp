/*
 * Builds and shows the modal detail report of one tariff position. DetallesDelNomenclador fills a
 * FrmSufijos window in a fixed order. First llenarSufijos lists the position's suffixes in Grid.
 * Then, only when the exact position row is read, llenarDetalles turns that record into labelled
 * Grid2 rows driven by the kFilas table, and the text boxes get the descriptions and the
 * non-automatic licence data. Every reader takes the NCM connection from gDAM and formats values
 * through gFormat, and an AppError anywhere stops the process before the window is shown.
 */
#include "app/Global.h"
#include "app/ModGif.h"
#include "components/ItemReports.h"
#include "nomenclator/FrmSufijos.h"
#include "nomenclator/GlobalNomenclador.h"
#include "nomenclator/LicenciaNoAutomatica.h"
#include "nomenclator/Posicion.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace Global {

namespace {

// Converts twips to pixels at 15 twips per pixel, rounded: 900 gives 60, and 1300 gives 86.67,
// rounded to 87.
int px(int twips) {
    return qRound(twips / 15.0);
}

// Siempre rows show whenever their column exists in the record; SiNoVacio rows are also dropped
// when the value is empty.
enum class Alta { Siempre, SiNoVacio };
// Ninguno leaves a row unpainted; Verde paints it light green and Blanco paints it white.
enum class Color { Ninguno, Verde, Blanco };

// One row of the details grid, after its title row.
struct FilaDetalle {
    // grupo fills the first cell and etiqueta the second; columna names the record field whose
    // formatted value fills the third.
    const char* grupo;
    const char* etiqueta; // nullptr: an empty row
    const char* columna;
    Alta alta;
    Color color;
};

// Rows come out in this order. Entries with a null etiqueta also have a null columna, so they skip
// every field check and are always added as spacers with an empty value and only their colour.
const FilaDetalle kFilas[] = {
    {"", "Unidad Estadistica:", "012", Alta::Siempre, Color::Ninguno},
    {"", "Unidad del Derecho Especifico:", "020", Alta::Siempre, Color::Ninguno},
    {"", "Ramo:", "013", Alta::Siempre, Color::Ninguno},
    {"", nullptr, nullptr, Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Derecho de Importación Extrazona:", "015", Alta::Siempre, Color::Verde},
    {"GRAVAMENES", "Derecho de Importación intrazona:", "021", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Arancel Externo Común:", "026", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Estadistica:", "016", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Derecho Especifico:", "017", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Derecho de Exportación:", "018", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Reintegro Extrazona:", "019", Alta::Siempre, Color::Ninguno},
    {"GRAVAMENES", "Marca de Exento de IVA:", "048", Alta::Siempre, Color::Ninguno},
    {"", nullptr, nullptr, Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Derecho Import. Extrazona:", "030", Alta::Siempre, Color::Verde},
    {"FUENTES", "Estadistica:", "031", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Derecho Especifico:", "032", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Derecho de Exportación:", "033", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Reintegro Extrazona:", "034", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Derecho de Import. Intrazona:", "035", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Reintegro de Brasil:", "036", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Reintegro de Uruguay:", "037", Alta::Siempre, Color::Ninguno},
    {"FUENTES", "Reintegro de Paraguay:", "038", Alta::Siempre, Color::Ninguno},
    {"", nullptr, nullptr, Alta::Siempre, Color::Blanco},
    {"", nullptr, nullptr, Alta::Siempre, Color::Blanco},
    {"POSEE", "Impuestos Internos:", "040", Alta::SiNoVacio, Color::Ninguno},
    {"POSEE", "Estampillado:", "041", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Eiquetado:", "042", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Intervención:", "043", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Prohibición:", "044", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Antidumping:", "045", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Exención Estadística:", "046", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Usados:", "047", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Certificado de Origen Res.763/96:", "049", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Valores de Refencia:", "050", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Certificado de Insp. Preembarque:", "051", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Lealtad Comercial (Seg. Eléctrica):", "052", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Indicador de Maximo Arancel:", "053", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Lista de Exclusiones:", "054", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Bien de Capital:", "055", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Bien de Informatica/Telecom:", "056", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Reg. de Adecuación:", "057", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Cupo Salvaguardia:", "058", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Formulario Informativo:", "059", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Insumos Inversiones Mineras:", "060", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Seguridad Gas:", "061", Alta::SiNoVacio, Color::Ninguno},
    {"POSEE", "Seguridad Aceros:", "062", Alta::SiNoVacio, Color::Ninguno},
    {"POSEE", "Código Pago Anticipado (IMPO):", "070", Alta::SiNoVacio, Color::Verde},
    {"POSEE", "Plazo para Ingreso de Divisas:", "071", Alta::SiNoVacio, Color::Verde},
};

// The text of the term code of "071".
QString plazo(const QVariant& v) {
    // The field is read as a number and cast to int, so only codes 1, 2, 3, 4 and 8 get a term
    // text; any other code gives "ERROR".
    switch (static_cast<int>(gFormat->EsNumero(v))) {
    case 1:
        return QStringLiteral("60 días");
    case 2:
        return QStringLiteral("180 días");
    case 3:
        return QStringLiteral("360 días");
    case 4:
        return QStringLiteral("210 días");
    case 8:
        return QStringLiteral("180 / 60");
    default:
        return QStringLiteral("ERROR");
    }
}

// Lists the suffixes in Grid as SUFIJO/DETALLE rows. Each row is painted light green when its sim
// equals the position without its letter (Posicion::SinLetra), and in the button colour otherwise.
void llenarSufijos(FrmSufijos& frm, const QString& posicion) {
    auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
    EntityStore::Recordset rs;
    // hay does not control the loop below, which walks rs either way; it only decides whether row
    // 0 is removed at the end.
    const bool hay = Posicion::LeerSufijos(*cn, QStringLiteral("sim, sufijo, detalle"), posicion, rs);
    QTableWidget* g = frm.Grid;
    g->setColumnCount(2);
    g->setHorizontalHeaderLabels({QStringLiteral("SUFIJO"), QStringLiteral("DETALLE")});
    for (int c = 0; c < 2; ++c)
        g->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // 900 and 9000 twips give 60 and 600 pixels.
    g->setColumnWidth(0, px(900));
    g->setColumnWidth(1, px(9000));
    // Column 0 is fixed: it reads as a header column, except the codes painted green.
    const QColor fija = g->palette().color(QPalette::Button);
    const QString propia = Posicion::SinLetra(posicion);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int fila = FrmSufijos::AgregarFila(g, {gFormat->EsNull(rs.Fields(QStringLiteral("sufijo"))),
                                                     gFormat->EsNull(rs.Fields(QStringLiteral("detalle")))});
        // Both sides are formatted text, so a row is green only on an exact string match.
        const bool dePosicion = gFormat->EsNull(rs.Fields(QStringLiteral("sim"))) == propia;
        FrmSufijos::Pintar(g, fila, dePosicion ? FrmSufijos::VerdeClaro() : fija);
    }
    // Row 0 is removed only when the read reported rows, so a position without suffixes keeps it.
    if (hay) g->removeRow(0);
}

// Fills Grid2 from the exact position record. It adds a title row, then one row of group, label
// and value for each kFilas entry that passes its column and emptiness checks.
void llenarDetalles(FrmSufijos& frm, const EntityStore::Recordset& rs) {
    QTableWidget* g = frm.Grid2;
    g->setHorizontalHeaderLabels({QString(), QString(), QString()});
    g->setColumnWidth(0, px(1300));
    g->setColumnWidth(1, px(3900));
    g->setColumnWidth(2, px(1000));
    // The alignments are handed over through the grid's "alineacion" property, one per column in
    // order: centre, right, then left.
    g->setProperty("alineacion", QVariantList{int(Qt::AlignCenter), int(Qt::AlignRight | Qt::AlignVCenter),
                                              int(Qt::AlignLeft | Qt::AlignVCenter)});
    const QString titulo = QStringLiteral("Detalles del Nomenclador");
    // The title fills all three cells and is painted light green.
    const int filaTitulo = FrmSufijos::AgregarFila(g, {titulo, titulo, titulo});
    FrmSufijos::Pintar(g, filaTitulo, FrmSufijos::VerdeClaro());
    for (const FilaDetalle& d : kFilas) {
        QString valor;
        if (d.columna) {
            const QString columna = QLatin1String(d.columna);
            // A table without the newer columns simply has no such row.
            if (!rs.TieneCampo(columna)) continue;
            const QVariant v = rs.Fields(columna);
            // A field that is present but empty also drops a SiNoVacio row, so the POSEE group
            // lists only its non-empty fields.
            if (d.alta == Alta::SiNoVacio && ModGif::EsVacio(v)) continue;
            // "071" is shown as a term text through plazo, and an empty "020" shows "No posee".
            // Every other field shows its formatted value.
            if (columna == QStringLiteral("071"))
                valor = plazo(v);
            else if (columna == QStringLiteral("020") && gFormat->EsNull(v).isEmpty())
                valor = QStringLiteral("No posee");
            else
                valor = gFormat->EsNull(v);
        }
        const int fila = FrmSufijos::AgregarFila(
            g, {QLatin1String(d.grupo), d.etiqueta ? QString::fromUtf8(d.etiqueta) : QString(), valor});
        if (d.color == Color::Verde) FrmSufijos::Pintar(g, fila, FrmSufijos::VerdeClaro());
        if (d.color == Color::Blanco) FrmSufijos::Pintar(g, fila, Qt::white);
    }
    // Row 0 is removed only when more than two rows exist; row 0 of what remains is then combined.
    if (g->rowCount() > 2) g->removeRow(0);
    FrmSufijos::Combinar(g, 0);
}

} // namespace

// Shows the hourglass while reading, and the window is parented to whichever window is active.
// posicion is used as given, both for the reads and for the header text.
void DetallesDelNomenclador(QString& posicion) {
    UiHost::MousePointer(UiHost::vbHourglass);
    FrmSufijos frm(QApplication::activeWindow());
    try {
        llenarSufijos(frm, posicion);
        auto cn = gDAM->getDataConnectionByEntity(QStringLiteral("NCM"));
        EntityStore::Recordset rs;
        // When the exact row is not found, the window still opens, with only the suffix grid
        // filled.
        if (Posicion::LeerExacta(*cn, QStringLiteral("*"), posicion, false, rs)) {
            llenarDetalles(frm, rs);
            const auto& f = *gFormat;
            // The text is a title line with the position, a rule of 41 dashes, field "010", a
            // blank line, then field "004".
            frm.Text->setPlainText(QStringLiteral("Posición Arancelaria: ") + posicion + QLatin1Char('\n') +
                                   QString(41, QLatin1Char('-')) + QLatin1Char('\n') +
                                   f.EsNull(rs.Fields(QStringLiteral("010"))) + QStringLiteral("\n\n") +
                                   f.EsNull(rs.Fields(QStringLiteral("004"))));
            // The record is closed once the text is built; the licence and letter lookups below do
            // not read from it.
            rs.Close();
            frm.txtLNAPI->setPlainText(
                LicenciaNoAutomatica::mostrarDatosLNAPIParaDescripcionNCM(posicion).replace(QStringLiteral("\r\n"),
                                                                                         QStringLiteral("\n")));
            ItemReports::Engine motor;
            // The position's letter is looked up first, and its description is then shown in
            // txtLNAPINcm.
            QString letra = motor.obtenerDelNcmLaLetraDeUnaPADada(posicion);
            frm.txtLNAPINcm->setText(motor.obtenerDescripcionAPartirDeLaLetra(letra));
        }
    } catch (const AppError& e) {
        // Nothing half-filled is shown; the caller's window stays usable.
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::Procedimiento(e, QStringLiteral("DetallesDelNomenclador"), QStringLiteral("Global"),
                                                  true));
        return;
    }
    // The modal loop blocks here, so the pointer goes back to the arrow only after the window
    // closes.
    UiHost::MostrarModal(frm);
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace Global
