/*
 * Passes the extended input box to the UI host's box and ignores the value kind and the flag.
 */
#include "components/UiKit.h"

#include "platform/UiHost.h"

namespace UiKit {

QString Toolbox::ExInputBox(const QString& titulo, const QString& mensaje, int largoMaximo, const QString&,
                            const QString& valorPropuesto, bool) {
    // A limit of 0 passes -1, so left() keeps the whole proposed value.
    const auto respuesta = UiHost::InputBox(mensaje, titulo, valorPropuesto.left(largoMaximo > 0 ? largoMaximo : -1),
                                            largoMaximo);
    return respuesta ? *respuesta : QString();
}

} // namespace UiKit
