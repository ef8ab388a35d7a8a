#include "data/TextoSinCaso.h"

#include "platform/AppError.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace TextoSinCaso {

namespace {

// The next code point of a UTF-8 text. A byte that starts no valid sequence
// stands for itself, kept apart from every real character.
char32_t siguiente(QByteArrayView t, qsizetype& i) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    const char32_t suelto = 0xDC00 + b0;
    int extra = 0;
    char32_t c = b0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return suelto;
    }
    if (i + extra >= t.size()) {
        ++i;
        return suelto;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(t[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return suelto;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += 1 + extra;
    return c;
}

char32_t plegar(char32_t c) {
    return c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar::toCaseFolded(c);
}

std::vector<char32_t> plegado(QByteArrayView t) {
    std::vector<char32_t> r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size();)
        r.push_back(plegar(siguiente(t, i)));
    return r;
}

int intercalar(void*, int n1, const void* p1, int n2, const void* p2) {
    return Comparar(QByteArrayView(static_cast<const char*>(p1), n1),
                    QByteArrayView(static_cast<const char*>(p2), n2));
}

QByteArrayView texto(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArrayView(p, p ? sqlite3_value_bytes(v) : 0);
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // null result
    char32_t escape = 0;
    if (argc == 3) {
        const QByteArrayView e = texto(argv[2]);
        qsizetype i = 0;
        if (!e.isEmpty()) escape = plegar(siguiente(e, i));
        if (e.isEmpty() || i != e.size()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    sqlite3_result_int(ctx, Coincide(texto(argv[0]), texto(argv[1]), escape) ? 1 : 0);
}

} // namespace

int Comparar(QByteArrayView a, QByteArrayView b) {
    qsizetype i = 0, j = 0;
    // Plain ASCII, byte by byte, as long as it lasts: keys share long prefixes.
    const qsizetype comun = std::min(a.size(), b.size());
    while (i < comun) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) break;
        if (x != y) {
            const char32_t fx = plegar(x), fy = plegar(y);
            if (fx != fy) return fx < fy ? -1 : 1;
        }
        ++i;
    }
    j = i;
    while (i < a.size() && j < b.size()) {
        const char32_t x = plegar(siguiente(a, i));
        const char32_t y = plegar(siguiente(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    return (i < a.size() ? 1 : 0) - (j < b.size() ? 1 : 0);
}

bool Coincide(QByteArrayView patron, QByteArrayView textoBuscado, char32_t escape) {
    const std::vector<char32_t> p = plegado(patron);
    const std::vector<char32_t> t = plegado(textoBuscado);
    size_t ip = 0, it = 0;
    size_t volverP = SIZE_MAX, volverT = 0; // where the last "%" may take one more character
    while (it < t.size()) {
        if (ip < p.size()) {
            const char32_t c = p[ip];
            if (escape && c == escape) {
                if (ip + 1 < p.size() && p[ip + 1] == t[it]) {
                    ip += 2;
                    ++it;
                    continue;
                }
            } else if (c == U'%') {
                volverP = ++ip;
                volverT = it;
                continue;
            } else if (c == U'_' || c == t[it]) {
                ++ip;
                ++it;
                continue;
            }
        }
        if (volverP == SIZE_MAX) return false;
        ip = volverP;
        it = ++volverT;
    }
    while (ip < p.size() && p[ip] == U'%' && !(escape && escape == U'%'))
        ++ip;
    return ip == p.size();
}

void Registrar(sqlite3* db) {
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, intercalar, nullptr);
    const int marcas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, marcas, nullptr, like, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, marcas, nullptr, like, nullptr, nullptr, nullptr);
}

namespace {

int unValor(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Runs statements; false when a constraint refused them, any other failure throws.
bool ejecutar(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QString texto = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_CONSTRAINT)
        throw AppError(AppError::ErrorProveedor, texto, QStringLiteral("EntityStore.Connection"));
    return rc == SQLITE_OK;
}

void reordenar(sqlite3* db) {
    if (!ejecutar(db, "REINDEX NOCASE")) {
        // Two rows that were different keys (say "AÑO" and "año") are one key
        // now: a unique index that cannot hold both is rebuilt without
        // uniqueness, so that every row stays and the file stays sound.
        sqlite3_stmt* st = nullptr;
        std::vector<std::pair<QByteArray, QByteArray>> unicos; // name, statement
        sqlite3_prepare_v2(
            db,
            "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
            "AND sql LIKE 'CREATE UNIQUE INDEX%'",
            -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            unicos.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        for (const auto& [nombre, sql] : unicos) {
            if (ejecutar(db, "REINDEX main.\"" + nombre + "\"")) continue;
            ejecutar(db, "DROP INDEX main.\"" + nombre + "\"");
            ejecutar(db, "CREATE INDEX" + sql.mid(int(qstrlen("CREATE UNIQUE INDEX"))));
        }
        ejecutar(db, "REINDEX NOCASE");
    }
    ejecutar(db, "PRAGMA main.user_version = 1");
}

} // namespace

bool IndicesOrdenados(sqlite3* db, const QByteArray& esquema) {
    // The file's user version records that its text indexes follow this
    // comparison; before it they were ordered by ASCII case only.
    return unValor(db, ("PRAGMA \"" + esquema + "\".user_version").constData()) >= 1;
}

void OrdenarIndices(sqlite3* db) {
    if (IndicesOrdenados(db, "main")) return;
    // Under the write lock: the caller's transaction or one of its own, in
    // which it looks again (another workstation may have done it meanwhile).
    const bool propia = sqlite3_get_autocommit(db) != 0;
    if (propia) {
        ejecutar(db, "BEGIN IMMEDIATE");
        if (IndicesOrdenados(db, "main")) {
            ejecutar(db, "COMMIT");
            return;
        }
    }
    try {
        reordenar(db);
        if (propia) ejecutar(db, "COMMIT");
    } catch (...) {
        if (propia) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace TextoSinCaso
