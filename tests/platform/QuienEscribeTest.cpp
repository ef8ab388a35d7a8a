#include "platform/QuienEscribe.h"
#include "platform/ListaDeAcceso.h"
#include "platform/Sistema.h"

#include "Grupos.h"
#include "ProcesoAparte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The accounts of these cases: an account of the office's group and one outside it, neither in the account
// database; the group is the office's only through the process's own groups.
constexpr gid_t kGrupo = 4242;
constexpr uid_t kCuenta = 4243, kDeAfuera = 4245;
// Another member of a member's group, in no account database either.
constexpr uid_t kOtroSocio = 4248;

// An account of the account database and its primary group (not root's): the owner of a member's own folder.
std::optional<std::pair<uid_t, gid_t>> cuentaConGrupo() {
    std::optional<std::pair<uid_t, gid_t>> r;
    ::setpwent();
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != 0 && p->pw_gid != 0 && !r) r = std::pair{p->pw_uid, p->pw_gid};
    ::endpwent();
    return r;
}

// An account of the account database whose primary group is its own alone (no other account's primary group, no
// member listed), other than group `salvo`: the group that Debian makes for each account.
std::optional<std::pair<uid_t, gid_t>> cuentaConGrupoPropio(gid_t salvo) {
    std::vector<std::pair<uid_t, gid_t>> cuentas;
    ::setpwent();
    while (const passwd* p = ::getpwent())
        if (p->pw_uid != 0 && p->pw_gid != 0) cuentas.emplace_back(p->pw_uid, p->pw_gid);
    ::endpwent();
    for (const auto& [uid, gid] : cuentas) {
        const group* g = ::getgrgid(gid);
        const bool solo = std::count_if(cuentas.begin(), cuentas.end(), [&](const auto& c) { return c.second == gid; }) == 1;
        if (gid != salvo && solo && g && (!g->gr_mem || !*g->gr_mem)) return std::pair{uid, gid};
    }
    return std::nullopt;
}

void hacer(const QString& ruta, uid_t dueno, gid_t grupo, mode_t modo) {
    ASSERT_TRUE(QDir().mkpath(ruta)) << ruta.toStdString();
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), dueno, grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
}

// The judgement of `ruta`, a database folder, by an account of `grupo` in a process of its own.
QString juzgarComo(uid_t cuenta, gid_t grupo, const QString& ruta) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (!SerCuentaDelGrupo(cuenta, grupo)) return 2;
        Escribir(salida,
                 QuienEscribe::Carpeta(CarpetaSegura::Resolver(ruta), ruta, true, QStringLiteral("de prueba"))
                     .toUtf8());
        return 0;
    });
    return hijo.estado == 0 ? QString::fromUtf8(hijo.salida) : QStringLiteral("estado %1").arg(hijo.estado);
}

} // namespace

// A mount point that /etc/fstab names with nothing mounted there: a folder at or below it is on the bare folder of
// the local disk; the outermost such point is named. Comments, swap, "/" and a point that the system lists as
// mounted (escapes as both files write them) are not.
TEST(SistemaDeArchivosTest, PuntoDeLaTablaSinMontar) {
    SistemaDeArchivos::FijarTablaDeMontajes(QByteArrayLiteral(
        "# /srv/comentada\n"
        "UUID=1 / ext4 defaults 0 1\n"
        "/dev/vda2 none swap sw 0 0\n"
        "srv:/a /srv/red fuse.sshfs allow_other,_netdev 0 0\n"
        "srv:/b /srv/red/datos fuse.sshfs _netdev 0 0\n"
        "srv:/c\t/srv/con\\040blanco  nfs  defaults,noauto 0 0\n"
        "srv:/d /srv/montada/ nfs defaults 0 0\n"));
    SistemaDeArchivos::FijarMontajes(QByteArrayLiteral("23 1 0:21 / / rw - ext4 /dev/vda rw\n"
                                                       "50 23 0:45 / /srv/montada rw - nfs4 srv:/d rw\n"));
    const struct Caso {
        const char* ruta;
        std::optional<QString> punto;
    } casos[] = {
        {"/srv/red", QStringLiteral("/srv/red")},
        {"/srv/red/datos/oficina/", QStringLiteral("/srv/red")},
        {"/srv/reducida/datos", std::nullopt},
        {"/srv/con blanco/datos", QStringLiteral("/srv/con blanco")},
        {"/srv/montada/datos", std::nullopt},
        {"/srv/comentada", std::nullopt},
        {"/home/ana", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SistemaDeArchivos::SinMontar(QString::fromUtf8(c.ruta)), c.punto) << c.ruta;
    // Without the system's list of mounts nothing is known to be missing.
    SistemaDeArchivos::FijarMontajes(QByteArray());
    EXPECT_EQ(SistemaDeArchivos::SinMontar(QStringLiteral("/srv/red")), std::nullopt);
    SistemaDeArchivos::FijarMontajes(std::nullopt);
    SistemaDeArchivos::FijarTablaDeMontajes(std::nullopt);
}

// The table's points and the folder are compared where the kernel's mount puts them, however either is
// written: through a link (one with a blank, which the table writes \040), with a trailing slash or "//", or
// through a link that leads to a folder the bare point lacks. The point is named so; a mount listed there is
// its mount.
TEST(SistemaDeArchivosTest, PuntoDeLaTablaComoLoMonta) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Without links, where the temporary folder is reached through one.
    const QString t = QFileInfo(dir.path()).canonicalFilePath();
    const QString punto = t + QStringLiteral("/red/datos");
    ASSERT_TRUE(QDir().mkpath(punto));
    for (const char* enlace : {"/enlace", "/enlace con blanco"})
        ASSERT_EQ(::symlink(QFile::encodeName(punto).constData(),
                            QFile::encodeName(t + QLatin1String(enlace)).constData()),
                  0);
    ASSERT_EQ(::symlink("red/datos/oficina", QFile::encodeName(t + QStringLiteral("/colgado")).constData()),
              0);
    const QByteArray sinMontar = "23 1 0:21 / / rw - ext4 /dev/vda rw\n";
    const QByteArray montado =
        sinMontar + "50 23 0:45 / " + QFile::encodeName(punto) + " rw - fuse.sshfs srv:/q rw\n";
    for (const char* escrito : {"/enlace", "/enlace\\040con\\040blanco", "/enlace/", "//red//datos/"}) {
        SCOPED_TRACE(escrito);
        SistemaDeArchivos::FijarTablaDeMontajes("srv:/q " + QFile::encodeName(t) + escrito +
                                                " fuse.sshfs _netdev 0 0\n");
        SistemaDeArchivos::FijarMontajes(sinMontar);
        for (const char* carpeta :
             {"/red/datos/", "/red/datos/oficina/nueva", "/enlace con blanco/", "/colgado"})
            EXPECT_EQ(SistemaDeArchivos::SinMontar(t + QLatin1String(carpeta)), punto) << carpeta;
        EXPECT_EQ(SistemaDeArchivos::SinMontar(t + QStringLiteral("/red")), std::nullopt);
        EXPECT_TRUE(SistemaDeArchivos::EnLaTabla(t + QStringLiteral("/enlace/")));
        EXPECT_FALSE(SistemaDeArchivos::EnLaTabla(t + QStringLiteral("/red")));
        SistemaDeArchivos::FijarMontajes(montado);
        EXPECT_EQ(SistemaDeArchivos::SinMontar(t + QStringLiteral("/red/datos/")), std::nullopt);
    }
    SistemaDeArchivos::FijarMontajes(std::nullopt);
    SistemaDeArchivos::FijarTablaDeMontajes(std::nullopt);
}

