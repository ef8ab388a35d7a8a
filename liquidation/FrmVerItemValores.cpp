// The display's item row and position: item 0's row and the spread of the
// carátula adjustments, an ordinary item's values, its position data and
// bases. Not written yet: they leave the window and the calculator as they were.
#include "liquidation/FrmVerItem.h"

void FrmVerItem::DetalleFilaItemCero() {}

void FrmVerItem::DetalleValoresItem(const QString&) {}

void FrmVerItem::DetalleEtiquetasItemCero() {}

bool FrmVerItem::DetallePosicion(const QString&) {
    return true;
}
