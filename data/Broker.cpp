#include "data/Broker.h"

#include "data/ClavesDeTablas.h"
#include "data/FuncionesDeBase.h"
#include "data/TablasDelArmado.h"
#include "data/Schema.h"
#include "data/TextoSinCaso.h"
#include "data/VfsSinEnlaces.h"
#include "platform/AppError.h"
#include "platform/CarpetaSegura.h"
#include "platform/IniFile.h"
#include "platform/QuienEscribe.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/SistemaDeArchivos.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EntityStore {

namespace {

int siguienteId = 0;
const QString kFuente = QStringLiteral("EntityStore.Connection");
const QString kFormatoFecha = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// How long a statement waits for another workstation's lock, on either engine.
constexpr int kEsperaMs = 5000;

// The database a driver works on: the file, or the server's database.
QString nombreDeBase(const QSqlDriver* driver) {
    if (!driver) return {};
    for (const QString& conexion : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(conexion, false);
        if (db.driver() == driver) return db.databaseName();
    }
    return {};
}

AppError errorDe(const QSqlError& e, const QSqlDriver* driver = nullptr) {
    // A file that the engine was refused, checked as it was opened: why, rather than the engine's "cannot open".
    if (const QString r = VfsSinEnlaces::TomarRechazo(); !r.isEmpty())
        return AppError(AppError::BaseInaccesible, r, kFuente);
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString codigo = e.nativeErrorCode();
    // A wait for another workstation that ran out: the embedded engine's busy
    // file and the server's lock wait limit are reported alike.
    if (codigo == QStringLiteral("55P03") || codigo == QStringLiteral("5") ||
        texto.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive))
        return AppError(AppError::ErrorProveedor, BaseOcupada(nombreDeBase(driver)), kFuente);
    long numero = AppError::ErrorProveedor;
    if (texto.contains(QStringLiteral("no such table"), Qt::CaseInsensitive) ||
        codigo == QStringLiteral("42P01"))
        numero = AppError::TablaInexistente;
    else if (texto.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
             codigo == QStringLiteral("23505"))
        numero = AppError::ViolacionIntegridad;
    else if (texto.contains(QStringLiteral("syntax error"), Qt::CaseInsensitive) ||
             texto.contains(QStringLiteral("no such column"), Qt::CaseInsensitive) ||
             codigo.startsWith(QStringLiteral("42")))
        numero = AppError::ErrorSintaxis;
    return AppError(numero, texto, kFuente);
}

// Why the server refused a connection, read from its message (the server's
// and the client library's English texts; others count as unknown).
enum class Rechazo { BaseInexistente, NoAdmitido, LineaQueRechaza, IngresoRechazado, Certificado, OtraCuenta, Otro };

Rechazo motivoDelRechazo(const QString& texto) {
    // The server's certificate, checked as PGSSLMODE=verify-full asks: not
    // signed by an authority that this computer keeps, not for the name that
    // the profile gives, or no authority's certificate here to check it.
    for (const char* aviso : {"certificate verify failed", "does not match host name", "root certificate file",
                              "could not read root certificate", "from server certificate"})
        if (texto.contains(QLatin1String(aviso), Qt::CaseInsensitive)) return Rechazo::Certificado;
    // The account listening on the socket is not the one asked for (requirepeer).
    for (const char* aviso : {"requirepeer", "could not get peer credentials", "local user with ID"})
        if (texto.contains(QLatin1String(aviso), Qt::CaseInsensitive)) return Rechazo::OtraCuenta;
    static const QRegularExpression base(QStringLiteral("database \".*\" does not exist"));
    static const QRegularExpression rol(QStringLiteral("role \".*\" does not exist"));
    if (base.match(texto).hasMatch()) return Rechazo::BaseInexistente;
    // No line of the server's pg_hba.conf admits this computer, user and
    // database; or the first line that matches them turns them away.
    if (texto.contains(QLatin1String("no pg_hba.conf entry"), Qt::CaseInsensitive)) return Rechazo::NoAdmitido;
    if (texto.contains(QLatin1String("pg_hba.conf rejects connection"), Qt::CaseInsensitive))
        return Rechazo::LineaQueRechaza;
    if (rol.match(texto).hasMatch()) return Rechazo::IngresoRechazado;
    for (const char* aviso : {"authentication failed", "no password supplied", "is not permitted to log in",
                              "permission denied for database"})
        if (texto.contains(QLatin1String(aviso), Qt::CaseInsensitive)) return Rechazo::IngresoRechazado;
    return Rechazo::Otro;
}

