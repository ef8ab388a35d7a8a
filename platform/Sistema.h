#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// What the program asks of the machine it runs on.
namespace Sistema {

// This workstation's name as the system gives it (empty when it gives none).
QString NombreEquipo();
// The login name of the user of the system's session this program runs in
// (empty when the system gives none). Two users of one computer are two
// workstations.
QString UsuarioDeSesion();
// The same login name; this workstation's name when there is none.
QString NombreUsuario();
// The program's folder, ending with "/".
QString CarpetaPrograma();
// A folder of the configuration: one written as a relative path ("db/") is
// taken from the program's folder, so that the program's folder can be moved
// or copied with its databases; an absolute one, a blank one and one written
// for a drive of another system ("D:\datos\") stay as they are.
QString CarpetaDesdePrograma(const QString& carpeta);
// The user's decimal separator (empty when the system gives none).
QString SeparadorDecimal();
// The same, read for a window or a calculation: when the system gives none the
// user reads "No se puedo obtener la información" and the result is empty.
QString LeerSeparadorDecimal();

// The user's own data folder of the program (the documents it writes for the
// desktop to open), ending with "/"; it may not exist yet.
QString CarpetaDatos();
void FijarCarpetaDatos(std::optional<QString> carpeta);

// The clock: now, as the documents that carry today's date read it.
QDateTime Ahora();

// Tests replace the machine's answers.
void FijarNombreEquipo(std::optional<QString> nombre);
void FijarCarpetaPrograma(std::optional<QString> carpeta);
void FijarNombreUsuario(std::optional<QString> nombre);
void FijarSeparadorDecimal(std::optional<QString> separador);
void FijarAhora(std::optional<QDateTime> ahora);

} // namespace Sistema
