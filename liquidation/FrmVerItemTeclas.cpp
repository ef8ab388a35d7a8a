// The item window's keyboard map and its small launchers: the item picker,
// the printout, the window's activation and the mining box.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "liquidation/ClListadoEx.h"
#include "liquidation/frmListadoItem.h"
#include "output/FrmPrintItem.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"
#include "platform/VbKeys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kTeclaP = VbKeys::vbKeyA + ('P' - 'A');

} // namespace

// Runs before the focused control sees the key. A key acted on here goes no
// further (its code becomes 0); any other key reaches the control as typed,
// so Insert outside the cancellations page is the focused control's.
void FrmVerItem::Form_KeyDown(int& KeyCode, int Shift) {
    const bool cancelaciones = sTab->currentIndex() == kCancelaciones && sTab->isTabEnabled(kCancelaciones);
    if (KeyCode == VbKeys::vbKeyInsert && cancelaciones) {
        KeyCode = 0;
        InsertarCancelacion();
        return;
    }
    if (KeyCode == kTeclaP && Shift == VbKeys::vbAltMask && cancelaciones) {
        KeyCode = 0;
        PP_CNL_Imprimir();
        return;
    }
    if (KeyCode == VbKeys::vbKeyF12) {
        KeyCode = 0;
        CmdPrint_Click();
        return;
    }
    if (KeyCode == VbKeys::vbKeyEscape) {
        KeyCode = 0;
        // Refused while a recompute is pending, and when the save fails.
        CerrarComoEscape();
        return;
    }
    switch (KeyCode) {
    case VbKeys::vbKeyF1:
        KeyCode = 0;
        sTab->setCurrentIndex(kInformacion);
        GridInf->clearSelection();
        if (GridInf->rowCount() > 0) {
            // The first line with both of its cells selected.
            GridInf->setCurrentCell(0, 0);
            GridInf->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
        }
        GridInf->setFocus(Qt::ShortcutFocusReason);
        break;
    case VbKeys::vbKeyF2:
        KeyCode = 0;
        sTab->setCurrentIndex(kVentajas);
        LstVentajas->setFocus(Qt::ShortcutFocusReason);
        if (LstVentajas->count() > 0) LstVentajas->setCurrentRow(0);
        break;
    case VbKeys::vbKeyF3:
        KeyCode = 0;
        // A page change has shown the item already; this shows it once more, as the window always did.
        sTab->setCurrentIndex(kSubitems);
        VerDetalleITEM(QString::number(Scr->value()));
        break;
    case VbKeys::vbKeyF4:
        KeyCode = 0;
        sTab->setCurrentIndex(kLiquidacion);
        if (GrdLiq->rowCount() > 0) GrdLiq->setCurrentCell(0, 0);
        GrdLiq->setFocus(Qt::ShortcutFocusReason);
        break;
    case VbKeys::vbKeyF5:
        KeyCode = 0;
        sTab->setCurrentIndex(kCancelaciones);
        break;
    case VbKeys::vbKeyF7:
        KeyCode = 0;
        if (sTab->isTabEnabled(kOncca)) sTab->setCurrentIndex(kOncca);
        break;
    default:
        break;
    }
}

// The export coefficient is computed only by the displays made before the
// window's first activation, which counts once loading has shown item 0.
void FrmVerItem::Form_Activate() {
    Global::gCalcularCoefExpo = false;
}

// The picker's choice moves the window as a typed number would.
void FrmVerItem::cmdBuscarItem_Click() {
    const int elegido = frmListadoItem::Elegir(this, interno_);
    if (elegido <= 0) return;
    TxtItem->setText(QString::number(elegido));
    int tecla = VbKeys::vbKeyReturn;
    TxtItem_KeyPress(tecla);
}

// The printout of this window's interno, items 1 to the last (item 0 is never offered).
void FrmVerItem::CmdPrint_Click() {
    try {
        // The lists fill under the hourglass; the window shows with the arrow.
        FrmPrintItem::Mostrar(interno_, Scr->maximum(), pregunta_.get(), this);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description, UiHost::vbCritical);
        UiHost::MousePointer(UiHost::vbArrow);
    }
}

// A user toggle of the mining box (click or Space) changes the item's
// liquidation: it has to be computed again from item 0. A value set by the
// display is no toggle and raises nothing.
void FrmVerItem::chkMineria_MouseUp() {
    Global::gRecalcularLiquidacion = true;
}

// F6 offers the preference lists (an item's countries must be given); a list
// that changes the duties asks for the recompute. A pick ended without a
// choice, or refused, leaves the field as it was. Delete marks the item shown
// as modified first and only then empties the field.
void FrmVerItem::TxtLista_KeyDown(int& KeyCode, int) {
    if (KeyCode == VbKeys::vbKeyDelete) {
        KeyCode = 0;
        if (TxtLista->text().isEmpty()) return;
        try {
            auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
            cn->Sql = QStringLiteral("update item set itmodif = 'S' where interno = ? and id = ?");
            cn->Ejecutar({interno_, Scr->value()});
        } catch (const AppError& e) {
            UiHost::MsgBox(ErrorReport::Seccion(e, QStringLiteral("FrmVerItem.TxtLista_KeyDown"), 10),
                           UiHost::vbCritical);
            return;
        }
        Global::gRecalcularLiquidacion = true;
        TxtLista->clear();
    } else if (KeyCode == VbKeys::vbKeyF6) {
        KeyCode = 0;
        ClListadoEx listas;
        listas.setTipoLista(6);
        QString descripcion;
        const QString elegida = listas.EjecutarLista(descripcion, TxtIdpais->text(), TxtIdproc->text(), this);
        if (elegida.isEmpty()) return;
        TxtLista->setText(elegida);
        if (elegida == QStringLiteral("314/R.AUTOMOTRIZ") || elegida == QStringLiteral("MERCOSUR"))
            Global::gRecalcularLiquidacion = true;
    }
}
