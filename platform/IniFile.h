#pragma once
#include <QString>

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

// Writes the key with the given value. The file and the section are created
// when missing; a key already present (in any case) is replaced in place; every
// other line is kept. Returns false when the file could not be written.
bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valor,
                    const QString& archivo);

} // namespace IniFile