// The mounts where the kernel checks no rights for the accounts of the computer, as /proc/self/mountinfo shows
// them: FUSE with allow_other and without default_permissions, SMB/CIFS with noperm.
TEST(QuienEscribeTest, MontajesQueNoControlanDerechos) {
    const struct Caso {
        const char* linea; // of device 0:45
        bool sinControles;
    } casos[] = {
        {"50 30 0:45 / /srv/red rw,nosuid,nodev,relatime shared:1 - fuse.sshfs :/srv rw,user_id=0,group_id=0,allow_other", true},
        {"50 30 0:45 / /srv/red rw,relatime - fuse.sshfs :/srv rw,user_id=0,group_id=0,default_permissions,allow_other", false},
        {"50 30 0:45 / /srv/red rw,relatime - fuse.sshfs :/srv rw,user_id=0,group_id=0", false},
        {"51 30 0:45 / /mnt/smb rw,relatime - cifs //srv/q rw,vers=3.1.1,uid=0,noforceuid,noperm", true},
        {"51 30 0:45 / /mnt/smb rw,relatime - cifs //srv/q rw,vers=3.1.1,uid=0,noforceuid", false},
        {"23 1 0:45 / / rw,relatime - ext4 /dev/vda rw,discard", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        SistemaDeArchivos::FijarMontajes(QByteArray(c.linea) + '\n');
        const auto m = SistemaDeArchivos::MontajeDe(makedev(0, 45));
        SistemaDeArchivos::FijarMontajes(std::nullopt);
        ASSERT_TRUE(m);
        EXPECT_EQ(QuienEscribe::SinControles(*m), c.sinControles);
    }
}

// Who may use an office's folder. One that an account outside the office made (its own group, given the
// office's group through an ACL so that its mode looks like a group folder's) is refused naming its owner,
// and so is one reached through a folder that every account may write without the sticky bit; root's and a
// member's own group folder are used. A folder that an account shares through a group of its own alone (an
// outsider's, whose group no office would ask to join) gets the outsider's advice, never usermod -aG into that
// group. A folder that every account may write tells only its owner to run chmod o-w. On a mount that checks
// no rights, the folder is refused naming the mount.
TEST(QuienEscribeTest, CarpetaDeLaOficinaSegunQuienLaHizo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give folders to other accounts and become them";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString r = dir.path() + QLatin1Char('/');
    const auto socio = cuentaConGrupo();
    ASSERT_TRUE(socio) << "no account with a group of its own";
    // The member's group has another member, as an office's group has.
    QuienEscribe::FijarMiembro(kOtroSocio, socio->second);
    const auto deAfuera = cuentaConGrupoPropio(socio->second);
    if (deAfuera) hacer(r + QStringLiteral("de-grupo-propio"), deAfuera->first, deAfuera->second, 02770);
    hacer(r + QStringLiteral("ajena"), kDeAfuera, kDeAfuera, 02770);
    // Opened to the office's group, so that its mode looks like a group folder's.
    if (const QString motivo = AgregarAcl(r + QStringLiteral("ajena"), QStringLiteral("g:%1:rwx").arg(kGrupo));
        !motivo.isEmpty())
        std::cout << "[ SALTEADO ] la lista de acceso: " << motivo.toStdString() << std::endl;
    hacer(r + QStringLiteral("oficina"), 0, kGrupo, 02775);
    hacer(r + QStringLiteral("socia"), socio->first, socio->second, 02775);
    hacer(r + QStringLiteral("propia"), kCuenta, kGrupo, 0755);
    hacer(r + QStringLiteral("abierta"), 0, 0, 0777);
    hacer(r + QStringLiteral("abierta/datos"), 0, kGrupo, 02775);
    hacer(r + QStringLiteral("pegajosa"), 0, 0, 01777);
    hacer(r + QStringLiteral("pegajosa/datos"), 0, kGrupo, 02775);
    hacer(r + QStringLiteral("de-todos"), 0, kGrupo, 01777);
    hacer(r + QStringLiteral("de-todos-propia"), kCuenta, kGrupo, 0777);
    const struct Caso {
        const char* carpeta;
        gid_t grupo;             // the account's group
        const char* rechazo;     // what the refusal says; "" used
        const char* noDice = ""; // what it must not say
    } casos[] = {
        // The tests' outsider is in no account database.
        {"ajena", kGrupo, "es de la cuenta número 4245, que no existe en este equipo"},
        {"oficina", kGrupo, ""},
        {"socia", socio->second, ""},
        {"socia", kGrupo, "al que este usuario no pertenece"},
        {"de-grupo-propio", kGrupo, "y de su grupo propio", "usermod"},
        {"propia", kDeAfuera, ""},
        {"abierta/datos", kGrupo, "que no tiene el bit sticky"},
        {"pegajosa/datos", kGrupo, ""},
        {"de-todos", kGrupo, "Solo root puede quitar", "\n    chmod"},
        {"de-todos-propia", kGrupo,
         "La carpeta es de este usuario: quite a las demás cuentas el permiso de escribir en "
         "ella con el comando\n\n    chmod o-w "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta);
        if (!deAfuera && QLatin1String(c.carpeta) == QLatin1String("de-grupo-propio")) {
            std::cout << "[ SALTEADO ] ninguna cuenta con un grupo propio" << std::endl;
            continue;
        }
        const QString t = juzgarComo(kCuenta, c.grupo, r + QLatin1String(c.carpeta));
        if (!*c.rechazo) {
            EXPECT_TRUE(t.isEmpty()) << t.toStdString();
            continue;
        }
        EXPECT_TRUE(t.startsWith(QStringLiteral("No se usa la carpeta ") + r + QLatin1String(c.carpeta)))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.rechazo))) << t.toStdString();
        if (*c.noDice) {
            EXPECT_FALSE(t.contains(QString::fromUtf8(c.noDice))) << t.toStdString();
        }
    }

    // The office's folder, on a mount that checks no rights, with nothing closed on the way.
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(r + QStringLiteral("oficina")).constData(), &s), 0);
    SistemaDeArchivos::FijarMontajes(
        QStringLiteral("60 1 %1:%2 / %3 rw - fuse.sshfs :/srv rw,user_id=0,group_id=0,allow_other\n")
            .arg(major(s.st_dev))
            .arg(minor(s.st_dev))
            .arg(dir.path())
            .toUtf8());
    const QString t = juzgarComo(kCuenta, kGrupo, r + QStringLiteral("oficina"));
    SistemaDeArchivos::FijarMontajes(std::nullopt);
    EXPECT_TRUE(
        t.contains(QStringLiteral("está en el montaje ") + dir.path() +
                   QStringLiteral(" (fuse.sshfs, con la opción allow_other y sin default_permissions)")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("install -d -o root -g quenda -m 0750"))) << t.toStdString();
}

