#include "platform/CarpetaSegura.h"

#include "ProcesoAparte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The accounts of these cases: two of the group of the shared folders, one outside it.
constexpr gid_t kGrupo = 4242;
constexpr uid_t kCuenta = 4243, kOtra = 4244, kDeAfuera = 4245;

void hacerCarpeta(const QString& ruta, uid_t dueno, gid_t grupo, mode_t modo) {
    ASSERT_TRUE(QDir().mkpath(ruta)) << ruta.toStdString();
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), dueno, grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
}

void hacerArchivo(const QString& ruta, uid_t dueno, mode_t modo) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("suyo\n");
    f.close();
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), dueno, kGrupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
}

void enlazar(const QString& destino, const QString& ruta, uid_t dueno) {
    const QByteArray r = QFile::encodeName(ruta);
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), r.constData()), 0) << ruta.toStdString();
    ASSERT_EQ(::lchown(r.constData(), dueno, dueno), 0);
}

} // namespace

// Where a resolution may lead, for an account of the group and for root. Another account's link leads only to
// what that account owns itself, also in a folder that only it writes; root's resolution judges every folder,
// link and file it passes through (".." taken where the kernel takes it, after a link), not only where it ends.
TEST(CarpetaSeguraTest, EnlacesYCarpetasDeOtrasCuentas) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString r = dir.path();
    // ajena/: a folder that only the other account writes, its link cfg to a folder of its own holding its links.
    hacerCarpeta(r + QStringLiteral("/ajena/propia"), kOtra, kOtra, 0755);
    ::chown(QFile::encodeName(r + QStringLiteral("/ajena")).constData(), kOtra, kOtra);
    enlazar(r + QStringLiteral("/ajena/propia"), r + QStringLiteral("/ajena/cfg"), kOtra);
    hacerArchivo(r + QStringLiteral("/victima"), kCuenta, 0600);
    hacerArchivo(r + QStringLiteral("/ajena/propia/suyo"), kOtra, 0644);
    enlazar(r + QStringLiteral("/victima"), r + QStringLiteral("/ajena/propia/oficina.cfg"), kOtra);
    enlazar(r + QStringLiteral("/no-existe"), r + QStringLiteral("/ajena/propia/nada"), kOtra);
    // A folder of the group, root's folder with root's link into it, and a folder of everybody with the sticky bit.
    hacerCarpeta(r + QStringLiteral("/grupo/sub"), 0, kGrupo, 02775);
    ::chmod(QFile::encodeName(r + QStringLiteral("/grupo")).constData(), 02775);
    hacerCarpeta(r + QStringLiteral("/deRoot"), 0, 0, 0755);
    enlazar(r + QStringLiteral("/grupo/sub"), r + QStringLiteral("/deRoot/l"), 0);
    hacerCarpeta(r + QStringLiteral("/pegajosa"), 0, 0, 01777);
    hacerArchivo(r + QStringLiteral("/pegajosa/ajeno.db"), kDeAfuera, 0666);

    const struct Caso {
        const char* nombre;
        bool root;
        const char* ruta;      // under the test's folder
        const char* resultado; // "=" and the path reached under the test's folder, or a part of the refusal
    } casos[] = {
        {"enlace de otra cuenta a un archivo de la que resuelve", false, "/ajena/cfg/oficina.cfg",
         "solo hasta lo que es de esa misma cuenta"},
        {"enlace de otra cuenta a nada", false, "/ajena/cfg/nada", "donde no hay nada"},
        {"enlaces de otra cuenta a lo suyo", false, "/ajena/cfg/suyo", "=/ajena/propia/suyo"},
        {"nombre por hacer tras el enlace de otra cuenta", false, "/ajena/cfg/nuevo.cfg", "=/ajena/propia/nuevo.cfg"},
        {"carpeta del grupo", false, "/grupo/sub/x", "=/grupo/sub/x"},
        {"root por la carpeta de otra cuenta", true, "/ajena/cfg/suyo", "/ajena es de la cuenta \"4244\""},
        {"root: .. tras su enlace a una carpeta del grupo", true, "/deRoot/l/../x",
         "/grupo puede ser modificada por otras cuentas (modo 2775)"},
        {"root: nombre por hacer en su carpeta", true, "/deRoot/x", "=/deRoot/x"},
        {"root: archivo de otra cuenta en una carpeta con sticky", true, "/pegajosa/ajeno.db",
         "/pegajosa/ajeno.db es de la cuenta \"4245\""},
        {"root: nombre por hacer en una carpeta con sticky", true, "/pegajosa/nuevo.db", "=/pegajosa/nuevo.db"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (!c.root && !SerCuentaDelGrupo(kCuenta, kGrupo)) return 2;
            const CarpetaSegura::Ubicacion u = CarpetaSegura::Resolver(r + QLatin1String(c.ruta));
            Escribir(salida, (u.valida() ? QLatin1Char('=') + u.ruta : u.error).toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString texto = QString::fromUtf8(hijo.salida);
        const QString esperado = QString::fromUtf8(c.resultado);
        if (esperado.startsWith(QLatin1Char('=')))
            EXPECT_EQ(texto, QLatin1Char('=') + r + esperado.mid(1));
        else
            EXPECT_TRUE(texto.contains(esperado)) << texto.toStdString();
    }
}

// A file made in a folder is never seen half made nor under two names, by another process looking at that
// moment: a workstation that opens it then must not take it for a file that another account gave a second name.
TEST(CarpetaSeguraTest, ArchivoNuevoConUnSoloNombre) {
    QTemporaryDir dir;
    const CarpetaSegura::Descriptor carpeta(::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY));
    ASSERT_TRUE(carpeta.valido());
    const QByteArray contenido(4000, 'x');
    constexpr int kArchivos = 3000;
    std::atomic<int> actual{0};
    std::atomic<bool> fin{false};
    std::atomic<int> dosNombres{0}, aMedias{0}, vistos{0};
    std::thread mirada([&] {
        while (!fin) {
            const QByteArray nombre = QByteArray::number(actual.load());
            struct stat s {};
            if (::fstatat(carpeta.get(), nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
            ++vistos;
            if (s.st_nlink != 1) ++dosNombres;
            if (s.st_size != contenido.size()) ++aMedias;
        }
    });
    for (int i = 0; i < kArchivos; ++i) {
        actual = i;
        ASSERT_EQ(CarpetaSegura::CrearArchivo(carpeta.get(), QByteArray::number(i), contenido, carpeta.get(), 0644, true),
                  CarpetaSegura::Creacion::Creado);
        ASSERT_EQ(CarpetaSegura::CrearArchivo(carpeta.get(), QByteArray::number(i), contenido, carpeta.get(), 0644, true),
                  CarpetaSegura::Creacion::Existe);
    }
    // However busy the machine, the watcher gets to look at least once (the last file stays).
    while (vistos.load() == 0)
        std::this_thread::yield();
    fin = true;
    mirada.join();
    EXPECT_EQ(dosNombres.load(), 0);
    EXPECT_EQ(aMedias.load(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kArchivos) << "no passing name is left";
}

// A file's second names count as passing ones only while they are there: one that a writer removes while the
// others are counted does not cover a name that the file has outside its folder.
TEST(CarpetaSeguraTest, NombresPasajerosQueCambianMientrasSeCuentan) {
    const struct Caso {
        const char* nombre;
        bool afuera;   // the file also has a name in another folder
        bool quitado;  // its passing name is removed once, right after the first count
        bool resultado;
    } casos[] = {
        {"solo un nombre pasajero", false, false, true},
        {"un nombre pasajero y otro afuera", true, false, false},
        {"un nombre pasajero que se quita mientras se cuenta, y otro afuera", true, true, false},
        {"un nombre pasajero que se quita mientras se cuenta", false, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QByteArray r = QFile::encodeName(dir.path());
        ASSERT_EQ(::mkdir((r + "/db").constData(), 0755), 0);
        ASSERT_EQ(::mkdir((r + "/otra").constData(), 0755), 0);
        const QByteArray archivo = r + "/db/personal.db", pasajero = r + "/db/.personal.db.nuevo.77.1";
        {
            QFile f(QFile::decodeName(archivo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::link(archivo.constData(), pasajero.constData()), 0);
        if (c.afuera) {
            ASSERT_EQ(::link(archivo.constData(), (r + "/otra/copia.db").constData()), 0);
        }
        bool quitar = c.quitado;
        CarpetaSegura::FijarTrasContarPasajeros([&] {
            if (std::exchange(quitar, false)) ::unlink(pasajero.constData());
        });
        const CarpetaSegura::Descriptor carpeta(::open((r + "/db").constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat s {};
        ASSERT_EQ(::fstatat(carpeta.get(), "personal.db", &s, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(CarpetaSegura::SoloNombresPasajeros(carpeta.get(), "personal.db", s), c.resultado);
        CarpetaSegura::FijarTrasContarPasajeros({});
    }
}

// Where the file system cannot rename without replacing (sshfs and some NFS servers refuse RENAME_NOREPLACE), a
// folder that several writers make at one name at the same moment is made by exactly one of them: none looks first
// and then renames over the empty folder that another has just made (which would leave that one working in a folder
// that is gone). The one made bears the mark of a writers' folder. Also where every file shows one account as its
// owner whoever made it (sshfs with allow_other, SMB/CIFS mounted with uid=): the folder made is told by what the
// file system keeps, not by an owner that it does not keep, and nothing is left half made.
TEST(CarpetaSeguraTest, CarpetaNuevaSinReemplazarEnUnaRed) {
    const struct Caso {
        const char* nombre;
        std::optional<uid_t> dueno; // the one owner that the file system shows
    } casos[] = {
        {"dueños guardados", std::nullopt},
        {"todo de otra cuenta", ::geteuid() == 0 ? 4243u : 0u},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777); // a folder that others may write: the mark counts
        const CarpetaSegura::Descriptor carpeta(
            ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY));
        ASSERT_TRUE(carpeta.valido());
        struct stat dondeEsta {};
        ASSERT_EQ(::fstat(carpeta.get(), &dondeEsta), 0);
        CarpetaSegura::FijarComoRed(true);
        CarpetaSegura::FijarDuenoVisto(c.dueno);
        constexpr int kEscritores = 6, kVueltas = 300;
        int vueltasMal = 0, sinMarca = 0;
        for (int v = 0; v < kVueltas; ++v) {
            std::atomic<int> listos{0}, hechas{0};
            std::vector<std::thread> escritores;
            for (int e = 0; e < kEscritores; ++e)
                escritores.emplace_back([&] {
                    ++listos;
                    while (listos.load() < kEscritores)
                        std::this_thread::yield();
                    const CarpetaSegura::Descriptor d = CarpetaSegura::CrearCarpeta(carpeta.get(), "oficina.cfg.cola");
                    struct stat s {};
                    if (!d.valido()) return;
                    ++hechas;
                    if (::fstat(d.get(), &s) != 0 || !CarpetaSegura::HechaPorCrearCarpeta(s, dondeEsta)) ++sinMarca;
                });
            for (std::thread& t : escritores)
                t.join();
            vueltasMal += hechas.load() != 1;
            ASSERT_EQ(::unlinkat(carpeta.get(), "oficina.cfg.cola", AT_REMOVEDIR), 0);
        }
        CarpetaSegura::FijarComoRed(false);
        CarpetaSegura::FijarDuenoVisto(std::nullopt);
        EXPECT_EQ(vueltasMal, 0) << "rounds in which not exactly one writer made the folder";
        EXPECT_EQ(sinMarca, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
