#pragma once
#include "components/RegistroLlamadas.h"

// The certificates of origin program (a companion product).
namespace OriginCertificates {
class Launcher {
public:
    RegistroLlamadas::Propiedad<QString> cdodata{"OriginCertificates.Launcher", "cdodata"};
    void IniciaProyecto();
};
} // namespace OriginCertificates
