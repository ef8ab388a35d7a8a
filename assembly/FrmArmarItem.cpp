#include "assembly/FrmArmarItem.h"

#include "app/Global.h"
#include "app/VentanaPendiente.h"

#include <QLayout>
#include <QProgressBar>

FrmArmarItem::FrmArmarItem(QWidget* duenio) : QDialog(duenio) {
    PrepararVentanaPendiente(this, QStringLiteral("FrmArmarItem"), QStringLiteral("Armado de Items"));
    Pb1 = new QProgressBar(this);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    Pb1->setRange(0, 100);
    Pb1->setValue(0);
    if (layout()) layout()->addWidget(Pb1);
    Global::gResultadoArmado = QStringLiteral("NO");
}
