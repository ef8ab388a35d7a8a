#pragma once
// Lists of bound values. A statement with many placeholders takes the embedded
// engine a time that grows with the square of their count to compile, so an
// "in (...)" list is cut into small blocks there and into larger ones on the
// server, each well below either engine's limit of bound parameters. A list
// of any length can also go as one bound value: a JSON array read as a set of
// rows.
#include "data/Broker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace EntityStore {

// Values per statement: few on the embedded engine, where compiling a long
// list costs more than another statement; more on the server, where each
// statement is a round trip.
constexpr qsizetype ValoresPorSentencia(Motor motor) { return motor == Motor::SQLite ? 40 : 500; }

// The placeholders of a block of `n` values: "?,?,?".
inline QString Marcas(qsizetype n) {
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Calls `bloque` with each block of `valores`, in order.
template <class Lista, class F> void EnBloques(Motor motor, const Lista& valores, F&& bloque) {
    const qsizetype n = ValoresPorSentencia(motor);
    for (qsizetype desde = 0; desde < valores.size(); desde += n)
        bloque(valores.mid(desde, n));
}

// How the values of a bound list compare.
enum class TipoLista { Entero, Texto };

// A subquery of the rows (posicion, valor) of one bound list (ListaLigada's
// value), positions from 0 in the list's order. A text list's values compare
// without regard to case, as the tables' text does.
inline QString FilasDeLista(Motor motor, TipoLista tipo) {
    if (motor == Motor::SQLite)
        return tipo == TipoLista::Entero
                   ? QStringLiteral("(select key as posicion, cast(value as integer) as valor from json_each(?))")
                   : QStringLiteral("(select key as posicion, value collate nocase as valor from json_each(?))");
    return QStringLiteral("(select l.n - 1 as posicion, cast(l.v as %1) as valor from "
                          "jsonb_array_elements_text(cast(? as jsonb)) with ordinality as l(v, n))")
        .arg(tipo == TipoLista::Entero ? QStringLiteral("bigint") : QStringLiteral("citext"));
}

// A subquery of the rows (posicion, valor, valor2) of one bound list of pairs
// (ListaLigada's value of two-value lists): a whole number and a text that
// compares without regard to case. Two lists joined by position would be read
// once per row of the other on the embedded engine.
inline QString FilasDePares(Motor motor) {
    if (motor == Motor::SQLite)
        return QStringLiteral("(select key as posicion, cast(json_extract(value, '$[0]') as integer) as valor, "
                              "json_extract(value, '$[1]') collate nocase as valor2 from json_each(?))");
    return QStringLiteral("(select l.n - 1 as posicion, cast(l.v ->> 0 as bigint) as valor, "
                          "cast(l.v ->> 1 as citext) as valor2 from "
                          "jsonb_array_elements(cast(? as jsonb)) with ordinality as l(v, n))");
}

// The bound value of a list for FilasDeLista (or, of two-value lists, for FilasDePares).
inline QVariant ListaLigada(const QVariantList& valores) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(valores)).toJson(QJsonDocument::Compact));
}

} // namespace EntityStore
