/*
 * IniciaProyecto records its call with no value, then hands the launcher's name to
 * Companion::NoInstalado.
 */
#include "components/OriginCertificates.h"

namespace OriginCertificates {
void Launcher::IniciaProyecto() {
    Companion::RegistrarValor(QStringLiteral("OriginCertificates.Launcher"),
                              QStringLiteral("IniciaProyecto"));
    Companion::NoInstalado(QStringLiteral("OriginCertificates.Launcher"));
}
} // namespace OriginCertificates
