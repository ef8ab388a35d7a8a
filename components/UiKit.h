#pragma once
#include <QString>

// The utility component: the extended input box and the system decimal separator.
namespace UiKit {
class Toolbox {
public:
    virtual ~Toolbox() = default;

    // Asks for one value in the UI host's input box: title, prompt, the most
    // characters accepted (0: any), the kind of value ("1" numeric, "2" text;
    // the callers check the answer themselves), the proposed value, and a flag
    // that the callers pass as false. Returns the text typed; "" when the user
    // cancels or leaves the box empty.
    virtual QString ExInputBox(const QString& titulo, const QString& mensaje, int largoMaximo,
                               const QString& tipoValor, const QString& valorPropuesto, bool bandera);
};
} // namespace UiKit
