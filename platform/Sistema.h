#pragma once
#include <QString>
#include <optional>

// What the program asks of the machine it runs on.
namespace Sistema {

// This workstation's name as the system gives it (empty when it gives none).
QString NombreEquipo();
// The login name of the person at the workstation; this workstation's name when there is none.
QString NombreUsuario();
// The program's folder, ending with "/".
QString CarpetaPrograma();
// The user's decimal separator.
QString SeparadorDecimal();

// Tests replace the machine's answers.
void FijarNombreEquipo(std::optional<QString> nombre);
void FijarCarpetaPrograma(std::optional<QString> carpeta);
void FijarNombreUsuario(std::optional<QString> nombre);

} // namespace Sistema
