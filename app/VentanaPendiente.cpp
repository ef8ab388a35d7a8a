/*
 * Fills a placeholder window: sets its name and caption, puts one notice label in a vertical
 * layout and gives it a fixed starting size.
 */
#include "app/VentanaPendiente.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void PrepararVentanaPendiente(QWidget* ventana, const QString& nombre, const QString& titulo) {
    ventana->setObjectName(nombre);
    ventana->setWindowTitle(titulo);
    auto* capa = new QVBoxLayout(ventana);
    auto* aviso =
        new QLabel(QStringLiteral("Esta ventana todavía no está disponible en esta versión."), ventana);
    aviso->setObjectName(QStringLiteral("LbPendiente"));
    capa->addWidget(aviso);
    ventana->resize(420, 120);
}
