// The display's steps between the carátula and the item row: the interno's FOB
// totals, the sub-item lines, the certificates of origin, item 0's totals,
// the additional information and the advantages. Not written yet: each leaves
// the window and the calculator as they were.
#include "liquidation/FrmVerItem.h"

void FrmVerItem::DetalleFobInterno() {}

void FrmVerItem::DetalleLineasSubitems(const QString&) {}

void FrmVerItem::DetalleCertificados(const QString&) {}

void FrmVerItem::DetalleTotalesItemCero() {}

void FrmVerItem::DetalleInformacionYVentajas(const QString&) {}
