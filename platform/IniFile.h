#pragma once
#include <QString>
#include <functional>

// Reading and writing keys of a configuration file in the Windows profile
// format: "[section]" lines open a section, "key=value" lines hold values.
// Sections and keys match without regard to case; a value comes back without
// the blanks around it and without one pair of enclosing quotes. The file is
// single-byte Latin-1 text.
namespace IniFile {

// The value of the key, or `porDefecto` when the file, the section or the key
// is missing. At most `tamanoBuffer - 1` characters come back.
QString LeerCadena(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo, int tamanoBuffer = 750);

// Why a value cannot be written into the file (a line break would add lines
// of its own, a character outside Latin-1 would be lost), or an empty text
// when it can.
QString MotivoRechazo(const QString& valor);

// Writes the key with the given value. The file and the section are created
// when missing; a key already present (in any case) keeps its spelling and gets
// the new value; every other line is kept. Writers of other processes wait
// for each other (a lock file beside the file, "<file>.lock"), and each reads
// the file again under the lock, so no writer loses another's key. The new
// text replaces the file in one step: an interrupted write leaves the old file
// whole. Returns false, writing nothing, for a value that `MotivoRechazo`
// refuses, and when the file could not be written.
bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valor,
                    const QString& archivo);

// Tests: called once the new text is written beside the file, before it
// replaces the file; returning false abandons the write there.
void FijarAntesDeReemplazar(std::function<bool()> accion);

} // namespace IniFile
