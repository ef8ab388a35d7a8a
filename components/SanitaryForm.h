#pragma once
#include <QString>

// The animal and plant health form (a companion component of another product; a stand-in here).
namespace SanitaryForm {
class Launcher {
public:
    QString Ubicación;
    void Mostrar();
};
} // namespace SanitaryForm
