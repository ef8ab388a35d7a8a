#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// Opening documents and addresses and starting programs. Programs start
// directly, never through a shell. Tests install a launcher that records.
// Also how a command line that a message gives the user to run names a path.
namespace Shell {

// `texto` as one word of a command line pasted into bash, which reads it back
// as `texto`: written as bash's printf %q writes it in a UTF-8 locale, the
// same as scripts/baja.sh writes its own lines. A word with nothing the shell
// reads specially stays as it is; a blank or a special character gets a
// backslash (also "#" at the start of the word, "~" at its start or after
// ":" or "="); a word with a control character or another character that is
// not printable is written whole as $'...', with \n, \t and the like, and
// each byte of such a character in octal. Letters such as "ñ" stay as they
// are. Placeholders (CUENTA, <usuario>) and "~/..." meant to be expanded are
// not words to quote.
QString Citar(const QString& texto);

class Lanzador {
public:
    virtual ~Lanzador() = default;
    virtual bool AbrirDocumento(const QString& ruta) = 0;
    virtual bool AbrirUrl(const QUrl& url) = 0;
    virtual bool IniciarPrograma(const QString& programa, const QStringList& argumentos) = 0;
    // Starts a program with the given working folder.
    virtual bool IniciarProgramaEn(const QString& programa, const QString& carpetaTrabajo) {
        (void)carpetaTrabajo;
        return IniciarPrograma(programa, {});
    }
};

Lanzador& lanzador();
void Instalar(Lanzador* l); // nullptr: back to the desktop's launcher

inline bool AbrirDocumento(const QString& ruta) {
    return lanzador().AbrirDocumento(ruta);
}
inline bool AbrirUrl(const QUrl& url) {
    return lanzador().AbrirUrl(url);
}
inline bool IniciarPrograma(const QString& programa, const QStringList& argumentos = {}) {
    return lanzador().IniciarPrograma(programa, argumentos);
}
inline bool IniciarProgramaEn(const QString& programa, const QString& carpetaTrabajo) {
    return lanzador().IniciarProgramaEn(programa, carpetaTrabajo);
}

// Records every call; answers `resultado`.
class LanzadorRegistrado : public Lanzador {
public:
    LanzadorRegistrado() { Instalar(this); }
    ~LanzadorRegistrado() override { Instalar(nullptr); }
    bool AbrirDocumento(const QString& ruta) override {
        documentos << ruta;
        return resultado;
    }
    bool AbrirUrl(const QUrl& url) override {
        urls << url.toString();
        return resultado;
    }
    bool IniciarPrograma(const QString& programa, const QStringList& argumentos) override {
        programas << programa;
        argumentosProgramas << argumentos;
        return resultado;
    }
    bool IniciarProgramaEn(const QString& programa, const QString& carpetaTrabajo) override {
        carpetasTrabajo << carpetaTrabajo;
        return IniciarPrograma(programa, {});
    }
    bool resultado = true;
    QStringList carpetasTrabajo;
    QStringList documentos, urls, programas;
    QList<QStringList> argumentosProgramas;
};

} // namespace Shell
