#pragma once
#include <QString>

// The private request form (a companion component of another product; a stand-in here).
namespace RequestForm {
class Launcher {
public:
    void Show(QString& baseDatos, QString& carpetaFormularios, bool valor);
};
} // namespace RequestForm
