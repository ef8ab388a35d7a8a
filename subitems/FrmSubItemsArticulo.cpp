// A goods line taken from a catalogue article: the catalogue box (its
// description and third text), the article box with the article pick list,
// and the lookup that fills the entry from the article.
#include "subitems/FrmSubItems.h"

#include "app/Global.h"
#include "catalog/FrmCatArticulosBuscar.h"
#include "components/CodeBook.h"
#include "data/Coercer.h"
#include "platform/AppError.h"
#include "platform/ControlTag.h"
#include "platform/ErrorReport.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The source label appended to the reports of the article lookup and of the catalogue pick (F6 in
// the catalogue box), both routed through informarBusqueda.
const QString kSeccionBuscar = QStringLiteral("seccion quenda.frmsubitems.buscararticulosobrecat::");

// The article lookup's report, also used by the boxes' rules that have none of their own.
void informarBusqueda(const AppError& e) {
    // The arrow is restored before the modal message, because the lookup may have set the
    // hourglass when it threw.
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MsgBox(ErrorReport::ConFuente(e, kSeccionBuscar), UiHost::vbCritical);
}

// Formats the article's unit price and unit kilos for the boxes; the text is whatever
// Global::gFormat->EsNull returns for the value.
QString textoNumero(double valor) {
    return Global::gFormat->EsNull(valor);
}

} // namespace

// ------------------------------------------------------------------ catalogue box

void FrmSubItems::TxtIdCatalogo_Change() {
    // The article box and its description are enabled only while the catalogue box holds non-blank
    // text. For example, "  " trims to empty and disables both, so no article can be typed or
    // picked without a catalogue.
    const bool hay = !Texto::Trim(TxtIdCatalogo->text()).isEmpty();
    txtIdArticulo->setEnabled(hay);
    TxtDescArticulos->setEnabled(hay);
}

void FrmSubItems::TxtIdCatalogo_KeyDown(int& KeyCode, int) {
    // Only F6 acts here; zeroing KeyCode consumes the key so nothing after this handler acts on it
    // again.
    if (KeyCode != VbKeys::vbKeyF6) return;
    KeyCode = 0;
    CatalogoRec elegido;
    try {
        // A failing pick is reported and returns before any field changes, so the previous
        // catalogue stays in place.
        mArticulos->ElegirCatalogo(elegido);
    } catch (const AppError& e) {
        informarBusqueda(e);
        return;
    }
    // Closing the catalogue list without a choice leaves the box and its description as they were.
    if (Texto::Trim(elegido.idcatalogo).isEmpty()) return;
    // The chosen catalogue becomes mCatalogo. Its dato goes to the label's Tag, where the third
    // text is kept, and then the window's boxes go through Global::LimpiarTextBoxes.
    mCatalogo = elegido;
    TxtIdCatalogo->setText(mCatalogo.idcatalogo);
    LbDescCatalogo->setText(mCatalogo.descripcion);
    ControlTag::SetTag(LbDescCatalogo, mCatalogo.dato);
    Global::LimpiarTextBoxes(this);
}

void FrmSubItems::TxtIdCatalogo_KeyPress(int& KeyAscii) {
    // Only Enter looks the catalogue up. A blank box skips the store and writes an empty
    // description and an empty Tag.
    if (KeyAscii != VbKeys::vbKeyReturn) return;
    try {
        const QString codigo = Texto::Trim(TxtIdCatalogo->text());
        QString descripcion, dato;
        if (!codigo.isEmpty()) {
            // The box's text as typed: the store binds it.
            descripcion = mArticulos->DescripcionCatalogo(TxtIdCatalogo->text());
            dato = mArticulos->DatoCatalogo(TxtIdCatalogo->text());
        }
        LbDescCatalogo->setText(descripcion);
        ControlTag::SetTag(LbDescCatalogo, dato);
    } catch (const AppError& e) {
        UiHost::MousePointer(UiHost::vbArrow);
        UiHost::MsgBox(ErrorReport::ConFuente(e, QStringLiteral(" - seccion[TxtIdCatalogo_KeyPress.FrmSubItems.QUENDA]::")));
    }
}

