#pragma once
#include "data/Broker.h"

#include <QString>

namespace EntityStore {

// A text expression as its exact text, byte by byte, letter case counting: the
// tables' text compares without regard to case (`citext` on the server, NOCASE
// on the embedded engine), so a condition or an order that must tell "ana"
// from "ANA" compares this form. On the server a cast to plain text in the "C"
// collation; on the embedded engine the binary collation.
inline QString TextoExacto(Motor motor, const QString& expresion) {
    return motor == Motor::PostgreSQL
               ? QStringLiteral("cast(") + expresion + QStringLiteral(" as text) collate \"C\"")
               : expresion + QStringLiteral(" collate binary");
}

} // namespace EntityStore
