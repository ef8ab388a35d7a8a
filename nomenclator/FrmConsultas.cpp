#include "nomenclator/FrmConsultas.h"

#include <QLabel>
#include <QVBoxLayout>

FrmConsultas::FrmConsultas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmConsultas"));
    setWindowTitle(QStringLiteral("Consultas de Nomenclador (todavía no disponible)"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(
        QStringLiteral("La consulta de posiciones arancelarias todavía no está disponible."), this));
    resize(480, 160);
}