// A file's ACL is read whole, however long: 600 entries that only let read and one that lets an outsider write
// (more than an ext4 block holds, which tmpfs keeps) are refused for that one entry, and the 600 alone are fine.
// A file whose ACL cannot be read is refused, naming it, the system's text for the error and getfacl, never taken
// for one without an ACL.
TEST(QuienEscribeTest, AclLeidaEnteraYSinLeerRechazada) {
    QTemporaryDir dir(QStringLiteral("/dev/shm/quenda-acl-XXXXXX"));
    if (!dir.isValid()) GTEST_SKIP() << "no /dev/shm here";
    const QString archivo = dir.path() + QStringLiteral("/personal.db");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const uid_t deAfuera = CuentaSinUso();
    QStringList leen;
    for (uid_t u = deAfuera + 1; leen.size() < 600; ++u)
        if (!::getpwuid(u)) leen << QStringLiteral("u:%1:r").arg(u);
    if (const QString motivo = AgregarAcl(archivo, leen.join(QLatin1Char(','))); !motivo.isEmpty())
        GTEST_SKIP() << "this file system keeps no ACL that long: " << motivo.toStdString();
    const auto juicio = [&] {
        // Root's own rule would refuse the entries first.
        return QuienEscribe::Archivo(CarpetaSegura::Resolver(archivo, true, false),
                                     QStringLiteral("un archivo de la base de datos"));
    };
    EXPECT_EQ(juicio(), QString());

    ASSERT_EQ(AgregarAcl(archivo, QStringLiteral("u:%1:rw").arg(deAfuera)), QString());
    QString t = juicio();
    EXPECT_TRUE(t.startsWith(QStringLiteral("No se usa el archivo ") + archivo +
                             QStringLiteral(", un archivo de la base de datos: su lista de control de acceso (ACL) "
                                            "deja escribirlo a la cuenta \"%1\"")
                                 .arg(deAfuera)))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Esa cuenta puede no ser de la oficina"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\n\n    setfacl -b ") + archivo + QStringLiteral("\n\n"))) << t.toStdString();

    ListaDeAcceso::FijarFallo(EIO);
    t = juicio();
    ListaDeAcceso::FijarFallo(0);
    EXPECT_TRUE(t.startsWith(QStringLiteral("No se usa el archivo ") + archivo +
                             QStringLiteral(", un archivo de la base de datos: no se pudo leer su lista de control de "
                                            "acceso (ACL) (") +
                             QString::fromLocal8Bit(std::strerror(EIO)) + QStringLiteral("), ")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("del sistema"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\n\n    getfacl ") + archivo + QStringLiteral("\n\n"))) << t.toStdString();
}

// A journal changes a database only when its owner could change that database: this account's, the database
// file's owner's, or a member's of the file's group when the group may write it. Any other one is refused,
// naming its owner.
TEST(QuienEscribeTest, DiarioSoloDeQuienPuedeEscribirLaBase) {
    const auto socio = cuentaConGrupo();
    ASSERT_TRUE(socio);
    const uid_t yo = ::geteuid(), ajena = CuentaSinUso();
    const struct Caso {
        const char* nombre;
        uid_t diario;
        uid_t base;
        gid_t grupo;
        mode_t modo;
        bool usable;
    } casos[] = {
        {"de esta cuenta", yo, ajena, socio->second, 0644, true},
        {"del dueño de la base", ajena, ajena, socio->second, 0644, true},
        {"del dueño que no puede escribirla", ajena, ajena, socio->second, 0444, false},
        {"de una cuenta del grupo que escribe", socio->first, ajena, socio->second, 0664, true},
        {"de una cuenta del grupo que solo lee", socio->first, ajena, socio->second, 0644, false},
        {"de una cuenta de afuera", ajena, socio->first, socio->second, 0664, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.diario == yo && yo == 0) continue; // root's own rule covers root's journals
        struct stat diario {
        }, base{};
        diario.st_uid = c.diario;
        diario.st_mode = S_IFREG | 0644;
        base.st_uid = c.base;
        base.st_gid = c.grupo;
        base.st_mode = S_IFREG | c.modo;
        const QString t = QuienEscribe::Diario(diario, base);
        EXPECT_EQ(t.isEmpty(), c.usable) << t.toStdString();
        if (!c.usable) {
            EXPECT_TRUE(
                t.startsWith(QStringLiteral("es de la cuenta \"") + CarpetaSegura::NombreDeCuenta(c.diario)))
                << t.toStdString();
        }
    }
}

// On a real mount that checks no rights (scripts/escritores-en-red.sh mounts one with sshfs and allow_other and
// names it in QUENDA_CARPETA_DE_PRUEBA), the office's folder is refused to an account of the office, naming the
// mount, while the folder above the mount lets every account in; once that folder is root's and the office
// group's alone (0750), the kernel keeps the others out and the folder is used.
TEST(QuienEscribeTest, MontajeSinControlesCerradoPorLaCarpetaDeArriba) {
    const QString montado = qEnvironmentVariable("QUENDA_CARPETA_DE_PRUEBA");
    if (montado.isEmpty()) GTEST_SKIP() << "no network folder named (scripts/escritores-en-red.sh names one)";
    if (::geteuid() != 0 || !qEnvironmentVariableIsEmpty("QUENDA_SIN_OTRAS_CUENTAS"))
        GTEST_SKIP() << "only root, on a mount that lets other accounts in, can be an account of the office there";
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(montado).constData(), &s), 0);
    const auto m = SistemaDeArchivos::MontajeDe(s.st_dev);
    if (!m || !QuienEscribe::SinControles(*m)) GTEST_SKIP() << montado.toStdString() << " checks rights";
    QTemporaryDir dentro(montado + QStringLiteral("/oficina-XXXXXX"));
    ASSERT_TRUE(dentro.isValid());
    const QString oficina = dentro.path();
    const QByteArray arriba = QFile::encodeName(QFileInfo(m->punto).absolutePath());
    struct stat antes {};
    ASSERT_EQ(::stat(arriba.constData(), &antes), 0);
    for (const bool cerrada : {false, true}) {
        SCOPED_TRACE(cerrada ? "carpeta de arriba 0750 de la oficina" : "carpeta de arriba 0755");
        ASSERT_EQ(::chown(arriba.constData(), 0, cerrada ? kGrupo : 0), 0);
        ASSERT_EQ(::chmod(arriba.constData(), cerrada ? 0750 : 0755), 0);
        const QString t = juzgarComo(kCuenta, kGrupo, oficina);
        if (cerrada) {
            EXPECT_TRUE(t.isEmpty()) << t.toStdString();
            // Root's program is kept out: the group's accounts change what the mount holds.
            const QString deRoot =
                QuienEscribe::Carpeta(CarpetaSegura::Resolver(oficina), oficina, true, QStringLiteral("de prueba"));
            EXPECT_TRUE(deRoot.contains(QStringLiteral("Inicie el programa con una de las cuentas de ese grupo")))
                << deRoot.toStdString();
            EXPECT_FALSE(deRoot.contains(QStringLiteral("install -d"))) << deRoot.toStdString();
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("está en el montaje ") + m->punto)) << t.toStdString();
        }
    }
    ::chown(arriba.constData(), antes.st_uid, antes.st_gid);
    ::chmod(arriba.constData(), antes.st_mode & 07777);
}

