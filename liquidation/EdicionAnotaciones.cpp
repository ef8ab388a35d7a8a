/*
 * Runs the item window's add and delete actions for information codes and advantages. Each action
 * takes a code from the FrmVentajas picker or from the current grid or list row. It passes that
 * code, the internal number and the item to AnotacionesItem, and on a Hecho result changes the
 * grid or list in place. The Resultado value decides which message is shown. An AppError from any
 * write goes to InformarFalla. The two add paths and the advantage delete show an hourglass
 * pointer while they write.
 */
#include "liquidation/EdicionAnotaciones.h"

#include "liquidation/AnotacionesItem.h"
#include "liquidation/DetalleDelItem.h"
#include "liquidation/FrmVentajas.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/UiHost.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace EdicionAnotaciones {

// The section text comes out as "Sección [QUENDA.frmVerItem." plus the procedure name plus "]",
// for example with CmdAgregarInf_Click, and goes with the error to ErrorReport::NumeroYSeccion for
// the message box.
void InformarFalla(const AppError& e, const char* procedimiento) {
    UiHost::MousePointer(UiHost::vbArrow);
    UiHost::MsgBox(ErrorReport::NumeroYSeccion(e, QStringLiteral("Sección [QUENDA.frmVerItem.") +
                                                      QLatin1String(procedimiento) + QStringLiteral("]")),
                   UiHost::vbCritical);
}

using AnotacionesItem::Resultado;

namespace {

// Shown when a code is already on the item, both on the information pre-check and on a YaIngresado
// result from either add.
const QString kYaIngresado = QStringLiteral("Este item ya esta ingresado.");

// The value of an information code; the prompt comes back until something is typed.
QString pedirValor(const QString& codigo) {
    for (;;) {
        const auto v = UiHost::InputBox(QStringLiteral("Ingrese el Valor de: ") + codigo.toUpper());
        // A cancelled box gives no value and counts like an empty answer, so the loop only ends on
        // a non-empty value.
        if (v && !v->isEmpty()) return *v;
    }
}

} // namespace

void AgregarInformacion(QWidget* ventanaItem, const QString& interno, int item, QTableWidget* GridInf) {
    // An empty code means the picker closed without a choice: focus goes back to the grid and
    // nothing is written.
    const QString codigo = FrmVentajas::Elegir(ventanaItem, FrmVentajas::Tabla::Informacion);
    if (codigo.isEmpty()) {
        UiHost::MousePointer(UiHost::vbArrow);
        GridInf->setFocus();
        return;
    }
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        // The duplicate test runs before the value prompt, so the user is not asked for a value
        // that would be refused.
        if (AnotacionesItem::InformacionIngresada(interno, item, codigo)) {
            UiHost::MsgBox(kYaIngresado, UiHost::vbExclamation);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        // The pointer is an arrow while pedirValor waits on the user, then an hourglass again for
        // the write.
        UiHost::MousePointer(UiHost::vbArrow);
        const QString valor = pedirValor(codigo);
        UiHost::MousePointer(UiHost::vbHourglass);
        // The write can still answer YaIngresado. Only Hecho adds the grid row; every other result
        // leaves the screen as it is.
        switch (AnotacionesItem::AgregarInformacion(interno, item, codigo, valor)) {
        case Resultado::Hecho:
            DetalleDelItem::AgregarFilaInfo(GridInf, codigo, valor);
            break;
        case Resultado::YaIngresado:
            UiHost::MsgBox(kYaIngresado, UiHost::vbExclamation);
            break;
        default:
            break;
        }
    } catch (const AppError& e) {
        InformarFalla(e, "CmdAgregarInf_Click");
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
    GridInf->setFocus();
}

void AgregarVentaja(QWidget* ventanaItem, const QString& interno, int item, QListWidget* LstVentajas,
                    QLabel* lbAutoliq) {
    const QString codigo = FrmVentajas::Elegir(ventanaItem, FrmVentajas::Tabla::Ventajas);
    if (codigo.isEmpty()) {
        UiHost::MousePointer(UiHost::vbArrow);
        LstVentajas->setFocus();
        return;
    }
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        // Unlike the information path there is no separate pre-check here; the write itself
        // reports a duplicate.
        const Resultado r = AnotacionesItem::AgregarVentaja(interno, item, codigo);
        if (r == Resultado::YaIngresado) {
            UiHost::MsgBox(kYaIngresado, UiHost::vbExclamation);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        }
        if (r == Resultado::Hecho) {
            LstVentajas->addItem(codigo);
            // This is the only place that shows the autoliquidation label; EliminarVentaja decides
            // when it is hidden.
            if (DetalleDelItem::EsAutoliquidacion(codigo)) lbAutoliq->setVisible(true);
        }
    } catch (const AppError& e) {
        InformarFalla(e, "CmdAgregarVen_Click");
        return;
    }
    LstVentajas->setFocus();
    UiHost::MousePointer(UiHost::vbArrow);
}