// The password file, when the client library leaves it unread because other
// accounts may read or write it (it reads only a plain file that its owner
// alone may use); empty otherwise, and when the password comes from the
// environment instead.
QString archivoDeClavesIgnorado() {
    if (!qEnvironmentVariableIsEmpty("PGPASSWORD")) return {};
    QString archivo = qEnvironmentVariable("PGPASSFILE");
    if (archivo.isEmpty()) archivo = QDir::homePath() + QStringLiteral("/.pgpass");
    struct stat datos {};
    if (::stat(QFile::encodeName(archivo).constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return {};
    return (datos.st_mode & (S_IRWXG | S_IRWXO)) ? archivo : QString();
}

// "servidor "db.oficina.local" (puerto 5432)", after "el" or "El".
QString nombreDelServidor(const Perfil& p) {
    return QStringLiteral("servidor ") +
           (p.servidor.isEmpty() ? QStringLiteral("de este equipo")
                                 : QLatin1Char('"') + p.servidor + QLatin1Char('"')) +
           QStringLiteral(" (puerto ") + QString::number(p.puerto) + QLatin1Char(')');
}

// A blank user or database in the profile: the client library's own choice,
// the session's user and a database of that name.
QString usuarioDelPerfil(const Perfil& p) {
    return p.usuario.isEmpty() ? Sistema::UsuarioDeSesion() : p.usuario;
}
QString baseDelPerfil(const Perfil& p) {
    return QLatin1Char('"') + (p.baseDatos.isEmpty() ? usuarioDelPerfil(p) : p.baseDatos) + QLatin1Char('"');
}

// The profile and the driver's own text, after a message on the server.
QString conPerfilYDetalle(QString texto, const Perfil& p, const QString& detalle) {
    if (!p.ruta.isEmpty()) texto += QStringLiteral("\n\nPerfil: ") + p.ruta;
    if (!detalle.isEmpty()) texto += QStringLiteral("\n\nDetalle: ") + detalle;
    return texto;
}

} // namespace

// The server's database cannot be opened: the user reads in Spanish which
// server and database, and what to do; the driver's own text follows only
// as detail.
QString Broker::MensajeDeConexion(const QString& detalle, const Perfil& p) {
    const QString servidor = nombreDelServidor(p);
    const QString quien = usuarioDelPerfil(p);
    const QString base = baseDelPerfil(p);
    const QString usuario = QLatin1Char('"') + quien + QLatin1Char('"');
    // What the two pg_hba.conf refusals share: whom the server turns away, and
    // the reload that the administrator's change needs.
    const QString deEsteEquipo = QStringLiteral(" desde este equipo para el usuario ") + usuario +
                                 QStringLiteral(" y la base de datos ") + base + QStringLiteral(".\n\n");
    const QString queRelea = QStringLiteral(
        "y hace que el servidor vuelva a leer su configuración, como indica la preparación del servidor en el "
        "README del programa. Luego vuelva a iniciar el programa.");
    QString texto;
    switch (motivoDelRechazo(detalle)) {
    case Rechazo::BaseInexistente:
        texto =
            QStringLiteral("No existe la base de datos ") + base + QStringLiteral(" en el ") + servidor +
            QStringLiteral(".\n\nAntes del primer inicio hay que crearla en el servidor, con el usuario ") +
            usuario +
            QStringLiteral(" como dueño y la extensión citext, como indica el README del programa. "
                           "Luego vuelva a iniciar el programa.");
        break;
    case Rechazo::NoAdmitido:
        texto = QStringLiteral("El ") + servidor + QStringLiteral(" no admite conexiones") + deEsteEquipo +
                QStringLiteral("El administrador del servidor agrega al archivo pg_hba.conf del servidor la línea "
                               "que admite a los equipos de la oficina para ese usuario y esa base de datos, ") +
                queRelea;
        break;
    case Rechazo::LineaQueRechaza:
        // The server takes the first line that matches: a line added after
        // the one that rejects would never be reached.
        texto = QStringLiteral("Una línea del archivo pg_hba.conf del ") + servidor +
                QStringLiteral(" rechaza las conexiones") + deEsteEquipo +
                QStringLiteral("El servidor aplica la primera línea de ese archivo que corresponde a la conexión. "
                               "El administrador del servidor quita o cambia esa línea (o pone antes de ella la "
                               "línea que admite a los equipos de la oficina para ese usuario y esa base de "
                               "datos), ") +
                queRelea;
        break;
    case Rechazo::IngresoRechazado:
        texto = QStringLiteral("El ") + servidor + QStringLiteral(" no aceptó el ingreso del usuario ") +
                usuario + QStringLiteral(" a la base de datos ") + base + QLatin1Char('.');
        if (const QString claves = archivoDeClavesIgnorado(); !claves.isEmpty()) {
            // The likely cause: the password file was there and went unread.
            // The home's file left for the shell to expand; one that the variable names, quoted.
            const QString nombre = qEnvironmentVariableIsEmpty("PGPASSFILE") ? QStringLiteral("~/.pgpass")
                                                                            : Shell::Citar(claves);
            texto += QStringLiteral("\n\nEl archivo de contraseñas ") + claves +
                     QStringLiteral(" no se leyó: otros usuarios del equipo tienen permisos sobre él, y "
                                    "PostgreSQL no toma la contraseña de un archivo así. Déjelo solo para su "
                                    "usuario con el comando\n\n    chmod 600 ") +
                     nombre + QStringLiteral("\n\ny vuelva a iniciar el programa.");
        }
        texto += QStringLiteral(
            "\n\nRevise el usuario del perfil (clave USUARIO) y su contraseña, que el programa "
            "toma de la variable PGPASSWORD o del archivo ~/.pgpass del usuario. Si el usuario "
            "todavía no existe en el servidor, créelo como indica el README del programa.");
        break;
    case Rechazo::Certificado:
        texto = QStringLiteral("No se aceptó el certificado del ") + servidor +
                QStringLiteral(
                    ": este equipo pide comprobarlo (PGSSLMODE=verify-full) antes de enviarle la contraseña, y el "
                    "certificado no está firmado por la autoridad que este equipo conoce, o no es para el nombre de "
                    "la clave SERVIDOR del perfil, o falta aquí el certificado de la autoridad. No se envió la "
                    "contraseña.\n\nRevise que el certificado de la autoridad que firmó el del servidor esté en "
                    "~/.postgresql/root.crt (o en el archivo que nombra la variable PGSSLROOTCERT), y que la clave "
                    "SERVIDOR del perfil sea el nombre para el que se hizo el certificado del servidor, como indica "
                    "el README del programa. Si todo eso está bien, pida al administrador del servidor que revise su "
                    "certificado: otro equipo puede estar respondiendo en lugar del servidor. Luego vuelva a iniciar "
                    "el programa.");
        break;
    case Rechazo::OtraCuenta:
        texto = QStringLiteral("No se envió la contraseña al ") + servidor +
                QStringLiteral(
                    ": en su socket no escucha la cuenta dueña de la carpeta del socket, que es la del servidor, "
                    "sino otra cuenta de este equipo, que recibiría la contraseña en lugar del servidor.\n\nPida "
                    "al administrador del equipo que revise quién escucha en esa carpeta y que el servidor esté en "
                    "marcha, y luego vuelva a iniciar el programa.");
        break;
    case Rechazo::Otro:
        texto = QStringLiteral("No se pudo abrir la base de datos ") + base + QStringLiteral(" en el ") +
                servidor + QStringLiteral(" con el usuario ") + usuario +
                QStringLiteral(
                    ".\n\nRevise que el servidor esté en marcha y se pueda llegar a él desde este "
                    "equipo, y los datos del perfil (SERVIDOR, PUERTO, BASE, USUARIO). Si la base de "
                    "datos todavía no existe, créela como indica el README del programa; si el servidor "
                    "rechaza el ingreso, revise la contraseña en PGPASSWORD o en ~/.pgpass.");
        break;
    }
    return conPerfilYDetalle(texto, p, detalle);
}

QString Broker::MensajeDeMinusculas(const QString& lcCtype, const Perfil& p) {
    return conPerfilYDetalle(
        QStringLiteral("La base de datos ") + baseDelPerfil(p) + QStringLiteral(" del ") + nombreDelServidor(p) +
            QStringLiteral(" tiene LC_CTYPE \"") + lcCtype +
            QStringLiteral("\": con él el servidor no pasa a minúsculas la Ñ ni las vocales acentuadas (ÑÁÉÍÓÚÜ), y "
                           "el programa, que compara los textos sin distinguir mayúsculas, tomaría allí \"AÑO-7\" y "
                           "\"Año-7\" por dos internos distintos y no hallaría las mayúsculas al buscar en "
                           "minúsculas. El programa no usa esa base de datos.\n\n"
                           "El administrador del servidor crea la base de datos con una configuración regional "
                           "UTF-8 (createdb --locale=C.UTF-8 --template=template0, o es_AR.UTF-8 donde el servidor "
                           "la tenga) y la extensión citext, como indica el README del programa. Los datos de una "
                           "base que ya está en uso pasan a la nueva con pg_dump y una restauración (pg_restore), "
                           "como indica el mismo README. Luego vuelva a iniciar el programa."),
        p, QString());
}

namespace {

AppError errorDeConexion(const QSqlError& e, const Perfil& p) {
    const QString detalle = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).simplified();
    return AppError(AppError::BaseInaccesible, Broker::MensajeDeConexion(detalle, p), kFuente);
}

// Values as each engine should receive them: dates as canonical text, no
// booleans, and an empty text never turned into a null.
QVariant adaptar(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(kFormatoFecha);
    case QMetaType::QDate:
        return v.toDate().startOfDay().toString(kFormatoFecha);
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString:
        if (v.toString().isNull()) return QString(QLatin1String(""));
        return v;
    default:
        return v;
    }
}

QSqlQuery ejecutar(QSqlDatabase db, const QString& sql, const QVariantList& parametros) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (parametros.isEmpty()) {
        if (!q.exec(sql)) throw errorDe(q.lastError(), q.driver());
        return q;
    }
    if (!q.prepare(sql)) throw errorDe(q.lastError(), q.driver());
    for (const QVariant& p : parametros)
        q.addBindValue(adaptar(p));
    if (!q.exec()) throw errorDe(q.lastError(), q.driver());
    return q;
}

// Columns declared TIMESTAMP in the embedded files hold canonical date text;
// they come back as date values, as from the server database.
std::vector<bool> columnasFecha(const QSqlQuery& q, int n) {
    std::vector<bool> r(n, false);
    const QVariant h = q.result()->handle();
    if (qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return r;
    auto* stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    if (!stmt) return r;
    for (int i = 0; i < n && i < sqlite3_column_count(stmt); ++i) {
        const char* tipo = sqlite3_column_decltype(stmt, i);
        r[i] = tipo && (qstricmp(tipo, "TIMESTAMP") == 0 || qstricmp(tipo, "DATETIME") == 0);
    }
    return r;
}

QVariant comoFecha(const QVariant& v) {
    if (v.isNull() || v.typeId() != QMetaType::QString) return v;
    const QString t = v.toString();
    QDateTime d = QDateTime::fromString(t, kFormatoFecha);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        const QDate f = QDate::fromString(t, Qt::ISODate);
        if (f.isValid()) d = f.startOfDay();
    }
    return d.isValid() ? QVariant(d) : v;
}

// Whether a statement can stay prepared on the server: one statement that
// reads or changes rows (texts of several statements, and definitions, run
// as sent).
bool preparable(const QString& sql, const QVariantList& parametros) {
    if (!parametros.isEmpty()) return true;
    if (sql.contains(QLatin1Char(';'))) return false;
    const QString t = sql.trimmed().left(7).toLower();
    for (const char* inicio : {"select", "with", "insert", "update", "delete"})
        if (t.startsWith(QLatin1String(inicio))) return true;
    return false;
}

