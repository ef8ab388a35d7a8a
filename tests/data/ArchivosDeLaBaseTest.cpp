#include "Grupos.h"
#include "ProcesoAparte.h"
#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

EntityStore::Perfil enCarpeta(const QString& carpeta) {
    EntityStore::Perfil p;
    p.carpeta = carpeta;
    return p;
}

mode_t modo(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_mode & 07777 : 0;
}

bool cambiarModo(const QString& ruta, mode_t nuevo) {
    return ::chmod(QFile::encodeName(ruta).constData(), nuevo) == 0;
}

// Each file of a folder with a digest of its bytes.
QStringList contenido(const QString& carpeta) {
    QStringList r;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files, QDir::Name)) {
        QFile f(carpeta + nombre);
        r << nombre + QLatin1Char(' ') +
                 (f.open(QIODevice::ReadOnly)
                      ? QString::fromLatin1(
                            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                      : QStringLiteral("?"));
    }
    return r;
}

// The process's umask for the life of the object.
class Mascara {
public:
    explicit Mascara(mode_t m) : antes_(::umask(m)) {}
    ~Mascara() { ::umask(antes_); }
    Mascara(const Mascara&) = delete;
    Mascara& operator=(const Mascara&) = delete;

private:
    mode_t antes_;
};


// The accounts of the shared-folder cases: the folder's group, two accounts of it and one outside it.
constexpr gid_t kGrupo = 4242;
constexpr uid_t kCuenta = 4243, kOtraCuenta = 4244, kDeAfuera = 4245;

// Runs `trabajo` as an account of `kGrupo` when the tests run as root (root is refused folders that others
// may write), as this account otherwise; what it writes is the result.
QString comoCuenta(uid_t cuenta, const std::function<QString()>& trabajo) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (::geteuid() == 0 && !SerCuentaDelGrupo(cuenta, kGrupo)) return 2;
        Escribir(salida, trabajo().toUtf8());
        return 0;
    });
    return hijo.estado == 0 ? QString::fromUtf8(hijo.salida) : QStringLiteral("estado %1").arg(hijo.estado);
}

// The databases prepared in `carpeta` (a profile's folder): "ok" or the error's text.
QString preparar(const QString& carpeta) {
    EntityStore::Broker b;
    b.UsarPerfil(enCarpeta(carpeta));
    try {
        b.PrepararBases();
        return QStringLiteral("ok");
    } catch (const AppError& e) {
        return e.Description;
    }
}

// A folder of the group: root's, the group's to write (the setgid bit unless told otherwise).
void deGrupo(const QString& carpeta, mode_t modoCarpeta = 02775) {
    ::chown(QFile::encodeName(carpeta).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(carpeta).constData(), modoCarpeta);
}

} // namespace

// The database files the program makes can be written through their group when their folder's group can
// write it (a folder that several accounts of one computer share), and then read by no other account: the
// office's data is the office's to read; by their owner only otherwise, and never written by others,
// whatever the umask takes away. A folder that every account may write (with the sticky bit or
// without) is not worked in: the opening says so, naming the folder and its mode, and makes nothing there.
TEST(ArchivosDeLaBase, ModoSegunLaCarpeta) {
    const struct Caso {
        mode_t carpeta, archivos; // archivos 0: refused, no file made
    } casos[] = {{02775, 0660}, {0775, 0660}, {0755, 0644}, {0700, 0644}, {0777, 0}, {01777, 0}, {03777, 0}};
    const Mascara mascara(022);
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::number(c.carpeta, 8).toStdString());
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_TRUE(cambiarModo(carpeta, c.carpeta));
        if (::geteuid() == 0) {
            ::chown(QFile::encodeName(carpeta).constData(), kCuenta, kGrupo);
        }
        const QString texto = comoCuenta(kCuenta, [&] { return preparar(carpeta); });
        if (!c.archivos) {
            EXPECT_TRUE(texto.startsWith(QStringLiteral("No se usa la carpeta ") + carpeta +
                                         QStringLiteral(" (modo %1), donde están los archivos de la base de datos: "
                                                        "todas las cuentas de este equipo pueden escribir en ella")
                                             .arg(c.carpeta, 4, 8, QLatin1Char('0'))))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("chmod o-w ") + carpeta)) << texto.toStdString();
            EXPECT_TRUE(QDir(carpeta).isEmpty());
            continue;
        }
        EXPECT_EQ(texto, QStringLiteral("ok"));
        for (const QString& e : EntityStore::Broker::Entidades()) {
            const QString archivo = carpeta + QFileInfo(EntityStore::Broker().ArchivoEntidad(e)).fileName();
            EXPECT_EQ(QString::number(modo(archivo), 8), QString::number(c.archivos, 8))
                << archivo.toStdString();
        }
    }
}

