// The display's last step: the discharges of the item shown on the page
// "F5 - Cancelaciones". Not written yet: the list keeps what it showed.
#include "liquidation/FrmVerItem.h"

void FrmVerItem::DetalleDescargas(const QString&) {}
