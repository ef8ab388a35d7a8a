#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "app/VentanaPendiente.h"

FrmArmarItem::FrmArmarItem(QWidget* duenio) : QDialog(duenio) {
    PrepararVentanaPendiente(this, QStringLiteral("FrmArmarItem"), QStringLiteral("Armado de Items"));
    Global::gResultadoArmado = QStringLiteral("NO");
}