// Run by root, the program does not work in a database folder that other accounts may change, nor through one on
// the way (".." after root's own link taken where the kernel takes it, not as written), nor in a folder with the
// sticky bit that every account may write, nor with a database file or journal of another account in root's own
// folder: it says so, and nothing is made or changed there.
TEST(ArchivosDeLaBase, RootNoTrabajaEnUnaCarpetaQueOtrosCambian) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root is refused such a folder";
    const struct Caso {
        const char* nombre;
        mode_t modo;          // of folder "db" (root's, of the group)
        const char* perfil;   // the profile's folder, under the test's folder
        const char* ajeno;    // a file of an account outside the group in "db", or nullptr
        const char* motivo;
        const char* queHacer = ""; // a part of what the message says to do ("@" is the test's folder)
        const char* noDice = "";   // advice that does not fit the case
        QString acl = {};          // an ACL entry on folder "db"
    } casos[] = {
        {"carpeta del grupo", 02775, "db/", nullptr, "/db puede ser modificada por otras cuentas (modo 2775)",
         "inicie el programa con una de las cuentas que comparten la carpeta"},
        // Root's own folder that an ACL opens to another account: the entries go, and root works there.
        {"carpeta de root con una ACL para otra cuenta", 0755, "db/", nullptr,
         "/db puede ser modificada por otras cuentas (modo 0775)", "\n\n    setfacl -b @/db\n\n",
         "cuentas que comparten la carpeta", QStringLiteral("u:%1:rwx").arg(kDeAfuera)},
        // Every account's rule, with what root may do about it.
        {"carpeta de todos", 0777, "db/", nullptr, "No se usa la carpeta @/db/ (modo 0777)",
         "chmod go-w @/db/"},
        {".. tras un enlace de root a una carpeta del grupo", 02775, "deRoot/l/../", nullptr,
         "/db puede ser modificada por otras cuentas (modo 2775)", "Se llegó allí por el enlace @/deRoot/l."},
        // In a folder that every account may write, whatever another account put there: the folder is refused.
        {"archivo de otra cuenta en una carpeta con sticky", 01777, "db/", "usuario.db",
         "No se usa la carpeta @/db/ (modo 1777)", "chmod go-w @/db/"},
        {"diario de otra cuenta en una carpeta con sticky", 01777, "db/", "personal.db-journal",
         "No se usa la carpeta @/db/ (modo 1777)", "chmod go-w @/db/"},
        // Another account's file and journal in root's own folder.
        {"archivo de otra cuenta en una carpeta de root", 0755, "db/", "usuario.db",
         "/db/usuario.db es de la cuenta \"4245\"", "inicie el programa con la cuenta \"4245\"",
         "cuentas que comparten la carpeta"},
        {"diario de otra cuenta en una carpeta de root", 0755, "db/", "personal.db-journal",
         "personal.db-journal, el nombre del archivo temporal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("sub")));
        deGrupo(carpeta, c.modo);
        deGrupo(carpeta + QStringLiteral("sub"), c.modo);
        // Root's own folder, with root's link into the folder of the group.
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/deRoot")));
        ASSERT_EQ(::symlink(QFile::encodeName(carpeta + QStringLiteral("sub")).constData(),
                            QFile::encodeName(dir.path() + QStringLiteral("/deRoot/l")).constData()),
                  0);
        if (c.ajeno) {
            const QString ruta = carpeta + QLatin1String(c.ajeno);
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), kDeAfuera, kDeAfuera), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0666), 0);
        }
        if (!c.acl.isEmpty()) {
            if (const QString motivo = AgregarAcl(carpeta, c.acl); !motivo.isEmpty()) {
                std::cout << "[ SALTEADO ] " << motivo.toStdString() << std::endl;
                continue;
            }
        }
        const QStringList antes = contenido(carpeta) + contenido(carpeta + QStringLiteral("sub/"));
        const QString texto = preparar(dir.path() + QLatin1Char('/') + QLatin1String(c.perfil));
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo).replace(QLatin1Char('@'), dir.path())))
            << texto.toStdString();
        // Each message speaks to root: what root's program may work in.
        EXPECT_TRUE(texto.contains(QStringLiteral("root"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.queHacer).replace(QLatin1Char('@'), dir.path())))
            << texto.toStdString();
        if (*c.noDice) {
            EXPECT_FALSE(texto.contains(QString::fromUtf8(c.noDice))) << texto.toStdString();
        }
        EXPECT_EQ(contenido(carpeta) + contenido(carpeta + QStringLiteral("sub/")), antes);
        if (!c.acl.isEmpty()) {
            // The advice followed.
            EXPECT_EQ(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-b"), dir.path() + QStringLiteral("/db")}),
                      0);
            EXPECT_EQ(preparar(carpeta), QStringLiteral("ok"));
        }
    }
}

