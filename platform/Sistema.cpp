#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>

namespace Sistema {

namespace {
std::optional<QString> nombreFijado;
std::optional<QString> carpetaFijada;
std::optional<QString> usuarioFijado;
QString conBarra(QString c) {
    if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
    return c;
}
} // namespace

QString NombreEquipo() {
    return nombreFijado ? *nombreFijado : QSysInfo::machineHostName();
}

QString NombreUsuario() {
    QString nombre = usuarioFijado ? *usuarioFijado : qEnvironmentVariable("USER");
    if (!usuarioFijado && nombre.trimmed().isEmpty()) nombre = qEnvironmentVariable("LOGNAME");
    if (nombre.trimmed().isEmpty()) nombre = NombreEquipo();
    return nombre.trimmed();
}

QString CarpetaPrograma() {
    if (carpetaFijada) return conBarra(*carpetaFijada);
    return conBarra(QCoreApplication::applicationDirPath());
}

QString SeparadorDecimal() {
    return QLocale().decimalPoint();
}

void FijarNombreEquipo(std::optional<QString> nombre) {
    nombreFijado = std::move(nombre);
}
void FijarCarpetaPrograma(std::optional<QString> carpeta) {
    carpetaFijada = std::move(carpeta);
}
void FijarNombreUsuario(std::optional<QString> nombre) {
    usuarioFijado = std::move(nombre);
}

} // namespace Sistema