void EliminarInformacion(const QString& interno, int item, QTableWidget* GridInf) {
    const int fila = GridInf->currentRow();
    // With no current row or an empty first cell, the code is empty and the delete does nothing.
    const QTableWidgetItem* celda = fila >= 0 ? GridInf->item(fila, 0) : nullptr;
    const QString codigo = celda ? celda->text() : QString();
    if (codigo.isEmpty()) return;
    try {
        switch (AnotacionesItem::EliminarInformacion(interno, item, codigo)) {
        // EnItemCero means the entry belongs to item 0 and can only be removed there.
        case Resultado::EnItemCero:
            UiHost::MsgBox(QStringLiteral("No se puede eliminar esta Información. Debe eliminar el mismo en el ITEM 0 (cero)"),
                           UiHost::vbCritical);
            UiHost::MousePointer(UiHost::vbArrow);
            return;
        case Resultado::Hecho:
            // The last entry leaves the headings and one empty row.
            if (GridInf->rowCount() < 2) {
                GridInf->setRowCount(0);
                GridInf->setRowCount(1);
            } else {
                // fila was read before the write, so the row removed is the one whose code was
                // deleted.
                GridInf->removeRow(fila);
            }
            break;
        default:
            break;
        }
    } catch (const AppError& e) {
        InformarFalla(e, "CmdEliminarInf_Click");
    }
}

void EliminarVentaja(const QString& interno, int item, QListWidget* LstVentajas, QLabel* lbAutoliq) {
    QListWidgetItem* fila = LstVentajas->currentItem();
    // The current item counts only while it is selected, and its text is trimmed before it is used
    // as the code.
    const QString codigo = fila && fila->isSelected() ? fila->text().trimmed() : QString();
    if (codigo.isEmpty()) return;
    try {
        UiHost::MousePointer(UiHost::vbHourglass);
        const Resultado r = AnotacionesItem::EliminarVentaja(interno, item, codigo);
        if (r == Resultado::EnItemCero) {
            UiHost::MsgBox(QStringLiteral("No se puede eliminar esta Ventaja. Debe eliminar la misma en el ITEM 0 (cero)"),
                           UiHost::vbCritical);
        } else {
            // The item is taken out of the list and freed only on Hecho.
            if (r == Resultado::Hecho) delete LstVentajas->takeItem(LstVentajas->row(fila));
            // The mark stays only while the list still holds an autoliquidation advantage.
            if (DetalleDelItem::EsAutoliquidacion(codigo)) {
                bool queda = false;
                // Example: with two autoliquidation codes listed and one deleted, the scan finds
                // the other and the label stays visible; with none left it is hidden.
                for (int i = 0; i < LstVentajas->count(); ++i)
                    queda = queda || DetalleDelItem::EsAutoliquidacion(LstVentajas->item(i)->text());
                lbAutoliq->setVisible(queda);
            }
        }
    } catch (const AppError& e) {
        InformarFalla(e, "CmdEliminarVen_Click");
        return;
    }
    UiHost::MousePointer(UiHost::vbArrow);
}

} // namespace EdicionAnotaciones