namespace {

// Groups that the tests declare, forgotten when it ends.
class GruposDePrueba {
public:
    void fijar(gid_t grupo, const QString& nombre, const QStringList& miembros = {}) {
        QuienEscribe::FijarGrupo(grupo, nombre, miembros);
        fijados_.push_back(grupo);
    }
    ~GruposDePrueba() {
        for (const gid_t g : fijados_) QuienEscribe::FijarGrupo(g, QString());
    }

private:
    std::vector<gid_t> fijados_;
};

// Network mounts that the tests declare, each by its point: a folder at or below one lies on its file system, any
// other on a local one; the system's reading comes back when it ends.
class RedFijada {
public:
    explicit RedFijada(std::vector<std::pair<QString, SistemaDeArchivos::Tipo>> montajes) {
        SistemaDeArchivos::FijarLectura([montajes = std::move(montajes)](const QString& carpeta) {
            const QString limpia = QDir::cleanPath(carpeta);
            for (const auto& [punto, tipo] : montajes)
                if (limpia == punto || limpia.startsWith(punto + QLatin1Char('/'))) return tipo;
            return SistemaDeArchivos::Tipo{0xEF53, {}}; // ext4
        });
    }
    ~RedFijada() { SistemaDeArchivos::FijarLectura({}); }
};

// The causes that a refusal of a folder or file of a group that keeps the old number of group "quenda" (now
// `nuevo`) gives, each with root's step: a leaving not finished, whose line finishes it even once the account
// is removed; on a network file system of kind `red`, the file server's own renumbering, in a line that
// enters the server's folder first, so that pasted here it changes nothing; and a profile that the leaving
// line did not name, whose step renumbers the group once more, so only once the others are ruled out, and
// only while the account is still there (else the chgrp alone).
void causasDelNumeroViejo(const QString& t, const QString& red, gid_t nuevo) {
    for (const QString& parte :
         {QStringLiteral("- Una baja que no terminó: "),
          QStringLiteral("Root corre de nuevo la misma línea de la baja, que la termina."),
          QStringLiteral(" CUENTA PERFIL...\n\ncon los mismos perfiles que nombró"),
          QStringLiteral("La misma línea la termina aunque la cuenta ya no esté en el equipo"),
          QStringLiteral("find /var/lib/quenda/baja -name 'cuenta-*'"),
          QStringLiteral(
              "Es una baja nueva, que solo se corre mientras la cuenta que se fue todavía es una cuenta de "
              "este equipo: si ya la quitaron (userdel), el paso de root es solo el chgrp"),
          QStringLiteral(", y la carpeta se renueva con la próxima baja de la oficina."),
          QStringLiteral("- Si no hay ninguna baja sin terminar") +
              (red.isEmpty()
                   ? QString()
                   : QStringLiteral(" y el servidor de archivos ya le dio al grupo su número nuevo")) +
              QStringLiteral(", la línea de la baja no nombró el perfil")})
        EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("no nombró")), 1) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("mientras esa cuenta exista"))) << t.toStdString();
    EXPECT_EQ(t.contains(QStringLiteral("servidor de archivos")), !red.isEmpty()) << t.toStdString();
    if (!red.isEmpty()) {
        for (const QString& parte :
             {QStringLiteral(" está en un sistema de archivos de red (") + red +
                  QStringLiteral("), y en el servidor"),
              QStringLiteral("root le da al grupo \"quenda\" el número %1").arg(nuevo),
              QStringLiteral("\n\n    cd <carpeta de la oficina en el servidor> && groupmod "
                             "-g %1 quenda && chgrp -R quenda .\n\n")
                  .arg(nuevo)})
            EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("groupmod")), 1) << t.toStdString();
    }
    EXPECT_FALSE(t.contains(QStringLiteral("usermod"))) << t.toStdString();
}

} // namespace

