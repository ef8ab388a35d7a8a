#pragma once
#include <QByteArray>
#include <QByteArrayView>

struct sqlite3;

// Text that compares without regard to case for every letter ("AÑO" = "año",
// "É" = "é"), on the embedded engine as `citext` does on the server. Letters
// are compared by their Unicode case folding; accents still count.
namespace TextoSinCaso {

// Installs on an embedded connection the NOCASE collation (every text column
// of the schema uses it) and LIKE, both with this comparison. Every
// connection that reads or writes the files must have it before its first
// statement: the indexes are ordered by it.
void Registrar(sqlite3* db);

// Orders the indexes of a file opened before this comparison existed (once;
// the file remembers it), in the caller's write transaction or, when none is
// open, in one of its own.
void OrdenarIndices(sqlite3* db);
// Whether the text indexes of a file open as schema `esquema` ("main" or an
// attached one) already follow this comparison.
bool IndicesOrdenados(sqlite3* db, const QByteArray& esquema);

// The comparison of two UTF-8 texts: negative, 0 or positive.
int Comparar(QByteArrayView a, QByteArrayView b);
// LIKE: "%" any run, "_" one character, `escape` (0 = none) makes the next
// pattern character literal.
bool Coincide(QByteArrayView patron, QByteArrayView texto, char32_t escape = 0);

} // namespace TextoSinCaso
