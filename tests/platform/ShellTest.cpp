/*
 * Checks that Shell::Citar quotes a word exactly as bash 5.2's `printf %q` does, and that bash
 * reads the quoted word back as the original text. A shared table of words and expected quotings
 * drives the first two tests. The first test compares Citar with the table. The second asks this
 * machine's bash to quote each word and to read back Citar's output. The third test does the same
 * for every ASCII character at the start of a word, inside it, and after "=". Every run of bash
 * goes through enBash, which forces a UTF-8 locale.
 */
#include "platform/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Palabra {
    // Label given to SCOPED_TRACE, so a failure names its row.
    const char* nombre;
    QString texto;
    QString citada; // as bash 5.2's printf %q writes it in a UTF-8 locale
};

const QList<Palabra>& palabras() {
    // Built once on first call and shared by both table tests. The rows pin down position rules:
    // "~" is escaped only at the start or after ":" or "=", and "#" only at the start. Any control
    // character switches the whole word to the $'...' form, where other specials such as blank and
    // "$" stay bare ("a b\n$x" gives $'a b\n$x'). Unprintable non-ASCII is written as octal UTF-8
    // bytes.
    static const QList<Palabra> casos = {
        {"ruta simple", QStringLiteral("/srv/quenda-red/datos/"), QStringLiteral("/srv/quenda-red/datos/")},
        {"sin especiales", QStringLiteral("@%+-._:/0189AZaz=x,"), QStringLiteral("@%+-._:/0189AZaz=x\\,")},
        {"blanco", QStringLiteral("/srv/red datos"), QStringLiteral("/srv/red\\ datos")},
        {"comilla", QStringLiteral("it's"), QStringLiteral("it\\'s")},
        {"especiales", QStringLiteral("$HOME (copia) & [1]"),
         QStringLiteral("\\$HOME\\ \\(copia\\)\\ \\&\\ \\[1\\]")},
        {"más especiales", QStringLiteral("!*?;<>|`^{}\"\\"),
         QStringLiteral("\\!\\*\\?\\;\\<\\>\\|\\`\\^\\{\\}\\\"\\\\")},
        {"coma", QStringLiteral("a,b"), QStringLiteral("a\\,b")},
        {"igual", QStringLiteral("a=b"), QStringLiteral("a=b")},
        {"numeral al principio", QStringLiteral("#x"), QStringLiteral("\\#x")},
        {"numeral después", QStringLiteral("x#"), QStringLiteral("x#")},
        {"tilde al principio", QStringLiteral("~x"), QStringLiteral("\\~x")},
        {"tilde en medio", QStringLiteral("/srv/~ana"), QStringLiteral("/srv/~ana")},
        {"tilde tras dos puntos", QStringLiteral("a:~b"), QStringLiteral("a:\\~b")},
        {"tilde tras igual", QStringLiteral("x=~"), QStringLiteral("x=\\~")},
        {"letras", QStringLiteral("ñandú"), QStringLiteral("ñandú")},
        {"letras y blanco", QStringLiteral("/home/ana/Año 2024/"), QStringLiteral("/home/ana/Año\\ 2024/")},
        {"emoji", QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"espacio duro", QString(QChar(0x00A0)), QString(QChar(0x00A0))},
        // The C library counts format characters as printable, and so bash.
        {"cambio de dirección", QStringLiteral("x") + QChar(0x202E) + QStringLiteral("y"),
         QStringLiteral("x") + QChar(0x202E) + QStringLiteral("y")},
        {"vacía", QString(), QStringLiteral("''")},
        {"salto de línea", QStringLiteral("a\nb"), QStringLiteral("$'a\\nb'")},
        {"tabulador", QStringLiteral("a\tb"), QStringLiteral("$'a\\tb'")},
        {"escapes", QStringLiteral("\a\b\f\r\v\x1B"), QStringLiteral("$'\\a\\b\\f\\r\\v\\E'")},
        {"comilla y salto", QStringLiteral("it's\n"), QStringLiteral("$'it\\'s\\n'")},
        {"barra y salto", QStringLiteral("a\\b\n"), QStringLiteral("$'a\\\\b\\n'")},
        {"blanco y dólar con salto", QStringLiteral("a b\n$x"), QStringLiteral("$'a b\\n$x'")},
        {"borrar", QStringLiteral("\x7F"), QStringLiteral("$'\\177'")},
        {"control tras una letra", QStringLiteral("ñ\x01"), QStringLiteral("$'ñ\\001'")},
        {"separador de línea", QString(QChar(0x2028)), QStringLiteral("$'\\342\\200\\250'")},
        {"sin asignar", QString(QChar(0x0378)), QStringLiteral("$'\\315\\270'")},
    };
    return casos;
}

