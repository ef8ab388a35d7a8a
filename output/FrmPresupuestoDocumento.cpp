// The quote document: the section templates of the program's "seccion"
// folder with their markers replaced by the figures the window shows.
#include "output/FrmPresupuesto.h"

#include "app/ClassFile.h"
#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/GrillaFlex.h"
#include "platform/Sistema.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The format pattern given to VbFormat::Formato for every amount this code computes itself: the
// peso base, the amount on account, the subtotal and the grand total.
const QString k2 = QStringLiteral("00.00");
// Appended instead of detail rows in two cases: when Grd2 has no rows at all, and when GrdLiq
// holds nothing past its row 0.
const QString kFilaVacia = QStringLiteral("<tr class=\"texto\" ></tr>");
// Appended only when Grd has no rows at all. With exactly one row, the loop starting at row 1
// writes nothing and this row is not added either.
const QString kSinDatos = QStringLiteral("<tr class=\"texto\" >Sin Datos...</tr>");

// A value as HTML text: the markup characters escaped, and every character
// the Latin-1 document cannot hold written as a character reference.
QString html(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    // Works on UCS-4 code points, so a surrogate pair becomes a single reference: U+1F600 is
    // written as "&#128512;" rather than as two halves.
    for (char32_t c : texto.toUcs4()) {
        switch (c) {
        case U'&':
            r += QStringLiteral("&amp;");
            break;
        case U'<':
            r += QStringLiteral("&lt;");
            break;
        case U'>':
            r += QStringLiteral("&gt;");
            break;
        case U'"':
            r += QStringLiteral("&quot;");
            break;
        default:
            // Anything up to 0xFF fits Latin-1 and is copied as is, so 'é' (0xE9) stays while '€'
            // (U+20AC) becomes "&#8364;".
            if (c > 0xFF)
                r += QStringLiteral("&#") + QString::number(static_cast<uint>(c)) + QLatin1Char(';');
            else
                r += QChar(static_cast<char16_t>(c));
        }
    }
    return r;
}

// A template read whole, anew for each build; a missing one stops the build naming the file.
QString plantilla(const QString& nombre) {
    const QString ruta = Sistema::CarpetaPrograma() + QStringLiteral("seccion/") + nombre;
    // Both errors are caught by LP_ArmarRep's handler, whose message shows the number, the
    // description and the path passed here as the source.
    if (!QFileInfo(ruta).isFile()) throw AppError(53, QStringLiteral("No se encontró el archivo"), ruta);
    ClassFile f;
    f.Ubicacion_Archivo(ruta);
    f.Abrir_Archivo(ClassFile::ForReading);
    if (!f.Archivo_Estado()) throw AppError(75, QStringLiteral("Error de acceso a la ruta o el archivo"), ruta);
    const QString texto = f.LeerTodo();
    f.Cerrar_Archivo();
    return texto;
}

// Every marker replaced by its value, HTML-escaped, in one pass over the
// template: a value that holds a marker's text stays as it is. Markers compare
// case-sensitively; the ones not given stay.
QString reemplazar(const QString& texto, std::initializer_list<std::pair<const char*, QString>> valores) {
    // Built once. It only matches lowercase letters and digits between the triple hashes, so a
    // marker like "###FOB###" never matches and stays in the output.
    static const QRegularExpression marcador(QStringLiteral("###[a-z0-9]+###"));
    QString r;
    qsizetype desde = 0;
    // The search runs over the template rather than the result: text from desde up to each match
    // is copied, followed by the escaped value, so a value is never scanned again.
    for (auto it = marcador.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The keys include the hashes and must equal the whole match. With duplicate keys, the
        // first pair wins.
        const auto v = std::find_if(valores.begin(), valores.end(),
                                    [&](const auto& par) { return m.capturedView() == QLatin1String(par.first); });
        // An unlisted marker leaves desde where it is, so its text is copied along with the next
        // segment. This lets later calls fill ###cuenta###, ###subtotal### and ###totalgeneral###.
        if (v == valores.end()) continue;
        r += QStringView(texto).mid(desde, m.capturedStart() - desde);
        r += html(v->second);
        desde = m.capturedEnd();
    }
    // Adds the tail after the last replaced marker; a template with no known markers comes back
    // unchanged.
    r += QStringView(texto).mid(desde);
    return r;
}

