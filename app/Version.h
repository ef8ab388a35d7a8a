#pragma once
#include <QString>

// The program's version, one constant of the build (set in CMakeLists.txt),
// and the file-description text that names the build date.
namespace Version {

constexpr int Major = QUENDA_VERSION_MAJOR;
constexpr int Minor = QUENDA_VERSION_MINOR;
constexpr int Revision = QUENDA_VERSION_REVISION;
// The version as one whole number (major * 100 + minor: 3.4 is 304), as the
// published update file numbers its versions.
constexpr int Numero = Major * 100 + Minor;

inline QString DescripcionArchivo() {
    return QStringLiteral("Generado 14-06-2012");
}

} // namespace Version
