// The display's liquidation section: the grid's header, an ordinary item's
// stored rows, and the item 0 pass over every item with the interno's summary
// and, when a recompute is pending, the write-back of every computed row; and
// the three obligation totals, item 0's from its pass, an ordinary item's from
// its own rows.
#include "liquidation/FrmVerItem.h"

#include "app/ConceptosTax.h"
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

// The rows an ordinary item's grid shows: those with a total above 0, by
// concept; the columns key, code, text, rate, base, total, mark and motive.
void leerFilasDelItem(const QString& interno, const QString& item, EntityStore::Recordset& rs) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("select clave, idconceptos, conceptos, porcentaje, baseimp, total, pgc, motivo from itemliq "
                             "where total > 0 and interno = ? and iditem = ? order by idconceptos, clave");
    cn->crearrs(rs, {interno, item.toInt()});
}

} // namespace

// Item 0's pass writes the totals here, and every ordinary item its own: the
// amount to pay with two decimals, the other two with all their decimals, as
// the number converts to text.
void FrmVerItem::MostrarTotales(const Totales& t) {
    const ValueKit::Coercer c;
    lbTOTALG->setText(VbFormat::Formato(t.pagar, QStringLiteral("00.00")));
    lbTOTGAR->setText(c.EsNull(t.garantizar));
    lbTOTCOB->setText(c.EsNull(t.cobrar));
}

// A row of another mark counts in none of the three.
void FrmVerItem::DetalleTotalesItem(const QString& item) {
    EntityStore::Recordset rs;
    leerFilasDelItem(interno_, item, rs);
    const ValueKit::Coercer c;
    Totales t;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString marca = ConceptosTax::Obligacion(rs.Fields(6));
        const double total = c.EsNumero(rs.Fields(5));
        if (marca == QLatin1String("P"))
            t.pagar += total;
        else if (marca == QLatin1String("G"))
            t.garantizar += total;
        else if (marca == QLatin1String("C"))
            t.cobrar += total;
    }
    MostrarTotales(t);
}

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
    EntityStore::Recordset rs;
    leerFilasDelItem(interno_, item, rs);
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
    totalesItemCero_ = Totales{pasada.TotalPagar, pasada.TotalGarantizar, pasada.TotalCobrar};
    MostrarTotales(*totalesItemCero_);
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
