#include "app/ArchivosINI.h"

#include "platform/IniFile.h"
#include "platform/UiHost.h"

namespace ArchivosINI {

QString LeerINI(const QString& seccion, const QString& clave, const QString& archivo) {
    return LeerINI(seccion, clave, IniFile::Lector(archivo));
}

QString LeerINI(const QString& seccion, const QString& clave, const IniFile::Lector& archivo) {
    return archivo.Leer(seccion, clave.toLower(), QString(), 750);
}

bool EscribirINI(const QString& seccion, const QString& clave, const QString& valor, const QString& archivo) {
    const QString motivo = IniFile::MotivoRechazo(valor);
    if (!motivo.isEmpty()) {
        UiHost::MsgBox(QStringLiteral("No se grabó la clave ") + clave.toUpper() +
                           QStringLiteral(" (sección ") + seccion +
                           QStringLiteral(") en el archivo de configuración ") + archivo +
                           QStringLiteral(": el valor ") + motivo + QStringLiteral("."),
                       UiHost::vbExclamation);
        return false;
    }
    QString porque;
    if (IniFile::EscribirCadena(seccion, clave.toUpper(), valor, archivo, &porque)) return true;
    UiHost::MsgBox(QStringLiteral("No se pudo grabar la configuración en el archivo ") + archivo +
                       QStringLiteral("\n\n[") + seccion + QStringLiteral("] ") + clave.toUpper() +
                       QStringLiteral("=") + valor + QStringLiteral("\n\n") + porque,
                   UiHost::vbExclamation);
    return false;
}

} // namespace ArchivosINI