// Run by root on its own database, in a folder that every account may write only once the start has passed (its
// mode changed meanwhile, to the sticky bit of /tmp), a journal that an account outside the group puts beside a file
// once it is open is not used: the change fails and that file is left as it was.
TEST(ArchivosDeLaBase, RootNoUsaUnDiarioAjeno) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root is refused such a journal";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString carpeta = dir.path() + QStringLiteral("/db/");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    EntityStore::Broker b;
    b.UsarPerfil(enCarpeta(carpeta));
    ASSERT_NO_THROW(b.PrepararBases());
    const EntityStore::ConnectionPtr cn = b.getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    cn->Sql = QStringLiteral("CREATE TABLE prueba_diario (n INTEGER)");
    ASSERT_NO_THROW(cn->Ejecutar());
    ::chmod(QFile::encodeName(carpeta).constData(), 01777);

    // The account outside puts a journal beside every database file.
    QStringList diarios;
    for (const QString& nombre : QDir(carpeta).entryList({QStringLiteral("*.db")}, QDir::Files))
        diarios << carpeta + nombre + QStringLiteral("-journal");
    const ProcesoTerminado ajeno = EnProcesoAparte([&](int) {
        if (!SerCuentaDelGrupo(kDeAfuera, kDeAfuera)) return 2;
        for (const QString& diario : diarios) {
            QFile f(diario);
            if (!f.open(QIODevice::WriteOnly)) return 3;
            f.write("puesto\n");
            f.close();
            if (::chmod(QFile::encodeName(diario).constData(), 0666) != 0) return 4;
        }
        return 0;
    });
    ASSERT_EQ(ajeno.estado, 0);
    cn->Sql = QStringLiteral("INSERT INTO prueba_diario (n) VALUES (1)");
    EXPECT_THROW(cn->Ejecutar(), AppError);
    for (const QString& diario : diarios) {
        QFile f(diario);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("puesto\n")) << diario.toStdString();
    }
}