// After an account left, the office's group has a new number and a group of no member keeps the old one, named
// after the office's group and that number ("quenda-42420", or "-2" up to "-9" after it when that name was taken).
// A folder of that group that this account cannot enter gets root's way back to the office (chgrp to the office's
// group, then the leaving line again, with this copy's own script when it is beside the program), never usermod -aG
// into that group, which would let its new member work where the account that left still reaches. A group that only
// looks like one (it lists a member, is an account's primary group, has another number than its name says, or
// names a group that is not there) gets the usual advice. The group it names may be the group database's own.
TEST(QuienEscribeTest, GrupoQueGuardaUnNumeroViejo) {
    const gid_t viejo = GrupoSinUso(), nuevo = GrupoSinUso(viejo + 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A copy of the program as the README builds it: the program in build/, the scripts beside.
    const QString copia = dir.path() + QStringLiteral("/programa/");
    ASSERT_TRUE(QDir().mkpath(copia + QStringLiteral("build")));
    ASSERT_TRUE(QDir().mkpath(copia + QStringLiteral("scripts")));
    QFile script(copia + QStringLiteral("scripts/baja.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    const QString carpeta = QStringLiteral("/srv/quenda/datos/");
    const struct Caso {
        const char* grupo;        // its name, "%1" its number
        bool quenda;              // a group "quenda" has the new number
        const char* miembro = ""; // an account that it lists
        bool primario = false;    // an account has it as its primary group
        bool copiaPropia = false; // the program runs from the copy above
        const char* guarda = "";  // the group whose old number it keeps; "" none
    } casos[] = {
        {"quenda-%1", true, "", false, false, "quenda"},
        {"quenda-%1-2", true, "", false, true, "quenda"},
        {"quenda-%1-9", true, "", false, false, "quenda"},
        // The group database's own group of that name.
        {"root-%1", false, "", false, false, "root"},
        {"quenda-%1-1", true},
        {"quenda-%1-10", true},
        {"quenda-%1", true, "socia-de-prueba"},
        {"quenda-%1", true, "", true},
        {"quenda-1040", true},
        {"sin-grupo-de-prueba-%1", false},
        {"-%1", true},
    };
    for (const Caso& c : casos) {
        QString nombre = QString::fromUtf8(c.grupo);
        if (nombre.contains(QStringLiteral("%1"))) nombre = nombre.arg(viejo);
        SCOPED_TRACE(nombre.toStdString() + (c.miembro[0] ? " con un socio" : "") +
                     (c.primario ? " de una cuenta" : ""));
        // In a process of its own, which takes the declared groups and accounts with it.
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            QuienEscribe::FijarGrupo(viejo, nombre, c.miembro[0] ? QStringList{QString::fromUtf8(c.miembro)}
                                                                 : QStringList{});
            if (c.quenda) QuienEscribe::FijarGrupo(nuevo, QStringLiteral("quenda"));
            if (c.primario) QuienEscribe::FijarCuenta(CuentaSinUso(), viejo, QStringLiteral("/nonexistent"));
            Sistema::FijarCarpetaPrograma(c.copiaPropia ? copia + QStringLiteral("build")
                                                        : dir.path() + QStringLiteral("/otra/build"));
            struct stat s {};
            s.st_mode = S_IFDIR | 02770;
            s.st_gid = viejo;
            Escribir(salida, QuienEscribe::SinEntrada(carpeta, QStringLiteral("a la carpeta de la base de datos ") +
                                                                   carpeta,
                                                      s)
                                 .toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString t = QString::fromUtf8(hijo.salida);
        EXPECT_TRUE(t.endsWith(QStringLiteral(" Luego vuelva a iniciar el programa."))) << t.toStdString();
        if (!*c.guarda) {
            EXPECT_TRUE(t.contains(QStringLiteral("la carpeta es del grupo \"") + nombre +
                                   QStringLiteral("\", que puede entrar en ella; el administrador del equipo agrega "
                                                  "este usuario a ese grupo (usermod -aG ") +
                                   nombre + QLatin1Char(' ')))
                << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("número viejo"))) << t.toStdString();
            continue;
        }
        const QString baja =
            c.copiaPropia ? copia + QStringLiteral("scripts/baja.sh") : QStringLiteral("/srv/quenda/programa/scripts/baja.sh");
        for (const QString& parte :
             {QStringLiteral("la carpeta es del grupo \"") + nombre +
                  QStringLiteral(
                      "\", que guarda el número viejo %1 del grupo \"%2\" desde que una cuenta dejó la "
                      "oficina. ")
                      .arg(viejo)
                      .arg(QString::fromUtf8(c.guarda)),
              QStringLiteral("a ese grupo no se agrega a nadie"),
              QStringLiteral("se la da al grupo de la oficina (chgrp -R ") + QString::fromUtf8(c.guarda) +
                  QLatin1Char(' ') + carpeta + QStringLiteral(") y"),
              QStringLiteral(
                  "corre de nuevo la línea de la baja con la cuenta que se fue y con todos los perfiles "
                  "de la oficina, también el que usa esta carpeta (") +
                  baja + QStringLiteral(" CUENTA PERFIL...,")})
            EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("usermod"))) << t.toStdString();
    }
}

