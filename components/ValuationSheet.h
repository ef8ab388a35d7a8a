#pragma once
#include <QString>

// The customs value sheet (a companion component of another product; a stand-in here).
namespace ValuationSheet {
class Form {
public:
    QString IniPath;
    int TipoDespacho = 0;
    void Mostrar();
};
} // namespace ValuationSheet