// ------------------------------------------------------------------ article box

void FrmSubItems::txtidarticulo_KeyDown(int& KeyCode, int) {
    // F6 passes an empty code, so BuscarArticuloSobreCat opens the pick list. On a choice, the
    // code goes into the box and an Enter is handed to the position box's key handler, as if typed
    // there.
    if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        QString codigo;
        if (BuscarArticuloSobreCat(TxtIdCatalogo->text(), codigo) && !Texto::Trim(codigo).isEmpty()) {
            txtIdArticulo->setText(codigo);
            int enter = VbKeys::vbKeyReturn;
            TxtPosicion_KeyPress(enter);
        }
    } else if (KeyCode == VbKeys::vbKeyReturn) {
        // Enter on a blank box does nothing. Otherwise the typed code is looked up without the
        // list. The check after the lookup reads the box, which a found article has rewritten with
        // its own id.
        KeyCode = 0;
        if (Texto::Trim(txtIdArticulo->text()).isEmpty()) return;
        QString codigo = txtIdArticulo->text();
        if (BuscarArticuloSobreCat(TxtIdCatalogo->text(), codigo) && !Texto::Trim(txtIdArticulo->text()).isEmpty()) {
            int enter = VbKeys::vbKeyReturn;
            TxtPosicion_KeyPress(enter);
        }
    }
}

