#include "platform/IniFile.h"

#include "platform/IniFileTurno.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace IniFile {

namespace {

// The UTF-8 byte-order mark that some editors put at the start of a file.
const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

// The file's lines (CR LF, LF and a CR alone end a line) and whether it is
// UTF-8 text with the mark.
struct Contenido {
    QStringList lineas;
    bool utf8 = false;
};

Contenido leerLineas(const QString& archivo) {
    Contenido c;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return c;
    QByteArray datos = f.readAll();
    c.utf8 = datos.startsWith(kMarcaUtf8);
    const QString texto = c.utf8 ? QString::fromUtf8(datos.mid(kMarcaUtf8.size())) : QString::fromLatin1(datos);
    static const QRegularExpression finDeLinea(QStringLiteral("\\r\\n|\\r|\\n"));
    c.lineas = texto.split(finDeLinea);
    if (!c.lineas.isEmpty() && c.lineas.last().isEmpty()) c.lineas.removeLast();
    return c;
}

// The section name of a "[name]" line, or a null text for any other line.
QString nombreSeccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const auto fin = t.indexOf(QLatin1Char(']'));
    if (fin < 0) return {};
    return t.mid(1, fin - 1).trimmed();
}

// The key of a "key=value" line (empty when the line holds none).
QString nombreClave(const QString& linea) {
    const auto igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return {};
    return linea.left(igual).trimmed();
}

QString valor(const QString& linea) {
    QString v = linea.mid(linea.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool mismo(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Gives the new file `fd` the old file's owner and group where this account may
// (root keeps both; an account of the file's group keeps the group), so that a
// file shared by the accounts of a group stays theirs whoever saves it, and
// then the old file's mode, whose set-id bits a change of owner may clear.
void conservarDuenoYModo(int fd, const struct stat& antes) {
    if (::fchown(fd, antes.st_uid, antes.st_gid) != 0) {
        // Not root: the group alone, when this account belongs to it; refused
        // otherwise, and the file then belongs to the account that saved it.
        [[maybe_unused]] const int r = ::fchown(fd, static_cast<uid_t>(-1), antes.st_gid);
    }
    struct stat nuevo {};
    if (::fstat(fd, &nuevo) == 0 && (nuevo.st_mode & 07777) != (antes.st_mode & 07777)) {
        [[maybe_unused]] const int r = ::fchmod(fd, antes.st_mode & 07777);
    }
}

std::function<bool()> antesDeReemplazar;
int esperaMaxima = kEsperaMaximaMs;

} // namespace

QString LeerCadena(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo, int tamanoBuffer) {
    return Lector(archivo).Leer(seccion, clave, porDefecto, tamanoBuffer);
}

Lector::Lector(const QString& archivo) : lineas_(leerLineas(archivo).lineas) {}

QString Lector::Leer(const QString& seccion, const QString& clave, const QString& porDefecto,
                     int tamanoBuffer) const {
    bool enSeccion = false;
    QString r = porDefecto;
    for (const QString& l : lineas_) {
        const QString s = nombreSeccion(l);
        if (!s.isNull()) {
            enSeccion = mismo(s, seccion.trimmed());
            continue;
        }
        if (enSeccion && !l.trimmed().startsWith(QLatin1Char(';')) &&
            mismo(nombreClave(l), clave.trimmed())) {
            r = valor(l);
            break;
        }
    }
    if (tamanoBuffer > 0 && r.size() > tamanoBuffer - 1) r.truncate(tamanoBuffer - 1);
    return r;
}

QString MotivoRechazo(const QString& valor) {
    for (const QChar c : valor) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("tiene un salto de línea");
        if (c.unicode() > 0xFF)
            return QStringLiteral("tiene el carácter \"") + QString(c) +
                   QStringLiteral("\", que el archivo de configuración no admite");
    }
    if (valor.size() > kLargoMaximo)
        return QStringLiteral("tiene ") + QString::number(valor.size()) +
               QStringLiteral(" caracteres, y el archivo de configuración guarda hasta ") +
               QString::number(kLargoMaximo);
    return {};
}

void FijarAntesDeReemplazar(std::function<bool()> accion) {
    antesDeReemplazar = std::move(accion);
}

void FijarEsperaMaxima(int ms) {
    esperaMaxima = ms > 0 ? ms : kEsperaMaximaMs;
}

bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valorNuevo,
                    const QString& archivo) {
    if (!MotivoRechazo(valorNuevo).isEmpty()) return false;

    // Read, change and write in this writer's turn: another workstation's
    // write in between would otherwise be lost.
    Turno turno(archivo);
    if (!turno.Esperar(esperaMaxima)) return false;

    Contenido contenido = leerLineas(archivo);
    QStringList& lineas = contenido.lineas;

    int inicio = -1; // line of the section's header
    int ultima = -1; // last non-blank line of the section
    bool escrita = false;
    for (int i = 0; i < lineas.size() && !escrita; ++i) {
        const QString s = nombreSeccion(lineas[i]);
        if (!s.isNull()) {
            if (inicio >= 0) break; // the section ended
            if (mismo(s, seccion.trimmed())) inicio = ultima = i;
            continue;
        }
        if (inicio < 0) continue;
        if (!lineas[i].trimmed().isEmpty()) ultima = i;
        if (!lineas[i].trimmed().startsWith(QLatin1Char(';')) &&
            mismo(nombreClave(lineas[i]), clave.trimmed())) {
            // The key keeps its spelling: only the value changes.
            QString nombre = lineas[i].left(lineas[i].indexOf(QLatin1Char('=')));
            while (nombre.endsWith(QLatin1Char(' ')) || nombre.endsWith(QLatin1Char('\t')))
                nombre.chop(1);
            lineas[i] = nombre + QLatin1Char('=') + valorNuevo;
            escrita = true;
        }
    }
    if (!escrita) {
        const QString nueva = clave + QLatin1Char('=') + valorNuevo;
        if (inicio < 0) {
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty()) lineas << QString();
            lineas << QLatin1Char('[') + seccion + QLatin1Char(']') << nueva;
        } else {
            lineas.insert(ultima + 1, nueva);
        }
    }

    // The new text goes to a file beside this one, which then replaces it.
    struct stat antes {};
    const bool existia = ::stat(QFile::encodeName(archivo).constData(), &antes) == 0;
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (existia) conservarDuenoYModo(f.handle(), antes);
    const QString texto = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    f.write(contenido.utf8 ? kMarcaUtf8 + texto.toUtf8() : texto.toLatin1());
    // A writer whose lock was taken over as left behind (it stood still for
    // longer than any write) must not replace what the next one wrote.
    if ((antesDeReemplazar && !antesDeReemplazar()) || !turno.Vigente()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace IniFile
