#include "catalog/FrmCatArticulos.h"

#include "app/Global.h"

#include <QLabel>
#include <QVBoxLayout>

FrmCatArticulos::FrmCatArticulos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmCatArticulos"));
    setWindowTitle(QStringLiteral("Catálogo de Artículos (todavía no disponible)"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("El catálogo de artículos todavía no está disponible."), this));
    resize(480, 160);
    Global::gNoNavegarConFlechas = false;
}
