#pragma once
#include <QString>

// The OM-1993 statement form (a companion component of another product; a stand-in here).
namespace StatementForm {
class Launcher {
public:
    QString UbicacionPath;
    void Mostrar();
};
} // namespace StatementForm
