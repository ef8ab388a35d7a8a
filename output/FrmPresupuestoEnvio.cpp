// The quote's preview and e-mail.
#include "output/FrmPresupuesto.h"

void FrmPresupuesto::SENDPREVW() {}

void FrmPresupuesto::SENDEMAIL() {}