// A link that another account of the group put in the shared folder in place of a database file, of the journal
// beside it or of the folder itself is not followed: the opening says why and nothing is made or changed outside
// the shared folder. The account's own link, or one of the folder's owner, still works.
TEST(ArchivosDeLaBase, EnlacesPuestosEnLaCarpetaCompartida) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other accounts and become them";
    const struct Caso {
        const char* nombre;
        const char* enlace; // under the shared folder
        const char* destino; // under the other folder
        uid_t dueno;
        const char* carpetaDelPerfil; // under the shared folder
        const char* resultado;       // "ok" or a part of the message
        const char* creado;          // what the opening made under the other folder, "" nothing
        bool deOtraCuenta = false;   // the link's folder is the other account's (the group's to write), put in the shared one
        bool duro = false;           // a hard link instead, to a file of the account under the other folder
        mode_t modoDuro = 0644;      // that file's mode
    } casos[] = {
        {"archivo de otra cuenta", "db/personal.db", "creado", kOtraCuenta, "db/",
         "No se usa el archivo de la base de datos", ""},
        {"archivo propio", "db/personal.db", "creado", kCuenta, "db/", "ok", "creado"},
        {"archivo del dueño de la carpeta", "db/personal.db", "creado", 0, "db/", "ok", "creado"},
        {"diario de otra cuenta", "db/personal.db-journal", "creado", kOtraCuenta, "db/",
         "personal.db-journal, el nombre del archivo temporal que el motor de la base de datos hace junto a", ""},
        {"carpeta de otra cuenta", "otra", "otra", kOtraCuenta, "otra/", "es un enlace de la cuenta", ""},
        {"carpeta propia", "otra", "otra", kCuenta, "otra/", "ok", "otra/internos.db"},
        {"carpeta puesta por otra cuenta", "suya/personal.db", "creado", kOtraCuenta, "suya/",
         "dentro de la carpeta", "", true},
        {"enlace duro a un archivo propio", "db/personal.db", "propio.db", kCuenta, "db/",
         "otro nombre (un enlace duro)", "", false, true},
        {"enlace duro a un archivo que el grupo escribe", "db/personal.db", "delGrupo.db", kCuenta, "db/", "ok",
         "delGrupo.db", false, true, 0664},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString compartida = dir.path() + QStringLiteral("/compartida/");
        const QString afuera = dir.path() + QStringLiteral("/afuera/");
        ASSERT_TRUE(QDir().mkpath(compartida + QStringLiteral("db")));
        ASSERT_TRUE(QDir().mkpath(afuera + QStringLiteral("otra")));
        deGrupo(compartida);
        deGrupo(compartida + QStringLiteral("db"));
        // The other folder is the group's too: the account may work there, when a link leads it there.
        deGrupo(afuera);
        deGrupo(afuera + QStringLiteral("otra"));
        if (c.deOtraCuenta) {
            const QString suya = compartida + QStringLiteral("suya");
            ASSERT_TRUE(QDir().mkpath(suya));
            ::chown(QFile::encodeName(suya).constData(), kOtraCuenta, kGrupo);
            ::chmod(QFile::encodeName(suya).constData(), 02775);
        }
        const QByteArray enlace = QFile::encodeName(compartida + QLatin1String(c.enlace));
        const QByteArray destino = QFile::encodeName(afuera + QLatin1String(c.destino));
        if (c.duro) {
            QFile f(afuera + QLatin1String(c.destino));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chown(destino.constData(), c.dueno, kGrupo), 0);
            ASSERT_EQ(::chmod(destino.constData(), c.modoDuro), 0);
            ASSERT_EQ(::link(destino.constData(), enlace.constData()), 0);
        } else {
            ASSERT_EQ(::symlink(destino.constData(), enlace.constData()), 0);
            ASSERT_EQ(::lchown(enlace.constData(), c.dueno, c.dueno), 0);
        }
        const QStringList antes = contenido(afuera) + contenido(afuera + QStringLiteral("otra/"));

        const QString texto = comoCuenta(kCuenta, [&] { return preparar(compartida + QLatin1String(c.carpetaDelPerfil)); });
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.resultado))) << texto.toStdString();
        if (*c.creado) {
            EXPECT_TRUE(QFileInfo(afuera + QLatin1String(c.creado)).isFile());
        } else {
            EXPECT_EQ(contenido(afuera) + contenido(afuera + QStringLiteral("otra/")), antes);
            EXPECT_FALSE(QFileInfo::exists(afuera + QStringLiteral("creado")));
        }
    }
}

// Another account's links in a folder that only it writes lead this account's program only to what that account
// owns itself: a database file that is its link to a file of this account is refused, and that file is left as it
// was; one to a file of its own is used.
TEST(ArchivosDeLaBase, EnlacesEnUnaCarpetaDeOtraCuenta) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other accounts and become them";
    const struct Caso {
        const char* nombre;
        const char* destino; // under the test's folder
        const char* resultado;
    } casos[] = {
        {"a un archivo de la cuenta que abre", "victima", "solo hasta lo que es de esa misma cuenta"},
        {"a un archivo suyo", "ajena/real/suyo.db", "ok"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString r = dir.path() + QLatin1Char('/');
        // ajena/: the other account's, with its link db to a folder of its own that the group writes.
        ASSERT_TRUE(QDir().mkpath(r + QStringLiteral("ajena/real")));
        ::chown(QFile::encodeName(r + QStringLiteral("ajena")).constData(), kOtraCuenta, kOtraCuenta);
        ::chown(QFile::encodeName(r + QStringLiteral("ajena/real")).constData(), kOtraCuenta, kGrupo);
        ::chmod(QFile::encodeName(r + QStringLiteral("ajena/real")).constData(), 02775);
        ASSERT_EQ(::symlink(QFile::encodeName(r + QStringLiteral("ajena/real")).constData(),
                            QFile::encodeName(r + QStringLiteral("ajena/db")).constData()),
                  0);
        for (const auto& [archivo, dueno] : {std::pair{"victima", kCuenta}, std::pair{"ajena/real/suyo.db", kOtraCuenta}}) {
            QFile f(r + QLatin1String(archivo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ::chown(QFile::encodeName(f.fileName()).constData(), dueno, kGrupo);
            ::chmod(QFile::encodeName(f.fileName()).constData(), 0664);
        }
        ASSERT_EQ(::symlink(QFile::encodeName(r + QLatin1String(c.destino)).constData(),
                            QFile::encodeName(r + QStringLiteral("ajena/real/personal.db")).constData()),
                  0);
        for (const char* enlace : {"ajena/db", "ajena/real/personal.db"})
            ::lchown(QFile::encodeName(r + QLatin1String(enlace)).constData(), kOtraCuenta, kOtraCuenta);

        const QString texto = comoCuenta(kCuenta, [&] { return preparar(r + QStringLiteral("ajena/db/")); });
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.resultado))) << texto.toStdString();
        EXPECT_EQ(QFileInfo(r + QStringLiteral("victima")).size(), 0);
    }
}

