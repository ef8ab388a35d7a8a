// Code-table pick lists: the list behind F6 in the code fields.
#include "app/FrmListado.h"
#include "app/Global.h"
#include "platform/ControlTag.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

namespace Global {

namespace {

// One pick list. clave is matched exactly against the key a caller asks for. entidad chooses the
// data connection. sql runs with filtro bound as its only parameter when filtro is set, so an sql
// holding a "?" needs a filtro. ancho is applied to the window only when it is positive.
struct Lista {
    const char* clave;
    const char* entidad;
    const char* tabla; // decides the layout of the rows and how the code is taken back
    const char* sql;
    const char* filtro;  // bound value of the list's filter (temporary reasons, ONCCA lists)
    int ancho;           // outer width in twips; 0 keeps the design width
};

// Every table key the pick list offers.
const Lista kListas[] = {
    {"SUBREG", "SYSTABLAS", "sta", "select distinct id,descripcion from sta order by id,descripcion", nullptr,
     8000},
    {"ADUANA", "SYSTABLAS", "ADUANA", "select * from ADUANA order by descripcion,id", nullptr, 0},
    {"CODEMB", "INTERNOS", "CODEMB", "select * from CODEMB order by descripcion,id", nullptr, 0},
    {"TIPOEMB", "INTERNOS", "TIPOEMB", "select * from TIPOEMB order by descripcion,id", nullptr, 0},
    {"CODVENTA", "SYSTABLAS", "CONDICIONDEVENTA", "select * from CONDICIONDEVENTA order by id,descripcion",
     nullptr, 0},
    {"PAIS", "SYSTABLAS", "PAIS", "select * from PAIS order by length(id) desc,descripcion", nullptr, 0},
    {"BANCOS", "SYSTABLAS", "BANCOS", "select * from BANCOS order by descripcion", nullptr, 7000},
    {"MOTIVOS", "SYSTABLAS", "MOTIVOS", "select * from MOTIVOS order by descripcion", nullptr, 0},
    {"MOTIVOSTEMPI", "SYSTABLAS", "MOTTMP",
     "select id,descripcion,dias from MOTTMP where impexpo = ? order by descripcion", "I", 7000},
    {"MOTIVOSTEMPE", "SYSTABLAS", "MOTTMP",
     "select id,descripcion,dias from MOTTMP where impexpo = ? order by descripcion", "E", 7000},
    {"VIA", "INTERNOS", "via", "select * from via order by descripcion,id", nullptr, 0},
    {"ESTADOMERCADERIA", "INTERNOS", "ESTADOMERCADERIA",
     "select id , descripcion from ESTADOMERCADERIA order by id", nullptr, 0},
    {"UNIDADES", "SYSTABLAS", "UNIDADES",
     "select id,' ' || descripcion AS descr from UNIDADES order by descripcion ", nullptr, 0},
    {"PUERTO", "INTERNOS", "PUERTOS",
     "select cpor as id,lpor as descripcion from puertos where cpor is not null and lpor is not null  order "
     "by lpor",
     nullptr, 0},
    {"DIVISAS", "INTERNOS", "DIVISAS", "select * from DIVISAS order by descripcion,id", nullptr, 5000},
    {"CATALOGOS", "CATALOGOS", "catalogos", "select idcatalogo as id, descripcion from catalogos order by idcatalogo",
     nullptr, 0},
    {"VENTAJAS", "SYSTABLAS", "ventajas", "select id, descripcion from ventajas order by id", nullptr, 7000},
#define QUENDA_LISTA_ONCCA(lista)                                                                           \
    {"ONCCA-" lista, "SYSTABLAS", "codigos_oncca",                                                         \
     "select id, descripcion from codigos_oncca where lista = ? order by descripcion, id", lista, 7000}
    QUENDA_LISTA_ONCCA("ACUERDO"),    QUENDA_LISTA_ONCCA("CATEGORIA"),  QUENDA_LISTA_ONCCA("CORTES"),
    QUENDA_LISTA_ONCCA("ELABORADOR"), QUENDA_LISTA_ONCCA("ESPECIE"),    QUENDA_LISTA_ONCCA("FANEADOR"),
    QUENDA_LISTA_ONCCA("MECOORGBIO"), QUENDA_LISTA_ONCCA("RES3106"),    QUENDA_LISTA_ONCCA("SISPRO"),
#undef QUENDA_LISTA_ONCCA
};

// Scans kListas in order and returns the first entry whose key equals clave, matching case.
// Returns null for an unknown key, which both callers below treat as having no list.
const Lista* buscarLista(const QString& clave) {
    for (const auto& l : kListas)
        if (clave == QLatin1String(l.clave)) return &l;
    return nullptr;
}

// Every row builder reads its columns through gFormat->EsNull, so gFormat must exist before any
// list is loaded.
QString campo(const EntityStore::Recordset& rs, const char* nombre) {
    return gFormat->EsNull(rs.Fields(QLatin1String(nombre)));
}
QString recortado(const EntityStore::Recordset& rs, const char* nombre) {
    return Texto::Trim(campo(rs, nombre));
}
// A code followed by blanks up to the width; a longer code is kept whole.
QString rellenado(const EntityStore::Recordset& rs, const char* nombre, int ancho) {
    // With truncation off, "AB" becomes "AB  " at width 4, while "ABCDE" stays "ABCDE".
    return recortado(rs, nombre).leftJustified(ancho, QLatin1Char(' '), false);
}

// The shown row and the returned row of the current record.
std::pair<QString, QString> filas(const QString& tabla, const EntityStore::Recordset& rs) {
    // The shown text is the first member of the pair and the returned text is the second. The
    // returned layout must match how CargarLista slices the chosen row for the same table.
    const QString par = QStringLiteral(" (");
    const QString cierre = QStringLiteral(")");
    // For sta the shown and returned text are the same. id "7" and "X" give "7    X", and
    // CargarLista's left(4) then trims back to "7".
    if (tabla == QLatin1String("sta")) {
        const QString t = rellenado(rs, "id", 4) + QLatin1Char(' ') + recortado(rs, "descripcion");
        return {t, t};
    }
    // The returned text is the id padded to 5, a blank, then the description. "ARBUE Buenos Aires"
    // comes back as code "ARBUE" (left 5) and description "Buenos Aires" (from position 6).
    if (tabla == QLatin1String("PUERTOS"))
        return {campo(rs, "descripcion"),
                rellenado(rs, "id", 5) + QLatin1Char(' ') + recortado(rs, "descripcion")};
    // Both tables return the bare id. BANCOS is read back whole and trimmed, while PAIS falls to
    // CargarLista's left(4) branch.
    if (tabla == QLatin1String("BANCOS") || tabla == QLatin1String("PAIS"))
        return {recortado(rs, "descripcion") + par + campo(rs, "id") + cierre, campo(rs, "id")};
    // All of these tables are read back whole and trimmed, so their ids may be any length.
    if (tabla == QLatin1String("CONDICIONDEVENTA") || tabla == QLatin1String("ESTADOMERCADERIA") ||
        tabla == QLatin1String("via") || tabla == QLatin1String("catalogos") ||
        tabla == QLatin1String("ventajas") || tabla == QLatin1String("codigos_oncca"))
        return {campo(rs, "id") + par + campo(rs, "descripcion") + cierre, campo(rs, "id")};
    // The bare id is returned and read back through left(4).
    if (tabla == QLatin1String("CODEMB") || tabla == QLatin1String("TIPOEMB"))
        return {campo(rs, "descripcion") + par + campo(rs, "id") + cierre, campo(rs, "id")};
    // The returned text joins id and days with "|", and CargarLista keeps it whole. id "T1" with
    // dias "30" comes back as code "T1|30".
    if (tabla == QLatin1String("MOTTMP"))
        return {campo(rs, "descripcion") + QLatin1Char(' ') + recortado(rs, "id"),
                recortado(rs, "id") + QLatin1Char('|') + recortado(rs, "dias")};
    // The shown text uses the descr alias from the list's sql, which starts with a blank. The
    // padded id is read back through left(4).
    if (tabla == QLatin1String("UNIDADES")) return {campo(rs, "descr"), rellenado(rs, "id", 4)};
    // "DIVISAS", "ADUANA", "MOTIVOS"
    return {campo(rs, "descripcion"), rellenado(rs, "id", 4)};
}

} // namespace

// Always returns an empty string; results come back through the reference arguments. codigo
// receives the chosen code. descripcion is set only for PUERTOS. extra is set only for SUBREG and
// DIVISAS. gCodigoListado keeps the raw returned row. The incoming codigo does not preselect a
// row.
QString CargarLista(const QString& clave, QString& codigo, QString& descripcion, QString& extra) {
    const Lista* lista = buscarLista(clave);
    // An unknown key opens no window and leaves every output and the cursor untouched.
    if (!lista) return {};
    const QString entidad = QLatin1String(lista->entidad);
    const QString tabla = QLatin1String(lista->tabla);
    // Only the currency list fills extra with an exchange rate.
    const bool conCambio = clave == QLatin1String("DIVISAS");

    FrmListado frm;
    // With ancho at 0 the window keeps its design width.
    if (lista->ancho > 0) frm.FijarAnchoTwips(lista->ancho);

    UiHost::MousePointer(UiHost::vbHourglass);
    // Events are processed so the hourglass shows before the query runs.
    QCoreApplication::processEvents();

    auto cn = gDAM->getDataConnectionByEntity(entidad);
    cn->Sql = QLatin1String(lista->sql);
    EntityStore::Recordset rs;
    QVariantList valores;
    // The filter value is bound only for lists whose sql carries a "?", such as the
    // temporary-reason lists and the ONCCA lists.
    if (lista->filtro) valores << QString::fromLatin1(lista->filtro);
    cn->crearrs(rs, valores);
    while (!rs.Eof()) {
        // Rows are added in query order, so each list's ORDER BY decides the order the user sees.
        const auto [mostrado, devuelto] = filas(tabla, rs);
        frm.AgregarFila(mostrado, devuelto);
        rs.MoveNext();
    }
    // The first row is preselected whenever the query returned any row.
    if (frm.LstDescripcion->count() > 0) FrmListado::SeleccionarFila(frm.LstDescripcion, 0);
    rs.Close();

    UiHost::MostrarModal(frm);
    // Only a chosen row counts; closing the window any other way is a cancel.
    const QString elegido = frm.result() == QDialog::Accepted ? frm.Elegido() : QString();
    // After a cancel, gCodigoListado is set to empty.
    gCodigoListado = elegido;

    // A choice made of blanks only counts as a cancel. codigo and descripcion keep their incoming
    // values.
    if (!Texto::Trim(elegido).isEmpty()) {
        if (tabla == QLatin1String("PUERTOS")) {
            codigo = Texto::Trim(elegido.left(5));
            descripcion = Texto::Trim(elegido.mid(6));
        } else if (tabla == QLatin1String("BANCOS") || tabla == QLatin1String("CONDICIONDEVENTA") ||
                   tabla == QLatin1String("MOTTMP") || tabla == QLatin1String("ESTADOMERCADERIA") ||
                   tabla == QLatin1String("catalogos") || tabla == QLatin1String("ventajas") ||
                   tabla == QLatin1String("codigos_oncca")) {
            codigo = Texto::Trim(elegido);
        } else {
            codigo = Texto::Trim(elegido.left(4));
        }

        // SUBREG also returns cstaimpexp for the chosen id in extra. extra is cleared first, so a
        // failed lookup leaves it empty.
        if (clave == QLatin1String("SUBREG")) {
            extra.clear();
            auto c = gDAM->getDataConnectionByEntity(entidad);
            c->Sql = QStringLiteral("select cstaimpexp from sta where id = ?");
            EntityStore::Recordset r;
            if (c->crearrs(r, {codigo})) extra = gFormat->EsNull(r.Fields(QStringLiteral("cstaimpexp")));
        }
        // For currencies, extra receives the imp field of the chosen id, formatted with the
        // pattern "00.000000". extra stays empty if the query fails.
        if (conCambio) {
            extra.clear();
            auto c = gDAM->getDataConnectionByEntity(entidad);
            c->Sql = QStringLiteral("select * from divisas where id = ?");
            EntityStore::Recordset r;
            if (c->crearrs(r, {codigo}))
                extra = VbFormat::Formato(gFormat->EsNumero(r.Fields(QStringLiteral("imp"))),
                                          QStringLiteral("00.000000"));
        }
    } else if (conCambio) {
        // Leaving the currency list without choosing leaves no rate.
        extra.clear();
    }
    // The cursor is reset only on this path; the early return for an unknown key never set it.
    UiHost::MousePointer(UiHost::vbArrow);
    return {};
}

// Returns true only when the box opened a list, so the caller can handle other boxes itself.
// Accepts only a QLineEdit tagged "LL-" plus a known key: "LL-PAIS" opens PAIS.
bool CargarListaDeCaja(QWidget* caja, QString& descripcion, QString& extra) {
    auto* texto = qobject_cast<QLineEdit*>(caja);
    if (!texto) return false;
    const QString tag = ControlTag::Tag(caja);
    if (!tag.startsWith(QStringLiteral("LL-"))) return false;
    const QString clave = tag.mid(3);
    // The header's seller and broker boxes open their own pickers.
    if (clave == QLatin1String("IDVENDEDOR") || clave == QLatin1String("DESPADUANA")) return false;
    if (!buscarLista(clave)) return false;
    // The box's text is passed in as the current code and written back only when the list changed
    // it. A cancel leaves the box as it was.
    QString codigo = texto->text();
    CargarLista(clave, codigo, descripcion, extra);
    if (codigo != texto->text()) texto->setText(codigo);
    return true;
}

} // namespace Global
