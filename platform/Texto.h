#pragma once
#include <QString>

// Small text rules the windows share.
namespace Texto {

// The text without the blanks at its ends (only blanks: tabs and line breaks stay,
// as the code tables and typed codes store them).
QString Trim(const QString& t);

// How typed text becomes a LIKE pattern for a search.
enum class Like {
    Comienzo,            // the text followed by "%": values that begin with it
    ComienzoPuntoComodin, // the same, with every "." turned into "%" first
    Contiene,            // "%", the text and "%": values that contain it
    ComienzoLiteral,     // values that begin with the text exactly: "%", "_" and "!" escaped
                         // with "!", so the statement says `like ? escape '!'`
};
// The LIKE pattern of typed text, always bound as a value. Except in the literal
// form the text goes in as typed: a "%" or "_" the user types keeps its meaning
// to the engine. A quote is always an ordinary character.
QString PatronLike(const QString& tipeado, Like forma);

} // namespace Texto