// Where the file system has no unnamed files, a workstation that makes a database file gives it a passing name of
// its own beside it for a moment: another workstation that opens the file then takes it (the file has no name
// outside the folder), while a file that only its owner writes with any other second name is still refused.
TEST(ArchivosDeLaBase, NombrePasajeroDeOtraEstacion) {
    const struct Caso {
        const char* nombre;
        const char* segundo; // the second name of personal.db, in its folder
        const char* resultado;
    } casos[] = {
        {"nombre pasajero", ".personal.db.nuevo.123.1", "ok"},
        {"otro nombre en la carpeta", "copia.db", "otro nombre (un enlace duro)"},
        {"nombre que solo se parece a uno pasajero", ".personal.db.nuevo.x.1", "otro nombre (un enlace duro)"},
    };
    const Mascara mascara(022);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(preparar(carpeta), QStringLiteral("ok"));
        ASSERT_EQ(modo(carpeta + QStringLiteral("personal.db")), 0644u);
        ASSERT_EQ(::link(QFile::encodeName(carpeta + QStringLiteral("personal.db")).constData(),
                         QFile::encodeName(carpeta + QLatin1String(c.segundo)).constData()),
                  0);
        const QString texto = preparar(carpeta);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.resultado))) << texto.toStdString();
        // A refusal says what to do about the second name.
        if (qstrcmp(c.resultado, "ok") != 0) {
            EXPECT_TRUE(texto.contains(QStringLiteral("Quite el nombre que sobra"))) << texto.toStdString();
        }
    }
}

// An account's first start with the default database folder beside the program, in a program folder that its
// group can write: the folder is made the group's (its group, its write right and the setgid bit, no right of
// others), its files and the engine's journals follow it, and the next account of the group opens and writes
// them.
TEST(ArchivosDeLaBase, CarpetaPorDefectoDeUnGrupo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become the accounts of a group";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString programa = dir.path() + QStringLiteral("/programa/");
    ASSERT_TRUE(QDir().mkpath(programa));
    deGrupo(programa, 0775); // no setgid bit: the program gives the group itself
    const auto arranque = [&] {
        Sistema::FijarCarpetaPrograma(programa);
        UserSettings::UsarCarpeta(dir.path() + QStringLiteral("/usuario-") + QString::number(::geteuid()));
        EntityStore::Broker b;
        try {
            b.PrepararBases();
            const EntityStore::ConnectionPtr cn = b.getDataConnectionByEntity(QStringLiteral("PERSONAL"));
            // The journal, seen while the change holds it.
            cn->Sql = QStringLiteral("BEGIN IMMEDIATE");
            cn->Ejecutar();
            cn->Sql = QStringLiteral("CREATE TABLE IF NOT EXISTS prueba_grupo (n INTEGER)");
            cn->Ejecutar();
            cn->Sql = QStringLiteral("INSERT INTO prueba_grupo VALUES (1)");
            cn->Ejecutar();
            struct stat s {};
            const QStringList diarios =
                QDir(programa + QStringLiteral("db")).entryList({QStringLiteral("*-journal")}, QDir::Files);
            const bool diario =
                !diarios.isEmpty() &&
                ::stat(QFile::encodeName(programa + QStringLiteral("db/") + diarios.first()).constData(), &s) == 0;
            cn->Sql = QStringLiteral("COMMIT");
            cn->Ejecutar();
            if (!diario) return QStringLiteral("sin diario");
            if ((s.st_mode & 07777) != 0660 || s.st_gid != kGrupo)
                return QStringLiteral("diario %1 del grupo %2").arg(s.st_mode & 07777, 0, 8).arg(s.st_gid);
            return QStringLiteral("ok");
        } catch (const AppError& e) {
            return e.Description;
        }
    };
    EXPECT_EQ(comoCuenta(kCuenta, arranque), QStringLiteral("ok"));
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(programa + QStringLiteral("db")).constData(), &s), 0);
    EXPECT_EQ(QString::number(s.st_mode & 07777, 8), QStringLiteral("2770"));
    EXPECT_EQ(s.st_gid, kGrupo);
    for (const QString& nombre : QDir(programa + QStringLiteral("db")).entryList(QDir::Files)) {
        ASSERT_EQ(::stat(QFile::encodeName(programa + QStringLiteral("db/") + nombre).constData(), &s), 0);
        EXPECT_EQ(QString::number(s.st_mode & 07777, 8), QStringLiteral("660")) << nombre.toStdString();
        EXPECT_EQ(s.st_gid, kGrupo) << nombre.toStdString();
    }
    EXPECT_EQ(comoCuenta(kOtraCuenta, arranque), QStringLiteral("ok"));
}

