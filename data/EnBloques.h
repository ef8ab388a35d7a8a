#pragma once
// Statements that take a list of values in an "in (...)" clause, cut into
// blocks: a few statements for any number of values, each well below either
// engine's limit of bound parameters.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace EntityStore {

constexpr qsizetype kValoresPorSentencia = 500;

// The placeholders of a block of `n` values: "?,?,?".
inline QString Marcas(qsizetype n) {
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Calls `bloque` with each block of `valores`, in order.
template <class Lista, class F> void EnBloques(const Lista& valores, F&& bloque) {
    for (qsizetype desde = 0; desde < valores.size(); desde += kValoresPorSentencia)
        bloque(valores.mid(desde, kValoresPorSentencia));
}

} // namespace EntityStore
