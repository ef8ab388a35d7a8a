/*
 * Re-sends a lower-case key press to the box as a copy in capitals, keeping the key, modifiers,
 * repeat flag and count.
 */
#include "app/Mayusculas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Global {

bool TipearEnMayusculas(QWidget* caja, const QKeyEvent* k) {
    const QString texto = k->text();
    // Empty text, or text already in capitals such as digits, is left to the normal path.
    if (texto.isEmpty() || texto == texto.toUpper()) return false;
    QKeyEvent otra(QEvent::KeyPress, k->key(), k->modifiers(), texto.toUpper(), k->isAutoRepeat(), k->count());
    QCoreApplication::sendEvent(caja, &otra);
    return true;
}

} // namespace Global
