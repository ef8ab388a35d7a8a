// The display's steps between the carátula and the item row: the interno's FOB
// totals, the sub-item lines, the certificates of origin, item 0's totals,
// the additional information and the advantages; and the certificate window
// that a double click on the certificates opens.
#include "liquidation/FrmVerItem.h"

#include "liquidation/ClassLiquidacion.h"
#include "liquidation/DetalleDelItem.h"
#include "liquidation/Frm_ListaCeoItem.h"
#include "platform/VbFormat.h"

#include <QLabel>
#include <QListWidget>

// The interno's FOB over its groups and over its items not of type "G"; they
// stand for the carátula FOB for the rest of the run.
void FrmVerItem::DetalleFobInterno() {
    const DetalleDelItem::FobInterno fob = DetalleDelItem::LeerFobInterno(interno_);
    mLiquidacion->CaratulaFobTotal(fob.grupos);
    mLiquidacion->CaratulaFobTotalSinG(fob.itemsSinG);
}

void FrmVerItem::DetalleLineasSubitems(const QString& item) {
    DetalleDelItem::LlenarLineas(LstV, lineas_, interno_, item.toInt(), mSubregimen);
}

// Item 0 has no certificates of its own: the list stays empty.
void FrmVerItem::DetalleCertificados(const QString& item) {
    lstCertOrig->setVisible(false);
    lstCertOrig->clear();
    lstCertOrig->addItems(DetalleDelItem::CertificadosOrigen(interno_, item.toInt()));
    lstCertOrig->setVisible(true);
}

void FrmVerItem::DetalleTotalesItemCero() {
    const DetalleDelItem::TotalesItems t = DetalleDelItem::LeerTotalesItems(interno_);
    mLiquidacion->FOBTotalITEM(t.fob);
    mLiquidacion->FLETETotalITEM(t.flete);
    mLiquidacion->SEGUROTotalITEM(t.seguro);
    const QString k00 = QStringLiteral("00.00");
    LbFOB->setText(VbFormat::Formato(mLiquidacion->FOBTotalITEM(), k00));
    LbFlete->setText(VbFormat::Formato(mLiquidacion->FLETETotalITEM(), k00));
    LbSeguro->setText(VbFormat::Formato(mLiquidacion->SEGUROTotalITEM(), k00));
}

void FrmVerItem::DetalleInformacionYVentajas(const QString& item) {
    DetalleDelItem::LlenarInfoYVentajas(GridInf, LstVentajas, lbAutoliq,
                                        DetalleDelItem::LeerInfoYVentajas(interno_, item.toInt()));
}

// A fresh certificate window with the list's lines, in order; nothing for an empty list.
void FrmVerItem::lstCertOrig_DblClick() {
    QStringList lineas;
    for (int i = 0; i < lstCertOrig->count(); ++i)
        lineas << lstCertOrig->item(i)->text();
    Frm_ListaCeoItem::Mostrar(this, lineas);
}
