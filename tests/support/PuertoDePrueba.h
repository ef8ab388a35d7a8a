#pragma once
// The port of the PostgreSQL server that the tests and the benchmarks use:
// QUENDA_PG_PORT, else PGPORT (which the client library reads itself), else
// the client library's 5432. Every connection and profile names it, so that
// none of them lands on another server than the others.
#include <QtGlobal>

inline int PuertoDePrueba() {
    for (const char* variable : {"QUENDA_PG_PORT", "PGPORT"})
        if (const int puerto = qEnvironmentVariableIntValue(variable); puerto > 0) return puerto;
    return 5432;
}
