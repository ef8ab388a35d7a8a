// The display's liquidation section: the grid's header, an ordinary item's
// stored rows, and the item 0 pass over every item with the interno's summary
// and, when a recompute is pending, the write-back of every computed row.
#include "liquidation/FrmVerItem.h"

#include "app/Global.h"
#include "data/Broker.h"
#include "data/Coercer.h"
#include "data/Recordset.h"
#include "liquidation/GrillaLiquidacion.h"
#include "liquidation/PasadaItemCero.h"
#include "platform/ControlTag.h"
#include "platform/UiHost.h"
#include "platform/VbFormat.h"

#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// The summary's shading: code and text, and the amount.
const QColor kColorConcepto(214, 237, 214);
const QColor kColorTotal(226, 237, 241);

} // namespace

void FrmVerItem::DetalleEncabezadoLiquidacion() {
    GrdLiq->setVisible(false);
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    GrillaLiquidacion::Encabezado(GrdLiq, {{QStringLiteral("Nro"), 500, centro},
                                           {QStringLiteral("Concepto"), 2500, {}},
                                           {QStringLiteral("Porc. %"), 1200, derecha},
                                           {QStringLiteral("Base Imp."), 1200, derecha},
                                           {QStringLiteral("Total"), 1200, derecha},
                                           {QStringLiteral("PGC"), 500, centro},
                                           {QStringLiteral("Motivo"), -1, {}}});
}

// The item's stored rows with a total above 0, by concept; each grid row keeps
// the key of its itemliq row. Without rows the grid shows one empty row.
void FrmVerItem::DetalleGrillaItem(const QString& item) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select clave, idconceptos, conceptos, porcentaje, baseimp, total, pgc, motivo from itemliq "
                             "where total > 0 and interno = ? and iditem = ? order by idconceptos, clave");
    EntityStore::Recordset rs;
    cn->crearrs(rs, {interno_, item.toInt()});
    const ValueKit::Coercer c;
    GrdLiq->setRowCount(0);
    GrdLiq->setUpdatesEnabled(false);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant porcentaje = rs.Fields(3);
        GrillaLiquidacion::AgregarFila(
            GrdLiq,
            {c.EsNull(rs.Fields(1)), c.EsNull(rs.Fields(2)),
             porcentaje.isNull() ? QString() : VbFormat::Formato(c.EsNumero(porcentaje), QStringLiteral("0.00")),
             c.EsNull(rs.Fields(4)), c.EsNull(rs.Fields(5)), c.EsNull(rs.Fields(6)), c.EsNull(rs.Fields(7))},
            rs.Fields(0));
    }
    GrdLiq->setUpdatesEnabled(true);
    if (GrdLiq->rowCount() == 0)
        GrillaLiquidacion::AgregarFila(GrdLiq, QStringList{});
    else
        GrillaLiquidacion::SeleccionarFilas(GrdLiq, 0, GrdLiq->rowCount() - 1);
}

// Every item computed in memory, the summary lines, totals and bases shown;
// then in one transaction the interno's summary (and, with a recompute pending
// and item 0 on screen, every computed row back to its own row).
void FrmVerItem::DetallePasadaItemCero() {
    PasadaItemCero pasada(*mLiquidacion, interno_, mSubregimen);
    pasada.Calcular();

    GrdLiq->setRowCount(0);
    for (const PasadaItemCero::FilaGrilla& f : pasada.grilla)
        GrillaLiquidacion::AgregarFila(GrdLiq, {f.nro, f.concepto, f.porcentaje, f.base, f.total});
    const ValueKit::Coercer c;
    lbTOTALG->setText(VbFormat::Formato(pasada.TotalPagar, QStringLiteral("00.00")));
    // All their decimals, as the number converts to text.
    lbTOTGAR->setText(c.EsNull(pasada.TotalGarantizar));
    lbTOTCOB->setText(c.EsNull(pasada.TotalCobrar));
    const int ultima = GrdLiq->rowCount() - 1;
    if (ultima >= 0) {
        GrillaLiquidacion::Colorear(GrdLiq, 0, 0, ultima, 1, kColorConcepto);
        GrillaLiquidacion::Colorear(GrdLiq, 0, 4, ultima, 4, kColorTotal);
    }
    LbBaseImp->setText(VbFormat::Formato(pasada.SumBaseImp, QStringLiteral("00.00")));
    LbBaseIVA->setText(VbFormat::Formato(pasada.SumBaseIVA, QStringLiteral("00.00")));
    Ceder();

    linea_ = 1110;
    const bool devolver = Global::gRecalcularLiquidacion && Scr->value() == 0;
    if (devolver) UiHost::MousePointer(UiHost::vbHourglass);
    int anterior = -1;
    pasada.Escribir(devolver, [this, &anterior](int iditem) {
        setWindowTitle(QStringLiteral("Liquidando ITEM ") + QString::number(iditem) + QStringLiteral(" ..."));
        // One repaint per item, not per row.
        if (iditem != anterior) Ceder();
        anterior = iditem;
    });
    if (devolver) {
        Global::gRecalcularLiquidacion = false;
        ControlTag::SetTag(this, QStringLiteral("LISTO"));
        setWindowTitle(QStringLiteral("LISTO"));
    }
}
