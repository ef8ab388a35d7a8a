#include "caratula/FrmBultos.h"

#include "app/VentanaPendiente.h"

FrmBultos::FrmBultos(QWidget* duenio) : QDialog(duenio) {
    PrepararVentanaPendiente(this, QStringLiteral("FrmBultos"), QStringLiteral("Bultos"));
}
