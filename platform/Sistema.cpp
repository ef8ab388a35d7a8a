/*
 * Answers what the program asks of the machine: host name, login account, program and data
 * folders, decimal separator and current time. Each answer comes from a test override when one is
 * held and from the system otherwise. The Fijar functions store an override in a file-scope
 * optional or clear it with nullopt, and each reader checks its optional first. Folder answers
 * pass through conBarra, so they end with "/". NombreUsuario builds on UsuarioDeSesion and falls
 * back on the host name.
 */
#include "platform/Sistema.h"

#include "platform/UiHost.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace Sistema {

namespace {
std::optional<QString> nombreFijado;
std::optional<QString> carpetaFijada;
std::optional<QString> usuarioFijado;
std::optional<QString> separadorFijado;
std::optional<QDateTime> ahoraFijado;
std::optional<QString> datosFijada;
// Appends "/" only when it is missing: "/opt/app" gives "/opt/app/", "/opt/app/" stays as it is,
// and "" gives "/".
QString conBarra(QString c) {
    if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
    return c;
}
} // namespace

QString NombreEquipo() {
    return nombreFijado ? *nombreFijado : QSysInfo::machineHostName();
}

QString UsuarioDeSesion() {
    if (usuarioFijado) return usuarioFijado->trimmed();
    // The account the process runs as, which the environment cannot disguise;
    // the login variables only when the system has no entry for it.
    if (const passwd* cuenta = getpwuid(getuid()); cuenta && cuenta->pw_name && *cuenta->pw_name)
        return QString::fromLocal8Bit(cuenta->pw_name).trimmed();
    QString nombre = qEnvironmentVariable("USER");
    // LOGNAME is read only when USER is unset or blank, and the trimmed result may still be empty.
    if (nombre.trimmed().isEmpty()) nombre = qEnvironmentVariable("LOGNAME");
    return nombre.trimmed();
}

QString NombreUsuario() {
    const QString nombre = UsuarioDeSesion();
    return nombre.isEmpty() ? NombreEquipo().trimmed() : nombre;
}

QString CarpetaPrograma() {
    if (carpetaFijada) return conBarra(*carpetaFijada);
    return conBarra(QCoreApplication::applicationDirPath());
}

QString CarpetaDesdePrograma(const QString& carpeta) {
    const QString c = carpeta.trimmed();
    // A folder counts as relative when it is not blank, does not start with "/" or "\", and is not
    // a letter followed by ":". So "db/" gives CarpetaPrograma() + "db/", while "D:\datos\" and
    // "/srv" come back untrimmed, exactly as passed.
    const bool relativa = !c.isEmpty() && c.front() != QLatin1Char('/') && c.front() != QLatin1Char('\\') &&
                          !(c.size() >= 2 && c.at(1) == QLatin1Char(':') && c.front().isLetter());
    return relativa ? CarpetaPrograma() + c : carpeta;
}

QString SeparadorDecimal() {
    return separadorFijado ? *separadorFijado : QLocale().decimalPoint();
}

QString LeerSeparadorDecimal() {
    const QString separador = SeparadorDecimal();
    // The message only tells the user; the caller still gets the empty string.
    if (separador.isEmpty())
        UiHost::MsgBox(QStringLiteral("No se puedo obtener la información"), UiHost::vbOKOnly);
    return separador;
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
void FijarSeparadorDecimal(std::optional<QString> separador) {
    separadorFijado = std::move(separador);
}

QString CarpetaDatos() {
    if (datosFijada) return conBarra(*datosFijada);
    return conBarra(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

void FijarCarpetaDatos(std::optional<QString> carpeta) {
    datosFijada = std::move(carpeta);
}

QDateTime Ahora() {
    return ahoraFijado ? *ahoraFijado : QDateTime::currentDateTime();
}

void FijarAhora(std::optional<QDateTime> ahora) {
    ahoraFijado = std::move(ahora);
}

} // namespace Sistema
