#pragma once
#include <QString>

// Reading a web page for the update check.
namespace Module1 {

// The content at an http or https address (certificates checked on https),
// each byte taken as a Latin-1 character. When the page cannot be read (not a
// web address, no answer within `esperaMs` milliseconds, an error status, an
// answer longer than `TamanoMaximo` bytes) the user is told and the empty text
// comes back; `leida` says which it was.
// The longest answer read (64 kB); a longer one is abandoned unread.
constexpr qint64 TamanoMaximo = 64 * 1024;

QString LeerPaginaWeb(const QString& direccion, bool* leida = nullptr, int esperaMs = 15000);

} // namespace Module1
