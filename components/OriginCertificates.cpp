#include "components/OriginCertificates.h"

namespace OriginCertificates {
void Launcher::IniciaProyecto() {
    RegistroLlamadas::Registrar(QStringLiteral("OriginCertificates.Launcher"),
                                QStringLiteral("IniciaProyecto"));
    RegistroLlamadas::AvisarNoInstalado(QStringLiteral("OriginCertificates.Launcher"));
}
} // namespace OriginCertificates