// A database file or folder that this account cannot write (in the office group's folder, one only read): the
// opening says so in Spanish, naming the file or the folder and what to do, instead of the engine's refusal
// at the first change; and nothing is written (a file missing from the folder is not made either).
TEST(ArchivosDeLaBase, SinPermisoDeEscrituraNoSeEscribeNada) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta;
        QString soloLectura; // the file that this account cannot write ("" none)
        QString nombrado;    // what the message names
    } casos[] = {
        {"archivo que la cuenta no puede escribir", 02775, QStringLiteral("ncm.db"),
         QStringLiteral("no puede escribir en el archivo de la base de datos %1ncm.db.")},
        {"carpeta de otra cuenta", 0555, QString(),
         QStringLiteral("no puede escribir en la carpeta de la base de datos %1, donde")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ASSERT_TRUE(cambiarModo(dir.path(), 0755)); // the other account reaches the folder
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        {
            EntityStore::Broker b;
            b.UsarPerfil(enCarpeta(carpeta));
            ASSERT_NO_THROW(b.PrepararBases());
        }
        // A file to make at the next opening, and every other file the group's to write but the one of the
        // case; the folder the group's (as a plain account, its own primary group's).
        ASSERT_TRUE(QFile::remove(carpeta + QStringLiteral("catalogos.db")));
        const gid_t grupo = ::geteuid() == 0 ? kGrupo : ::getegid();
        for (const QString& nombre : QDir(carpeta).entryList(QDir::Files)) {
            ASSERT_EQ(::chown(QFile::encodeName(carpeta + nombre).constData(), uid_t(-1), grupo), 0);
            ASSERT_TRUE(cambiarModo(carpeta + nombre, nombre == c.soloLectura ? 0444 : 0664));
        }
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), uid_t(-1), grupo), 0);
        ASSERT_TRUE(cambiarModo(carpeta, c.carpeta));
        const QStringList antes = contenido(carpeta);

        const ProcesoTerminado hijo = EnProcesoAparte(
            [&](int salida) {
                if (::geteuid() == 0 && !SerCuentaDelGrupo(kCuenta, kGrupo)) return 2;
                EntityStore::Broker b;
                b.UsarPerfil(enCarpeta(carpeta));
                try {
                    b.PrepararBases();
                    Escribir(salida, "sin error");
                } catch (const AppError& e) {
                    Escribir(salida, QByteArray::number(qint64(e.Number)) + '\n' + e.Description.toUtf8());
                }
                return 0;
            });
        cambiarModo(carpeta, 0755);

        ASSERT_EQ(hijo.estado, 0);
        const QString texto = QString::fromUtf8(hijo.salida);
        EXPECT_TRUE(texto.startsWith(QString::number(AppError::BaseInaccesible) + QLatin1Char('\n')))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.nombrado.arg(carpeta))) << texto.toStdString();
        EXPECT_TRUE(
            texto.contains(QStringLiteral("tienen que poder ser escritos por cada usuario del equipo")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_EQ(contenido(carpeta), antes);
    }
}

