#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <locale.h>
#include <string_view>
#include <utility>
#include <wctype.h>

namespace Shell {

namespace {

// Whether bash in a UTF-8 locale takes character `c` (not ASCII) as
// printable: the C library's class, as bash asks it (it counts format
// characters and those of private use as printable, unlike Qt); Qt's where
// the system has no UTF-8 locale.
bool imprimible(char32_t c) {
    static const locale_t utf8 = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        return l ? l : ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t(nullptr));
    }();
    return utf8 ? ::iswprint_l(wint_t(c), utf8) != 0 : QChar::isPrint(c);
}

// The ASCII characters that bash's printf %q gives a backslash wherever they
// are: blanks, quotes, and those of expansions, patterns, redirections and
// lists.
bool especial(char32_t c) {
    return c < 0x80 &&
           std::string_view(" \t\n!\"$&'()*,;<>?[\\]^`{|}").find(char(c)) != std::string_view::npos;
}

// The characters that $'...' writes as a backslash and a letter.
constexpr std::pair<char32_t, char> kEscapes[] = {
    {0x1B, 'E'},  {U'\a', 'a'}, {U'\b', 'b'}, {U'\f', 'f'},  {U'\n', 'n'},
    {U'\r', 'r'}, {U'\t', 't'}, {U'\v', 'v'}, {U'\\', '\\'}, {U'\'', '\''},
};

class LanzadorEscritorio : public Lanzador {
public:
    bool AbrirDocumento(const QString& ruta) override {
        if (!QFileInfo::exists(ruta)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    }
    bool AbrirUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool IniciarPrograma(const QString& programa, const QStringList& argumentos) override {
        if (!QFileInfo(programa).isExecutable()) return false;
        return QProcess::startDetached(programa, argumentos);
    }
    bool IniciarProgramaEn(const QString& programa, const QString& carpetaTrabajo) override {
        if (!QFileInfo(programa).isExecutable()) return false;
        return QProcess::startDetached(programa, {}, carpetaTrabajo);
    }
};
LanzadorEscritorio escritorio;
Lanzador* instalado = nullptr;
} // namespace

QString Citar(const QString& texto) {
    if (texto.isEmpty()) return QStringLiteral("''");
    const QList<uint> letras = texto.toUcs4();
    const auto deVista = [](char32_t c) { return c < 0x80 ? c >= 0x20 && c < 0x7F : imprimible(c); };
    QString r;
    if (std::all_of(letras.begin(), letras.end(), deVista)) {
        char32_t antes = 0;
        for (const char32_t c : letras) {
            const bool alPrincipio = r.isEmpty();
            if (especial(c) || (c == U'#' && alPrincipio) ||
                (c == U'~' && (alPrincipio || antes == U':' || antes == U'=')))
                r += QLatin1Char('\\');
            r += QString::fromUcs4(&c, 1);
            antes = c;
        }
        return r;
    }
    // ANSI-C quoting: the word whole between $' and ', each character that is
    // not printable as its escape or as its bytes in octal.
    r = QStringLiteral("$'");
    for (const char32_t c : letras) {
        const auto e = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                    [c](const std::pair<char32_t, char>& x) { return x.first == c; });
        if (e != std::end(kEscapes)) {
            r += QLatin1Char('\\');
            r += QLatin1Char(e->second);
            continue;
        }
        if (deVista(c)) {
            r += QString::fromUcs4(&c, 1);
            continue;
        }
        for (const char b : QString::fromUcs4(&c, 1).toUtf8())
            r += QStringLiteral("\\%1").arg(uint(uchar(b)), 3, 8, QLatin1Char('0'));
    }
    return r + QLatin1Char('\'');
}

Lanzador& lanzador() {
    return instalado ? *instalado : escritorio;
}
void Instalar(Lanzador* l) {
    instalado = l;
}

} // namespace Shell
