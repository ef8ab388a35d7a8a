/*
 * Helpers for the text of suffix strings, where each group is written as a code followed by
 * "(value)" and groups are joined by "-". They turn typed values into the allowed characters,
 * strip separators from an article code, put a new value into a named group, and check whether an
 * article code appears as an AI or AB group.
 */
#include "app/Global.h"
#include "nomenclator/GlobalNomenclador.h"
#include "platform/AppError.h"
#include "platform/Texto.h"
#include "platform/UiHost.h"

namespace Global {

// Only "/", ".", ",", "#", "&", digits, uppercase A-Z and "Ñ" are kept; every other character
// becomes one blank. Lowercase letters are replaced too, so callers uppercase first.
QString VALCHAR(QChar c) {
    const char16_t u = c.unicode();
    const bool permitido = u == u'/' || u == u'.' || u == u',' || u == u'#' || u == u'&' ||
                           (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'Ñ';
    return permitido ? QString(c) : QStringLiteral(" ");
}

// The argument is itself trimmed, uppercased and cut to 40 characters; only the returned copy has
// its characters mapped. For example " ab-1 " leaves "AB-1" in the argument and returns "AB 1".
QString ValidarTextoSufijo(QString& texto) {
    texto = Texto::Trim(texto).toUpper();
    if (texto.size() > 40) texto = texto.left(40);
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        r += VALCHAR(c);
    return r;
}

// For example "AB-(12)" becomes "AB  12 ", the double blank is collapsed to "AB 12 ", and trimming
// gives "AB 12".
QString QuitarSeparadores(const QString& texto) {
    QString t = texto;
    for (const QChar c : {QLatin1Char('-'), QLatin1Char('('), QLatin1Char(')')})
        t.replace(c, QLatin1Char(' '));
    while (t.contains(QStringLiteral("  ")))
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return Texto::Trim(t);
}

// The group's value runs from "code(" to the next ")-". For example, sufijos "AA(X)-AB(OLD)-" with
// codigo "AB" and valor "NEW" gives "AA(X)-AB(NEW)-". An absent code returns "" with no message.
// The caller's valor loses its apostrophes.
QString Reemplazarsufijos(QString& sufijos, QString& codigo, QString& valor) {
    try {
        const QString marca = codigo + QLatin1Char('(');
        const qsizetype i = sufijos.indexOf(marca);
        if (i < 0) return {};
        const QString inicio = sufijos.left(i + marca.size());
        const QString resto = sufijos.mid(i + marca.size());
        const qsizetype fin = resto.indexOf(QStringLiteral(")-"));
        if (fin < 0)
            throw AppError(5, QStringLiteral("Llamada a procedimiento o argumento no válido"), QStringLiteral("QUENDA"));
        valor.remove(QLatin1Char('\''));
        return inicio + valor + resto.mid(fin);
    } catch (const AppError& e) {
        UiHost::MsgBox(e.Description + QLatin1Char('\n') + QString::number(e.Number) +
                           QStringLiteral(" - seccion [QUENDA.Global.Reemplazarsufijos]"),
                       UiHost::vbCritical);
        return {};
    }
}

// The caller's sufijos is left uppercased. The article code is cleaned the same way as in
// QuitarSeparadores, so the article "ab-123" matches the group "AB(AB 123)".
bool ValidaSufijoVelmora(QString& posicion, QString& sufijos, QString& articulo) {
    if (posicion == QStringLiteral("8409.91.12.100G") || posicion == QStringLiteral("8409.99.12.100C")) return true;
    static const QStringList partidas = {"8407", "8408", "8701", "8702", "8703", "8704", "8706", "8707"};
    if (partidas.contains(posicion.left(4))) return true;
    const QString codigo = QuitarSeparadores(articulo).toUpper();
    sufijos = sufijos.toUpper();
    return sufijos.contains(QStringLiteral("AI(") + codigo + QLatin1Char(')')) ||
           sufijos.contains(QStringLiteral("AB(") + codigo + QLatin1Char(')'));
}

} // namespace Global