// Why a folder or file kept the old number cannot be told, so each cause comes with root's step: a leaving not
// finished, and, once no leaving is unfinished, a profile that the line did not name. On a network file system,
// also the file server's step with the group's real number, and the chgrp and leaving line again only once that is
// done too (they would renumber the group once more). A mount point is judged by its own file system, not by the
// folder around it.
TEST(QuienEscribeTest, CausasDelNumeroViejo) {
    const gid_t viejo = GrupoSinUso(), nuevo = GrupoSinUso(viejo + 1);
    const struct Caso {
        const char* ruta;
        bool esCarpeta;
        const char* red; // "" local
    } casos[] = {
        {"/srv/quenda/datos/", true, ""},
        {"/srv/quenda/datos/personal.db", false, ""},
        {"/srv/quenda-red/", true, ""},
        {"/srv/quenda-red/datos/", true, "NFS"},
        {"/srv/quenda-red/datos/personal.db", false, "NFS"},
        {"/srv/quenda-ssh/datos/ncm/personal.db", false, "sshfs"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta);
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            QuienEscribe::FijarGrupo(viejo, QStringLiteral("quenda-%1").arg(viejo));
            QuienEscribe::FijarGrupo(nuevo, QStringLiteral("quenda"));
            const RedFijada red({{QStringLiteral("/srv/quenda-red/datos"), {0x6969, {}}},
                                 {QStringLiteral("/srv/quenda-ssh/datos"), {0x65735546, QStringLiteral("fuse.sshfs")}}});
            Escribir(salida, QuienEscribe::AgregarAlGrupo(viejo, QStringLiteral("escribir en ella"),
                                                          QString::fromUtf8(c.ruta), c.esCarpeta)
                                 .toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString t = QString::fromUtf8(hijo.salida);
        causasDelNumeroViejo(t, QString::fromUtf8(c.red), nuevo);
        EXPECT_TRUE(t.contains((c.esCarpeta ? QStringLiteral("(chgrp -R quenda ") : QStringLiteral("(chgrp quenda ")) +
                               QString::fromUtf8(c.ruta) + QStringLiteral(") y")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("el paso de root es solo el ") +
                               (c.esCarpeta ? QStringLiteral("chgrp -R,") : QStringLiteral("chgrp,"))))
            << t.toStdString();
    }
}

// The office's folders as a member whose session has the office's group as it is now meets them after a leaving
// line that did not name their profile, or before the leaving or the file server's step is finished: root's folder,
// another member's and its own still carry the old number, and each is refused, naming the group that keeps it and
// root's step for each cause (the file server's where the folder is on a network file system), not used nor given
// usermod -aG; the office's folder with the new number is used, and a file with the old number in it is refused the
// same way.
TEST(QuienEscribeTest, CarpetaDelNumeroViejoSeRechaza) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give folders another group than its own";
    const gid_t viejo = GrupoSinUso(), nuevo = GrupoSinUso(viejo + 1);
    GruposDePrueba grupos;
    grupos.fijar(viejo, QStringLiteral("quenda-%1").arg(viejo));
    grupos.fijar(nuevo, QStringLiteral("quenda"));
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString r = dir.path() + QLatin1Char('/');
    // The folder "en-red" as a file server's mount shows it.
    const RedFijada red({{r + QStringLiteral("en-red"), {0x6969, {}}}});
    const struct Caso {
        const char* carpeta;
        uid_t dueno;
        gid_t grupo;
        const char* deQuien; // its owner as the refusal names it; "" used
        const char* red = "";
    } casos[] = {
        {"de-root", 0, viejo, "la cuenta \"root\""},
        {"de-otro-socio", kOtroSocio, viejo, "la cuenta \"4248\""},
        {"propia", kCuenta, viejo, "la cuenta \"4243\""},
        {"en-red", kCuenta, viejo, "la cuenta \"4243\"", "NFS"},
        {"de-la-oficina", 0, nuevo, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta);
        const QString ruta = r + QLatin1String(c.carpeta);
        hacer(ruta, c.dueno, c.grupo, 02770);
        const QString t = juzgarComo(kCuenta, nuevo, ruta);
        if (!*c.deQuien) {
            EXPECT_TRUE(t.isEmpty()) << t.toStdString();
            continue;
        }
        for (const QString& parte :
             {QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral("/, de prueba: es de ") +
                  QString::fromUtf8(c.deQuien) +
                  QStringLiteral(" y del grupo \"quenda-%1\", que guarda el número viejo %1 del grupo \"quenda\" desde "
                                 "que una cuenta dejó la oficina.\n\n")
                      .arg(viejo),
              QStringLiteral("(chgrp -R quenda ") + ruta + QStringLiteral("/) y"),
              QStringLiteral(" CUENTA PERFIL...,")})
            EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
        EXPECT_TRUE(t.endsWith(QStringLiteral(" Luego vuelva a iniciar el programa."))) << t.toStdString();
        causasDelNumeroViejo(t, QString::fromUtf8(c.red), nuevo);
    }

    // A file with the old number in the office's folder, there and on the mount: root gives that file the office's
    // group.
    for (const char* red : {"", "NFS"}) {
        const QString archivo = r + (*red ? QStringLiteral("en-red") : QStringLiteral("de-la-oficina")) +
                                QStringLiteral("/personal.db");
        SCOPED_TRACE(archivo.toStdString());
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(archivo).constData(), 0, viejo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0660), 0);
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (!SerCuentaDelGrupo(kCuenta, nuevo)) return 2;
            Escribir(salida,
                     QuienEscribe::Archivo(CarpetaSegura::Resolver(archivo), QStringLiteral("de prueba")).toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString t = QString::fromUtf8(hijo.salida);
        for (const QString& parte :
             {QStringLiteral("No se usa el archivo ") + archivo +
                  QStringLiteral(", de prueba: es de la cuenta \"root\" y del grupo \"quenda-%1\", que guarda el "
                                 "número viejo %1")
                      .arg(viejo),
              QStringLiteral("se lo da al grupo de la oficina (chgrp quenda ") + archivo + QStringLiteral(") y"),
              QStringLiteral("también el que usa la carpeta de este archivo (")})
            EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
        causasDelNumeroViejo(t, QString::fromUtf8(red), nuevo);
    }
}

namespace {

// Root's leaving line as the marks of these cases hold it.
const QString kLineaDeLaBaja = QStringLiteral("/srv/quenda/programa/scripts/baja.sh beto /srv/quenda/ini/oficina.ini");

// Writes a file of root's with `texto`, mode 0644, as a leaving makes its mark.
void ponerMarca(const QString& ruta, const QByteArray& texto, uid_t dueno = 0) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    ASSERT_EQ(f.write(texto), texto.size());
    f.close();
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), dueno, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0644), 0);
}

} // namespace

