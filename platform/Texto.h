#pragma once
#include <QString>

// Small text rules the windows share.
namespace Texto {

// The text without the blanks at its ends (only blanks: tabs and line breaks stay,
// as the code tables and typed codes store them).
QString Trim(const QString& t);

} // namespace Texto
