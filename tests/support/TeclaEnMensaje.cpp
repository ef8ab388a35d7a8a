#include "TeclaEnMensaje.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// Ticks of the watch: 10 ms each, five seconds in all before the test gives up on a box.
constexpr int kIntervalo = 10;
constexpr int kVueltas = 500;
} // namespace

TeclaEnMensaje::TeclaEnMensaje(int tecla, Qt::KeyboardModifiers modificadores)
    : tecla_(tecla), modificadores_(modificadores) {
    connect(&reloj_, &QTimer::timeout, this, &TeclaEnMensaje::mirar);
    reloj_.start(kIntervalo);
}

void TeclaEnMensaje::mirar() {
    if (++vueltas_ > kVueltas) {
        reloj_.stop();
        return;
    }
    auto* cuadro = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!cuadro || !cuadro->isVisible()) return;
    if (pulsada_) {
        // Still open a while after the key: closed as Escape closes it.
        seguiaAbierto_ = true;
        reloj_.stop();
        cuadro->reject();
        return;
    }
    texto_ = cuadro->text();
    if (cuadro->defaultButton()) porDefecto_ = cuadro->defaultButton()->text();
    QWidget* destino = cuadro->focusWidget() ? cuadro->focusWidget() : cuadro;
    pulsada_ = true;
    QPointer<QMessageBox> sigue(cuadro);
    QTest::keyClick(destino, static_cast<Qt::Key>(tecla_), modificadores_);
    // Looked at again a little later, in case the box did not take the key.
    if (!sigue || !sigue->isVisible()) reloj_.stop();
}
