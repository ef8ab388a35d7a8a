#include "platform/UserSettings.h"

#include "platform/CarpetaSegura.h"
#include "platform/QuienEscribe.h"
#include "platform/Shell.h"
#include "platform/Titular.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <memory>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
namespace UserSettings {

namespace {

QString carpeta;
long lecturas = 0;
long escrituras = 0;

QString codificar(const QString& nombre) {
    QString r;
    r.reserve(nombre.size());
    for (QChar c : nombre) {
        if (c == u'%')
            r += QStringLiteral("%25");
        else if (c == u'/')
            r += QStringLiteral("%2F");
        else if (c == u'\\')
            r += QStringLiteral("%5C");
        else
            r += c;
    }
    return r;
}

QString decodificar(QString nombre) {
    nombre.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    nombre.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    nombre.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return nombre;
}

// A change held back while the program starts; no value is a deletion (of
// the whole section when the key is empty). A value noted in a list (Anotar)
// is noted again when it is written.
struct Retenida {
    QString aplicacion, seccion, clave;
    std::optional<QString> valor;
    bool anotado = false;
};
std::optional<std::vector<Retenida>> retenidas;

bool iguales(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What the changes kept in memory say of a key: nothing (read the store), or
// its value (none when it was deleted).
std::optional<std::optional<QString>> retenido(const std::vector<Retenida>* cambios,
                                               const QString& aplicacion, const QString& seccion,
                                               const QString& clave) {
    if (!cambios) return std::nullopt;
    for (auto it = cambios->rbegin(); it != cambios->rend(); ++it) {
        if (!iguales(it->aplicacion, aplicacion) || !iguales(it->seccion, seccion)) continue;
        if (it->clave.isEmpty()) return std::optional<QString>();
        if (iguales(it->clave, clave)) return it->valor;
    }
    return std::nullopt;
}

// The store's file: its name in the folder.
QString nombreDe(const QString& aplicacion) {
    return codificar(aplicacion) + QStringLiteral(".ini");
}

using CarpetaSegura::Descriptor;
using Abierta = std::shared_ptr<Descriptor>;

// A path that names what `fd` is open on, whatever is put at its name later.
QString porDescriptor(int fd) {
    return QStringLiteral("/proc/self/fd/") + QString::number(fd);
}

QString unir(const QString& carpeta, const QString& nombre) {
    return (carpeta == QStringLiteral("/") ? carpeta : carpeta + QLatin1Char('/')) + nombre;
}

// The store's text. The stores were written by QSettings, in its IniFormat,
// and are read and written here in that same format, as QSettings writes and
// reads it, so that existing files keep their values and a file written here
// reads the same to QSettings. QSettings itself is not used: it takes a file
// that it read once for unchanged while its size and time are, and would then
// write an older view of it over another start's newer file.

// The values of a store: each whole key, with its section ("SECCION/CLAVE",
// names as stored; no "/" for a key of no section), and its value as the file
// holds it (written back as it was while it does not change).
using Texto = std::map<QString, QByteArray>;

bool letraOCifra(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool cifraHexadecimal(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A section or key name as the file holds it: letters, digits, "_", "-" and
// "." as they are, "/" as "\", any other character as %XX or %UXXXX.
void nombreIni(QStringView nombre, QByteArray& r) {
    for (const QChar qc : nombre) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            r += '\\';
        else if (letraOCifra(c) || c == u'_' || c == u'-' || c == u'.')
            r += char(c);
        else if (c <= 0xFF)
            r += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            r += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
}

// A name as the file holds it, read back: "\" is "/", %XX and %UXXXX the
// character of that code; a "%" that starts no code stays.
QString nombreLeido(QByteArrayView crudo) {
    const QString t = QString::fromUtf8(crudo);
    QString r;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t.at(i);
        if (c == u'\\') {
            r += u'/';
            ++i;
            continue;
        }
        const qsizetype desde = i + 1 < t.size() && t.at(i + 1) == u'U' ? i + 2 : i + 1;
        const qsizetype cifras = desde == i + 2 ? 4 : 2;
        bool ok = false;
        const ushort codigo = c == u'%' && desde + cifras <= t.size()
                                  ? QStringView(t).sliced(desde, cifras).toUShort(&ok, 16)
                                  : ushort(0);
        if (!ok) {
            r += c;
            ++i;
            continue;
        }
        r += QChar(codigo);
        i = desde + cifras;
    }
    return r;
}

// A text value as the file holds it: one that starts with "@" doubles it,
// one that holds a NUL goes as @String(...); '"', "\" and control characters
// are escaped ("\x" codes, and a hexadecimal digit right after one too), the
// rest is UTF-8; in quotes when it holds ';', ',' or '=', or starts or ends
// with a space.
QByteArray valorIni(QString v) {
    if (v.contains(QChar::Null))
        v = QStringLiteral("@String(") + v + QLatin1Char(')');
    else if (v.startsWith(QLatin1Char('@')))
        v.prepend(QLatin1Char('@'));
    QByteArray r;
    bool comillas = false, escaparCifra = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v.at(i).unicode();
        if (c == u';' || c == u',' || c == u'=') comillas = true;
        if (escaparCifra && cifraHexadecimal(c)) {
            r += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escaparCifra = false;
        static const std::pair<char16_t, const char*> kEscapadas[] = {
            {u'\0', "\\0"}, {u'\a', "\\a"}, {u'\b', "\\b"}, {u'\f', "\\f"}, {u'\n', "\\n"},
            {u'\r', "\\r"}, {u'\t', "\\t"}, {u'\v', "\\v"}, {u'"', "\\\""}, {u'\\', "\\\\"}};
        const auto escapada = std::find_if(std::begin(kEscapadas), std::end(kEscapadas),
                                           [&](const auto& e) { return e.first == c; });
        if (escapada != std::end(kEscapadas)) {
            r += escapada->second;
            escaparCifra = c == u'\0';
        } else if (c <= 0x1F) {
            r += "\\x" + QByteArray::number(c, 16);
            escaparCifra = true;
        } else if (QChar::isHighSurrogate(c) && i + 1 < v.size() && v.at(i + 1).isLowSurrogate()) {
            r += QStringView(v).sliced(i, 2).toUtf8();
            ++i;
        } else {
            r += QStringView(v).sliced(i, 1).toUtf8();
        }
    }
    if (comillas || r.startsWith(' ') || r.endsWith(' ')) r = '"' + r + '"';
    return r;
}

// What a value that the file holds as a text reads as: @@ stands for one @,
// @Invalid() for no value, and @String, @ByteArray, @Variant, @DateTime,
// @Rect, @Size and @Point for what QSettings wrote so.
QVariant valorDeTexto(const QString& s) {
    if (!s.startsWith(QLatin1Char('@'))) return s;
    const auto entre = [&](qsizetype desde) { return QStringView(s).sliced(desde).chopped(1); };
    // The whole numbers of @Rect(x y w h) and the like; none when they are not `cuantos`.
    const auto numeros = [&](qsizetype desde, qsizetype cuantos) {
        const QStringList partes = entre(desde).toString().split(QLatin1Char(' '));
        std::vector<int> r;
        if (partes.size() == cuantos)
            for (const QString& p : partes)
                r.push_back(p.toInt());
        return r;
    };
    if (s.endsWith(QLatin1Char(')'))) {
        if (s.startsWith(QLatin1String("@ByteArray("))) return entre(11).toLatin1();
        if (s.startsWith(QLatin1String("@String("))) return entre(8).toString();
        const bool fecha = s.startsWith(QLatin1String("@DateTime("));
        if (fecha || s.startsWith(QLatin1String("@Variant("))) {
            QByteArray datos = entre(fecha ? 10 : 9).toLatin1();
            QDataStream flujo(&datos, QIODevice::ReadOnly);
            flujo.setVersion(fecha ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant v;
            flujo >> v;
            return v;
        }
        if (s.startsWith(QLatin1String("@Rect("))) {
            if (const auto n = numeros(6, 4); !n.empty()) return QRect(n[0], n[1], n[2], n[3]);
        } else if (s.startsWith(QLatin1String("@Size("))) {
            if (const auto n = numeros(6, 2); !n.empty()) return QSize(n[0], n[1]);
        } else if (s.startsWith(QLatin1String("@Point("))) {
            if (const auto n = numeros(7, 2); !n.empty()) return QPoint(n[0], n[1]);
        } else if (s == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (s.startsWith(QLatin1String("@@"))) return s.sliced(1);
    return s;
}

// What a value as the file holds it reads as: quotes keep what they hold as
// it is (a ',' too), "\" escapes as in C (and ends a line that goes on in the
// next), spaces at either end outside quotes go, and a ',' outside quotes
// makes a list.
QVariant valorLeido(QByteArrayView crudo) {
    QString actual;
    QStringList lista;
    bool esLista = false, entreComillas = false, conComillas = false;
    qsizetype i = 0, protegido = 0; // `actual` up to `protegido` is kept whole (escaped or quoted)
    const auto saltarEspacios = [&] {
        while (i < crudo.size() && (crudo[i] == ' ' || crudo[i] == '\t'))
            ++i;
        protegido = actual.size();
    };
    const auto quitarEspacios = [&] {
        while (actual.size() > protegido && (actual.back() == u' ' || actual.back() == u'\t'))
            actual.chop(1);
    };
    // A number of escape `base` (8 or 16) from position i.
    const auto codigo = [&](int base, char16_t inicial) {
        char16_t v = inicial;
        for (; i < crudo.size(); ++i) {
            const char c = crudo[i], minuscula = char(c | 0x20);
            const int cifra = c >= '0' && c <= '9'                   ? c - '0'
                              : minuscula >= 'a' && minuscula <= 'f' ? minuscula - 'a' + 10
                                                                     : base;
            if (cifra >= base) break;
            v = char16_t(v * base + cifra);
        }
        actual += QChar(v);
    };
    saltarEspacios();
    while (i < crudo.size()) {
        const char c = crudo[i];
        if (c == '\\') {
            if (++i >= crudo.size()) {
                protegido = actual.size(); // a "\" that ends the value keeps the spaces before it
                break;
            }
            const char e = crudo[i++];
            static const std::pair<char, char> comunes[] = {
                {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto comun = std::find_if(std::begin(comunes), std::end(comunes),
                                            [&](const auto& p) { return p.first == e; });
            if (comun != std::end(comunes))
                actual += QLatin1Char(comun->second);
            else if (e == 'x' && i < crudo.size() && cifraHexadecimal(char16_t(uchar(crudo[i]))))
                codigo(16, 0);
            else if (e >= '0' && e <= '7')
                codigo(8, char16_t(e - '0'));
            else if ((e == '\n' || e == '\r') && i < crudo.size() && (crudo[i] == '\n' || crudo[i] == '\r') &&
                     crudo[i] != e)
                ++i; // a line that goes on: "\r\n" and "\n\r" end one too
            protegido = actual.size();
        } else if (c == '"') {
            ++i;
            conComillas = true;
            entreComillas = !entreComillas;
            if (!entreComillas) saltarEspacios();
        } else if (c == ',' && !entreComillas) {
            if (!conComillas) quitarEspacios();
            esLista = true;
            lista.append(actual);
            actual.clear();
            conComillas = false;
            ++i;
            saltarEspacios();
        } else {
            qsizetype j = i + 1;
            while (j < crudo.size() && crudo[j] != '\\' && crudo[j] != '"' && crudo[j] != ',')
                ++j;
            actual += QString::fromUtf8(crudo.sliced(i, j - i));
            i = j;
        }
    }
    if (!conComillas) quitarEspacios();
    if (!esLista) return valorDeTexto(actual);
    lista.append(actual);
    // A list of texts, or of values when one of them starts with a single "@".
    if (std::any_of(lista.begin(), lista.end(), [](const QString& s) {
            return s.startsWith(QLatin1Char('@')) && !s.startsWith(QLatin1String("@@"));
        })) {
        QVariantList valores;
        for (const QString& s : lista)
            valores.append(valorDeTexto(s));
        return valores;
    }
    for (QString& s : lista)
        if (s.startsWith(QLatin1Char('@'))) s.remove(0, 1);
    return lista;
}

// Where the next line of the text starts (`inicio`), how long it is and where
// its first '=' outside quotes is (-1: none), from `pos`, which is left after
// it; blank space and comments (';' at a line's start) are skipped. A line
// goes on past a line's end inside quotes or after "\", and one ';' outside
// quotes ends it. False at the end of the text.
bool lineaIni(QByteArrayView d, qsizetype& pos, qsizetype& inicio, qsizetype& largo, qsizetype& igual) {
    const auto espacio = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    bool entreComillas = false;
    igual = -1;
    inicio = pos;
    while (inicio < d.size() && espacio(d[inicio]))
        ++inicio;
    qsizetype i = inicio;
    while (i < d.size()) {
        const char c = d[i++];
        if (c == '=') {
            if (!entreComillas && igual == -1) igual = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == inicio + 1) {
                ++inicio;
            } else if (!entreComillas) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < d.size()) {
                const char c1 = d[i++];
                if (i < d.size() && ((c1 == '\n' && d[i] == '\r') || (c1 == '\r' && d[i] == '\n'))) ++i;
            }
        } else if (c == '"') {
            entreComillas = !entreComillas;
        } else if (c == ';') {
            if (i == inicio + 1) {
                while (i < d.size() && d[i] != '\n' && d[i] != '\r')
                    ++i;
                while (i < d.size() && espacio(d[i]))
                    ++i;
                inicio = i;
            } else if (!entreComillas) {
                --i;
                break;
            }
        }
    }
    pos = i;
    largo = i - inicio;
    return largo > 0;
}

// The values of a store's text. A key that comes twice keeps its last value;
// a line that holds no key is left out.
Texto leerIni(QByteArrayView d) {
    if (d.startsWith("\xEF\xBB\xBF")) d = d.sliced(3);
    Texto t;
    QString seccion; // with its "/"; empty for the keys of no section
    qsizetype pos = 0, inicio = 0, largo = 0, igual = -1;
    while (lineaIni(d, pos, inicio, largo, igual)) {
        const QByteArrayView linea = d.sliced(inicio, largo);
        if (linea.startsWith('[')) {
            const qsizetype fin = linea.indexOf(']');
            const QByteArray nombre = linea.first(fin < 0 ? largo : fin).sliced(1).trimmed().toByteArray();
            seccion.clear();
            if (nombre.compare("general", Qt::CaseInsensitive) == 0) continue;
            seccion = nombre.compare("%general", Qt::CaseInsensitive) == 0
                          ? QString::fromLatin1(nombre.sliced(1))
                          : nombreLeido(nombre);
            seccion += QLatin1Char('/');
            continue;
        }
        if (igual < 0) continue;
        t[seccion + nombreLeido(d.sliced(inicio, igual - inicio).trimmed())] =
            d.sliced(igual + 1, inicio + largo - igual - 1).toByteArray();
    }
    return t;
}

// A store's text as the file holds it, as QSettings writes it: each section
// once, in the order of their names ([General] first for the keys of no
// section), each with its keys in the order of their names.
QByteArray textoIni(const Texto& t) {
    std::map<QString, std::map<QString, const QByteArray*>> secciones;
    for (const auto& [clave, valor] : t) {
        const qsizetype barra = clave.indexOf(QLatin1Char('/'));
        secciones[barra < 0 ? QString() : clave.left(barra)][barra < 0 ? clave : clave.sliced(barra + 1)] =
            &valor;
    }
    QByteArray r;
    for (const auto& [seccion, claves] : secciones) {
        QByteArray cabecera;
        nombreIni(seccion, cabecera);
        if (!r.isEmpty()) r += '\n';
        r += cabecera.isEmpty()                                      ? QByteArray("[General]")
             : cabecera.compare("general", Qt::CaseInsensitive) == 0 ? QByteArray("[%General]")
                                                                     : '[' + cabecera + ']';
        r += '\n';
        for (const auto& [clave, valor] : claves) {
            nombreIni(clave, r);
            r += '=' + *valor + '\n';
        }
    }
    return r;
}

// The section that `seccion` names in the text: the stored name that matches
// its encoded name without regard to case (the first by name when two do, as
// QSettings listed them), or that encoded name itself. Empty: the keys of no
// section.
QString seccionEn(const Texto& t, const QString& seccion) {
    const QString cod = codificar(seccion);
    std::optional<QString> hallada;
    for (const auto& [clave, valor] : t) {
        const qsizetype barra = clave.indexOf(QLatin1Char('/'));
        const QStringView s = QStringView(clave).first(std::max<qsizetype>(barra, 0));
        if (barra >= 0 && s.compare(cod, Qt::CaseInsensitive) == 0 && (!hallada || s < QStringView(*hallada)))
            hallada = s.toString();
    }
    return hallada.value_or(cod);
}

// Calls `f` with each value of section `seccion` (as stored), as the text
// holds it, and its key there; not with those of a section below it ("a/b").
template <typename F> void enSeccion(const Texto& t, const QString& seccion, F&& f) {
    for (const auto& [completa, valor] : t) {
        QStringView clave = completa;
        if (!seccion.isEmpty()) {
            if (clave.size() <= seccion.size() || clave[seccion.size()] != u'/' || !clave.startsWith(seccion))
                continue;
            clave = clave.sliced(seccion.size() + 1);
        }
        if (!clave.contains(u'/')) f(valor, clave);
    }
}

// The whole key that `clave` of `seccion` names in the text: the stored one
// that matches without regard to case (the first by name), or the encoded
// names.
QString claveEn(const Texto& t, const QString& seccion, const QString& clave) {
    const QString s = seccionEn(t, seccion), cod = codificar(clave);
    std::optional<QString> hallada;
    enSeccion(t, s, [&](const QByteArray&, QStringView k) {
        if (k.compare(cod, Qt::CaseInsensitive) == 0 && (!hallada || k < QStringView(*hallada)))
            hallada = k.toString();
    });
    return s.isEmpty() ? hallada.value_or(cod) : s + QLatin1Char('/') + hallada.value_or(cod);
}

// The value of a key in the text; none when it is not there, or reads as no value.
std::optional<QString> valorEn(const Texto& t, const QString& seccion, const QString& clave) {
    const auto e = t.find(claveEn(t, seccion, clave));
    const QVariant v = e != t.end() ? valorLeido(e->second) : QVariant();
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Sets a value in the text; false when it holds that value already. A value
// with no key is not kept (as QSettings keeps none).
bool poner(Texto& t, const QString& seccion, const QString& clave, const QString& valor) {
    if (clave.isEmpty()) return false;
    if (valorEn(t, seccion, clave) == valor) return false;
    t[claveEn(t, seccion, clave)] = valorIni(valor);
    return true;
}

// Removes a key and what lies below it, or, with no key, the whole section
// (every value, for the section of no name); false when there was nothing.
bool quitar(Texto& t, const QString& seccion, const QString& clave) {
    const QString prefijo = clave.isEmpty() ? seccionEn(t, seccion) : claveEn(t, seccion, clave);
    const auto antes = t.size();
    std::erase_if(t, [&](const auto& e) {
        return prefijo.isEmpty() || e.first == prefijo ||
               (e.first.startsWith(prefijo) && e.first.at(prefijo.size()) == u'/');
    });
    return t.size() != antes;
}

// Something on the store's way that is not this account's alone: where, why
// and what the user can do about it.
struct Rechazo {
    QString ruta, motivo, remedio;
    std::optional<uid_t> cuenta; // the other account that owns it, when that is why
};

// Whether group `gid` is this account's alone: this account is in it (the
// process's group or one of its groups) and no other account is, neither as
// its primary group in the account database nor as a member that the group
// database lists. Such is the group of its own that Debian gives each account,
// which a folder made under umask 002 may write. A group that this account is
// not in is not its own (a program's setgid group), and one whose members
// cannot be told is not believed either.
bool grupoPropio(gid_t gid) {
    if (!QuienEscribe::EsteProcesoEs(gid)) return false;
    const uid_t yo = ::geteuid();
    std::vector<char> buf(1 << 16);
    struct group g {};
    struct group* grupo = nullptr;
    if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &grupo) != 0) return false;
    for (char** miembro = grupo ? grupo->gr_mem : nullptr; miembro && *miembro; ++miembro) {
        struct passwd p {};
        struct passwd* cuenta = nullptr;
        std::vector<char> datos(1 << 14);
        if (::getpwnam_r(*miembro, &p, datos.data(), datos.size(), &cuenta) != 0 || !cuenta ||
            cuenta->pw_uid != yo)
            return false;
    }
    bool otra = false;
    ::setpwent();
    for (;;) {
        struct passwd p {};
        struct passwd* cuenta = nullptr;
        const int error = ::getpwent_r(&p, buf.data(), buf.size(), &cuenta);
        if (error != 0 || !cuenta) {
            otra = error != 0 && error != ENOENT; // the database could not be read whole
            break;
        }
        if (cuenta->pw_gid == gid && cuenta->pw_uid != yo) {
            otra = true;
            break;
        }
    }
    ::endpwent();
    return !otra;
}

// A folder reached on a path: open (as a path only), and the path that names it.
struct Paso {
    Abierta fd;
    QString ruta;
};

// Whether this account may remove a name that another account owns from the
// folder `donde`: root may; another account where it may write the folder
// and the folder has no sticky bit (with it, only the name's owner, the
// folder's and root may), or where the folder is its own, whose rights it may
// give itself.
bool puedeQuitarDe(const Paso& donde) {
    if (::geteuid() == 0) return true;
    struct stat s {};
    if (::fstat(donde.fd->get(), &s) != 0) return false;
    if (s.st_uid == ::geteuid()) return true;
    return !(s.st_mode & S_ISVTX) && ::faccessat(donde.fd->get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// What to do about a link or file of account `cuenta` in folder `donde`:
// remove it where this account may; otherwise ask that account or root, or
// keep the settings in a folder of this account's own.
QString quitarLoAjeno(uid_t cuenta, const Paso* donde) {
    if (!donde || puedeQuitarDe(*donde)) return QStringLiteral("Bórrelo.");
    struct stat s {};
    const bool sticky = ::fstat(donde->fd->get(), &s) == 0 && (s.st_mode & S_ISVTX);
    return QStringLiteral("Este usuario no puede borrarlo, porque ") +
           (sticky ? QStringLiteral("la carpeta ") + donde->ruta +
                         QStringLiteral(" tiene el bit sticky (allí cada cuenta borra solo lo suyo)")
                   : QStringLiteral("no puede escribir en la carpeta ") + donde->ruta) +
           QStringLiteral(": pida que lo borre a la cuenta \"") + CarpetaSegura::NombreDeCuenta(cuenta) +
           QStringLiteral(
               "\" o al administrador del equipo (root), o use una carpeta de configuración propia "
               "(sin XDG_CONFIG_HOME, el programa usa ~/.config).");
}

// Why `s`, the folder, link or file at `ruta` in folder `donde` (none for
// "/"), is not this account's alone (none when it is): another account than
// this one or root owns it, or others may write it, or its group may and has
// another member (see grupoPropio). A folder above the store's own may have
// the sticky bit instead (/tmp): there others cannot move or remove what is
// not theirs, and what they put there is theirs, which this rule refuses.
std::optional<Rechazo> ajeno(const struct stat& s, const QString& ruta, bool propia, const Paso* donde) {
    const bool carpeta = S_ISDIR(s.st_mode), enlace = S_ISLNK(s.st_mode);
    if (s.st_uid != ::geteuid() && s.st_uid != 0)
        return Rechazo{ruta,
                       QStringLiteral("es de la cuenta \"") + CarpetaSegura::NombreDeCuenta(s.st_uid) +
                           QStringLiteral("\"."),
                       carpeta
                           ? QStringLiteral("Pida al administrador del equipo que la quite o la dé a este "
                                            "usuario.")
                           : quitarLoAjeno(s.st_uid, donde),
                       s.st_uid};
    if (enlace || !(s.st_mode & (S_IWGRP | S_IWOTH)) || (carpeta && !propia && (s.st_mode & S_ISVTX)))
        return {};
    const bool todos = s.st_mode & S_IWOTH;
    if (!todos && grupoPropio(s.st_gid)) return {};
    const QString modo = QStringLiteral(" (modo %1).").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!carpeta)
        return Rechazo{ruta,
                       (todos ? QStringLiteral("lo puede escribir cualquier cuenta del equipo")
                              : QStringLiteral("lo pueden escribir las cuentas de su grupo")) +
                           modo,
                       QStringLiteral("Revise lo que guarda, o bórrelo, y quite a los demás el permiso de "
                                      "escribirlo: chmod 600 ") +
                           Shell::Citar(ruta),
                       {}};
    return Rechazo{ruta,
                   (todos ? QStringLiteral("puede escribir en ella cualquier cuenta del equipo")
                          : QStringLiteral("pueden escribir en ella las cuentas de su grupo")) +
                       modo,
                   QStringLiteral("Quite a los demás el permiso de escribir en ella: chmod ") +
                       (propia ? QStringLiteral("700 ") : QStringLiteral("go-w ")) + Shell::Citar(ruta),
                   {}};
}

// Where a walk of a path ended (see recorrer).
struct Llegada {
    std::vector<Paso> carpetas; // "/" first; the last one reached holds `nombre` or the first of `faltan`
    QStringList faltan;         // the names that were not there, from the first one missing
    QByteArray nombre;          // the file walked to, when it is there
    bool sinSalida = false;     // the path leads nowhere, or a refusal ended it
};

// Walks `pendientes` name by name from `carpetas` (the last one holds the
// first name) as the kernel does, but follows no link that it has not judged:
// each name is opened without following it, a link (this account's or root's,
// see ajeno) is read and where it leads walked the same way, from "/" when it
// starts so, and ".." is the folder before in the walk. Every folder that
// holds a name on the way is judged, every link, and what the path ends at
// when it is there: a folder (`archivo` false, judged as the store's own) or a
// store's file, which must be a regular file. Each one that is not this
// account's alone goes to `rechazos`, so that the user reads them all at once;
// a name not there ends the walk quietly (the program makes it). Another
// account's file or folder that a link of this account leads to is that link's
// doing: the link is what is named, once.
Llegada recorrer(std::vector<Paso> carpetas, QStringList pendientes, bool archivo,
                 std::vector<Rechazo>& rechazos) {
    Llegada r;
    int enlaces = 0;
    struct EnlacePropio {
        QString ruta, destino;
        qsizetype despues; // how many names follow the link
    };
    std::optional<EnlacePropio> propio;
    while (!pendientes.isEmpty()) {
        if (propio && pendientes.size() <= propio->despues) propio.reset();
        const QString nombre = pendientes.takeFirst();
        if (nombre == QStringLiteral(".")) continue;
        if (nombre == QStringLiteral("..")) {
            if (carpetas.size() > 1) carpetas.pop_back();
            continue;
        }
        const QString aqui = carpetas.back().ruta, ruta = unir(aqui, nombre);
        auto fd = std::make_shared<Descriptor>(::openat(carpetas.back().fd->get(), QFile::encodeName(nombre).constData(),
                                                        O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        if (!fd->valido() || ::fstat(fd->get(), &s) != 0) {
            if (errno == ENOENT)
                r.faltan = QStringList{nombre} + pendientes;
            else
                r.sinSalida = true;
            break;
        }
        // False when the walk ends here.
        const auto juzgar = [&](bool propia) {
            const auto rechazo = ajeno(s, ruta, propia, &carpetas.back());
            if (!rechazo) return true;
            if (!propio || !rechazo->cuenta) {
                rechazos.push_back(*rechazo);
                return true;
            }
            rechazos.push_back({propio->ruta,
                                QStringLiteral("es un enlace de este usuario que lleva a ") + propio->destino +
                                    QStringLiteral(", de la cuenta \"") +
                                    CarpetaSegura::NombreDeCuenta(*rechazo->cuenta) + QStringLiteral("\"."),
                                QStringLiteral("Quite el enlace: rm ") + Shell::Citar(propio->ruta),
                                {}});
            return false;
        };
        const bool final = pendientes.isEmpty();
        if (S_ISLNK(s.st_mode)) {
            const size_t antes = rechazos.size();
            if (!juzgar(false)) {
                r.sinSalida = true;
                break;
            }
            // Another account's link is not followed: what lies behind it is
            // that account's, and only the link is this account's concern.
            if (rechazos.size() > antes && rechazos.back().cuenta) {
                r.sinSalida = true;
                break;
            }
            QByteArray leido(4096, '\0');
            const ssize_t n = ::readlinkat(fd->get(), "", leido.data(), size_t(leido.size()));
            if (n <= 0 || n >= leido.size()) { // gone meanwhile, or a name no file system gives
                r.sinSalida = true;
                break;
            }
            if (++enlaces > 40) {
                rechazos.push_back(
                    {ruta, QStringLiteral("lleva a demasiados enlaces."), QStringLiteral("Quítelo."), {}});
                r.sinSalida = true;
                break;
            }
            const QString objetivo = QFile::decodeName(leido.left(n));
            const bool absoluto = objetivo.startsWith(QLatin1Char('/'));
            if (!propio && s.st_uid == ::geteuid())
                propio = EnlacePropio{ruta, QDir::cleanPath(absoluto ? objetivo : unir(aqui, objetivo)),
                                      pendientes.size()};
            if (absoluto) carpetas.resize(1);
            pendientes = objetivo.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pendientes;
            continue;
        }
        if (final && archivo && !S_ISREG(s.st_mode)) {
            rechazos.push_back({ruta, QStringLiteral("no es un archivo."), QStringLiteral("Quítelo."), {}});
            r.sinSalida = true;
            break;
        }
        if (!(final && archivo) && !S_ISDIR(s.st_mode)) { // leads nowhere: nothing is read there
            r.sinSalida = true;
            break;
        }
        if (!juzgar(final)) {
            r.sinSalida = true;
            break;
        }
        if (final && archivo) {
            r.nombre = QFile::encodeName(nombre);
            break;
        }
        carpetas.push_back({std::move(fd), ruta});
    }
    r.carpetas = std::move(carpetas);
    return r;
}

// Where a store's file is read and written: the folder that holds what its
// name leads to, open, and the name there; no folder when it leads nowhere.
struct Lugar {
    Abierta carpeta;
    QByteArray nombre;
    bool enLaCarpeta = true; // the name itself, in the store's folder (not where a link leads)
};

// What was judged of the store's folder, once for each folder (see NoCreido).
struct Juicio {
    bool hecho = false;
    bool carpeta = true;        // the folder and its way are this account's alone
    std::set<QString> archivos; // the names of the store files that are not
    QString aviso;              // what the user reads; empty when all is believed
    // The walk to the store's folder, which is the last folder reached once
    // no name is missing; the missing ones are made at the first write,
    // through the folders that were judged.
    Llegada camino;
    std::map<QString, Lugar> lugares; // each store file that was there, by its name
    std::set<QByteArray> limpios;     // the store files whose leftover copies were removed
    bool cerrojosLimpios = false;     // the lock files that killed starts left were removed
    // What stood at the lock file's name, and at its turn's, while the
    // store's folder was open to others, when it was judged or made ready for
    // a write: it is replaced at the next write (see Cerrojo). Held open (as a
    // path only), so that its number is not given to another file while it is
    // compared with.
    struct Visto {
        Abierta fd;
        struct stat datos {};
    };
    std::optional<Visto> expuesto, turnoExpuesto;
};
Juicio juicio;

// The name beside the store's lock file that a start holds while it replaces
// that file (see Cerrojo): a file that names the start (see Titular), made
// exclusively.
const QByteArray kTurno = QByteArray(kArchivoDelCerrojo) + ".turno";

// Notes what stands at the lock file's name, and at its turn's, in the
// store's folder `carpeta` when the folder is open to others. The names are
// looked at first: a file that another start makes there once it has closed
// the folder is not taken for one that others could open.
void verSiEstaExpuesto(int carpeta) {
    const auto visto = [carpeta](const char* nombre) {
        Juicio::Visto v{std::make_shared<Descriptor>(::openat(carpeta, nombre, O_PATH | O_NOFOLLOW | O_CLOEXEC))};
        if (!v.fd->valido() || ::fstat(v.fd->get(), &v.datos) != 0) return std::optional<Juicio::Visto>();
        return std::optional<Juicio::Visto>(std::move(v));
    };
    auto cerrojo = visto(kArchivoDelCerrojo);
    auto turno = visto(kTurno.constData());
    struct stat propia {};
    if (::fstat(carpeta, &propia) != 0 || !(propia.st_mode & 077)) return;
    if (cerrojo) juicio.expuesto = std::move(cerrojo);
    if (turno) juicio.turnoExpuesto = std::move(turno);
}

std::function<void()> antesDeEscribir, alLeer, conElTurno;

// The stores as this run last read or wrote them, by name in capitals: what
// GetSetting and Claves read.
std::map<QString, Texto> leidos;

// The changes of the stores that are not believed, or that could not be
// written: read back for the rest of the run and never written.
std::vector<Retenida> soloEnMemoria;
std::set<QString> sinEscritura; // the stores (in capitals) that could not be written

// The store's folder as it stands, judged once (see NoCreido): the folder and
// its way, and each store's file in it, walked from the folder that was judged.
const Juicio& juzgar() {
    if (juicio.hecho) return juicio;
    juicio.hecho = true;
    const QString carpeta = QDir(Carpeta()).absolutePath();
    std::vector<Rechazo> rechazos;
    auto raiz = std::make_shared<Descriptor>(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat s {};
    if (!raiz->valido() || ::fstat(raiz->get(), &s) != 0) {
        juicio.camino.sinSalida = true;
        return juicio;
    }
    if (auto r = ajeno(s, QStringLiteral("/"), false, nullptr)) rechazos.push_back(*r);
    juicio.camino = recorrer({{raiz, QStringLiteral("/")}}, carpeta.split(QLatin1Char('/'), Qt::SkipEmptyParts),
                             false, rechazos);
    juicio.carpeta = rechazos.empty();
    const Llegada& camino = juicio.camino;
    if (!camino.sinSalida && camino.faltan.isEmpty()) verSiEstaExpuesto(camino.carpetas.back().fd->get());
    std::vector<QByteArray> nombres;
    if (!camino.sinSalida && camino.faltan.isEmpty())
        nombres = CarpetaSegura::Nombres(camino.carpetas.back().fd->get());
    std::sort(nombres.begin(), nombres.end());
    for (const QByteArray& n : nombres) {
        const QString nombre = QFile::decodeName(n);
        if (!nombre.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) continue;
        std::vector<Rechazo> delArchivo;
        const Llegada a = recorrer(camino.carpetas, {nombre}, true, delArchivo);
        Lugar& lugar = juicio.lugares[nombre];
        if (!a.sinSalida && (a.faltan.isEmpty() || a.faltan.size() == 1)) {
            lugar.carpeta = a.carpetas.back().fd;
            lugar.nombre = a.faltan.isEmpty() ? a.nombre : QFile::encodeName(a.faltan.first());
            lugar.enLaCarpeta = lugar.carpeta == camino.carpetas.back().fd && lugar.nombre == n;
        }
        // The folder's own refusals are not repeated for each file.
        for (const Rechazo& r : delArchivo) {
            if (std::any_of(rechazos.begin(), rechazos.end(),
                            [&](const Rechazo& o) { return o.ruta == r.ruta; }))
                continue;
            juicio.archivos.insert(nombre);
            rechazos.push_back(r);
        }
    }
    if (rechazos.empty()) return juicio;
    juicio.aviso =
        juicio.carpeta
            ? QStringLiteral(
                  "El programa no usa ni escribe estos archivos de la configuración de este usuario en ") +
                  carpeta + QStringLiteral(", porque otras cuentas del equipo pueden cambiarlos")
            : QStringLiteral("El programa no usa la configuración de este usuario en ") + carpeta +
                  QStringLiteral(" ni guarda nada allí, porque otras cuentas del equipo pueden cambiarla");
    juicio.aviso += QStringLiteral(
        ", y así decidirían qué perfil, qué bases de datos y qué archivos usa este usuario:\n");
    for (const Rechazo& r : rechazos)
        juicio.aviso +=
            QStringLiteral("\n- ") + r.ruta + QStringLiteral(": ") + r.motivo + QLatin1Char(' ') + r.remedio;
    juicio.aviso += QStringLiteral(
        "\n\nEl programa sigue con su propia configuración, sin el perfil ni las carpetas de la base "
        "de datos guardados allí. Cuando solo este usuario pueda cambiar lo que se indica, el programa lo "
        "vuelve a usar: antes, revise lo que guarda (la clave Perfil de EntityStore.ini, la sección BASES "
        "de QUENDA.ini) o borre esos archivos, y el programa vuelve a crear los suyos.");
    return juicio;
}

bool creido(const QString& aplicacion) {
    const Juicio& j = juzgar();
    return j.carpeta && !j.archivos.count(nombreDe(aplicacion));
}

// Where the changes of a store go instead of its file: those of a store that
// is not believed or could not be written, or the held ones while the start
// holds them; none when they are written.
std::vector<Retenida>* enMemoria(const QString& aplicacion) {
    if (!creido(aplicacion) || sinEscritura.count(aplicacion.toUpper())) return &soloEnMemoria;
    return retenidas ? &*retenidas : nullptr;
}

// The store's folder, once it is there.
const Paso* carpetaDelAlmacen() {
    const Llegada& camino = juzgar().camino;
    return camino.sinSalida || !camino.faltan.isEmpty() ? nullptr : &camino.carpetas.back();
}

// Where the store's file is: where the judgement found it, or, for one that
// was not there, its name in the store's folder; none while the folder is not
// there, or when its name leads nowhere.
std::optional<Lugar> lugarDe(const QString& aplicacion) {
    const QString nombre = nombreDe(aplicacion);
    const Juicio& j = juzgar();
    if (const auto it = j.lugares.find(nombre); it != j.lugares.end())
        return it->second.carpeta ? std::optional<Lugar>(it->second) : std::nullopt;
    const Paso* carpeta = carpetaDelAlmacen();
    if (!carpeta) return std::nullopt;
    return Lugar{carpeta->fd, QFile::encodeName(nombre), true};
}

// Sets the mode of what `fd` is open on (as a path only).
bool cambiarModo(int fd, mode_t modo) {
    return ::chmod(QFile::encodeName(porDescriptor(fd)).constData(), modo) == 0;
}

// Whether `nombre` is a copy of the store's file `archivo` as it is written
// before it is renamed into place: "<archivo>." and six random letters or
// digits (the name that QSettings gave its copies too).
bool copiaDe(const QByteArray& nombre, const QByteArray& archivo) {
    return nombre.size() == archivo.size() + 7 && nombre.startsWith(archivo + '.') &&
           std::all_of(nombre.end() - 6, nombre.end(), [](char c) { return letraOCifra(char16_t(c)); });
}

// Six random letters or digits: the end of a passing name. Drawn from the
// system's source: processes forked from one (as tests start them) would
// otherwise draw the same names one after another, and take each other's.
QByteArray seisLetras() {
    static const char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray r;
    for (int i = 0; i < 6; ++i)
        r += kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))];
    return r;
}

// Whether `nombre` is a passing name of the store's lock file: a new lock
// file that is made there before it takes the lock's name, or what the lock
// file replaced and could not be removed (a folder that holds something):
// kArchivoDelCerrojo, "." and six random letters or digits.
bool aparteDelCerrojo(const QByteArray& nombre) {
    const QByteArray prefijo = QByteArray(kArchivoDelCerrojo) + '.';
    return nombre.size() == prefijo.size() + 6 && nombre.startsWith(prefijo) &&
           std::all_of(nombre.end() - 6, nombre.end(), [](char c) { return letraOCifra(char16_t(c)); });
}

bool mismoArchivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `nombre` in folder `carpeta` is the file `s` (a link there is not followed).
bool nombra(int carpeta, const QByteArray& nombre, const struct stat& s) {
    struct stat ahora {};
    return ::fstatat(carpeta, nombre.constData(), &ahora, AT_SYMLINK_NOFOLLOW) == 0 && mismoArchivo(ahora, s);
}

// A lock file that no other account can have opened: a regular file of this
// account's, 0600, with no other name (a second name may be anywhere, and
// open to anyone). With the folder 0700 since it was made, nobody else could
// have reached it either.
bool cerrojoPropio(const struct stat& s) {
    return S_ISREG(s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & 07777) == 0600 && s.st_nlink == 1;
}

// What a file of the system holds, whole (the files of /proc tell no size).
QByteArray leerDelSistema(const char* ruta) {
    QByteArray r;
    const Descriptor fd(::open(ruta, O_RDONLY | O_CLOEXEC));
    char bloque[4096];
    for (ssize_t n; fd.valido() && (n = ::read(fd.get(), bloque, sizeof bloque)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        r.append(bloque, n);
    }
    return r;
}

// Whether the system tells that the flock() on the file `s` is held by a
// process that is no start of this account: /proc/locks names its holder
// (the process that took the lock, which a child it made may hold on after
// it ended), and the holder is another account's or gone. The holder's
// /proc/<pid>/status tells its account where this process may read it; where
// it may not (/proc mounted with hidepid hides another account's process, and
// also one of this account's that runs with another of its groups, as a start
// from sg or newgrp, or that cannot be read, as one of an execute-only
// program), the account may signal its own processes whatever their group
// (kill(pid, 0)), and no other account's: a start of the account is never
// taken for such a holder, however it runs. One that ends between the two
// readings lets its lock go as it ends. False when the system does not tell,
// as for a holder on another computer of a network file system.
bool tomadoFueraDeLaCuenta(const struct stat& s) {
    const auto hexadecimal = [](unsigned n) { return QByteArray::number(n, 16).rightJustified(2, '0'); };
    const QByteArray archivo = hexadecimal(major(s.st_dev)) + ':' + hexadecimal(minor(s.st_dev)) + ':' +
                               QByteArray::number(qulonglong(s.st_ino));
    for (const QByteArray& linea : leerDelSistema("/proc/locks").split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE <pid> <major:minor:inode> 0 EOF"; one
        // that waits for the lock has "->" after the number, and is left out.
        const QList<QByteArray> campos = linea.simplified().split(' ');
        if (campos.size() < 6 || campos[1] != "FLOCK" || campos[5] != archivo) continue;
        // A holder outside this process's view of processes shows no number.
        bool numero = false;
        const pid_t pid = campos[4].toInt(&numero);
        if (!numero || pid <= 0) return true;
        std::optional<bool> propio;
        for (const QByteArray& dato : leerDelSistema("/proc/" + campos[4] + "/status").split('\n')) {
            if (!dato.startsWith("Uid:")) continue;
            const QList<QByteArray> cuentas = dato.sliced(4).simplified().split(' ');
            propio = std::all_of(cuentas.begin(), cuentas.end(),
                                 [](const QByteArray& c) { return c.toUInt() == ::geteuid(); });
            break;
        }
        if (!propio) propio = ::kill(pid, 0) == 0;
        if (!*propio) return true;
    }
    return false;
}

// How long a start holds the turn at most: no more than its write's
// deadline, whatever it waits for meanwhile. A turn older than this, by the
// time that the file system stamps, was left behind.
constexpr qint64 kTurnoDejadoMs = 2 * kEsperaMs;

// The start that `s`, at the turn's name, holding `texto` (none when it could
// not be read), names when it is a start's turn: a regular file of the
// account's that no other account may write, holding a start's text. None
// when it is anything else, which no start made.
std::optional<Titular::Firma> turnoDeUnArranque(const struct stat& s, const std::optional<QByteArray>& texto) {
    if (!S_ISREG(s.st_mode) || s.st_uid != ::geteuid() || (s.st_mode & 022) || !texto) return std::nullopt;
    return Titular::Leer(*texto);
}

// Whether the start that a turn names, `s` at its name, holds it no longer:
// that start ended, or its number is another account's process by now (no
// start of the account's); or, against `referencia` (a time that the same
// file system stamped just before), it stood there for longer than any start
// holds it.
bool turnoDejado(const Titular::Firma& f, const struct stat& s, std::optional<qint64> referencia) {
    const Titular::Estado e = Titular::EstadoDe(f);
    if (e == Titular::Estado::Ido || e == Titular::Estado::DeOtraCuenta) return true;
    return referencia && CarpetaSegura::EnMs(s.st_mtim) < *referencia - kTurnoDejadoMs;
}

// What a step of taking the store's lock came to.
enum class Resultado {
    Tomado,
    OtraVez, // the lock's name changed meanwhile: look again
    Fallo,
    Ajeno, // no start of the account holds it
};

// Removes what was moved aside, now at `nombre` of the store's folder
// `carpeta`: only that name (a file elsewhere that it was a second name of
// stays as it is), and a folder only when it is empty; else it stays there.
void quitarApartado(int carpeta, const QByteArray& nombre, const struct stat& s) {
    ::unlinkat(carpeta, nombre.constData(), S_ISDIR(s.st_mode) ? AT_REMOVEDIR : 0);
}

// Moves what stands at `nombre` in the store's folder `carpeta`, `s`, aside
// under a passing name of its own (see aparteDelCerrojo) and removes it there
// (see quitarApartado; Tomado). When what was moved is another file by then
// (or, with `texto`, holds anything else: on sshfs a name shows no file's own
// number), it goes back to its name unless that name was taken meanwhile
// (OtraVez).
Resultado apartar(int carpeta, const QByteArray& nombre, const struct stat& s, const QByteArray* texto = nullptr) {
    QByteArray aparte;
    struct stat hay {};
    do
        aparte = QByteArray(kArchivoDelCerrojo) + '.' + seisLetras();
    while (::fstatat(carpeta, aparte.constData(), &hay, AT_SYMLINK_NOFOLLOW) == 0);
    if (CarpetaSegura::Renombrar(carpeta, nombre, carpeta, aparte) != 0)
        return errno == ENOENT ? Resultado::OtraVez : Resultado::Fallo;
    if (!nombra(carpeta, aparte, s) || (texto && CarpetaSegura::Leer(carpeta, aparte, 4096) != *texto)) {
        CarpetaSegura::MoverSinReemplazar(carpeta, aparte, carpeta, nombre);
        return Resultado::OtraVez;
    }
    quitarApartado(carpeta, aparte, s);
    return Resultado::Tomado;
}

// The store's lock, which every process of the account takes to write a
// store: flock() on the store's lock file (kArchivoDelCerrojo) in its folder,
// held while the file is read again, changed and replaced. Not on the folder
// itself: another account that opened the folder while it was still open to
// others keeps that descriptor once the folder is 0700, and could hold a lock
// on it for as long as it likes. The kernel lets the lock go when its holder
// ends, however it ends, so nothing is left behind that the next start would
// wait out. Another process's lock is waited for kEsperaMs at most, looked at
// every few milliseconds (it is held for as long as a write takes), and no
// longer once the system tells that its holder is no start of the account
// (see tomadoFueraDeLaCuenta, asked at once and then every quarter second),
// which may hold it for good: that file is replaced (below). When the
// deadline passes, the write fails.
//
// A descriptor of the lock file itself outlives a chmod just the same, so the
// file locked is always one that no other account can have opened: a regular
// file of this account's, 0600, with no other name (see cerrojoPropio), made
// since the folder was last open to others (`expuesto`: the one that stood
// there while it was, when the store was judged or made ready for this
// write). Whatever else stands at the name (a file open to others, another
// account's file, a link, a fifo, a folder, a second name of a file
// elsewhere), or a lock file whose holder the system tells is no start of the
// account (one that older versions closed to others after it was opened), is
// replaced: a new file is made beside it under a passing name, 0600 whatever
// the umask, locked, and swapped into the lock's name, and what it replaced is
// removed by that name alone (a file elsewhere that it was a second name of
// keeps its mode and what it holds), or left there when it is a folder that
// holds something. Nothing is followed, and an existing lock file is never
// changed.
//
// Two starts of the account still exclude each other while one replaces the
// file. Only the start that holds the turn (kTurno, see tomarElTurno: a file
// made exclusively that names its start, never told by a lock, which on sshfs
// would exclude nothing) replaces what stands at the lock's name, so that
// where the file system has no renameat2 flags (NFS, sshfs) and the name can
// only be looked at and then renamed onto, no two starts rename their new
// files in one after the other and both write under them. Each start, once it holds the lock, checks that
// the lock's name is still the file it locked, and tries again with the new
// one when it is not. One that replaces locks the new file before it takes
// the name, and first waits for the lock on the one it replaces just as long,
// so that a write in progress ends before (under load one may last seconds):
// it stops waiting early only when the system tells that no start of the
// account holds that file, or when the name is another file by now (it then
// looks again), and at the deadline it fails rather than write beside the
// holder. It swaps its file in (renameat2 with RENAME_EXCHANGE; without it a
// plain rename, onto a name that it looked at just before, and a folder moved
// aside first). A start may have locked the file swapped out just before (as
// its holder ended while the system's table was read), and writes under it:
// unless this one held that lock already, it takes it once that start lets it
// go (or once the system tells that no start of the account holds it) before
// it writes. The file is open for writing too, since NFS takes an exclusive
// flock() only on such a file.
class Cerrojo {
public:
    // `expuesto` and `turnoExpuesto`: what stood at the lock's name and at
    // the turn's while the folder was open to others, when the store was
    // judged or made ready for this write. What stood at the turn's is no
    // start's turn, whatever it holds (another account may have made it a
    // second name of a file of the account's that it holds open, or written
    // there a start's text): it is moved aside and removed first.
    Cerrojo(int carpeta, const struct stat* expuesto, const struct stat* turnoExpuesto) : carpeta_(carpeta) {
        if (turnoExpuesto && nombra(carpeta, kTurno, *turnoExpuesto)) apartar(carpeta, kTurno, *turnoExpuesto);
        while (!plazo_.hasExpired()) {
            // What stands at the name, held open as a path only while it is
            // dealt with: a file put there later never has its number.
            const Descriptor visto(::openat(carpeta, kArchivoDelCerrojo, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat s {};
            const bool hay = visto.valido();
            if ((!hay && errno != ENOENT) || (hay && ::fstat(visto.get(), &s) != 0)) return;
            const bool expuestoAhi = hay && expuesto && mismoArchivo(s, *expuesto);
            Resultado p = !hay || expuestoAhi || !cerrojoPropio(s)
                              ? reemplazar(hay ? &s : nullptr, expuestoAhi, true)
                              : tomar(s);
            if (p == Resultado::Ajeno) p = reemplazar(&s, true, false);
            if (p != Resultado::OtraVez) return;
        }
    }
    bool tomado() const { return fd_.valido(); }

private:
    const QByteArray nombre_ = kArchivoDelCerrojo;

    // The turn to replace the lock's name, while this start holds it: the
    // text that its file holds, which tells it from any other start's (on
    // sshfs a name shows no file's own number). Its name goes as the start
    // lets it go, while it still holds that text.
    struct Turno {
        int carpeta = -1;
        QByteArray texto; // empty while this start holds none
        bool vigente() const {
            return !texto.isEmpty() && CarpetaSegura::Leer(carpeta, kTurno, 4096) == texto;
        }
        ~Turno() {
            if (vigente()) ::unlinkat(carpeta, kTurno.constData(), 0);
        }
    };

    // Locks the lock file, `s` at the lock's name.
    Resultado tomar(const struct stat& s) {
        Descriptor fd(::openat(carpeta_, kArchivoDelCerrojo, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat abierto {};
        if (!fd.valido() || ::fstat(fd.get(), &abierto) != 0 || !mismoArchivo(abierto, s))
            return nombra(carpeta_, nombre_, s) ? Resultado::Fallo : Resultado::OtraVez;
        if (const Resultado p = esperarElCerrojo(fd.get(), s, &nombre_); p != Resultado::Tomado) return p;
        // Locked once another start let it go: the name may be another file by now.
        if (::fstat(fd.get(), &abierto) != 0 || !cerrojoPropio(abierto) || !nombra(carpeta_, nombre_, s))
            return Resultado::OtraVez;
        fd_ = std::move(fd);
        return Resultado::Tomado;
    }

    // Waits until `fd`, open on the file `s` at `nombre` in the folder, is
    // locked (Tomado), looking every few milliseconds: OtraVez once `nombre`
    // is another file (replaced while it was held; not looked at without a
    // name), Ajeno once the system tells that no start of the account holds
    // it, Fallo when the deadline passes or the file cannot be locked.
    Resultado esperarElCerrojo(int fd, const struct stat& s, const QByteArray* nombre) {
        QDeadlineTimer mirar(0); // when to look who holds it
        for (;; QThread::msleep(2)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Resultado::Tomado;
            if (errno != EWOULDBLOCK && errno != EINTR) return Resultado::Fallo;
            if (nombre && !nombra(carpeta_, *nombre, s)) return Resultado::OtraVez;
            if (mirar.hasExpired()) {
                if (tomadoFueraDeLaCuenta(s)) return Resultado::Ajeno;
                mirar.setRemainingTime(250);
            }
            if (plazo_.hasExpired()) return Resultado::Fallo;
        }
    }

    // Makes a new file beside the lock file under a passing name (see
    // aparteDelCerrojo), 0600 whatever the umask, and locks it (Tomado):
    // OtraVez when a start that clears the folder took it for a leftover
    // before it was locked. Its passing name stays for the caller to remove.
    Resultado hacerNuevo(Descriptor& fd, QByteArray& pasajero, struct stat& hecho) {
        for (int intento = 0; intento < 100 && !fd.valido(); ++intento) {
            pasajero = nombre_ + '.' + seisLetras();
            fd = Descriptor(::openat(carpeta_, pasajero.constData(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
            if (!fd.valido() && errno != EEXIST) return Resultado::Fallo;
        }
        if (!fd.valido() || ::fstat(fd.get(), &hecho) != 0 || ::fchmod(fd.get(), 0600) != 0)
            return Resultado::Fallo;
        return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 ? Resultado::Tomado : Resultado::OtraVez;
    }

    // Takes the turn to replace the lock's name (Tomado): a new file, 0600,
    // locked (so that a start that clears the folder leaves it) and holding
    // this start's text before it has the turn's name, which link() gives it
    // only while no other file has that name, through its descriptor (its
    // passing name may be another file by then: a start that clears the
    // folder may have taken it for a leftover before it was locked). When the
    // name is taken, what stands there is waited for or cleared, and then the
    // lock's name looked at again (OtraVez).
    Resultado tomarElTurno(Turno& turno) {
        const QByteArray texto = Titular::Nuevo();
        int error = 0;
        qint64 hechoMs = 0;
        {
            Descriptor fd;
            QByteArray pasajero;
            struct stat hecho {};
            Resultado p = hacerNuevo(fd, pasajero, hecho);
            if (p == Resultado::Tomado && !CarpetaSegura::EscribirTodo(fd.get(), texto)) p = Resultado::Fallo;
            const bool puesto = p == Resultado::Tomado &&
                                ::linkat(AT_FDCWD, QFile::encodeName(porDescriptor(fd.get())).constData(),
                                         carpeta_, kTurno.constData(), AT_SYMLINK_FOLLOW) == 0;
            error = errno;
            // ENOENT with the file still named: /proc, which the link goes through, is not there.
            struct stat ahora {};
            if (!puesto && error == ENOENT && ::fstat(fd.get(), &ahora) == 0 && ahora.st_nlink > 0)
                error = ENOSYS;
            if (nombra(carpeta_, pasajero, hecho)) ::unlinkat(carpeta_, pasajero.constData(), 0);
            if (p != Resultado::Tomado) return p;
            if (puesto) {
                turno.carpeta = carpeta_;
                turno.texto = texto;
                if (conElTurno) conElTurno();
                return Resultado::Tomado;
            }
            hechoMs = CarpetaSegura::EnMs(hecho.st_mtim);
        }
        if (error == ENOENT) return Resultado::OtraVez; // removed as a leftover before it was locked
        return error == EEXIST ? esperarElTurno(hechoMs) : Resultado::Fallo;
    }

    // Waits until the start that holds the turn lets it go (OtraVez), looking
    // every few milliseconds at what the turn's name holds (a lock on it would
    // tell nothing on sshfs, where a second name shows a file of its own, with
    // locks of its own). A start's turn (see turnoDeUnArranque) is waited for
    // while its start holds it; one that it holds no longer (see turnoDejado:
    // `referencia` is the time that the file system stamped on this start's
    // own new file) was left by a start that was killed, and anything else
    // there, which no start made (a file of another account's or that others
    // may write, a link, a folder, a file that holds no start's text), is no
    // start's turn either: both are moved aside and removed, while the name
    // still holds what was judged.
    Resultado esperarElTurno(qint64 referencia) {
        for (;; QThread::msleep(2)) {
            struct stat s {};
            if (::fstatat(carpeta_, kTurno.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? Resultado::OtraVez : Resultado::Fallo;
            const std::optional<QByteArray> texto = CarpetaSegura::Leer(carpeta_, kTurno, 4096);
            const std::optional<Titular::Firma> firma = turnoDeUnArranque(s, texto);
            if (!firma || turnoDejado(*firma, s, referencia)) {
                const Resultado p = apartar(carpeta_, kTurno, s, firma ? &*texto : nullptr);
                return p == Resultado::Tomado ? Resultado::OtraVez : p;
            }
            if (plazo_.hasExpired()) return Resultado::Fallo;
        }
    }

    // Puts a new lock file, locked, at the lock's name in place of `viejo`
    // (none: nothing is there), which `aunquePropio` replaces even when it is
    // a lock file of the account's; with `esperar`, once the lock on `viejo`
    // is free or held by no start of the account. Something at the name is
    // replaced under the turn alone.
    Resultado reemplazar(const struct stat* viejo, bool aunquePropio, bool esperar) {
        Turno turno;
        Descriptor anterior; // `viejo`, when it is a file of the account's
        bool anteriorTomado = false;
        if (viejo) {
            if (const Resultado t = tomarElTurno(turno); t != Resultado::Tomado) return t;
            struct stat abierto {};
            if (S_ISREG(viejo->st_mode) && viejo->st_uid == ::geteuid()) {
                anterior = Descriptor(
                    ::openat(carpeta_, kArchivoDelCerrojo, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                if (!anterior.valido() && errno == EACCES)
                    anterior = Descriptor(::openat(carpeta_, kArchivoDelCerrojo,
                                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                if (anterior.valido() &&
                    (::fstat(anterior.get(), &abierto) != 0 || !mismoArchivo(abierto, *viejo)))
                    anterior = Descriptor();
            }
            if (esperar && anterior.valido()) {
                // A write of another start in progress ends first.
                const Resultado p = esperarElCerrojo(anterior.get(), *viejo, &nombre_);
                if (p == Resultado::OtraVez) return p;
                // Still held by a start of the account, which may be writing:
                // no write beside it. One that cannot be locked at all (NFS
                // locks only a file open for writing) is not waited for.
                if (p == Resultado::Fallo && plazo_.hasExpired()) return p;
                anteriorTomado = p == Resultado::Tomado;
            }
            // Another start may have replaced it before this one took the
            // turn, or it may have become a lock file of the account's; and
            // this start's turn may have been taken for one left behind (it
            // stood still for longer than a start holds it).
            struct stat ahora {};
            if (::fstatat(carpeta_, kArchivoDelCerrojo, &ahora, AT_SYMLINK_NOFOLLOW) != 0 ||
                !mismoArchivo(ahora, *viejo) || (!aunquePropio && cerrojoPropio(ahora)) || !turno.vigente())
                return Resultado::OtraVez;
        }
        QByteArray pasajero;
        Descriptor fd;
        struct stat hecho {};
        Resultado p = hacerNuevo(fd, pasajero, hecho);
        if (p == Resultado::Tomado) p = colocar(pasajero, viejo, anteriorTomado ? nullptr : &anterior);
        if (p == Resultado::Tomado && nombra(carpeta_, nombre_, hecho)) {
            fd_ = std::move(fd);
            return p;
        }
        if (nombra(carpeta_, pasajero, hecho)) ::unlinkat(carpeta_, pasajero.constData(), 0);
        return p == Resultado::Fallo ? p : Resultado::OtraVez;
    }

    // Moves the new lock file `pasajero` to the lock's name, in place of
    // `viejo` (none: nothing is there), and removes what it replaced. A start
    // that locked `viejo` just before is waited for once the name is the new
    // file, through `saliente` (open on it; none when this start holds its
    // lock, or when it is no file that a start locks).
    Resultado colocar(const QByteArray& pasajero, const struct stat* viejo, const Descriptor* saliente) {
        const int carpeta = carpeta_;
        // A file system without renameat2's flags (NFS) answers EINVAL.
        const auto sinBanderas = [] { return errno == EINVAL || errno == ENOSYS; };
        // Gone or taken meanwhile (the passing name too: a start that clears
        // the folder may have taken the new file for a leftover): look again.
        const auto cambio = [] { return errno == EEXIST || errno == ENOENT; };
        // Whether what the new file replaced, `s` (open as `fd`), may be
        // written beside: once it is locked here, or the system tells that no
        // start of the account holds it (a file that cannot be locked at all,
        // as one open for reading only on NFS, is not waited for); not while a
        // start still holds it at the deadline.
        const auto soltado = [this](const Descriptor* fd, const struct stat& s) {
            return !fd || !fd->valido() || esperarElCerrojo(fd->get(), s, nullptr) != Resultado::Fallo ||
                   !plazo_.hasExpired();
        };
        if (!viejo) {
            if (CarpetaSegura::RenombrarSinReemplazar(carpeta, pasajero, carpeta, nombre_) == 0)
                return Resultado::Tomado;
            if (cambio()) return Resultado::OtraVez;
            if (!sinBanderas()) return Resultado::Fallo;
            // A second name where there is none, then the passing name goes.
            if (::linkat(carpeta, pasajero.constData(), carpeta, kArchivoDelCerrojo, 0) != 0)
                return cambio() ? Resultado::OtraVez : Resultado::Fallo;
            ::unlinkat(carpeta, pasajero.constData(), 0);
            return Resultado::Tomado;
        }
        if (CarpetaSegura::Intercambiar(carpeta, pasajero, nombre_) == 0) {
            // `pasajero` names what the lock's name held: `viejo`, as no other
            // start replaces it while this one holds the turn, or a file put
            // there by other means meanwhile, which is waited for just the same.
            struct stat apartado {};
            const bool ahi = ::fstatat(carpeta, pasajero.constData(), &apartado, AT_SYMLINK_NOFOLLOW) == 0;
            if (!ahi) apartado = *viejo; // gone already
            Descriptor otro;
            struct stat abierto {};
            if (!mismoArchivo(apartado, *viejo)) {
                saliente = nullptr;
                if (S_ISREG(apartado.st_mode) && apartado.st_uid == ::geteuid() &&
                    (otro = Descriptor(::openat(carpeta, pasajero.constData(),
                                                O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)))
                        .valido() &&
                    ::fstat(otro.get(), &abierto) == 0 && mismoArchivo(abierto, apartado))
                    saliente = &otro;
            }
            if (!soltado(saliente, apartado)) return Resultado::Fallo;
            if (ahi) quitarApartado(carpeta, pasajero, apartado);
            return Resultado::Tomado;
        }
        if (errno == ENOENT) return Resultado::OtraVez;
        if (!sinBanderas()) return Resultado::Fallo;
        if (!S_ISDIR(viejo->st_mode)) {
            if (!nombra(carpeta, nombre_, *viejo)) return Resultado::OtraVez;
            if (CarpetaSegura::Renombrar(carpeta, pasajero, carpeta, nombre_) != 0)
                return errno == ENOENT ? Resultado::OtraVez : Resultado::Fallo;
            return soltado(saliente, *viejo) ? Resultado::Tomado : Resultado::Fallo;
        }
        // A folder, which a rename cannot replace: moved aside first.
        if (const Resultado p = apartar(carpeta, nombre_, *viejo); p != Resultado::Tomado) return p;
        return colocar(pasajero, nullptr, nullptr);
    }

    const QDeadlineTimer plazo_{kEsperaMs};
    int carpeta_;
    Descriptor fd_;
};

// Removes, under the store's lock and once a run, what a start killed while
// it replaced the lock file left in the store's folder: a new lock file under
// its passing name, which no start holds (the one that makes it holds it
// until it takes the lock's name), and its turn (kTurno), which names a start
// that holds it no more (see turnoDejado; another start may hold the turn
// meanwhile, waiting for this one's lock). A file of the account's at the
// turn's name that names no start (an older version's turn, which it held
// locked) goes once no process holds it locked. What was left there because
// it could not be removed (a folder) stays, and so does anything else at the
// turn's name, which the next start that needs the turn clears.
void quitarCerrojosSobrantes(int carpeta) {
    if (std::exchange(juicio.cerrojosLimpios, true)) return;
    for (const QByteArray& nombre : CarpetaSegura::Nombres(carpeta)) {
        struct stat s {};
        struct stat abierto {};
        if ((!aparteDelCerrojo(nombre) && nombre != kTurno) ||
            ::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(s.st_mode) ||
            s.st_uid != ::geteuid())
            continue;
        if (nombre == kTurno) {
            const std::optional<QByteArray> texto = CarpetaSegura::Leer(carpeta, kTurno, 4096);
            if (const auto firma = turnoDeUnArranque(s, texto)) {
                if (turnoDejado(*firma, s, std::nullopt)) apartar(carpeta, kTurno, s, &*texto);
                continue;
            }
        }
        const Descriptor f(
            ::openat(carpeta, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (f.valido() && ::fstat(f.get(), &abierto) == 0 && mismoArchivo(abierto, s) &&
            ::flock(f.get(), LOCK_EX | LOCK_NB) == 0 && nombra(carpeta, nombre, s))
            ::unlinkat(carpeta, nombre.constData(), 0);
    }
}

// Removes, under the store's lock and once a run for each store, what a
// start killed while it wrote left in the store's own folder: the copies of
// its file (under the lock, any copy of this account's is a leftover), and
// the lock files of older versions ("<file>.lock", QSettings', and
// "<file>.anotar.lock"), which nothing here waits for, once no process holds
// them (QLockFile holds its file by flock() while it is locked). The store's
// own lock file has none of these names, and stays.
void quitarSobrantes(const Lugar& lugar) {
    if (!lugar.enLaCarpeta || juicio.limpios.count(lugar.nombre)) return;
    juicio.limpios.insert(lugar.nombre);
    const int fd = lugar.carpeta->get();
    for (const QByteArray& nombre : CarpetaSegura::Nombres(fd)) {
        const bool copia = copiaDe(nombre, lugar.nombre);
        if (!copia && nombre != lugar.nombre + ".lock" && nombre != lugar.nombre + ".anotar.lock") continue;
        const Descriptor f(::openat(fd, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat s {
        }, ahora{};
        if (!f.valido() || ::fstat(f.get(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() ||
            (!copia && ::flock(f.get(), LOCK_EX | LOCK_NB) != 0))
            continue;
        // Removed by its name only while the name is still this file.
        if (::fstatat(fd, nombre.constData(), &ahora, AT_SYMLINK_NOFOLLOW) == 0 && ahora.st_dev == s.st_dev &&
            ahora.st_ino == s.st_ino)
            ::unlinkat(fd, nombre.constData(), 0);
    }
}

// Makes the folders of a store before it is written, this account's alone
// whatever the umask, through the folders that were judged and never through
// a name that changed since: each folder missing on the way is made 0700 in
// the folder judged before it and opened without following a link (a name
// taken meanwhile is judged as the walk would have: another start's folder is
// fine, a link or another account's folder is refused); a folder that was
// there, such as the user's own ~/.config, is left as it is; the store's own
// folder is 0700 (when it was open to others, the lock file that was there
// is then replaced). False when the store cannot be written there.
bool prepararEscritura(const QString& aplicacion) {
    juzgar();
    if (antesDeEscribir) antesDeEscribir();
    Llegada& camino = juicio.camino;
    if (camino.sinSalida) return false;
    while (!camino.faltan.isEmpty()) {
        const QString nombre = camino.faltan.first();
        if (nombre == QStringLiteral(".")) {
            camino.faltan.removeFirst();
            continue;
        }
        if (nombre == QStringLiteral("..")) return false; // through a folder that is not there: nowhere
        const Paso& aqui = camino.carpetas.back();
        const QByteArray nativo = QFile::encodeName(nombre);
        const bool hecha = ::mkdirat(aqui.fd->get(), nativo.constData(), 0700) == 0;
        if (!hecha && errno != EEXIST) return false;
        auto fd = std::make_shared<Descriptor>(
            ::openat(aqui.fd->get(), nativo.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat s {};
        const QString ruta = unir(aqui.ruta, nombre);
        if (!fd->valido() || ::fstat(fd->get(), &s) != 0 || s.st_uid != ::geteuid() ||
            (!hecha && ajeno(s, ruta, camino.faltan.size() == 1, &aqui)))
            return false;
        // Under a umask that leaves out even this account (0777) the new
        // folder could not be entered: its mode is set first.
        if (hecha && (s.st_mode & 07777) != 0700 && !cambiarModo(fd->get(), 0700)) return false;
        camino.faltan.removeFirst();
        camino.carpetas.push_back({std::move(fd), ruta});
    }
    struct stat s {};
    const Paso& carpeta = camino.carpetas.back();
    verSiEstaExpuesto(carpeta.fd->get());
    if (::fstat(carpeta.fd->get(), &s) != 0 || s.st_uid != ::geteuid()) return false;
    if ((s.st_mode & 07777) != 0700 && !cambiarModo(carpeta.fd->get(), 0700)) return false;
    return lugarDe(aplicacion).has_value();
}

// The store's file as it stands now, read whole through the folder that was
// judged (a link put at its name since is not followed): its values, none
// when it is not there; nothing when it is there but cannot be read.
std::optional<Texto> leerArchivo(const Lugar& lugar) {
    const Descriptor fd(::openat(lugar.carpeta->get(), lugar.nombre.constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valido()) return errno == ENOENT ? std::optional<Texto>(Texto()) : std::nullopt;
    struct stat s {};
    if (::fstat(fd.get(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
    QByteArray datos;
    char bloque[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        datos.append(bloque, n);
    }
    if (alLeer) alLeer();
    return leerIni(datos);
}

// Writes the store's file whole: to a copy beside it (see copiaDe), made
// 0600 (a file that a link of the store leads to keeps its mode), which
// reaches the disk before it is renamed into place; the folder then reaches
// the disk too, so that the rename is not lost with the power.
bool escribirArchivo(const Lugar& lugar, const QByteArray& texto) {
    const int carpeta = lugar.carpeta->get();
    mode_t modo = 0600;
    struct stat antes {};
    if (!lugar.enLaCarpeta &&
        ::fstatat(carpeta, lugar.nombre.constData(), &antes, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(antes.st_mode))
        modo = antes.st_mode & 0777;
    QByteArray copia;
    Descriptor fd;
    for (int intento = 0; intento < 100 && !fd.valido(); ++intento) {
        copia = lugar.nombre + '.' + seisLetras();
        fd = Descriptor(
            ::openat(carpeta, copia.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valido() && errno != EEXIST) return false;
    }
    if (!fd.valido()) return false;
    // The mode whatever the umask, before the first byte.
    if (::fchmod(fd.get(), modo) != 0 || !CarpetaSegura::EscribirTodo(fd.get(), texto) ||
        ::fsync(fd.get()) != 0 ||
        ::renameat(carpeta, copia.constData(), carpeta, lugar.nombre.constData()) != 0) {
        ::unlinkat(carpeta, copia.constData(), 0);
        return false;
    }
    if (const Descriptor d(::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); d.valido())
        ::fsync(d.get());
    return true;
}

// The store as this run last read or wrote it, read from its file at its
// first use; none while its folder is not there (reading makes nothing: the
// folder is made when the store is first written).
const Texto* leido(const QString& aplicacion) {
    const QString nombre = aplicacion.toUpper();
    if (const auto it = leidos.find(nombre); it != leidos.end()) return &it->second;
    const auto lugar = lugarDe(aplicacion);
    if (!lugar) return nullptr;
    return &(leidos[nombre] = leerArchivo(*lugar).value_or(Texto()));
}

// The store as its file stands now (another start may have written it since
// it was read); none while its folder is not there; nothing when it cannot
// be read.
std::optional<Texto> releer(const QString& aplicacion) {
    const auto lugar = lugarDe(aplicacion);
    if (!lugar) return Texto();
    auto texto = leerArchivo(*lugar);
    if (texto) leidos[aplicacion.toUpper()] = *texto;
    return texto;
}

// Changes a store on its file: its folders are made, and under the store's
// lock the file is read again (never taken from what this run read before,
// nor judged unchanged by its size and time: another start may have replaced
// it meanwhile), `cambio` applied to its values and, when it changed any,
// the file written whole. False when the store could not be written.
bool cambiar(const QString& aplicacion, const std::function<bool(Texto&)>& cambio) {
    if (!prepararEscritura(aplicacion)) return false;
    const int carpeta = carpetaDelAlmacen()->fd->get();
    const Cerrojo cerrojo(carpeta, juicio.expuesto ? &juicio.expuesto->datos : nullptr,
                          juicio.turnoExpuesto ? &juicio.turnoExpuesto->datos : nullptr);
    if (!cerrojo.tomado()) return false;
    juicio.expuesto.reset(); // replaced, or gone
    juicio.turnoExpuesto.reset();
    quitarCerrojosSobrantes(carpeta);
    const Lugar lugar = *lugarDe(aplicacion);
    quitarSobrantes(lugar);
    std::optional<Texto> texto = leerArchivo(lugar);
    if (!texto) return false;
    leidos[aplicacion.toUpper()] = *texto;
    if (!cambio(*texto)) return true;
    if (!escribirArchivo(lugar, textoIni(*texto))) return false;
    leidos[aplicacion.toUpper()] = std::move(*texto);
    ++escrituras;
    return true;
}

// Whether the value is in a list in the text (see Anotado), and the highest
// number of the list.
std::pair<bool, int> enLista(const Texto& t, const QString& seccion, const QString& valor) {
    bool esta = false;
    int mayor = 0;
    enSeccion(t, seccionEn(t, seccion), [&](const QByteArray& crudo, QStringView clave) {
        const QString nombre = decodificar(clave.toString());
        const QVariant v = valorLeido(crudo);
        esta = esta || nombre == valor || (v.isValid() && v.toString() == valor);
        mayor = std::max(mayor, nombre.toInt());
    });
    return {esta, mayor};
}

} // namespace

long Lecturas() {
    return lecturas;
}

long Escrituras() {
    return escrituras;
}

QString Carpeta() {
    if (carpeta.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/QUENDA");
    return carpeta;
}

void UsarCarpeta(const QString& nueva) {
    leidos.clear();
    carpeta = nueva;
    juicio = Juicio();
    soloEnMemoria.clear();
    sinEscritura.clear();
}

void FijarAntesDeEscribir(std::function<void()> accion) {
    antesDeEscribir = std::move(accion);
}

void FijarAlLeer(std::function<void()> accion) {
    alLeer = std::move(accion);
}

void FijarConElTurno(std::function<void()> accion) {
    conElTurno = std::move(accion);
}

QString NoCreido() {
    return juzgar().aviso;
}

QString GetSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& porDefecto) {
    ++lecturas;
    if (clave.isEmpty()) return porDefecto;
    if (const auto r = retenido(enMemoria(aplicacion), aplicacion, seccion, clave))
        return r->value_or(porDefecto);
    const Texto* t = creido(aplicacion) ? leido(aplicacion) : nullptr;
    return t ? valorEn(*t, seccion, clave).value_or(porDefecto) : porDefecto;
}

bool SaveSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                 const QString& valor) {
    return SaveSettings(aplicacion, {{seccion, clave, valor}});
}

bool SaveSettings(const QString& aplicacion, const std::vector<Valor>& valores) {
    if (auto* cambios = enMemoria(aplicacion)) {
        for (const Valor& v : valores)
            cambios->push_back({aplicacion, v.seccion, v.clave, v.valor});
        return cambios != &soloEnMemoria;
    }
    // A first look at the file as it stands now, without the lock: when every
    // value is stored already, nothing is written, and nothing made (neither
    // folder nor lock).
    const std::optional<Texto> ahora = releer(aplicacion);
    if (ahora && std::all_of(valores.begin(), valores.end(),
                             [&](const Valor& v) { return valorEn(*ahora, v.seccion, v.clave) == v.valor; }))
        return true;
    // Which values differ is told under the lock, on the file read again
    // there: another start may have written it since that look, and the
    // values are written together (a start's program folder with its
    // database folders), never some over the other start's.
    const bool escrito = cambiar(aplicacion, [&](Texto& t) {
        bool cambio = false;
        for (const Valor& v : valores)
            cambio = poner(t, v.seccion, v.clave, v.valor) || cambio;
        return cambio;
    });
    if (escrito) return true;
    // Kept in memory once the store cannot be written, so that nothing is left
    // pending for a later write to take where it should not go.
    sinEscritura.insert(aplicacion.toUpper());
    for (const Valor& v : valores)
        soloEnMemoria.push_back({aplicacion, v.seccion, v.clave, v.valor});
    return false;
}

void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave) {
    if (auto* cambios = enMemoria(aplicacion)) {
        cambios->push_back({aplicacion, seccion, clave, std::nullopt});
        return;
    }
    if (!lugarDe(aplicacion)) return; // nothing stored
    if (cambiar(aplicacion, [&](Texto& t) { return quitar(t, seccion, clave); })) return;
    sinEscritura.insert(aplicacion.toUpper());
    soloEnMemoria.push_back({aplicacion, seccion, clave, std::nullopt});
}

QStringList Claves(const QString& aplicacion, const QString& seccion) {
    QStringList r;
    if (const Texto* t = creido(aplicacion) ? leido(aplicacion) : nullptr) {
        // In the order of their names, as QSettings lists them.
        enSeccion(*t, seccionEn(*t, seccion),
                  [&](const QByteArray&, QStringView k) { r << decodificar(k.toString()); });
    }
    if (const auto* cambios = enMemoria(aplicacion)) {
        for (const Retenida& c : *cambios) {
            if (!iguales(c.aplicacion, aplicacion) || !iguales(c.seccion, seccion)) continue;
            if (c.clave.isEmpty()) {
                r.clear();
                continue;
            }
            const auto it =
                std::find_if(r.begin(), r.end(), [&](const QString& k) { return iguales(k, c.clave); });
            if (c.valor && it == r.end()) r << c.clave;
            if (!c.valor && it != r.end()) r.erase(it);
        }
    }
    return r;
}

bool Anotado(const QString& aplicacion, const QString& seccion, const QString& valor) {
    for (const QString& clave : Claves(aplicacion, seccion))
        if (clave == valor || GetSetting(aplicacion, seccion, clave) == valor) return true;
    return false;
}

bool Anotar(const QString& aplicacion, const QString& seccion, const QString& valor) {
    // While writes are held, noted in memory under the next number as the
    // store reads with them; Soltar notes it again on the file.
    if (auto* cambios = enMemoria(aplicacion)) {
        if (Anotado(aplicacion, seccion, valor)) return true;
        int mayor = 0;
        for (const QString& clave : Claves(aplicacion, seccion))
            mayor = std::max(mayor, clave.toInt());
        cambios->push_back({aplicacion, seccion, QString::number(mayor + 1), valor, true});
        return cambios != &soloEnMemoria;
    }
    // Reading the list and writing the next number is one step under the
    // store's lock: otherwise two processes may take the same number and the
    // later write replace the earlier value.
    return cambiar(aplicacion, [&](Texto& t) {
        const auto [esta, mayor] = enLista(t, seccion, valor);
        return !esta && poner(t, seccion, QString::number(mayor + 1), valor);
    });
}

void Retener() {
    if (!retenidas) retenidas.emplace();
}

bool Reteniendo() {
    return retenidas.has_value();
}

void Soltar(bool escribir) {
    if (!retenidas) return;
    const std::vector<Retenida> cambios = std::move(*retenidas);
    retenidas.reset();
    if (!escribir) return;
    // In their order; the values saved one after another in one store go in
    // one write, and a value noted in a list is noted again under the lock.
    for (size_t i = 0; i < cambios.size();) {
        const Retenida& c = cambios[i];
        if (!c.valor) {
            DeleteSetting(c.aplicacion, c.seccion, c.clave);
            ++i;
            continue;
        }
        if (c.anotado) {
            Anotar(c.aplicacion, c.seccion, *c.valor);
            ++i;
            continue;
        }
        std::vector<Valor> valores;
        for (; i < cambios.size() && cambios[i].valor && !cambios[i].anotado &&
               iguales(cambios[i].aplicacion, c.aplicacion);
             ++i)
            valores.push_back({cambios[i].seccion, cambios[i].clave, *cambios[i].valor});
        SaveSettings(c.aplicacion, valores);
    }
}

} // namespace UserSettings
