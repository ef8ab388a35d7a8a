#pragma once
#include <QChar>
#include <QString>

// The nomenclature's shared procedures (module Global): the position detail
// report and the value-suffix rules.
//
// Suffix string: groups joined and ended by "-"; a free-value group is its
// two-letter code with the value in parentheses ("AA(ACME)"), an option group
// its four-character option ("EM01"; the code and "00" when no option was
// chosen). "SIN SUFIJOS" stands for a position without suffix groups.
namespace Global {

// The detail report of a tariff position (window "Sufijos"), shown modally.
void DetallesDelNomenclador(QString& posicion);

// Checks, and where needed asks for, the suffixes of a position (its first 14
// characters are used; the letter is not compared).
//  modo 1 asks every group again; any other mode (callers pass 2) keeps the
//  typed string when the suffix checker finds that it agrees, appending a
//  missing final "-" to `sufijos` itself.
//  propuestaABAI is proposed for groups "AB" and "AI", propuestaAA for "AA",
//  when the typed string holds no value for them.
// Returns the suffix string (ending in "-"), "SIN SUFIJOS" when the position
// has no groups, "##ERRORNCM##" when the position is not in the nomenclature,
// or "" when the user cancelled or the suffixes could not be completed (never
// save an empty result).
QString VerificarSufijos(QString& posicion, QString& sufijos, short modo, QString& propuestaABAI,
                         QString& propuestaAA);

// A typed suffix value cleaned: `texto` itself becomes trimmed, upper-cased and
// cut to 40 characters; the result has every character outside the allowed set
// turned into a blank.
QString ValidarTextoSufijo(QString& texto);
// The character when a suffix value allows it ("/", ".", ",", "#", "&", digits,
// "A"-"Z", "Ñ"), else a blank.
QString VALCHAR(QChar caracter);
// The text with "-", "(" and ")" turned into blanks, runs of blanks made one, trimmed.
QString QuitarSeparadores(const QString& texto);
// The suffix string with the value of group `codigo` replaced by `valor` (its
// single quotes removed, in `valor` itself); "" when the string has no such group.
QString Reemplazarsufijos(QString& sufijos, QString& codigo, QString& valor);
// A customer's rule: engine and vehicle positions pass; any other position
// needs "AI(" or "AB(" followed by the cleaned article code and ")" in the
// suffix string (upper-cased in `sufijos` itself).
bool ValidaSufijoVelmora(QString& posicion, QString& sufijos, QString& articulo);

// Values of gResultadoSufijo that callers compare with.
inline const QString kSufijoCancelado = QStringLiteral("###CANCELADO###");
inline const QString kSinSufijos = QStringLiteral("SIN SUFIJOS");
inline const QString kErrorNcm = QStringLiteral("##ERRORNCM##");

} // namespace Global
