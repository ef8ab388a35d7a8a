#include "app/ArchivosINI.h"

#include "platform/IniFile.h"
#include "platform/UiHost.h"

namespace ArchivosINI {

QString LeerINI(const QString& seccion, const QString& clave, const QString& archivo) {
    return IniFile::LeerCadena(seccion, clave.toLower(), QString(), archivo, 750);
}

bool EscribirINI(const QString& seccion, const QString& clave, const QString& valor, const QString& archivo) {
    if (IniFile::EscribirCadena(seccion, clave.toUpper(), valor, archivo)) return true;
    UiHost::MsgBox(QStringLiteral("No se pudo grabar la configuración en el archivo ") + archivo +
                       QStringLiteral("\n\n[") + seccion + QStringLiteral("] ") + clave.toUpper() +
                       QStringLiteral("=") + valor,
                   UiHost::vbExclamation);
    return false;
}

} // namespace ArchivosINI
