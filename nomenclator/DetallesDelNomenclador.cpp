#include "nomenclator/GlobalNomenclador.h"

#include "platform/UiHost.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace Global {

void DetallesDelNomenclador(QString& posicion) {
    // The detail report is not built yet: a plain window says so.
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmSufijos"));
    ventana.setWindowTitle(QStringLiteral("Sufijos"));
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(new QLabel(QStringLiteral("El detalle de la posición ") + posicion +
                                   QStringLiteral(" todavía no está disponible."),
                               &ventana));
    UiHost::MostrarModal(ventana);
}

} // namespace Global
