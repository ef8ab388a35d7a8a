/*
 * Reads and writes keys of the configuration file through IniFile. Each write is checked in full
 * before any of it is written: every value first passes IniFile::MotivoRechazo, then the values go
 * one by one to IniFile::EscribirCadena. Any refusal or failure is reported in one UiHost message
 * box. The one-value overloads forward to the reader and list overloads, so all checking and
 * messaging lives in the list version. Messages show each value through comoLinea.
 */
#include "app/ArchivosINI.h"

#include "platform/IniFile.h"
#include "platform/UiHost.h"

namespace ArchivosINI {

namespace {

// A value as the messages show it: "[SECTION] KEY=value".
QString comoLinea(const Valor& v) {
    // The key is upper-cased as the writes send it, so the message matches the file; for example
    // {"BASESERVER", "ncm", "C:/db/"} shows as "[BASESERVER] NCM=C:/db/".
    return QLatin1Char('[') + v.seccion + QStringLiteral("] ") + v.clave.toUpper() + QLatin1Char('=') +
           v.valor;
}

} // namespace

QString LeerINI(const QString& seccion, const QString& clave, const QString& archivo) {
    // Builds a reader for this one lookup; reading many keys from one file can share one Lector
    // through the other overload.
    return LeerINI(seccion, clave, IniFile::Lector(archivo));
}

QString LeerINI(const QString& seccion, const QString& clave, const IniFile::Lector& archivo) {
    // The key goes to IniFile in lower case here, while writes send it in upper case; the empty
    // default is what a missing file, section or key gives.
    return archivo.Leer(seccion, clave.toLower(), QString(), 750);
}

bool EscribirINI(const QString& seccion, const QString& clave, const QString& valor, const QString& archivo) {
    // A single value becomes a one-element list, so its refusal and failure messages are the same
    // as those of a save of several.
    return EscribirINI(QList<Valor>{{seccion, clave, valor}}, archivo);
}

bool EscribirINI(const QList<Valor>& valores, const QString& archivo) {
    // A value that the file cannot hold stops the save before anything is written.
    QStringList rechazos, losDemas;
    for (const Valor& v : valores) {
        // An empty reason means IniFile accepts the value; every value is checked, not only up to
        // the first refusal, so the message lists all of them.
        if (const QString motivo = IniFile::MotivoRechazo(v.valor); !motivo.isEmpty())
            rechazos << QStringLiteral("No se grabó la clave ") + v.clave.toUpper() +
                            QStringLiteral(" (sección ") + v.seccion +
                            QStringLiteral(") en el archivo de configuración ") + archivo +
                            QStringLiteral(": el valor ") + motivo + QStringLiteral(".");
        else
            losDemas << comoLinea(v);
    }
    // losDemas holds only the accepted values, named here as unsaved too.
    if (!rechazos.isEmpty()) {
        UiHost::MsgBox(rechazos.join(QLatin1Char('\n')) +
                           (losDemas.isEmpty()
                                ? QString()
                                : QStringLiteral("\n\nPor eso tampoco se grabaron estos valores:\n") +
                                      losDemas.join(QLatin1Char('\n'))),
                       UiHost::vbExclamation);
        return false;
    }
    // A write that fails ends the save: the writes after it would fail the
    // same way (or wait their turn as long), and the message names them all.
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const Valor& v = valores[i];
        QString porque;
        // porque receives the cause that the message shows; a successful write moves on to the
        // next value.
        if (IniFile::EscribirCadena(v.seccion, v.clave.toUpper(), v.valor, archivo, &porque)) continue;
        QStringList despues;
        // Only the values after the failing one are listed; those before it were written and stay
        // written, with no rollback.
        for (qsizetype j = i + 1; j < valores.size(); ++j)
            despues << comoLinea(valores[j]);
        UiHost::MsgBox(QStringLiteral("No se pudo grabar la configuración en el archivo ") + archivo +
                           QStringLiteral("\n\n") + comoLinea(v) + QStringLiteral("\n\n") + porque +
                           (despues.isEmpty()
                                ? QString()
                                : QStringLiteral("\n\nTampoco se grabaron los valores que seguían:\n") +
                                      despues.join(QLatin1Char('\n'))) +
                           (i > 0 ? QStringLiteral("\n\nLos valores anteriores se grabaron.") : QString()),
                       UiHost::vbExclamation);
        return false;
    }
    // Also true for an empty list, which writes nothing.
    return true;
}

} // namespace ArchivosINI
