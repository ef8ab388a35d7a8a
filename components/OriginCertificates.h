#pragma once
#include "components/Companion.h"

// The certificates of origin program (a companion product).
namespace OriginCertificates {
class Launcher {
public:
    Companion::Propiedad<QString> cdodata{"OriginCertificates.Launcher", "cdodata"};
    void IniciaProyecto();
};
} // namespace OriginCertificates
