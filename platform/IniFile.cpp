#include "platform/IniFile.h"

#include "platform/CarpetaSegura.h"
#include "platform/IniFileTurno.h"
#include "platform/Sistema.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <optional>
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

Contenido leerLineas(int carpeta, const QByteArray& nombre) {
    Contenido c;
    const std::optional<QByteArray> leidos = CarpetaSegura::Leer(carpeta, nombre, 64 << 20);
    if (!leidos) return c;
    const QByteArray& datos = *leidos;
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
// then the old file's mode, whose set-id bits a change of owner may clear,
// without the others' right to write: the file decides where the program
// works, and no save leaves it open to every account of the computer. In
// `carpeta`, a folder that its group shares (and not every account), a file
// of that group keeps no right of others at all: it is the office's to read.
void conservarDuenoYModo(int fd, const struct stat& antes, const struct stat& carpeta) {
    if (::fchown(fd, antes.st_uid, antes.st_gid) != 0) {
        // Not root: the group alone, when this account belongs to it; refused
        // otherwise, and the file then belongs to the account that saved it.
        [[maybe_unused]] const int r = ::fchown(fd, static_cast<uid_t>(-1), antes.st_gid);
    }
    mode_t modo = antes.st_mode & 07777 & ~S_IWOTH;
    struct stat nuevo {};
    const bool leido = ::fstat(fd, &nuevo) == 0;
    if (leido && (carpeta.st_mode & S_IWGRP) && !(carpeta.st_mode & S_IWOTH) && nuevo.st_gid == carpeta.st_gid)
        modo &= ~S_IRWXO;
    if (leido && (nuevo.st_mode & 07777) != modo) {
        [[maybe_unused]] const int r = ::fchmod(fd, modo);
    }
}

std::function<bool()> antesDeReemplazar;
int esperaMaxima = kEsperaMaximaMs;

} // namespace

QString LeerCadena(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo, int tamanoBuffer) {
    return Lector(archivo).Leer(seccion, clave, porDefecto, tamanoBuffer);
}

// The file is read through the same links as it is written: one that another
// account put in a folder that others may write is not followed.
Lector::Lector(const QString& archivo) {
    const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(archivo);
    if (u.valida() && u.existe) lineas_ = leerLineas(u.carpeta.get(), u.nombre).lineas;
}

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

namespace {

// "The account ... of this computer", for the reasons below.
QString usuario() {
    const QString u = Sistema::UsuarioDeSesion();
    return u.isEmpty() ? QStringLiteral("Este usuario del equipo")
                       : QStringLiteral("El usuario \"") + u + QStringLiteral("\" de este equipo");
}

// Whether this account may write the name of `carpeta` ("." for the folder itself).
bool puedeEscribir(int carpeta, const char* nombre) {
    return ::faccessat(carpeta, nombre, W_OK | (qstrcmp(nombre, ".") == 0 ? X_OK : 0), AT_EACCESS) == 0;
}

} // namespace

QString MotivoEnlaceAlArchivo(const CarpetaSegura::Ubicacion& u) {
    if (u.enlaceAjeno.isEmpty()) return {};
    const QString cuenta = QLatin1Char('"') + CarpetaSegura::NombreDeCuenta(u.duenoDelEnlace) + QLatin1Char('"');
    return u.enlaceAjeno + QStringLiteral(" es un enlace de la cuenta ") + cuenta + QStringLiteral(" que lleva al archivo ") +
           u.ruta +
           QStringLiteral(". Al grabar la configuración, el programa pone en el lugar del archivo uno nuevo de este "
                          "usuario, y el enlace de la cuenta ") +
           cuenta +
           QStringLiteral(" llevaría entonces a un archivo que no es de ella, que el programa no sigue: las "
                          "grabaciones siguientes fallarían. Ponga el enlace a la carpeta que tiene el archivo, no al "
                          "archivo (un enlace a la carpeta sigue valiendo después de cada grabación), o pida a quien "
                          "cuida la carpeta que lo cambie.");
}

bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valorNuevo,
                    const QString& archivo, QString* motivo) {
    const auto fallar = [motivo](const QString& texto) {
        if (motivo) *motivo = texto;
        return false;
    };
    if (const QString r = MotivoRechazo(valorNuevo); !r.isEmpty())
        return fallar(QStringLiteral("El valor ") + r + QLatin1Char('.'));

    // The path is resolved once: the file read is the one replaced, and a link
    // that another account put in a shared folder is not followed.
    const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(archivo);
    if (!u.valida()) return fallar(u.error);
    if (u.existe && !S_ISREG(u.datos.st_mode)) return fallar(u.ruta + QStringLiteral(" no es un archivo."));
    if (const QString r = MotivoEnlaceAlArchivo(u); !r.isEmpty()) return fallar(r);
    const int carpeta = u.carpeta.get();
    if (u.existe && !puedeEscribir(carpeta, u.nombre.constData()))
        return fallar(usuario() + QStringLiteral(" no puede escribir el archivo."));
    if (!puedeEscribir(carpeta, "."))
        return fallar(usuario() + QStringLiteral(" no puede escribir en la carpeta ") +
                      u.ruta.left(u.ruta.lastIndexOf(QLatin1Char('/')) + 1) +
                      QStringLiteral(", donde se escribe el texto nuevo antes de reemplazar el archivo y donde se "
                                     "turnan los que lo escriben."));

    // Read, change and write in this writer's turn: another workstation's
    // write in between would otherwise be lost.
    Turno turno(carpeta, u.nombre);
    if (!turno.Esperar(esperaMaxima))
        return fallar(!turno.Motivo().isEmpty()
                          ? turno.Motivo()
                          : QStringLiteral("Otro programa estaba escribiendo el archivo y el turno de escribirlo "
                                           "no llegó en %1 segundos.")
                                .arg(QString::number(esperaMaxima / 1000.0, 'g', 3).replace(QLatin1Char('.'),
                                                                                              QLatin1Char(','))));

    Contenido contenido = leerLineas(carpeta, u.nombre);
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

    // The new text goes to a file of its own beside this one, which then
    // replaces it in one step: an interrupted write leaves the old file whole.
    struct stat antes {};
    const bool existia = ::fstatat(carpeta, u.nombre.constData(), &antes, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(antes.st_mode);
    const QByteArray oculto = '.' + u.nombre;
    // What writers stopped in the middle of a save left (never one still writing: those are this young).
    CarpetaSegura::QuitarArchivosAbandonados(carpeta, oculto + ".guardar.", kBloqueoAjenoMs, QDeadlineTimer(kLimpiezaMs));
    const QByteArray temporal = CarpetaSegura::NombrePropio(oculto, "guardar");
    CarpetaSegura::Descriptor f(
        ::openat(carpeta, temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!f.valido())
        return fallar(QStringLiteral("No se puede escribir el texto nuevo en la carpeta del archivo: ") +
                      CarpetaSegura::Motivo(errno) + QLatin1Char('.'));
    struct stat dondeVa {};
    const bool carpetaLeida = ::fstat(carpeta, &dondeVa) == 0;
    if (existia)
        conservarDuenoYModo(f.get(), antes, dondeVa);
    else if (carpetaLeida)
        CarpetaSegura::SeguirCarpeta(f.get(), dondeVa);
    const QString texto = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray datos = contenido.utf8 ? kMarcaUtf8 + texto.toUtf8() : texto.toLatin1();
    const bool escrito = CarpetaSegura::EscribirTodo(f.get(), datos);
    const int errorEscritura = escrito ? (::fsync(f.get()) == 0 ? 0 : errno) : errno;
    f = CarpetaSegura::Descriptor();
    const auto abandonar = [&](const QString& texto) {
        ::unlinkat(carpeta, temporal.constData(), 0);
        return fallar(texto);
    };
    if (!escrito || errorEscritura != 0)
        return abandonar(QStringLiteral("No se pudo escribir el texto nuevo: ") +
                         CarpetaSegura::Motivo(errorEscritura) + QLatin1Char('.'));
    // A writer whose lock was taken over as left behind (it stood still for
    // longer than any write) must not replace what the next one wrote.
    if (antesDeReemplazar && !antesDeReemplazar())
        return abandonar(QStringLiteral("La escritura se abandonó antes de reemplazar el archivo."));
    if (!turno.Vigente())
        return abandonar(QStringLiteral("Este programa se detuvo tanto tiempo que otro tomó su turno de escribir."));
    if (::renameat(carpeta, temporal.constData(), carpeta, u.nombre.constData()) != 0)
        return abandonar(QStringLiteral("No se pudo reemplazar el archivo: ") + CarpetaSegura::Motivo(errno) +
                         QLatin1Char('.'));
    return true;
}

} // namespace IniFile