// A leaving of the office keeps a mark of root's beside every office folder it closes or replaces
// ("<folder>.baja-<account>-<date>", root's line in it) until it finishes; meanwhile it closes each office
// folder (root's, group root, 0700) and moves it aside to "<folder>.anterior-<account>-<date>", then fills a
// new one, closed meanwhile; a mount point stays, and the folder around it is closed (and marked) instead. A
// member that meets a marked folder, missing, closed or opened again, is told that a leaving runs or was cut
// short, with the account and when it began, and root's line from the mark; never a permission, a group or a
// folder made by hand. With no mark there is no leaving: a folder that is only missing is the callers' own, and
// one closed as a leaving closes it is told as closed by someone unknown, which root opens. Only a regular file
// of root's is a mark.
TEST(QuienEscribeTest, CarpetaDeUnaBaja) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make root's closed folders and be a member";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString cerrada = QStringLiteral("está cerrada (de root y del grupo root, modo 0700)");
    const QString deBeto =
        QStringLiteral("la baja de la cuenta \"beto\" de la oficina, empezada el 16/12/2026 10:15:00");
    const QString sinBaja = QStringLiteral(", y no por una baja de la oficina: mientras una baja no termina, deja a "
                                           "su lado una marca de root (");
    // Where the case's mark lies, and what it is.
    enum class Marca { Ninguna, Junto, Alrededor, DeOtraCuenta, Enlace, Carpeta };
    const struct Caso {
        const char* nombre;
        std::vector<std::tuple<const char*, uid_t, gid_t, mode_t>> carpetas; // in the case's folder, root's
        bool montaje; // /etc/fstab names "datos" as a mount point
        Marca marca;
        QString dice; // what follows "No se usa la carpeta @datos/, de prueba: " ("@": the case's folder); empty:
                      // no leaving's
        QString cerrada = {}; // the same for a folder closed with no leaving; empty: none
        gid_t grupoArriba = 0; // the case's folder's group and mode
        mode_t modoArriba = 0755;
    } casos[] = {
        {"apartada",
         {{"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Junto,
         QStringLiteral("no está, porque ") + deBeto +
             QStringLiteral(", la apartó a @datos.anterior-beto-20261216-101500/ y "
                            "todavía no hizo la nueva.")},
        {"apartada, la de su baja entre varias",
         {{"datos.anterior-ana-20250301-090000", 0, 0, 0700},
          {"datos.anterior-beto-20261216-101500", 0, 0, 0700},
          {"datos.anterior-otra-20271301-000000", 0, 0, 0700}},
         false,
         Marca::Junto,
         QStringLiteral("no está, porque ") + deBeto +
             QStringLiteral(", la apartó a @datos.anterior-beto-20261216-101500/")},
        {"cerrada, con la apartada",
         {{"datos", 0, 0, 0700}, {"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Junto,
         cerrada + QStringLiteral(", y a su lado está @datos.anterior-beto-20261216-101500/, donde ") +
             deBeto + QStringLiteral(", apartó la carpeta de antes.")},
        {"cerrada, sin la apartada",
         {{"datos", 0, 0, 0700}},
         false,
         Marca::Junto,
         cerrada + QStringLiteral(" por ") + deBeto + QStringLiteral(".\n\nEsa baja ")},
        {"hecha de nuevo a mano (install -d), con la apartada",
         {{"datos", 0, kGrupo, 02770}, {"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Junto,
         QStringLiteral("está abierta, pero ") + deBeto +
             QStringLiteral(", no terminó, y a su lado está @datos.anterior-beto-20261216-101500/, donde esa baja "
                            "apartó la carpeta de antes.")},
        {"montaje en una carpeta cerrada",
         {{"datos", 0, kGrupo, 02770}},
         true,
         Marca::Alrededor,
         QStringLiteral("la carpeta @, en la que está montada, ") + cerrada + QStringLiteral(" por ") + deBeto +
             QLatin1Char('.'),
         {},
         0,
         0700},
        {"montaje en una carpeta abierta de nuevo a mano",
         {{"datos", 0, kGrupo, 02770}},
         true,
         Marca::Alrededor,
         QStringLiteral("la carpeta @, en la que está montada, está abierta, pero ") + deBeto +
             QStringLiteral(", no terminó."),
         {},
         kGrupo,
         0750},
        {"montaje en la carpeta de la oficina", {{"datos", 0, kGrupo, 02770}}, true, Marca::Ninguna, {}, {}, kGrupo,
         0750},
        {"montaje en una carpeta cerrada, sin marca",
         {{"datos", 0, kGrupo, 02770}},
         true,
         Marca::Ninguna,
         {},
         QStringLiteral("la carpeta @, en la que está montada, ") + cerrada + sinBaja,
         0,
         0700},
        {"cerrada, sin marca", {{"datos", 0, 0, 0700}}, false, Marca::Ninguna, {}, cerrada + sinBaja + QStringLiteral("datos.baja-CUENTA-FECHA), y no hay ninguna.")},
        {"cerrada con chmod 700 sobre una carpeta 2770, sin marca",
         {{"datos", 0, 0, 02700}},
         false,
         Marca::Ninguna,
         {},
         QStringLiteral("está cerrada (de root y del grupo root, modo 2700)") + sinBaja},
        {"cerrada con chmod 700 sobre una carpeta 2770, con su marca",
         {{"datos", 0, 0, 02700}},
         false,
         Marca::Junto,
         QStringLiteral("está cerrada (de root y del grupo root, modo 2700) por ") + deBeto + QLatin1Char('.')},
        {"cerrada, con la apartada de una baja que terminó",
         {{"datos", 0, 0, 0700}, {"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Ninguna,
         {},
         cerrada + sinBaja},
        {"cerrada, con la marca de otra cuenta", {{"datos", 0, 0, 0700}}, false, Marca::DeOtraCuenta, {}, cerrada + sinBaja},
        {"cerrada, con un enlace a un archivo de root por marca", {{"datos", 0, 0, 0700}}, false, Marca::Enlace, {},
         cerrada + sinBaja},
        {"cerrada, con una carpeta por marca", {{"datos", 0, 0, 0700}}, false, Marca::Carpeta, {}, cerrada + sinBaja},
        {"falta, sin apartada", {{"datos-otra.anterior-beto-20261216-101500", 0, 0, 0700}}, false, Marca::Ninguna, {}},
        {"falta, con la apartada de una baja que terminó",
         {{"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Ninguna,
         {}},
        {"0700 de otra cuenta",
         {{"datos", kOtroSocio, 0, 0700}, {"datos.anterior-beto-20261216-101500", 0, 0, 0700}},
         false,
         Marca::Ninguna,
         {}},
        {"0700 del grupo de la oficina", {{"datos", 0, kGrupo, 0700}}, false, Marca::Ninguna, {}},
        {"0750 de root", {{"datos", 0, 0, 0750}}, false, Marca::Ninguna, {}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case in a folder of its own, as the set-up's /srv/quenda; around a mount, as /srv/quenda-red.
        const QString numero = QString::number(n++);
        const QString r = dir.path() + QLatin1Char('/') + numero + QLatin1Char('/');
        hacer(r, 0, c.grupoArriba, c.modoArriba);
        for (const auto& [nombre, dueno, grupo, modo] : c.carpetas)
            hacer(r + QLatin1String(nombre), dueno, grupo, modo);
        const QString sello = QStringLiteral(".baja-beto-20261216-101500");
        const QString marca = c.marca == Marca::Alrededor ? dir.path() + QLatin1Char('/') + numero + sello
                                                          : r + QStringLiteral("datos") + sello;
        const QByteArray linea = kLineaDeLaBaja.toUtf8() + '\n';
        switch (c.marca) {
        case Marca::Ninguna:
            break;
        case Marca::Junto:
        case Marca::Alrededor:
            ponerMarca(marca, linea);
            break;
        case Marca::DeOtraCuenta:
            ponerMarca(marca, linea, kCuenta);
            break;
        case Marca::Enlace:
            ponerMarca(r + QStringLiteral("de-root"), linea);
            ASSERT_EQ(::symlink("de-root", QFile::encodeName(marca).constData()), 0);
            break;
        case Marca::Carpeta:
            hacer(marca, 0, 0, 0755);
            break;
        }
        const QString datos = r + QStringLiteral("datos/");
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (c.montaje)
                SistemaDeArchivos::FijarTablaDeMontajes("quenda@servidor:/srv/quenda " +
                                                        QFile::encodeName(datos) +
                                                        " fuse.sshfs allow_other,_netdev 0 0\n");
            Sistema::FijarCarpetaPrograma(dir.path() + QStringLiteral("/programa/build"));
            if (!SerCuentaDelGrupo(kCuenta, kGrupo)) return 2;
            Escribir(salida, QuienEscribe::PorUnaBaja(datos, QStringLiteral("de prueba")).toUtf8() + '\0' +
                                 QuienEscribe::Cerrada(datos, QStringLiteral("de prueba")).toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QList<QByteArray> partes = hijo.salida.split('\0');
        ASSERT_EQ(partes.size(), 2);
        const QString t = QString::fromUtf8(partes[0]);
        const QString porCerrada = QString::fromUtf8(partes[1]);
        const QString comienzo = QStringLiteral("No se usa la carpeta ") + datos + QStringLiteral(", de prueba: ");
        if (c.cerrada.isEmpty()) {
            EXPECT_EQ(porCerrada, QString());
        } else {
            EXPECT_TRUE(porCerrada.startsWith(comienzo + QString(c.cerrada).replace(QLatin1Char('@'), r)))
                << porCerrada.toStdString();
            // Root opens the closed folder as the set-up makes it; nothing about a leaving.
            const QString abierta = c.montaje ? QStringLiteral("chgrp quenda ") + dir.path() + QLatin1Char('/') +
                                                    numero + QStringLiteral(" && chmod 0750 ") + dir.path() +
                                                    QLatin1Char('/') + numero
                                              : QStringLiteral("chgrp quenda ") + r + QStringLiteral("datos && chmod 2770 ") +
                                                    r + QStringLiteral("datos");
            EXPECT_TRUE(porCerrada.contains(QStringLiteral("El programa no sabe quién la cerró ni por qué.")))
                << porCerrada.toStdString();
            EXPECT_TRUE(porCerrada.contains(QStringLiteral("\n\n    ") + abierta + QStringLiteral("\n\n")))
                << porCerrada.toStdString();
            EXPECT_FALSE(porCerrada.contains(QStringLiteral("baja.sh"))) << porCerrada.toStdString();
        }
        if (c.dice.isEmpty()) {
            EXPECT_EQ(t, QString());
            continue;
        }
        EXPECT_TRUE(t.startsWith(comienzo + QString(c.dice).replace(QLatin1Char('@'), r))) << t.toStdString();
        for (const QString& parte :
             {QStringLiteral(
                  "está corriendo, o se cortó (con Ctrl-C o un corte de luz, por ejemplo) y no terminó: "
                  "mientras corre, las carpetas de la oficina están cerradas"),
              QStringLiteral("Root corre de nuevo la misma línea de la baja, que la termina. La línea es\n\n    ") +
                  kLineaDeLaBaja + QStringLiteral("\n\n(la baja la dejó escrita al empezar, en ") + marca +
                  QStringLiteral("; como root, find /var/lib/quenda/baja -name 'cuenta-*' muestra las bajas sin "
                                 "terminar)."),
              QStringLiteral("La misma línea la termina aunque la cuenta ya no esté en el equipo"),
              QStringLiteral(
                  "Si la baja todavía corre, espere a que termine. Luego vuelva a iniciar el programa.")})
            EXPECT_TRUE(t.contains(parte)) << parte.toStdString() << ": " << t.toStdString();
        for (const char* nunca :
             {"que le dé ese permiso", "install -d", "chmod", "chgrp", "usermod", "la escribió entera", "CUENTA"})
            EXPECT_FALSE(t.contains(QLatin1String(nunca))) << nunca << ": " << t.toStdString();
    }
}

// The line that a leaving's mark holds is shown as it is when it is one line of text; its control characters
// (an escape sequence that would redraw the screen, a change of direction that would show the words in another
// order) are shown escaped, so that what root reads is what the mark holds. A mark that cannot be taken for one
// line (two lines, none, no line end, more than 4 KiB, not UTF-8) gives the generic line, with the account from
// its name.
TEST(QuienEscribeTest, LineaDeLaMarcaDeUnaBaja) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a leaving's mark";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QByteArray linea = kLineaDeLaBaja.toUtf8();
    const QString generica = QStringLiteral("/srv/quenda/programa/scripts/baja.sh beto PERFIL...\n\ncon los mismos "
                                            "perfiles que nombró; como root, find");
    const struct Caso {
        const char* nombre;
        QByteArray marca;
        QString muestra; // what follows "La línea es\n\n    "
    } casos[] = {
        {"una línea", linea + '\n', kLineaDeLaBaja + QStringLiteral("\n\n(la baja la dejó escrita")},
        {"con un escape", linea + " \x1b[2J\x1b]0;x\x07 " + '\n',
         kLineaDeLaBaja + QStringLiteral(" \\x1B[2J\\x1B]0;x\\x07 \n\n(la baja")},
        {"con un tabulador y un retorno", "baja.sh\tbeto\r /srv/quenda/ini/o.ini\n",
         QStringLiteral("baja.sh\\x09beto\\x0D /srv/quenda/ini/o.ini\n\n(la baja")},
        {"con un cambio de dirección", "baja.sh beto /srv/\xe2\x80\xae" "ini.oficina\n",
         QStringLiteral("baja.sh beto /srv/\\u{202E}ini.oficina\n\n(la baja")},
        {"con acentos", "baja.sh beto /srv/quenda/ini/oficina-año.ini\n",
         QStringLiteral("baja.sh beto /srv/quenda/ini/oficina-año.ini\n\n(la baja")},
        {"dos líneas", linea + '\n' + linea + '\n', generica},
        {"vacía", QByteArray(), generica},
        {"solo el fin de línea", "\n", generica},
        {"sin fin de línea", linea, generica},
        {"de más de 4 KiB", "baja.sh beto " + QByteArray(4096, 'x') + '\n', generica},
        {"de 4 KiB justos", "b " + QByteArray(4093, 'x') + '\n', QStringLiteral("b ") + QString(4093, QLatin1Char('x')) +
                                                                     QStringLiteral("\n\n(la baja")},
        {"que no es UTF-8", "baja.sh beto /srv/\xff\xfe.ini\n", generica},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString r = dir.path() + QStringLiteral("/%1/").arg(n++);
        hacer(r, 0, 0, 0755);
        hacer(r + QStringLiteral("datos"), 0, 0, 0700);
        ponerMarca(r + QStringLiteral("datos.baja-beto-20261216-101500"), c.marca);
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            Sistema::FijarCarpetaPrograma(dir.path() + QStringLiteral("/programa/build"));
            if (!SerCuentaDelGrupo(kCuenta, kGrupo)) return 2;
            Escribir(salida, QuienEscribe::PorUnaBaja(r + QStringLiteral("datos"), QStringLiteral("de prueba")).toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString t = QString::fromUtf8(hijo.salida);
        EXPECT_TRUE(t.contains(QStringLiteral("La línea es\n\n    ") + c.muestra)) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral(" por la baja de la cuenta \"beto\" de la oficina, empezada el "
                                              "16/12/2026 10:15:00.")))
            << t.toStdString();
        for (const QChar ch : t)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control) << int(ch.unicode());
    }
}