namespace {

// A file's bytes, or nothing when it cannot be read.
QByteArray bytesDe(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A digest of a file's bytes, to compare ("-" when it cannot be read).
std::string huellaDe(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return "-";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().toStdString();
}

// The journal of a change left halfway (its program ended before the change was written whole) on a copy of
// the database file `base` to which a table was added first: rolled back into `base`, it would put that copy's
// pages there. Made in `trabajo`; empty when it could not be made.
QByteArray diarioQueCambiaLaBase(const QString& base, const QString& trabajo) {
    const QString copia = trabajo + QStringLiteral("/copia.db");
    if (!QFile::copy(base, copia)) return {};
    const ProcesoTerminado hijo = EnProcesoAparte([&](int) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("a-medias"));
        db.setDatabaseName(copia);
        if (!db.open()) return 2;
        QSqlQuery q(db);
        for (const char* sql :
             {"PRAGMA journal_mode = DELETE", "CREATE TABLE intruso (x)", "PRAGMA cache_size = 2", "BEGIN",
              "INSERT INTO intruso WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
              "SELECT randomblob(2000) FROM n"})
            if (!q.exec(QLatin1String(sql))) return 3;
        ::_exit(0); // the change is left halfway, its journal beside the copy
    });
    return hijo.estado == 0 ? bytesDe(copia + QStringLiteral("-journal")) : QByteArray();
}

} // namespace

// An account outside the office that an ACL lets make names in the office's folder (root's and the group's,
// 2770) puts a journal there beside a database file that it could not write, whether the file is root's or an
// office account's: an account of the office that opens the databases is refused, with the journal and its owner
// named, and the database file stays byte for byte as it was, the journal too. A journal of another account of
// the office, which could write the file, is used.
TEST(ArchivosDeLaBase, DiarioDeQuienNoPuedeEscribirLaBaseNoSeUsa) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become the office's accounts and the one outside it";
    const struct Caso {
        const char* nombre;
        uid_t duenoDeLaBase;  // of personal.db (the group's, 0664)
        uid_t duenoDelDiario; // who puts personal.db-journal there
        gid_t grupoDelDiario; // that account's group
        bool rechazado;
    } casos[] = {
        {"archivo de root, diario de una cuenta de afuera", 0, kDeAfuera, kDeAfuera, true},
        {"archivo de la cuenta, diario de una cuenta de afuera", kCuenta, kDeAfuera, kDeAfuera, true},
        {"diario de otra cuenta de la oficina", kCuenta, kOtraCuenta, kGrupo, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ASSERT_TRUE(cambiarModo(dir.path(), 0755));
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        deGrupo(carpeta, 02770);
        // The databases as the office's account made them.
        ASSERT_EQ(comoCuenta(kCuenta, [&] { return preparar(carpeta); }), QStringLiteral("ok"));
        const QString base = carpeta + QStringLiteral("personal.db");
        const QString diario = base + QStringLiteral("-journal");
        ASSERT_EQ(::chown(QFile::encodeName(base).constData(), c.duenoDeLaBase, kGrupo), 0);
        ASSERT_TRUE(cambiarModo(base, 0664));
        // The account outside the group is let in by an ACL; without setfacl root puts its journal there.
        const QString sinAcl = c.grupoDelDiario == kGrupo
                                   ? QString()
                                   : AgregarAcl(carpeta, QStringLiteral("u:%1:rwx").arg(c.duenoDelDiario));
        if (!sinAcl.isEmpty())
            std::cout << "[ SIN ACL  ] " << c.nombre << ": " << sinAcl.toStdString()
                      << "; root puts the journal there" << std::endl;
        // What the account puts there: a journal that the engine would roll back into the database file.
        const QByteArray puestoPorOtra = diarioQueCambiaLaBase(base, dir.path());
        ASSERT_FALSE(puestoPorOtra.isEmpty());
        const ProcesoTerminado puesto = EnProcesoAparte([&](int) {
            if (sinAcl.isEmpty() && !SerCuentaDelGrupo(c.duenoDelDiario, c.grupoDelDiario)) return 2;
            const int fd = ::open(QFile::encodeName(diario).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0664);
            if (fd < 0) return 3;
            Escribir(fd, puestoPorOtra);
            const bool hecho = ::fchmod(fd, 0664) == 0 &&
                               (sinAcl.isEmpty() || ::fchown(fd, c.duenoDelDiario, c.grupoDelDiario) == 0);
            ::close(fd);
            return hecho ? 0 : 4;
        });
        ASSERT_EQ(puesto.estado, 0);
        const std::string antes = huellaDe(base), delDiario = huellaDe(diario);

        const QString texto = comoCuenta(kCuenta, [&] { return preparar(carpeta); });
        if (!c.rechazado) {
            EXPECT_EQ(texto, QStringLiteral("ok"));
            continue;
        }
        EXPECT_TRUE(texto.startsWith(QStringLiteral("No se usa el archivo de la base de datos ") + base +
                                     QStringLiteral(": ") + diario +
                                     QStringLiteral(", el archivo temporal que el motor de la base de datos hace "
                                                    "junto a ") +
                                     base +
                                     QStringLiteral(" en cada cambio, es de la cuenta \"4245\", que no puede "
                                                    "escribir el archivo de la base de datos (modo 0664, de la "
                                                    "cuenta \"") +
                                     (c.duenoDeLaBase == 0 ? QStringLiteral("root") : QStringLiteral("4243")) +
                                     QStringLiteral("\" y del grupo \"4242\")")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("quite ese archivo"))) << texto.toStdString();
        EXPECT_EQ(huellaDe(base), antes);
        EXPECT_EQ(huellaDe(diario), delDiario);
    }
}

