#pragma once
#include "platform/IniFile.h"

#include <QList>
#include <QString>

// Reading and writing one key of the configuration file. Every reader and
// writer of the file goes through these two procedures with `gArchivoINI`.
namespace ArchivosINI {

// The value of the key in the section of the file; the empty text when the
// file, the section or the key is missing. At most 749 characters come back.
QString LeerINI(const QString& seccion, const QString& clave, const QString& archivo);
// The same from the file as a reader of many keys read it.
QString LeerINI(const QString& seccion, const QString& clave, const IniFile::Lector& archivo);

// Writes the value under the key (written in upper case) in the section of the
// file; the file and the section are created when missing, a key already there
// keeps its spelling. A value holding a line break or a character outside
// Latin-1, or longer than the 749 characters a read gives back, is refused with
// a message naming the key, and nothing is written; a write that fails
// (read-only file or folder, or its turn not come in time) is reported too;
// returns false then.
bool EscribirINI(const QString& seccion, const QString& clave, const QString& valor, const QString& archivo);

// One value of the configuration file, for a save of several.
struct Valor {
    QString seccion, clave, valor;
};

// Writes the values in order, each as the procedure above. A value that the
// file cannot hold stops the save before anything is written; a write that
// fails ends it there. Either way one message says why and names every value
// that was not written; returns false then.
bool EscribirINI(const QList<Valor>& valores, const QString& archivo);

} // namespace ArchivosINI
