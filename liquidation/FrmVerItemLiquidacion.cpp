// The display's liquidation section: the grid's header, an ordinary item's
// stored rows and the item 0 pass over every item. Not written yet: the grid
// keeps what it showed and nothing is computed or written.
#include "liquidation/FrmVerItem.h"

void FrmVerItem::DetalleEncabezadoLiquidacion() {}

void FrmVerItem::DetalleGrillaItem(const QString&) {}

void FrmVerItem::DetallePasadaItemCero() {}