// While an account of the office works on its databases, their folder becomes one that every account may write
// (1777) and an account outside the office puts there an empty journal, open to all, beside a database file
// that it could not write: the account's next save fails with a message that names the journal and its owner,
// and the journal receives nothing.
TEST(ArchivosDeLaBase, DiarioPuestoMientrasSeTrabajaNoRecibeNada) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become the office's account and the one outside it";
    QTemporaryDir dir;
    ASSERT_TRUE(cambiarModo(dir.path(), 0755));
    const QString carpeta = dir.path() + QStringLiteral("/db/");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    deGrupo(carpeta, 02770);
    const QByteArray diario = QFile::encodeName(carpeta + QStringLiteral("internos.db-journal"));

    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        // What root does once told that the account has saved: the folder opened to every account, and the
        // journal put there by the account outside.
        int aviso[2];
        if (::pipe(aviso) != 0) return 2;
        const pid_t ajeno = ::fork();
        if (ajeno == 0) {
            ::close(aviso[1]);
            char c;
            while (::read(aviso[0], &c, 1) < 0 && errno == EINTR) {
            }
            if (::chmod(QFile::encodeName(carpeta).constData(), 01777) != 0) ::_exit(3);
            if (!SerCuentaDelGrupo(kDeAfuera, kDeAfuera)) ::_exit(4);
            const int fd = ::open(diario.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 || ::fchmod(fd, 0666) != 0) ::_exit(5);
            ::close(fd);
            ::_exit(0);
        }
        ::close(aviso[0]);
        if (ajeno < 0 || !SerCuentaDelGrupo(kCuenta, kGrupo)) return 6;
        EntityStore::Broker b;
        b.UsarPerfil(enCarpeta(carpeta));
        const EntityStore::ConnectionPtr cn = b.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        try {
            b.PrepararBases();
            cn->Sql = QStringLiteral("CREATE TABLE prueba_diario (n INTEGER)");
            cn->Ejecutar();
        } catch (const AppError& e) {
            Escribir(salida, "primer cambio: " + e.Description.toUtf8());
            return 7;
        }
        ::close(aviso[1]);
        int estado = 0;
        if (::waitpid(ajeno, &estado, 0) != ajeno || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return 8;
        cn->Sql = QStringLiteral("INSERT INTO prueba_diario (n) VALUES (1)");
        try {
            cn->Ejecutar();
            Escribir(salida, "sin error");
        } catch (const AppError& e) {
            Escribir(salida, e.Description.toUtf8());
        }
        return 0;
    });
    ASSERT_EQ(hijo.estado, 0) << hijo.salida.toStdString();
    const QString texto = QString::fromUtf8(hijo.salida);
    EXPECT_TRUE(texto.contains(QFile::decodeName(diario) + QStringLiteral(": el archivo temporal que el motor de la "
                                                                        "base de datos hace en cada cambio es de la "
                                                                        "cuenta \"4245\"")))
        << texto.toStdString();
    const QFileInfo puesto(QFile::decodeName(diario));
    EXPECT_TRUE(puesto.exists());
    EXPECT_EQ(puesto.size(), 0);
}