// The standard output of bash running `guion` with arguments `argumentos`, in a UTF-8 locale; none when bash
// did not run.
std::optional<QByteArray> enBash(const QString& guion, const QStringList& argumentos = {}) {
    QProcess bash;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // printf %q judges multibyte characters by the locale, so a fixed UTF-8 locale makes the
    // output match the table.
    entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    bash.setProcessEnvironment(entorno);
    // "bash" fills $0, so the first of `argumentos` becomes $1.
    bash.start(QStringLiteral("/bin/bash"),
               QStringList{QStringLiteral("-c"), guion, QStringLiteral("bash")} + argumentos);
    // A timeout, a crash or a nonzero exit all yield nullopt, which the callers turn into a failed
    // ASSERT.
    if (!bash.waitForFinished(30000) || bash.exitStatus() != QProcess::NormalExit || bash.exitCode() != 0)
        return std::nullopt;
    return bash.readAllStandardOutput();
}

} // namespace

TEST(Shell, CitarComoPrintfQDeBash) {
    for (const Palabra& p : palabras()) {
        SCOPED_TRACE(p.nombre);
        EXPECT_EQ(Shell::Citar(p.texto), p.citada);
    }
}

// This machine's bash quotes each word of the table so too, and reads each quoted word, pasted into a line,
// as one argument: the text itself.
TEST(Shell, BashCitaIgualYLeeElTexto) {
    if (!QFileInfo(QStringLiteral("/bin/bash")).isExecutable()) GTEST_SKIP() << "sin /bin/bash";
    for (const Palabra& p : palabras()) {
        SCOPED_TRACE(p.nombre);
        // The text is passed as $1, never pasted into the script, so bash quotes exactly these
        // characters.
        const auto citada = enBash(QStringLiteral("printf '%q' \"$1\""), {p.texto});
        ASSERT_TRUE(citada);
        EXPECT_EQ(QString::fromUtf8(*citada), p.citada);
        // Citar's output is pasted into the script unescaped. If the quoting split the word or
        // expanded anything, printf would print a different text or several lines.
        const auto leida = enBash(QStringLiteral("printf '%s\\n' ") + Shell::Citar(p.texto));
        ASSERT_TRUE(leida);
        EXPECT_EQ(QString::fromUtf8(*leida), p.texto + QLatin1Char('\n'));
    }
}

// Every ASCII character, at the start of a word, inside it and after "=", quoted as this machine's bash
// quotes it and read back by bash as it was.
TEST(Shell, CadaCaracterAsciiComoBash) {
    if (!QFileInfo(QStringLiteral("/bin/bash")).isExecutable()) GTEST_SKIP() << "sin /bin/bash";
    QStringList textos;
    // Starts at 1 because NUL cannot be in an argument. Three forms for each of the 127 characters
    // give 381 texts.
    for (char16_t c = 1; c < 0x80; ++c)
        for (const QString& forma : {QStringLiteral("%1b"), QStringLiteral("a%1b"), QStringLiteral("a=%1")})
            textos << forma.arg(QChar(c));
    // NUL separates the outputs because it is the only byte no quoted word can contain.
    const auto deBash = enBash(QStringLiteral("printf '%q\\0' \"$@\""), textos);
    ASSERT_TRUE(deBash);
    QStringList citadas = QString::fromUtf8(*deBash).split(QLatin1Char('\0'));
    // The trailing NUL leaves an empty last element after the split.
    citadas.removeLast();
    ASSERT_EQ(citadas.size(), textos.size());
    QStringList nuestras;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        nuestras << Shell::Citar(textos[i]);
        // Three forms per character, starting at code 1, so i / 3 + 1 is the character's code (i =
        // 0..2 gives 1).
        EXPECT_EQ(nuestras.last(), citadas[i]) << "carácter " << i / 3 + 1;
    }
    // All 381 quoted words share one command line. Each must still arrive as exactly one argument.
    const auto leidas = enBash(QStringLiteral("printf '%s\\0' ") + nuestras.join(QLatin1Char(' ')));
    ASSERT_TRUE(leidas);
    EXPECT_EQ(QString::fromUtf8(*leidas), textos.join(QLatin1Char('\0')) + QLatin1Char('\0'));
}