double numero(const QString& texto) {
    return Global::gFormat->EsNumero(texto);
}

} // namespace

// Builds the whole document from the templates and the window's labels and grids. Mode 1 writes it
// to archivo and returns that path, mode 2 returns the text, and any other mode returns an empty
// string. Every failure returns "NO", which is the value callers check for.
QString FrmPresupuesto::LP_ArmarRep(const QString& archivo, int modo) {
    try {
        // 1. Header.
        QString doc = reemplazar(plantilla(QStringLiteral("seccion00.cpl")),
                                 {{"###fechapres###", VbFormat::Formato(Sistema::Ahora(), QStringLiteral("Long Date"))},
                                  {"###desnom###", LbDespachante->text()},
                                  {"###clinom###", LbCliente->text()},
                                  {"###intnro###", LbInterno->text()},
                                  {"###clidir###", LbCLIDOM->text()}});

        // 2. References (the grids are read by index: their current rows stay).
        const QString referencia = plantilla(QStringLiteral("seccion01.cpl"));
        // Grd2 is read from row 0, so every one of its rows is a reference; unlike GrdLiq and Grd,
        // it has no header row to skip.
        if (Grd2->Rows() >= 1) {
            for (int r = 0; r < Grd2->Rows(); ++r)
                doc += reemplazar(referencia, {{"###refer00###", Grd2->TextMatrix(r, 0)},
                                               {"###valorrefer00###", Grd2->TextMatrix(r, 1)}});
        } else {
            doc += kFilaVacia;
        }

        // 3. The interno's comment, in place of the marker of the header.
        auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("SYSTABLAS"));
        cn->Sql = QStringLiteral("select coment from coment where interno = ?");
        EntityStore::Recordset rs;
        // With no record, no block is inserted and "<!--###seccioncc###-->" stays in the document.
        // Being an HTML comment, it is not displayed.
        if (cn->crearrs(rs, {interno})) {
            const QString comentario = Global::gFormat->EsNull(rs.Fields(0));
            if (!comentario.isEmpty()) {
                // Line breaks in any platform's form become <br>. They are replaced after
                // escaping, since escaping afterwards would turn the tags into "&lt;br&gt;".
                static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
                const QString bloque = plantilla(QStringLiteral("seccioncc.cpl"))
                                           .replace(QStringLiteral("###comentarios###"),
                                                    html(comentario).replace(saltos, QStringLiteral("<br>")));
                // Replaces in the whole document built so far, which at this point is the header
                // plus the references.
                doc.replace(QStringLiteral("<!--###seccioncc###-->"), bloque);
            }
        }

        // 4. Values and bases.
        const double cambio = numero(TxtPase->text());
        doc += reemplazar(plantilla(QStringLiteral("seccion02.cpl")),
                          {{"###fobvlr###", LbFOB->text()},
                           {"###fletvlr###", LbFlete->text()},
                           {"###segvlr###", LbSeguro->text()},
                           {"###ajuinc###", LbAjInc->text()},
                           {"###ajuded###", LbAjDed->text()},
                           {"###pasfob###", LbPaseFob->text()},
                           {"###pasflet###", LbPaseFlete->text()},
                           {"###passeg###", LbPaseSeguro->text()},
                           {"###bimp###", LbBaseImp->text()},
                           {"###bimppeso###", VbFormat::Formato(numero(LbBaseImp->text()) * cambio, k2)},
                           {"###biva###", LbBaseIVA->text()},
                           {"###tipocambio###", TxtPase->text()}});

        // 5. Liquidation rows and totals.
        const QString liquidacion = plantilla(QStringLiteral("seccion03.cpl"));
        // Row 0 of GrdLiq is its header, so Rows() of 3 writes rows 1 and 2.
        if (GrdLiq->Rows() > 1) {
            for (int r = 1; r < GrdLiq->Rows(); ++r)
                doc += reemplazar(liquidacion, {{"###gstdsc###", GrdLiq->TextMatrix(r, 0)},
                                                {"###pgc###", GrdLiq->TextMatrix(r, 1)},
                                                {"###gstpesr###", GrdLiq->TextMatrix(r, 2)},
                                                {"###gstdlr###", GrdLiq->TextMatrix(r, 3)}});
        } else {
            doc += kFilaVacia;
        }
        doc += reemplazar(plantilla(QStringLiteral("seccion04.cpl")),
                          {{"###gsttotpes###", LbGastosDespachoPeso->text()},
                           {"###gstotdol###", LbGastosDespacho->text()},
                           {"###totgarpes###", lbTotalGARPes->text()},
                           {"###totgardol###", lbTOTALGARDol->text()},
                           {"###totcobpes###", lbTOTALCOBPes->text()},
                           {"###totcobdol###", lbTOTALCOBDol->text()}});

        // 6. Own concepts.
        const QString concepto = plantilla(QStringLiteral("seccion05.cpl"));
        if (Grd->Rows() >= 1) {
            for (int r = 1; r < Grd->Rows(); ++r)
                doc += reemplazar(concepto, {{"###opdsc###", Grd->TextMatrix(r, 0)},
                                             {"###oppes###", Grd->TextMatrix(r, 1)},
                                             {"###opdol###", Grd->TextMatrix(r, 2)}});
        } else {
            doc += kSinDatos;
        }

        // 7. Grand totals: the customs amount to pay and the own concepts, less the amount on account.
        QString totales = reemplazar(plantilla(QStringLiteral("seccion06.cpl")),
                                     {{"###optotpes###", LbGastosOperativos->text()},
                                      {"###optotdol###", LbGastosOperativosDol->text()},
                                      {"###totadu###", LbGastosDespachoPeso->text()},
                                      {"###totdol###", LbGastosOperativosDol->text()},
                                      {"###totpes###", LbGastosOperativos->text()}});
        // Customs pesos plus rate times own concepts in dollars plus own concepts in pesos. For
        // example, 5000 + 20 × 100 + 300 = 7300.
        const double subtotal = numero(LbGastosDespachoPeso->text()) + cambio * numero(LbGastosOperativosDol->text()) +
                                numero(LbGastosOperativos->text());
        double total = subtotal;
        double aCuenta = 0;
        // Only a positive number counts. An amount on account of 500 is shown as "-500.00" through
        // k2 and lowers the total from 7300 to 6800.
        if (ValueKit::Coercer::LeerNumero(txtAcuenta->text(), aCuenta) && aCuenta > 0) {
            totales = reemplazar(totales, {{"###cuenta###", QStringLiteral("-") + VbFormat::Formato(aCuenta, k2)}});
            total = subtotal - aCuenta;
        } else {
            // Without an amount, both the marker and the exact "A CUENTA:" label text are removed
            // by plain case-sensitive replacement.
            totales.replace(QStringLiteral("###cuenta###"), QString());
            totales.replace(QStringLiteral("A CUENTA:"), QString());
        }
        doc += reemplazar(totales, {{"###subtotal###", VbFormat::Formato(subtotal, k2)},
                                    {"###totalgeneral###", VbFormat::Formato(total, k2)}});

        // 8. Output.
        if (modo == 1) {
            // Mode 1 needs a non-blank file name; a name of only spaces is refused too.
            if (archivo.trimmed().isEmpty()) {
                UiHost::MsgBox(QStringLiteral("Error Nombre el archivo no llego como parametro"), UiHost::vbCritical);
                return QStringLiteral("NO");
            }
            ClassFile salida;
            salida.Ubicacion_Archivo(archivo);
            salida.Abrir_Archivo(ClassFile::ForWriting);
            if (!salida.Archivo_Estado()) return QStringLiteral("NO"); // the file class said why
            // The whole document is written as one line of the file.
            salida.EscribirLinea(doc);
            salida.Cerrar_Archivo();
            return archivo;
        }
        if (modo == 2) return doc;
        return {};
    } catch (const AppError& e) {
        UiHost::MsgBox(QString::number(e.Number) + QStringLiteral(" - ") + e.Description + QStringLiteral("\n\n") +
                           QStringLiteral("Seccion [QUENDA.Frmpresupuesto.LP_ArmarRep] ") + e.Source,
                       UiHost::vbCritical);
        return QStringLiteral("NO");
    }
}