// The engine's own handle of an embedded connection.
sqlite3* manejador(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// After a refusal by the rule that root's program keeps: why, and what to do.
QString paraRoot(const CarpetaSegura::Ubicacion& u) {
    return u.porRoot ? QStringLiteral("\n\nEl programa no trabaja como root en una carpeta ni con un archivo que otras "
                                      "cuentas pueden cambiar, porque decidirían dónde escribe root: ") +
                           u.queHacer
                     : QString();
}

// Why the name `nombre` of `carpeta`, where the engine makes the journal of
// the database file `ruta`, cannot be left to the engine: it is not a file
// (the engine would follow it or remove it) or, run by root, it is a file that
// another account may change (the engine reads it to undo a change left
// halfway), or another account's that could not write the database file
// `base` itself (see QuienEscribe::Diario). Empty when it is not there or can
// be used.
QString diarioAjeno(int carpeta, const QByteArray& nombre, const QString& ruta, const struct stat* base) {
    struct stat s {};
    if (::fstatat(carpeta, nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) return {};
    const QString cuenta = QStringLiteral("de la cuenta \"") + CarpetaSegura::NombreDeCuenta(s.st_uid) + QLatin1Char('"');
    QString que;
    if (S_ISLNK(s.st_mode)) {
        QByteArray destino(4096, '\0');
        const ssize_t n = ::readlinkat(carpeta, nombre.constData(), destino.data(), destino.size());
        que = QStringLiteral("es un enlace ") + cuenta +
              (n > 0 && n < destino.size() ? QStringLiteral(" a ") + QFile::decodeName(destino.left(n)) : QString()) +
              QStringLiteral(", que el motor seguiría o quitaría");
    } else if (S_ISDIR(s.st_mode)) {
        que = QStringLiteral("es una carpeta ") + cuenta;
    } else if (!S_ISREG(s.st_mode)) {
        que = QStringLiteral("no es un archivo común (es ") + cuenta + QLatin1Char(')');
    } else if (const QString r = base && ::geteuid() != 0 ? QuienEscribe::Diario(s, *base) : QString();
               !r.isEmpty()) {
        return ruta + QFile::decodeName(nombre.mid(nombre.lastIndexOf('-'))) +
               QStringLiteral(", el archivo temporal que el motor de la base de datos hace junto a ") + ruta +
               QStringLiteral(" en cada cambio, ") + r;
    } else if (::geteuid() == 0 && (s.st_uid != 0 || (s.st_mode & (S_IWGRP | S_IWOTH)))) {
        que = (s.st_uid != 0 ? QStringLiteral("es un archivo ") + cuenta
                             : QStringLiteral("es un archivo que otras cuentas pueden modificar (modo %1)")
                                   .arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'))) +
              QStringLiteral(", y el programa iniciado por root no lo usa: el motor lo lee para deshacer un cambio "
                             "que quedó a medias");
    } else {
        return {};
    }
    return ruta + QFile::decodeName(nombre.mid(nombre.lastIndexOf('-'))) +
           QStringLiteral(", el nombre del archivo temporal que el motor de la base de datos hace junto a ") + ruta +
           QStringLiteral(" en cada cambio, ") + que +
           QStringLiteral(". Nadie más que el motor hace ese nombre: si ningún programa está usando la base de datos, "
                          "quítelo, o pida a quien cuida la carpeta que lo quite, y vuelva a iniciar el programa.");
}

// The same for each journal name of the resolved database file `u`: the
// first refusal, empty when none.
QString diariosAjenos(const CarpetaSegura::Ubicacion& u) {
    for (const char* diario : {"-journal", "-wal", "-shm"})
        if (QString r =
                diarioAjeno(u.carpeta.get(), u.nombre + diario, u.ruta, u.existe ? &u.datos : nullptr);
            !r.isEmpty())
            return r;
    return {};
}

// A database file's path as the engine opens it: resolved with the links on
// the way followed only where the rule for shared folders lets them be (see
// CarpetaSegura), so the engine is handed a path with no link in it; the
// file judged is noted (VfsSinEnlaces), so that the engine opens it and its
// journals through the folder that was judged, whatever the path leads to
// later. A file that is not there yet is made here, empty, rather than by
// the engine, and then judged as found, so that it follows its folder from
// its first moment: in a folder that its group can write (a folder shared by
// several accounts of the computer, mode 2775) the folder's group and its
// right to write (0664), in any other folder only its owner (0644, less what
// the umask takes away); others never. The engine gives its journal files
// the database file's mode.
QString archivoParaAbrir(const QString& archivo) {
    auto rechazo = [&](const QString& motivo) {
        return AppError(AppError::BaseInaccesible,
                        QStringLiteral("No se abre el archivo de la base de datos ") + archivo +
                            QStringLiteral(": ") + motivo,
                        QStringLiteral("EntityStore.Broker"));
    };
    for (int intento = 0;; ++intento) {
        const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(archivo);
        if (!u.valida()) throw rechazo(u.error + paraRoot(u));
        if (u.existe && !S_ISREG(u.datos.st_mode))
            throw rechazo(u.ruta + QStringLiteral(" no es un archivo."));
        // A file that only its owner may write, with a second name (a hard
        // link) elsewhere, may be a file of this account that another one
        // gave a name in the shared folder: it would be written in place. A
        // file that the group may write gains nothing from a second name:
        // whoever could make it could write the file already. The passing
        // name that a workstation gives a file while it makes it (where the
        // file system has no unnamed files) is no such name.
        if (u.existe && u.datos.st_nlink > 1 && !(u.datos.st_mode & (S_IWGRP | S_IWOTH)) &&
            !CarpetaSegura::SoloNombresPasajeros(u.carpeta.get(), u.nombre, u.datos))
            throw rechazo(u.ruta + QStringLiteral(" tiene también otro nombre (un enlace duro) y solo su dueño puede "
                                                  "escribirlo: otra cuenta pudo darle ese nombre para que el programa "
                                                  "escriba en un archivo de este usuario, y el programa no escribe en "
                                                  "él. Quite el nombre que sobra (este, si lo dio otra cuenta; el "
                                                  "otro, si es una copia hecha con un enlace duro), o pida a quien "
                                                  "cuida la carpeta que lo quite, y vuelva a iniciar el programa."));
        // The engine's journal beside the file is made and removed by name.
        if (const QString r = diariosAjenos(u); !r.isEmpty()) throw rechazo(r);
        // Nor is a file that an account outside the office put there meanwhile.
        if (const QString r = QuienEscribe::Archivo(u, QStringLiteral("un archivo de la base de datos")); !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
        if (u.existe) {
            // The engine opens this very file, and its journals, in this folder.
            if (!VfsSinEnlaces::Anotar(u.ruta, u.carpeta.get(), u.nombre, u.datos))
                throw rechazo(CarpetaSegura::Motivo(errno) + QLatin1Char('.'));
            return u.ruta;
        }
        if (intento >= 3)
            throw rechazo(QStringLiteral("no se pudo crear (") + CarpetaSegura::Motivo(EEXIST) + QStringLiteral(")."));
        const CarpetaSegura::Creacion c =
            CarpetaSegura::CrearArchivo(u.carpeta.get(), u.nombre, {}, u.carpeta.get(), 0644, true);
        // Made now, or meanwhile by another workstation (or another account):
        // judged as found.
        if (c == CarpetaSegura::Creacion::Error)
            throw rechazo(QStringLiteral("no se pudo crear (") + CarpetaSegura::Motivo(errno) + QStringLiteral(")."));
    }
}

// What every embedded connection needs before its first statement: the busy
// wait and the text comparison of the schema.
void abrirArchivo(QSqlDatabase& db, const QString& archivo) {
    // Each file's page cache grows page by page as it is read, instead of
    // setting aside and touching a block of pages for every attached file
    // when its schema is first read. Only takes effect before the engine's
    // first use in the process; later calls are refused and change nothing.
    static const bool sinBloqueInicial = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    Q_UNUSED(sinBloqueInicial);
    VfsSinEnlaces::Registrar();
    db.setDatabaseName(archivoParaAbrir(archivo));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaMs));
    if (!db.open()) throw errorDe(db.lastError(), db.driver());
    if (sqlite3* h = manejador(db)) TextoSinCaso::Registrar(h);
}

// After the tables: the key columns that the database assigns become keys
// (tables of older builds are rebuilt once, keeping their rows and ids), and
// a file made before the comparison of every letter has its text indexes
// ordered again once. Both only read when there is nothing to do. A file
// that the pass left complete records so, for the next start to skip it.
void completarSQLite(QSqlDatabase& db, const QString& entidad, bool completo) {
    ejecutar(db, QStringLiteral("BEGIN IMMEDIATE"), {});
    try {
        ClavesDeTablas::Aplicar(db, Motor::SQLite, entidad);
        TextoSinCaso::OrdenarIndices(manejador(db));
        TablasDelArmado::Aplicar(db, Motor::SQLite);
        if (completo) Schema::MarcarPasoCompleto(db, entidad);
        ejecutar(db, QStringLiteral("COMMIT"), {});
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// The same keys on the server, the functions its statements call and the
// indexes of folded internos, under the lock that keeps two workstations from
// preparing the database at once. A schema that the pass left complete
// records so, for the next start to skip it.
void completarPostgres(QSqlDatabase& db, bool completo) {
    ejecutar(db, QStringLiteral("BEGIN"), {});
    try {
        ejecutar(db, QStringLiteral("SELECT pg_advisory_xact_lock(733300)"), {});
        ClavesDeTablas::Aplicar(db, Motor::PostgreSQL, QString());
        FuncionesDeBase::Aplicar(db, Motor::PostgreSQL);
        TablasDelArmado::Aplicar(db, Motor::PostgreSQL);
        if (completo) Schema::MarcarPasoCompletoEnElServidor(db);
        ejecutar(db, QStringLiteral("COMMIT"), {});
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace

QSqlQuery EjecutarEnBase(QSqlDatabase db, const QString& sql, const QVariantList& valores) {
    return ejecutar(db, sql, valores);
}

AppError ErrorDeBase(const QSqlError& error, const QSqlDriver* driver) {
    return errorDe(error, driver);
}

QString BaseOcupada(const QString& base) {
    return QStringLiteral("La base de datos ") + (base.isEmpty() ? QString() : base + QLatin1Char(' ')) +
           QStringLiteral("está en uso por otro puesto de trabajo o programa.");
}

// ---------------------------------------------------------------- Connection

bool Connection::crearrs(Recordset& rs, const QVariantList& parametros) {
    const std::shared_ptr<QSqlQuery> q = broker_->sentencia(entidad_, Sql, parametros);
    QStringList nombres;
    std::vector<QVariantList> filas;
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        const int n = rec.count();
        for (int i = 0; i < n; ++i)
            nombres << rec.fieldName(i);
        const std::vector<bool> fechas = columnasFecha(*q, n);
        while (q->next()) {
            QVariantList fila;
            fila.reserve(n);
            for (int i = 0; i < n; ++i)
                fila << (fechas[i] ? comoFecha(q->value(i)) : q->value(i));
            filas.push_back(std::move(fila));
        }
    }
    q->finish();
    rs = Recordset(std::move(nombres), std::move(filas));
    return rs.RecordCount() > 0;
}

Lector Connection::abrirLector(const QVariantList& parametros) {
    Lector l;
    l.q_ = broker_->sentencia(entidad_, Sql, parametros);
    if (l.q_->isSelect()) {
        l.columnas_ = l.q_->record().count();
        l.fechas_ = columnasFecha(*l.q_, l.columnas_);
    }
    return l;
}

long Connection::Ejecutar(const QVariantList& parametros) {
    const std::shared_ptr<QSqlQuery> q = broker_->sentencia(entidad_, Sql, parametros);
    const long n = q->numRowsAffected();
    q->finish();
    return n;
}

QSqlDatabase Connection::GetAssemblyConnection() {
    return broker_->Base(entidad_);
}

// -------------------------------------------------------------------- Lector

Lector& Lector::operator=(Lector&& otro) noexcept {
    if (this != &otro) {
        Cerrar();
        q_ = std::move(otro.q_);
        fechas_ = std::move(otro.fechas_);
        columnas_ = otro.columnas_;
        otro.columnas_ = 0;
    }
    return *this;
}

Lector::~Lector() {
    Cerrar();
}

bool Lector::Siguiente() {
    if (!q_) return false;
    if (q_->next()) return true;
    // An error while the rows arrive is the statement's error.
    if (q_->lastError().isValid()) {
        const AppError e = errorDe(q_->lastError(), q_->driver());
        Cerrar();
        throw e;
    }
    return false;
}

QString Lector::NombreColumna(int i) const {
    return q_ ? q_->record().fieldName(i) : QString();
}

QVariant Lector::Valor(int i) const {
    if (!q_ || i < 0 || i >= columnas_)
        throw AppError(AppError::ItemNoEncontrado,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal."),
                       QStringLiteral("EntityStore.Lector"));
    return fechas_[i] ? comoFecha(q_->value(i)) : q_->value(i);
}

bool Lector::EsNulo(int i) const {
    return Valor(i).isNull();
}

QString Lector::Texto(int i) const {
    const QVariant v = Valor(i);
    return v.isNull() ? QString() : v.toString();
}

void Lector::Cerrar() {
    if (q_) q_->finish();
    q_.reset();
    fechas_.clear();
    columnas_ = 0;
}

// -------------------------------------------------------------------- Broker

Broker::Broker() : id_(++siguienteId) {}

Broker::~Broker() {
    CloseAllDataConnection();
}

const QStringList& Broker::Entidades() {
    static const QStringList e = {QStringLiteral("INTERNOS"),  QStringLiteral("SYSTABLAS"),
                                  QStringLiteral("PERSONAL"),  QStringLiteral("NCM"),
                                  QStringLiteral("CATALOGOS"), QStringLiteral("USUARIO"),
                                  QStringLiteral("EDCADASSA"), QStringLiteral("BOLDEP")};
    return e;
}

QString Broker::seleccionarPerfil(const QString& aplicacion) {
    QString ruta = qEnvironmentVariable("QUENDA_PERFIL");
    if (ruta.isEmpty())
        ruta = UserSettings::GetSetting(QStringLiteral("EntityStore"), aplicacion, QStringLiteral("Perfil"));
    Perfil p;
    // The profile decides where the databases are: one reached through a link
    // that this account does not follow (another account's, in a folder that
    // others may write) is refused, rather than read as no profile.
    const CarpetaSegura::Ubicacion u = ruta.isEmpty() ? CarpetaSegura::Ubicacion() : CarpetaSegura::Resolver(ruta);
    // Nor one on a mount that is not there, named directly or through a link
    // that leads onto it, which would look like no profile: the start would
    // go on with the program's own configuration and databases.
    if (!ruta.isEmpty()) {
        std::optional<QString> punto = SistemaDeArchivos::SinMontar(QFileInfo(ruta).absolutePath());
        if (!punto) punto = QuienEscribe::SinMontarPorEnlaces(u);
        if (punto)
            throw AppError(AppError::BaseInaccesible,
                           QuienEscribe::SinMontar(QFileInfo(ruta).absolutePath(), *punto,
                                                   QStringLiteral("donde está el perfil ") + ruta),
                           QStringLiteral("EntityStore.Broker"));
    }
    // Nor is one in a folder that every account may write, where anyone could
    // put it, or put it there later when it is missing now.
    // Nor is one in a folder that an account outside the office made or
    // reaches, nor one that every account may write.
    if (!ruta.isEmpty())
        for (const QString& r :
             {QuienEscribe::Carpeta(u, ruta, false, QStringLiteral("donde está el perfil ") + ruta),
              QuienEscribe::Archivo(u, QStringLiteral("el perfil"))})
            if (!r.isEmpty())
                throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
    if (!ruta.isEmpty() && u.rechazada())
        throw AppError(AppError::BaseInaccesible,
                       QStringLiteral("No se usa el perfil ") + ruta + QStringLiteral(": ") + u.error + paraRoot(u),
                       QStringLiteral("EntityStore.Broker"));
    if (!ruta.isEmpty() && u.existe && S_ISREG(u.datos.st_mode)) {
        const IniFile::Lector perfil(ruta);
        auto leer = [&](const char* clave) {
            return perfil.Leer(QStringLiteral("PERFIL"), QString::fromLatin1(clave), QString());
        };
        p.ruta = ruta;
        p.nombre = leer("NOMBRE");
        const QString motor = leer("MOTOR").toUpper();
        p.motor = (motor.startsWith(QStringLiteral("POSTGRES")) || motor == QStringLiteral("SQL"))
                      ? Motor::PostgreSQL
                      : Motor::SQLite;
        p.carpeta = leer("CARPETA");
        p.servidor = leer("SERVIDOR");
        p.puerto = leer("PUERTO").toInt();
        if (p.puerto <= 0) p.puerto = 5432;
        p.baseDatos = leer("BASE");
        p.usuario = leer("USUARIO");
    }
    UsarPerfil(p);
    return p.ruta;
}

void Broker::UsarPerfil(const Perfil& perfil) {
    CloseAllDataConnection();
    perfil_ = perfil;
    if (!perfil_.carpeta.isEmpty() && !perfil_.carpeta.endsWith(QLatin1Char('/')))
        perfil_.carpeta += QLatin1Char('/');
    cargado_ = false;
    esquemaListo_ = false;
}

void Broker::LoadParameters() {
    cargado_ = true;
}

QString Broker::obtenerNombreDePerfilSeleccionado() const {
    return perfil_.nombre;
}

namespace {

// Where an entity's file lives: the per-user key of its folder (copied there
// from the configuration file at every start) and the file's name.
const std::pair<QString, QString>* ubicacion(const QString& entidad) {
    static const std::map<QString, std::pair<QString, QString>> archivos = {
        {QStringLiteral("INTERNOS"), {QStringLiteral("INTERNO"), QStringLiteral("internos.db")}},
        {QStringLiteral("SYSTABLAS"), {QStringLiteral("SYSTABLAS"), QStringLiteral("systablas.db")}},
        {QStringLiteral("PERSONAL"), {QStringLiteral("PERSONAL"), QStringLiteral("personal.db")}},
        {QStringLiteral("NCM"), {QStringLiteral("NCM"), QStringLiteral("ncm.db")}},
        {QStringLiteral("CATALOGOS"), {QStringLiteral("INTERNO"), QStringLiteral("catalogos.db")}},
        {QStringLiteral("USUARIO"), {QStringLiteral("USUARIO"), QStringLiteral("usuario.db")}},
        {QStringLiteral("EDCADASSA"), {QStringLiteral("ESTADO"), QStringLiteral("estados.db")}},
        {QStringLiteral("BOLDEP"), {QStringLiteral("INTERNO"), QStringLiteral("boldep.db")}},
    };
    const auto it = archivos.find(entidad.toUpper());
    return it == archivos.end() ? nullptr : &it->second;
}

QString carpetaPorDefecto() {
    return Sistema::CarpetaPrograma() + QStringLiteral("db/");
}

// A database folder or file that this account cannot write (or, a folder,
// enter), which is `s`: the user reads which one and what to do, and the
// group that may write it, if any.
AppError sinEscritura(const QString& ruta, bool esCarpeta, const struct stat& s) {
    const QString usuario = Sistema::UsuarioDeSesion();
    QString texto = (usuario.isEmpty()
                         ? QStringLiteral("Este usuario del equipo")
                         : QStringLiteral("El usuario \"") + usuario + QStringLiteral("\" de este equipo")) +
                    QStringLiteral(" no puede escribir en ");
    if (esCarpeta)
        texto +=
            QStringLiteral("la carpeta de la base de datos ") + ruta +
            QStringLiteral(", donde el programa crea sus archivos y, en cada cambio, un archivo temporal.");
    else
        texto += QStringLiteral("el archivo de la base de datos ") + ruta + QLatin1Char('.');
    texto += QStringLiteral(
        "\n\nLa carpeta de la base de datos y todos sus archivos tienen que poder ser escritos por cada "
        "usuario del equipo que usa el programa: ");
    if ((s.st_mode & S_IWGRP) && s.st_gid != 0 && QuienEscribe::GrupoPropio(s.st_gid, s.st_uid))
        return AppError(AppError::BaseInaccesible,
                        texto + (esCarpeta ? QStringLiteral("la carpeta es de la cuenta \"")
                                           : QStringLiteral("el archivo es de la cuenta \"")) +
                            CarpetaSegura::NombreDeCuenta(s.st_uid) + QStringLiteral("\" y de su grupo propio \"") +
                            QuienEscribe::NombreDeGrupo(s.st_gid) +
                            QStringLiteral("\", que no se comparte con otras cuentas. ") +
                            QuienEscribe::QueHacerConLoAjeno(ruta, s),
                        QStringLiteral("EntityStore.Broker"));
    if ((s.st_mode & S_IWGRP) && s.st_gid != 0) {
        texto += (esCarpeta ? QStringLiteral("la carpeta es del grupo \"")
                            : QStringLiteral("el archivo es del grupo \"")) +
                 QuienEscribe::AgregarAlGrupo(s.st_gid,
                                              esCarpeta ? QStringLiteral("escribir en ella") : QStringLiteral("escribirlo"),
                                              ruta, esCarpeta);
    } else {
        texto += QStringLiteral(
            "el administrador del equipo les da un grupo en común que pueda escribir en ellos, como "
            "indica el README del programa.");
    }
    texto += QStringLiteral(" Luego vuelva a iniciar el programa.");
    return AppError(AppError::BaseInaccesible, texto, QStringLiteral("EntityStore.Broker"));
}

// The default database folder beside the program could not be made: why,
// and the way on. An account of the office that starts without a profile
// (none named, or the stored one not believed) meets this in a program folder
// that is root's: the office's databases are reached through its profile.
// The same when the folder is there and this account cannot write it (made
// by root's start, say): `hecha`.
AppError sinCarpetaPorDefecto(const QString& carpeta, const QString& motivo, const QString& perfil,
                              bool hecha = false) {
    QString texto = (hecha ? QStringLiteral("No se puede escribir en la carpeta de la base de datos ")
                           : QStringLiteral("No se pudo crear la carpeta de la base de datos ")) +
                    carpeta + QStringLiteral(": ") + motivo + QStringLiteral(".\n\n");
    if (perfil.isEmpty()) {
        texto += QStringLiteral("El programa se inició sin perfil, y sin perfil usa la carpeta db/ junto al programa. "
                                "Para trabajar con la base de datos de la oficina, inicie el programa con el perfil "
                                "de la oficina, como indica la sección \"Several accounts of one computer\" del "
                                "README del programa:\n\n    QUENDA_PERFIL=/ruta/del/perfil.ini ") +
                 Shell::Citar(Sistema::CarpetaPrograma() + QStringLiteral("quenda")) + QStringLiteral("\n\n");
        if (!UserSettings::NoCreido().isEmpty())
            texto += QStringLiteral(
                "El perfil guardado en la configuración de este usuario no se usó en este inicio "
                "(lo dice el aviso anterior): una vez que esa configuración vuelva a ser solo de "
                "este usuario, el programa lo usa de nuevo.\n\n");
        // The way to work without one: a copy of the program of this
        // account's own, which it may have to open to itself.
        const QString programa = Sistema::CarpetaPrograma();
        struct stat s {};
        if (::stat(QFile::encodeName(programa).constData(), &s) == 0 && s.st_uid == ::geteuid() &&
            ::geteuid() != 0 && !(s.st_mode & S_IWUSR))
            texto += QStringLiteral(
                         "Para trabajar sin perfil en esta copia del programa, que es de este usuario, dele "
                         "el permiso de escribir en su carpeta con el comando\n\n    chmod u+w ") +
                     Shell::Citar(programa) + QStringLiteral("\n\ny vuelva a iniciar el programa.");
        else
            texto += QStringLiteral(
                "Para trabajar sin perfil, este usuario usa una copia del programa en una carpeta "
                "propia.");
    } else {
        texto += QStringLiteral("El perfil ") + perfil +
                 QStringLiteral(" no tiene la clave CARPETA, y el archivo de configuración que usa nombra la carpeta "
                                "db/ junto al programa (o ninguna). Quien cuida el perfil pone en ese archivo la "
                                "carpeta del grupo de la oficina, o la clave CARPETA en el perfil.");
    }
    return AppError(AppError::BaseInaccesible, texto, QStringLiteral("EntityStore.Broker"));
}

} // namespace

QString Broker::ArchivoEntidad(const QString& entidad) const {
    const auto* u = ubicacion(entidad);
    if (!u) return {};
    QString carpeta = perfil_.carpeta;
    if (carpeta.isEmpty()) {
        // The folders the configuration copied to the per-user store at the last start.
        carpeta = Sistema::CarpetaDesdePrograma(
            UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"), u->first));
        carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (carpeta.isEmpty() || carpeta == QStringLiteral("/") || !QFileInfo(carpeta).isAbsolute())
            carpeta = carpetaPorDefecto();
        if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    }
    return carpeta + u->second;
}

void Broker::comprobarCarpetas() const {
    // A folder that is not there (a share that is not mounted) must not look
    // like an empty office: only the default folder beside the program is made.
    // Folders and files are resolved as the engine will open them, ".." where
    // the kernel takes it (never a path cleaned as text first): a link that
    // another account put in a shared folder, or run by root anything on the
    // way that another account may change, is refused here, before anything
    // is written.
    const QString porDefecto = QDir::cleanPath(carpetaPorDefecto());
    auto rechazo = [](const QString& que, const QString& ruta, const QString& motivo) {
        return AppError(AppError::BaseInaccesible, QStringLiteral("No se usa ") + que + ruta + QStringLiteral(": ") + motivo,
                        QStringLiteral("EntityStore.Broker"));
    };
    const QString laCarpeta = QStringLiteral("la carpeta de la base de datos ");
    const QString elArchivo = QStringLiteral("el archivo de la base de datos ");
    // The folder of an entity's file, as written.
    const auto carpetaDe = [this](const QString& entidad) {
        const QString archivo = ArchivoEntidad(entidad);
        return archivo.left(archivo.lastIndexOf(QLatin1Char('/')) + 1);
    };
    const QString conLaBase = QStringLiteral("donde están los archivos de la base de datos");
    // While a leaving of the office holds a database folder (or the folder
    // around its mount), nothing is made there, whatever the folder is like
    // now (root may have made it again by hand, or opened a half-filled one):
    // the leaving's own way on, for every folder before anything is made.
    for (const QString& carpeta : CarpetasDeLaBase())
        if (const QString r = QuienEscribe::PorUnaBaja(carpeta, conLaBase); !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
    // A folder closed as a leaving closes one, with no leaving: who closed it
    // is not known, and root opens it again; in place of the advice for a
    // folder that is missing or shut.
    const auto cerrada = [&](const QString& carpeta) {
        if (const QString r = QuienEscribe::Cerrada(carpeta, conLaBase); !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
    };
    bool crear = false;
    for (const QString& e : Entidades()) {
        const QString carpeta = carpetaDe(e);
        // A folder of a mount that is not there: the bare folder of this
        // computer's disk, where nothing of the office's is. A leaving remakes
        // the mount inside the folder around it, closed meanwhile.
        const auto sinMontar = [&](const QString& ruta) {
            if (const auto punto = SistemaDeArchivos::SinMontar(ruta)) {
                cerrada(carpeta);
                throw AppError(AppError::BaseInaccesible,
                               QuienEscribe::SinMontar(QDir::cleanPath(carpeta), *punto, conLaBase),
                               QStringLiteral("EntityStore.Broker"));
            }
        };
        sinMontar(QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()));
        const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(carpeta);
        // As its links lead: the folder itself, or the last folder reached on
        // the way to one that is missing.
        if (!u.ruta.isEmpty())
            sinMontar(u.ruta);
        else if (!u.camino.empty())
            sinMontar(u.camino.back().ruta);
        // A folder that every account may write is refused before anything in
        // it is read or made; so is the folder where the default one would be
        // made.
        const bool porHacer = !u.existe && QDir::cleanPath(carpeta) == porDefecto;
        if (const QString r = QuienEscribe::Carpeta(
                u, carpeta, u.porRoot || !porHacer,
                porHacer ? QStringLiteral("donde se crearía la carpeta de la base de datos ") + carpeta
                         : conLaBase);
            !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
        // A folder on the way that this account may not enter.
        if (!u.valida() && !u.porRoot && u.codigo == EACCES && !u.camino.empty()) {
            cerrada(carpeta);
            throw AppError(AppError::BaseInaccesible,
                           QuienEscribe::SinEntrada(QDir::cleanPath(u.camino.back().ruta) + QLatin1Char('/'),
                                                    QStringLiteral("a ") + laCarpeta + QDir::cleanPath(carpeta) +
                                                        QLatin1Char('/'),
                                                    u.camino.back().datos),
                           QStringLiteral("EntityStore.Broker"));
        }
        // A folder on the way that is missing or is a file: the folder is not found.
        if (u.rechazada()) throw rechazo(laCarpeta, carpeta, u.error + paraRoot(u));
        if (u.esCarpeta()) continue;
        if (porHacer) {
            crear = true;
            continue;
        }
        QString origen;
        if (!perfil_.carpeta.isEmpty()) {
            origen = QStringLiteral("clave CARPETA del perfil ") + perfil_.ruta;
        } else {
            const QString usuario = ubicacion(e)->first;
            const QString clave =
                usuario == QStringLiteral("SYSTABLAS") ? QStringLiteral("INTERNO") : usuario;
            const QString seccion = clave == QStringLiteral("USUARIO") ? QStringLiteral("BASELOCAL")
                                                                       : QStringLiteral("BASESERVER");
            origen = QStringLiteral("clave ") + clave + QStringLiteral(" de la sección ") + seccion +
                     QStringLiteral(" del archivo de configuración");
        }
        cerrada(carpeta);
        // One message, with the way on: the folder made as the office's, or
        // the key that names it corrected by whoever keeps it.
        const QString falta = QDir::cleanPath(carpeta) + QLatin1Char('/');
        throw AppError(AppError::BaseInaccesible,
                       QStringLiteral("No se encuentra la carpeta de la base de datos ") + falta +
                           QStringLiteral(" (") + origen +
                           QStringLiteral("). No se crea una base de datos nueva en su lugar: el programa no "
                                          "trabaja sin los datos de la oficina.\n\nSi esa es la carpeta de la "
                                          "oficina y falta, root la hace del grupo de la oficina, como indica la "
                                          "sección \"Several accounts of one computer\" del README del "
                                          "programa:\n\n    install -d -g quenda -m 2770 ") +
                           Shell::Citar(falta) +
                           (perfil_.carpeta.isEmpty()
                                ? QStringLiteral("\n\nSi el nombre está mal escrito, quien cuida el archivo de "
                                                 "configuración lo corrige (ventana Configuración → Base de Datos, "
                                                 "o la clave en el archivo).")
                                : QStringLiteral("\n\nSi el nombre está mal escrito, quien cuida el perfil corrige "
                                                 "su clave CARPETA.")) +
                           QStringLiteral(" Luego vuelva a iniciar el programa."),
                       QStringLiteral("EntityStore.Broker"));
    }
    // This account writes in every folder (the engine makes a journal beside
    // a file it changes) and in every file: one that it cannot write is
    // reported before anything is written, rather than as the engine's
    // refusal at the first change. The default folder, still to be made, is
    // made only once the others passed.
    for (const QString& e : Entidades()) {
        const QString archivo = ArchivoEntidad(e);
        const QString carpeta = carpetaDe(e);
        if (crear && QDir::cleanPath(carpeta) == porDefecto) continue;
        // The folder passed: what is refused now is the file, or what it leads to.
        const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(archivo);
        const QString laCarpetaDe = QDir::cleanPath(carpeta) + QLatin1Char('/');
        // A folder that this account may not write or enter: the office's
        // way on when it is the default one beside the program (root's start
        // may have made it), root's when it is closed as a leaving closes one,
        // else the group that may.
        const auto sinEscribirLaCarpeta = [&](const struct stat& s) {
            if (perfil_.carpeta.isEmpty() && QDir::cleanPath(carpeta) == porDefecto)
                return sinCarpetaPorDefecto(laCarpetaDe, CarpetaSegura::Motivo(EACCES), perfil_.ruta, true);
            cerrada(carpeta);
            return sinEscritura(laCarpetaDe, true, s);
        };
        if (!u.valida() && u.codigo == EACCES && !u.camino.empty())
            throw sinEscribirLaCarpeta(u.camino.back().datos);
        if (!u.valida()) throw rechazo(elArchivo, archivo, u.error + paraRoot(u));
        if (struct stat s{}; ::faccessat(u.carpeta.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
            ::fstat(u.carpeta.get(), &s);
            throw sinEscribirLaCarpeta(s);
        }
        if (u.existe && !S_ISREG(u.datos.st_mode))
            throw rechazo(elArchivo, archivo, u.ruta + QStringLiteral(" no es un archivo."));
        if (const QString r = QuienEscribe::Archivo(u, QStringLiteral("un archivo de la base de datos"));
            !r.isEmpty())
            throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
        if (u.existe && ::faccessat(u.carpeta.get(), u.nombre.constData(), R_OK | W_OK, AT_EACCESS) != 0)
            throw sinEscritura(archivo, false, u.datos);
        if (const QString r = diariosAjenos(u); !r.isEmpty()) throw rechazo(elArchivo, archivo, r);
    }
    if (crear) {
        // Made complete (the group's, in a folder that its group can write)
        // before it takes its name.
        const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(porDefecto);
        if (!u.valida()) throw rechazo(laCarpeta, porDefecto + QLatin1Char('/'), u.error + paraRoot(u));
        if (!u.esCarpeta()) {
            const CarpetaSegura::Descriptor hecha = CarpetaSegura::CrearCarpeta(u.carpeta.get(), u.nombre);
            const int error = errno;
            if (!hecha.valido() && (error != EEXIST || !CarpetaSegura::Resolver(porDefecto).esCarpeta()))
                throw sinCarpetaPorDefecto(porDefecto + QLatin1Char('/'),
                                           error == EEXIST ? QStringLiteral("hay allí un archivo")
                                                           : CarpetaSegura::Motivo(error),
                                           perfil_.ruta);
        }
    }
}

QStringList Broker::CarpetasDeLaBase() const {
    QStringList carpetas;
    if (perfil_.motor == Motor::PostgreSQL) return carpetas;
    for (const QString& e : Entidades()) {
        const QString carpeta = QDir::cleanPath(QFileInfo(ArchivoEntidad(e)).absolutePath()) + QLatin1Char('/');
        if (!carpetas.contains(carpeta)) carpetas << carpeta;
    }
    return carpetas;
}

QString Broker::claveFisica(const QString& entidad) const {
    const QString e = entidad.toUpper();
    if (!Entidades().contains(e))
        throw AppError(AppError::ErrorProveedor, QStringLiteral("Entidad desconocida: ") + entidad,
                       QStringLiteral("EntityStore.Broker"));
    // One connection holds every entity: on the server they share one
    // database, in the embedded files the others are attached. A transaction
    // thus covers the writes of every entity, and the files are always locked
    // in the same order.
    return perfil_.motor == Motor::PostgreSQL ? QStringLiteral("PG") : QStringLiteral("SQLITE");
}

QString Broker::nombreConexion(const QString& clave) const {
    return QStringLiteral("quenda-%1-%2").arg(id_).arg(clave);
}

ConnectionPtr Broker::getDataConnectionByEntity(const QString& entidad) {
    claveFisica(entidad); // an unknown entity fails here
    if (!cargado_) LoadParameters();
    return std::make_shared<Connection>(this, entidad.toUpper());
}

std::shared_ptr<QSqlQuery> Broker::sentencia(const QString& entidad, const QString& sql,
                                             const QVariantList& parametros) {
    QSqlDatabase db = Base(entidad);
    ContarSentencia();
    if (perfil_.motor != Motor::PostgreSQL || !preparable(sql, parametros))
        return std::make_shared<QSqlQuery>(ejecutar(db, sql, parametros));

    // The statement prepared for this text, unless a reading still holds it.
    auto it = std::find_if(preparadas_.begin(), preparadas_.end(),
                           [&](const Preparada& p) { return p.q.use_count() == 1 && p.sql == sql; });
    if (it == preparadas_.end()) {
        auto q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!q->prepare(sql)) throw errorDe(q->lastError(), q->driver());
        preparadas_.push_front({sql, std::move(q)});
        // The least recently used statements that nothing reads go (never the new one).
        while (preparadas_.size() > static_cast<size_t>(kSentenciasPreparadas)) {
            const auto fin = std::prev(preparadas_.rend()); // the new one, at the front
            const auto libre = std::find_if(preparadas_.rbegin(), fin,
                                            [](const Preparada& p) { return p.q.use_count() == 1; });
            if (libre == fin) break;
            preparadas_.erase(std::next(libre).base());
        }
    } else if (it != preparadas_.begin()) {
        preparadas_.splice(preparadas_.begin(), preparadas_, it);
    }
    std::shared_ptr<QSqlQuery> q = preparadas_.front().q;
    for (int i = 0; i < parametros.size(); ++i)
        q->bindValue(i, adaptar(parametros[i]));
    if (!q->exec()) {
        const QSqlError error = q->lastError();
        // A statement whose result changed shape (a table altered since it
        // was prepared) is prepared again on the next call.
        if (error.nativeErrorCode() == QStringLiteral("0A000")) preparadas_.pop_front();
        throw errorDe(error, q->driver());
    }
    return q;
}

void Broker::olvidarPreparadas() {
    preparadas_.clear();
}

QSqlDatabase Broker::Base(const QString& entidad) {
    const QString clave = claveFisica(entidad);
    const QString nombre = nombreConexion(clave);
    if (abiertas_.count(clave)) {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (db.isOpen()) return db;
    }
    // Statements prepared on a connection that closed went with it.
    if (clave == QStringLiteral("PG")) olvidarPreparadas();
    QSqlDatabase db = perfil_.motor == Motor::PostgreSQL ? abrirPostgres() : abrirSQLite(clave);
    nivelesTransaccion_.erase(clave);
    abiertas_.insert(clave);
    return db;
}

void Broker::prepararSQLite() {
    if (esquemaListo_) return;
    comprobarCarpetas();
    InformeEsquema informe;
    for (const QString& e : Schema::EntidadesConTablas()) {
        if (!Entidades().contains(e)) continue;
        const QString nombre = nombreConexion(QStringLiteral("prep-") + e);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            try {
                abrirArchivo(db, ArchivoEntidad(e));
                const InformeEsquema del = Schema::Preparar(db, e, Motor::SQLite, datosDemo_);
                informe.sumar(del);
                completarSQLite(db, e, del.avisos.isEmpty());
            } catch (...) {
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(nombre);
                throw;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    informe_ = informe;
    esquemaListo_ = true;
}

void Broker::PrepararBases() {
    Base(QStringLiteral("INTERNOS"));
    if (informe_.avisos.isEmpty()) return;
    throw AppError(AppError::ViolacionIntegridad,
                   QStringLiteral("Las filas que ya tiene la base de datos no admiten estos cambios del "
                                  "esquema, que no se hicieron:\n") +
                       informe_.avisos.join(QLatin1Char('\n')),
                   QStringLiteral("EntityStore.Broker"));
}

// The files whose schema no program changed since the last complete pass
// need none: that is seen on the connection that attaches them all, which
// reads each file's schema once. Otherwise the files get their pass, each on
// a connection of its own, before they are attached.
QSqlDatabase Broker::abrirSQLite(const QString& clave) {
    if (esquemaListo_) return conectarSQLite(clave);
    comprobarCarpetas();
    QSqlDatabase db = conectarSQLite(clave);
    InformeEsquema informe;
    if (archivosSinCambios(db, informe)) {
        informe_ = informe;
        informe_.sinCambios = true;
        esquemaListo_ = true;
        return db;
    }
    db.close();
    prepararSQLite();
    return conectarSQLite(clave);
}

bool Broker::archivosSinCambios(QSqlDatabase& db, InformeEsquema& informe) const {
    const QString principal = Entidades().first();
    for (const QString& e : Schema::EntidadesConTablas()) {
        if (!Entidades().contains(e)) continue;
        ++informe.lecturas;
        const QString esquema = e == principal ? QStringLiteral("main") : e.toLower();
        // The text indexes' order is no part of the schema: it is looked at apart.
        if (!Schema::SinCambiosDesdeElUltimoPaso(db, esquema, e) ||
            !TextoSinCaso::IndicesOrdenados(manejador(db), esquema.toLatin1()))
            return false;
    }
    return true;
}

QSqlDatabase Broker::conectarSQLite(const QString& clave) {
    const QString nombre = nombreConexion(clave);
    QSqlDatabase db = QSqlDatabase::contains(nombre)
                          ? QSqlDatabase::database(nombre, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
    // The operations file is the main one and the other entities are attached
    // in a fixed order, so statements that join tables of two entities work
    // and every workstation takes the files' locks in the same order.
    const QString principal = Entidades().first();
    abrirArchivo(db, ArchivoEntidad(principal));
    // Room for a large interno's pages and sorts, read again and again by the assembly run, in memory.
    ejecutar(db, QStringLiteral("PRAGMA cache_size = -32768"), {});
    ejecutar(db, QStringLiteral("PRAGMA temp_store = MEMORY"), {});
    for (const QString& otra : Entidades()) {
        if (otra == principal) continue;
        ejecutar(db, QStringLiteral("ATTACH DATABASE ? AS ") + otra.toLower(),
                 {archivoParaAbrir(ArchivoEntidad(otra))});
    }
    return db;
}

namespace {

// Texts are compared without regard to case through citext, which lowers
// them with the database's LC_CTYPE. Where that leaves accented capitals as
// they are (LC_CTYPE "C" or "POSIX"), two internos that the embedded engine
// takes for one would be two on the server: such a database is refused
// before anything is written in it.
void exigirMinusculas(QSqlDatabase& db, const Perfil& p) {
    QString lcCtype;
    {
        // Every name qualified, as citext itself folds: a search_path that puts
        // a schema with its own lower() (or =, or text) first does not decide it.
        QSqlQuery q = ejecutar(
            db,
            QStringLiteral("SELECT pg_catalog.lower(CAST(? AS pg_catalog.text)) OPERATOR(pg_catalog.=) "
                           "CAST(? AS pg_catalog.text), pg_catalog.current_setting(CAST(? AS pg_catalog.text))"),
            {QStringLiteral("ÑÁÉÍÓÚÜ"), QStringLiteral("ñáéíóúü"), QStringLiteral("lc_ctype")});
        if (!q.next()) return;
        if (q.value(0).toBool()) return;
        lcCtype = q.value(1).toString();
    }
    db.close();
    throw AppError(AppError::BaseInaccesible, Broker::MensajeDeMinusculas(lcCtype, p), kFuente);
}

// The socket folder that Debian's client library uses when no host is named.
const QString kSocketPorDefecto = QStringLiteral("/var/run/postgresql");

// Why the server's password must not go to a host that the client library
// may try for profile `p`: each of SERVIDOR's comma-separated hosts (blank:
// PGHOST's, or else the library's default socket folder). A socket folder is
// judged as an office's folder is, for root too (see QuienEscribe::Carpeta):
// one that every account may write, one on a way that every account may
// change, on a mount that checks no rights, or made by another account
// directly in a folder that every account may write. An abstract socket
// name (@name) is anyone's to take. Empty when every host may be tried;
// `dueno` then names the account that owns every socket folder named, when
// that is one account other than root, which the client library checks the
// listener against.
QString socketsAjenos(const Perfil& p, QString& dueno) {
    dueno.clear();
    const bool dePerfil = !p.servidor.isEmpty();
    const QString servidores = dePerfil ? p.servidor : qEnvironmentVariable("PGHOST");
    const QStringList hosts = servidores.split(QLatin1Char(','));
    // Where the hosts come from, and how a socket folder among them is named.
    const QString origen = dePerfil ? QStringLiteral("la clave SERVIDOR del perfil ") + p.ruta
                                    : QStringLiteral("la variable PGHOST (la clave SERVIDOR del perfil ") + p.ruta +
                                          QStringLiteral(" está en blanco)");
    const QString que =
        servidores.isEmpty()
            ? QStringLiteral("que la biblioteca de PostgreSQL usa como carpeta del socket del servidor cuando la clave "
                             "SERVIDOR del perfil ") +
                  p.ruta + QStringLiteral(" está en blanco")
        : hosts.size() > 1 ? QStringLiteral("que ") + origen + QStringLiteral(" nombra, en la lista ") + servidores +
                                 QStringLiteral(", como una carpeta del socket del servidor")
                           : QStringLiteral("que ") + origen + QStringLiteral(" nombra como la carpeta del socket del servidor");
    // A refusal of PGHOST's folder: leaving that variable of this account's
    // unset is a way out of its own.
    const QString sinPghost =
        dePerfil || servidores.isEmpty()
            ? QString()
            : QStringLiteral("\n\nEse valor viene de la variable PGHOST de este usuario, que la clave SERVIDOR en "
                             "blanco deja usar: este usuario puede también iniciar el programa sin ella (unset "
                             "PGHOST), y la biblioteca usa entonces la carpeta del socket de Debian, ") +
                  kSocketPorDefecto + QLatin1Char('.');
    std::optional<uid_t> duenos;
    bool varios = false;
    for (QString host : hosts) {
        if (host.isEmpty()) host = kSocketPorDefecto;
        if (host.startsWith(QLatin1Char('@')))
            return QStringLiteral("No se usa el servidor \"") + host + QStringLiteral("\" que ") + origen +
                   QStringLiteral(
                       " nombra: es un socket abstracto, un nombre que cualquier cuenta de este equipo puede tomar "
                       "antes que el servidor y recibir así la contraseña.\n\nNombre en la clave SERVIDOR del "
                       "perfil la carpeta del socket del servidor, en la que solo la cuenta del servidor hace su "
                       "socket (/var/run/postgresql en Debian), o el nombre del servidor en la red, y vuelva a "
                       "iniciar el programa.") +
                   sinPghost;
        if (!host.startsWith(QLatin1Char('/'))) continue;
        const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(host, true, false);
        if (const QString r = QuienEscribe::Carpeta(u, host, true, que,
                                                    QuienEscribe::Uso::Servidor);
            !r.isEmpty())
            return r + sinPghost;
        if (!u.valida() || !u.esCarpeta()) continue;
        if (duenos && *duenos != u.datos.st_uid) varios = true;
        duenos = u.datos.st_uid;
    }
    // The library looks the name up in the account database: one it cannot
    // name, or root's (whose folder any server account may have been given),
    // is not asked for.
    static const QRegularExpression nombre(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    if (duenos && !varios && *duenos != 0) {
        const QString n = CarpetaSegura::NombreDeCuenta(*duenos);
        if (n != QString::number(*duenos) && nombre.match(n).hasMatch()) dueno = n;
    }
    return {};
}

} // namespace

QSqlDatabase Broker::abrirPostgres() {
    const QString nombre = nombreConexion(QStringLiteral("PG"));
    QSqlDatabase db = QSqlDatabase::contains(nombre)
                          ? QSqlDatabase::database(nombre, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
    // A socket that another account may put where the client library looks
    // would answer in the server's place and be handed the password: nothing
    // is sent there.
    QString dueno;
    if (const QString r = socketsAjenos(perfil_, dueno); !r.isEmpty())
        throw AppError(AppError::BaseInaccesible, r, QStringLiteral("EntityStore.Broker"));
    db.setHostName(perfil_.servidor);
    db.setPort(perfil_.puerto);
    db.setDatabaseName(perfil_.baseDatos);
    db.setUserName(perfil_.usuario);
    // The password comes from the environment (PGPASSWORD) or the user's
    // .pgpass. On a socket the client library also checks, before it sends
    // anything, that the account listening is the socket folder's owner.
    db.setConnectOptions(QStringLiteral("connect_timeout=10") +
                         (dueno.isEmpty() ? QString() : QStringLiteral(";requirepeer=") + dueno));
    if (!db.open()) throw errorDeConexion(db.lastError(), perfil_);
    if (!esquemaListo_) exigirMinusculas(db, perfil_);
    // Statements stay prepared (see sentencia), yet each execution is planned
    // with its own values, as when every statement was prepared afresh.
    ejecutar(db, QStringLiteral("SET plan_cache_mode = force_custom_plan"), {});
    if (!esquemaListo_) {
        if (Schema::SinCambiosEnElServidor(db)) {
            informe_ = InformeEsquema{};
            informe_.lecturas = 1;
            informe_.sinCambios = true;
        } else {
            informe_ = Schema::Preparar(db, QString(), Motor::PostgreSQL, datosDemo_);
            completarPostgres(db, informe_.avisos.isEmpty());
        }
        esquemaListo_ = true;
    }
    // A row or table that another session holds is waited for about as long
    // as the embedded engine waits for a busy file; then the statement fails.
    ejecutar(db, QStringLiteral("SET lock_timeout = %1").arg(kEsperaMs), {});
    return db;
}

void Broker::EjecutarScript(const QString& entidad, const QString& script) {
    QSqlDatabase db = Base(entidad);
    for (const QString& s : Schema::Dividir(script))
        ejecutar(db, s, {});
}

QString Broker::getDateFormatbyEntity(const QString&, const QDateTime& fecha) const {
    return QLatin1Char('\'') + fecha.toString(kFormatoFecha) + QLatin1Char('\'');
}

QString Broker::getDecimalSeparatorbyEntity(const QString&) const {
    return QStringLiteral(".");
}

QString Broker::getNumberFormatbyEntity(const QString&, const QString&, int decimales) const {
    return QStringLiteral("round(cast(999.999 as numeric), %1)").arg(decimales);
}

QString Broker::getDataConnectionTAG(const QString&) const {
    return perfil_.motor == Motor::PostgreSQL ? QStringLiteral("SQL") : QStringLiteral("ACCESS");
}

void Broker::CloseAllDataConnection() {
    olvidarPreparadas();
    for (const QString& clave : abiertas_) {
        const QString nombre = nombreConexion(clave);
        {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    abiertas_.clear();
    // A transaction still open ends with its connection: the engine undoes it.
    nivelesTransaccion_.clear();
    ++aperturas_;
}

// ------------------------------------------------------------- transactions

Broker::MarcaTransaccion Broker::EmpezarTransaccion(const QString& entidad) {
    QSqlDatabase db = Base(entidad);
    int& nivel = nivelesTransaccion_[claveFisica(entidad)];
    if (nivel == 0) {
        // The embedded engine takes the write lock at once, so a busy file is
        // waited for here rather than failing later when a read turns into a write.
        if (perfil_.motor == Motor::SQLite)
            ejecutar(db, QStringLiteral("BEGIN IMMEDIATE"), {});
        else if (!db.transaction())
            throw errorDe(db.lastError(), db.driver());
    } else {
        ejecutar(db, QStringLiteral("SAVEPOINT quenda_%1").arg(nivel + 1), {});
    }
    ++nivel;
    return {nivel, aperturas_};
}

void Broker::TerminarTransaccion(const QString& entidad, const MarcaTransaccion& marca, bool confirmar) {
    const QString clave = claveFisica(entidad);
    QSqlDatabase db;
    try {
        db = Base(entidad); // a connection opened anew forgets the levels of the old one
    } catch (const AppError&) {
        if (confirmar) throw;
        return;
    }
    auto it = nivelesTransaccion_.find(clave);
    if (marca.apertura != aperturas_ || it == nivelesTransaccion_.end() || it->second < marca.nivel) {
        // The connection was closed meanwhile and took the transaction with it.
        if (confirmar)
            throw AppError(AppError::ErrorProveedor,
                           QStringLiteral("La conexión se cerró antes de confirmar los cambios."), kFuente);
        return;
    }
    it->second = marca.nivel - 1;
    auto deshacer = [&] {
        try {
            if (marca.nivel == 1) {
                db.rollback();
            } else {
                const QString punto = QStringLiteral("quenda_%1").arg(marca.nivel);
                ejecutar(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + punto, {});
                ejecutar(db, QStringLiteral("RELEASE SAVEPOINT ") + punto, {});
            }
        } catch (const AppError&) {
            // The engine has already undone it (a failed commit, a lost connection).
        }
    };
    if (!confirmar) {
        deshacer();
        return;
    }
    try {
        if (marca.nivel == 1) {
            if (!db.commit()) throw errorDe(db.lastError(), db.driver());
        } else {
            ejecutar(db, QStringLiteral("RELEASE SAVEPOINT quenda_%1").arg(marca.nivel), {});
        }
    } catch (const AppError&) {
        // Nothing of it stays, and the connection is free for the next statement.
        deshacer();
        throw;
    }
}

void Broker::BeginTrans(const QString& entidad) {
    EmpezarTransaccion(entidad);
}

void Broker::CommitTrans(const QString& entidad) {
    const int nivel = nivelesTransaccion_[claveFisica(entidad)];
    if (nivel == 0)
        throw AppError(AppError::ErrorProveedor, QStringLiteral("No hay transacción abierta."), kFuente);
    TerminarTransaccion(entidad, {nivel, aperturas_}, true);
}

void Broker::RollbackTrans(const QString& entidad) {
    const int nivel = nivelesTransaccion_[claveFisica(entidad)];
    if (nivel == 0)
        throw AppError(AppError::ErrorProveedor, QStringLiteral("No hay transacción abierta."), kFuente);
    TerminarTransaccion(entidad, {nivel, aperturas_}, false);
}

// -------------------------------------------------------- SentenciaPreparada

SentenciaPreparada::SentenciaPreparada(Broker& broker, QString entidad, QString sql)
    : broker_(broker), entidad_(std::move(entidad)), sql_(std::move(sql)) {}

QSqlQuery& SentenciaPreparada::preparada() {
    QSqlDatabase db = broker_.Base(entidad_);
    broker_.ContarSentencia();
    if (!q_ || driver_ != db.driver()) {
        q_.reset();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!q.prepare(sql_)) throw errorDe(q.lastError(), q.driver());
        q_ = std::move(q);
        driver_ = db.driver();
    }
    return *q_;
}

bool SentenciaPreparada::PrimeraFila(const QVariantList& valores, QVariantList& fila) {
    QSqlQuery& q = preparada();
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, adaptar(valores.at(i)));
    if (!q.exec()) throw errorDe(q.lastError(), q.driver());
    fila.clear();
    const bool hay = q.next();
    if (hay)
        for (int i = 0, n = q.record().count(); i < n; ++i)
            fila << q.value(i);
    // The statement is reset at once, so that it holds no read lock between runs.
    q.finish();
    return hay;
}

long SentenciaPreparada::Ejecutar(const QVariantList& valores) {
    QSqlQuery& q = preparada();
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, adaptar(valores.at(i)));
    if (!q.exec()) throw errorDe(q.lastError(), q.driver());
    return q.numRowsAffected();
}

} // namespace EntityStore