bool FrmSubItems::BuscarArticuloSobreCat(const QString& catalogo, QString& articulo) {
    // One lookup at a time: no input is processed while it runs, and a key
    // reaching the window from inside it (a modal list) starts nothing.
    if (buscandoArticulo_) return false;
    buscandoArticulo_ = true;
    // Fin clears the busy flag and restores the arrow on every exit, including the early false
    // return and a caught error, so a later lookup is never locked out.
    struct Fin {
        bool& b;
        ~Fin() {
            b = false;
            UiHost::MousePointer(UiHost::vbArrow);
        }
    } fin{buscandoArticulo_};
    UiHost::MousePointer(UiHost::vbHourglass);
    // Starts true and is set false only where a missing article empties the entry. A found
    // article, a miss while Global::gSbtMantDatos is set, and a caught error all return true.
    bool resultado = true;
    try {
        // A given code is placed in Global::gArticuloSeleccionado as if it had been chosen. An
        // empty code clears that global and opens the modal list, and whatever the list leaves
        // there is read below.
        if (!articulo.isEmpty()) {
            Global::gArticuloSeleccionado = articulo;
        } else {
            Global::gArticuloSeleccionado.clear();
            FrmCatArticulosBuscar lista(catalogo, this);
            std::vector<ArticuloRec> articulos;
            bool hay = false;
            // The list is filled only when the store reports articles for the catalogue; otherwise
            // it opens empty.
            mArticulos->ListarArticulos(catalogo, articulos, hay);
            if (hay) lista.LlenarConArticulos(articulos);
            UiHost::MousePointer(UiHost::vbArrow);
            UiHost::MostrarModal(lista);
        }
        // Still empty means nothing was chosen: false is returned with the entry untouched.
        if (Global::gArticuloSeleccionado.isEmpty()) return false;
        articulo = Global::gArticuloSeleccionado;
        UiHost::MousePointer(UiHost::vbHourglass);
        // The ids are cleared before the read, so a read that leaves them untouched does not keep
        // the previous article's ids.
        mArticulo.idcatalogo.clear();
        mArticulo.idarticulo.clear();
        bool encontrado = false;
        mArticulos->ObtenerArticulo(catalogo, articulo, mArticulo, encontrado);
        if (encontrado) {
            // The order matters: each box's change rule sees the values set before it.
            const ArticuloRec& a = mArticulo;
            txtIdArticulo->setText(a.idarticulo);
            TxtDescArticulos->setText(a.descripcion);
            txtDescripcionMaria->setText(a.Descripcion_Maria);
            mTextoTip = a.descripcion;
            MostrarTIP(TxtDescArticulos);
            txtOtros->setText(a.otros);
            TxtPosicion->setText(a.ncm);
            TxtUnidad->setText(a.idunidad);
            const QString cero = QStringLiteral("00.00");
            // When Global::gValorCat is 2, the article's price is carried into the unit box. For
            // example, a price of 12.5 shows as textoNumero(12.5) while quantity and totals show
            // 00.00. Any other value leaves the unit box at 00.00000.
            if (Global::gValorCat == 2) {
                TxtCantidad->setText(cero);
                TxtFobTotal->setText(cero);
                TxtValorsobreestadistica->setText(cero);
                TxtUnitario->setText(textoNumero(a.preciounitario));
            } else {
                TxtCantidad->setText(cero);
                TxtUnitario->setText(QStringLiteral("00.00000"));
                TxtFobTotal->setText(cero);
                TxtValorsobreestadistica->setText(cero);
            }
            // The stored suffixes are passed through ActuSufijos with the article's position
            // rather than copied as they are.
            txtSufijos->setText(ActuSufijos(a.ncm, a.sufijos));
            TxtIdpais->setText(a.Idpais);
            // A description is looked up only for a non-blank code. A blank code leaves the
            // description label as it was.
            if (!Texto::Trim(TxtIdpais->text()).isEmpty())
                TxtdescPais->setText(Global::gCodeBook->getPaisDescripcion(TxtIdpais->text()));
            txtIdPaisProc->setText(a.idpaisproc);
            if (!Texto::Trim(txtIdPaisProc->text()).isEmpty())
                TxtdescPaisProc->setText(Global::gCodeBook->getPaisDescripcion(txtIdPaisProc->text()));
            TxtNaladisa->setText(a.naladisa);
            TxtCodigoEAN->setText(a.codigoean);
            TxtIdEstadoMercaderia->setText(a.estadomerc);
            if (!Texto::Trim(TxtIdEstadoMercaderia->text()).isEmpty())
                TxtDescMercaderia->setText(
                    Global::gCodeBook->getEstadoMercaderiaDescripcion(TxtIdEstadoMercaderia->text()));
            // "S" selects the first entry of the combo; any other value, blank included, selects
            // the second.
            cboBiendeUso->setCurrentIndex(a.biendeuso == QLatin1String("S") ? 0 : 1);
            txtKgUnitario->setText(textoNumero(a.kgneto));
            TxtFiller->setText(a.filler);
        } else if (!Global::gSbtMantDatos) {
            txtDescripcionMaria->setText(QString());
            TxtPosicion->clear();
            TxtUnidad->clear();
            TxtCantidad->clear();
            TxtUnitario->clear();
            // Goes through PonerEtiqueta so the statistics label's change rule still runs.
            PonerEtiqueta(LbCodigoEstadistica, QString());
            TxtValorsobreestadistica->clear();
            txtSufijos->setText(QString());
            TxtIdpais->clear();
            txtIdPaisProc->clear();
            TxtIdEstadoMercaderia->clear();
            // Index -1 leaves the combo with no selection.
            cboBiendeUso->setCurrentIndex(-1);
            for (QLineEdit* c : {TxtInsumCons, TxtInsumosTemp, TxtCanelaciones, TxtCancCantidad, txtNroItem,
                                 TxtNroSubitem, TxtFobTotal, TxtCodigoEAN, txtKgUnitario, TxtFiller})
                c->clear();
            resultado = false;
        }
    } catch (const AppError& e) {
        informarBusqueda(e);
    }
    return resultado;
}

// ------------------------------------------------------------------ EAN box

void FrmSubItems::TxtCodigoEAN_KeyPress(int& KeyAscii) {
    // Enter in the EAN box is passed to GrabarSiEsLaUltima with cancelarTecla set to true, so it
    // saves only when this box is the window's last field.
    GrabarSiEsLaUltima(TxtCodigoEAN, KeyAscii, true);
}
