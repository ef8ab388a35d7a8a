#include "platform/IniFile.h"
#include "platform/CarpetaSegura.h"
#include "platform/SistemaDeArchivos.h"

#include "ProcesoAparte.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
QString escribirArchivo(const QTemporaryDir& dir, const QByteArray& contenido) {
    const QString ruta = dir.filePath(QStringLiteral("QUENDA.ini"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(contenido);
    return ruta;
}
QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Sets a file's time `segundos` before now.
void envejecer(const QString& ruta, int segundos) {
    struct timespec t[2];
    clock_gettime(CLOCK_REALTIME, &t[0]);
    t[0].tv_sec -= segundos;
    t[1] = t[0];
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), t, 0), 0);
}
// Puts a file holding `texto`, `segundos` old, beside the configuration file `ruta` (`archivo` is what follows
// its name: ".lock", ".cola/1"); its path.
QString ponerJunto(const QString& ruta, const char* archivo, const QByteArray& texto, int segundos) {
    const QString puesto = ruta + QLatin1String(archivo);
    QDir().mkpath(QFileInfo(puesto).path());
    QFile f(puesto);
    f.open(QIODevice::WriteOnly);
    f.write(texto);
    f.close();
    envejecer(puesto, segundos);
    return puesto;
}
// The numbered tickets waiting in a queue folder. A writer's file written beside a ticket before it is linked
// (or beside the lock) is there for a moment and holds no place.
int tickets(const QString& cola) {
    int n = 0;
    for (const QString& nombre : QDir(cola).entryList(QDir::Files))
        n += nombre.toLongLong() > 0;
    return n;
}
// A writer's longest wait for its turn while the guard lives (forked writers inherit it).
struct EsperaMaxima {
    explicit EsperaMaxima(int ms) { IniFile::FijarEsperaMaxima(ms); }
    ~EsperaMaxima() { IniFile::FijarEsperaMaxima(0); }
};
// Whether the writers' tests make their files in the folder that QUENDA_CARPETA_DE_PRUEBA names (a network file
// system's, such as the sshfs mount of scripts/escritores-en-red.sh), not under the temporary folder.
bool enCarpetaDeRed() {
    return !qEnvironmentVariableIsEmpty("QUENDA_CARPETA_DE_PRUEBA");
}
// Where the writers' tests make their files: a new folder under that folder, else under the temporary folder.
QString plantillaDeEscritores() {
    return (enCarpetaDeRed() ? qEnvironmentVariable("QUENDA_CARPETA_DE_PRUEBA") : QDir::tempPath()) +
           QStringLiteral("/quenda-XXXXXX");
}
// The settings that the writers' tests run in. On a network file system (sshfs, NFS) the answers that such a file
// system gives (RENAME_NOREPLACE refused, a rename onto a folder that holds tickets not permitted, a folder removed
// under its descriptor stale, a passing name of FUSE in every folder) come back through the test switch; on one
// that shows every file as one account's whoever made it (sshfs with allow_other, SMB/CIFS mounted with uid=), the
// folders that a writer makes show that account. With `grupo` (where this run can have other accounts) the writers
// are two accounts of a group in a folder that the group shares (root's, mode 2775), as an office's accounts share
// a network folder that root mounted with allow_other, where every file shows root as its owner.
struct Escenario {
    const char* nombre;
    bool red;
    std::optional<uid_t> dueno; // the one owner that the file system shows, when it shows one
    bool grupo;
};
const std::vector<Escenario>& escenariosDeEscritores() {
    static const std::vector<Escenario> e = {
        {"en el disco", false, std::nullopt, false},
        {"en una carpeta de red", true, std::nullopt, false},
        {"en una carpeta de red que muestra todo como de otra cuenta", true, ::geteuid() == 0 ? 4243u : 0u, false},
        {"dos cuentas de un grupo en una carpeta de red que muestra todo como de root", true, 0u, true},
    };
    return e;
}
// The test switches of a setting while the guard lives; forked writers inherit them.
struct EnEscenario {
    explicit EnEscenario(const Escenario& e) {
        CarpetaSegura::FijarComoRed(e.red);
        CarpetaSegura::FijarDuenoVisto(e.dueno);
    }
    ~EnEscenario() {
        CarpetaSegura::FijarComoRed(false);
        CarpetaSegura::FijarDuenoVisto(std::nullopt);
    }
};
// The group and accounts of the two-account setting: a writer's number tells which of the two it is.
constexpr gid_t kGrupoDeEscritores = 4242;
uid_t cuentaDeEscritor(int numero) {
    return numero % 2 ? 4244 : 4243;
}
// Whether this run can have writers of two accounts: only root can become them, and on a mount that lets no other
// account in (scripts/escritores-en-red.sh sets QUENDA_SIN_OTRAS_CUENTAS then) they could not reach the folder.
bool hayOtrasCuentas() {
    return ::geteuid() == 0 && qEnvironmentVariableIsEmpty("QUENDA_SIN_OTRAS_CUENTAS");
}
// In a forked writer of setting `e`: becomes its account, when the setting has two. False when it could not.
bool serEscritor(const Escenario& e, int numero) {
    return !e.grupo || SerCuentaDelGrupo(cuentaDeEscritor(numero), kGrupoDeEscritores);
}
// Makes the test's folder and the file `ruta` in it the group's, for a setting of two accounts: the folder root's
// with mode 2775, the file 0664, and each file of `otros` 0666 (one that every writer notes something in).
void compartirConElGrupo(const Escenario& e, const QTemporaryDir& dir, const QString& ruta,
                         const QStringList& otros = {}) {
    if (!e.grupo) return;
    const QByteArray carpeta = QFile::encodeName(dir.path()), archivo = QFile::encodeName(ruta);
    ASSERT_EQ(::chown(carpeta.constData(), 0, kGrupoDeEscritores), 0);
    ASSERT_EQ(::chmod(carpeta.constData(), 02775), 0);
    ASSERT_EQ(::chown(archivo.constData(), 0, kGrupoDeEscritores), 0);
    ASSERT_EQ(::chmod(archivo.constData(), 0664), 0);
    for (const QString& otro : otros) {
        QFile f(otro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(otro).constData(), 0666), 0);
    }
}
// Long enough for a machine loaded many times over: tests of who writes and in which order must not fail on
// the time limit.
constexpr int kEsperaHolgadaMs = 120000;
// Key GENERAL/`clave` of `ruta` as an account of group 4242 reads it when the tests run as root: root's program
// reads no file that another account may change.
QString leerDelGrupo(const QString& ruta, const QString& clave) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (::geteuid() == 0 && !SerCuentaDelGrupo(4243, 4242)) return 2;
        Escribir(salida, IniFile::LeerCadena(QStringLiteral("GENERAL"), clave, {}, ruta).toUtf8());
        return 0;
    });
    return hijo.estado == 0 ? QString::fromUtf8(hijo.salida) : QStringLiteral("estado %1").arg(hijo.estado);
}
// A key that the writers' tests expect: its section and name, and the value written.
struct Clave {
    QString seccion, nombre, valor;
};
// How many of `claves` file `ruta` holds with their values, as a writer of setting `e` reads them.
int conservadas(const Escenario& e, const QString& ruta, const std::vector<Clave>& claves) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (!serEscritor(e, 0)) return 2;
        const IniFile::Lector lector(ruta);
        int n = 0;
        for (const Clave& c : claves)
            n += lector.Leer(c.seccion, c.nombre, {}) == c.valor;
        Escribir(salida, QByteArray::number(n));
        return 0;
    });
    return hijo.estado == 0 ? hijo.salida.toInt() : -hijo.estado;
}
} // namespace

// Keys are found whatever their case, without surrounding blanks or one pair of quotes.
TEST(IniFileTest, LecturaComoWindows) {
    QTemporaryDir dir;
    const QString ruta =
        escribirArchivo(dir, "[General]\r\nVRYSBTDUP = S \r\nIVARIN=\"21\"\r\nNombre='a b'\r\n"
                             "vacio=\r\n[Otra]\r\nIVARIN=10.5\r\n");
    struct Caso {
        const char* seccion;
        const char* clave;
        const char* esperado;
    } casos[] = {
        {"GENERAL", "VrySbtDup", "S"}, {"general", "ivarin", "21"}, {"GENERAL", "NOMBRE", "a b"},
        {"GENERAL", "vacio", ""},      {"OTRA", "IVARIN", "10.5"},  {"GENERAL", "falta", "def"},
        {"NOHAY", "IVARIN", "def"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IniFile::LeerCadena(QString::fromLatin1(c.seccion), QString::fromLatin1(c.clave),
                                      QStringLiteral("def"), ruta),
                  QString::fromLatin1(c.esperado))
            << c.seccion << "/" << c.clave;
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("def"),
                                  dir.filePath(QStringLiteral("no-existe.ini"))),
              QStringLiteral("def"));
}

// CR LF, LF and a CR alone each end a line, in reading and in writing: no key is lost into another line and no
// section is added twice.
TEST(IniFileTest, TodosLosFinesDeLinea) {
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(fin.toHex().toStdString());
        QTemporaryDir dir;
        const QString ruta =
            escribirArchivo(dir, "[G]" + fin + "A=1" + fin + "B=2" + fin + fin + "[H]" + fin + "A=3" + fin);
        EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("B"), {}, ruta), QStringLiteral("2"));
        EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("H"), QStringLiteral("A"), {}, ruta), QStringLiteral("3"));
        ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("4"), ruta));
        EXPECT_EQ(leerArchivo(ruta), QByteArray("[G]\r\nA=1\r\nB=2\r\nC=4\r\n\r\n[H]\r\nA=3\r\n"));
    }
}

// A file that an editor saved as UTF-8 with the byte-order mark: its first section is found, a folder named
// "Año" is read and written back intact, the file keeps its mark and gains no second section. A file without
// the mark stays Latin-1.
TEST(IniFileTest, MarcaDeOrdenUtf8) {
    QTemporaryDir dir;
    const QString ruta = escribirArchivo(dir, "\xEF\xBB\xBF[BASESERVER]\r\nINTERNO=/srv/A\xC3\xB1o/\r\n"
                                              "[GENERAL]\r\nIVARIN=21\r\n");
    const QString ano = QStringLiteral("/srv/Año/");
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("INTERNO"), {}, ruta), ano);
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), ano, ruta));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("INTERNO"), ano, ruta));
    EXPECT_EQ(leerArchivo(ruta), QByteArray("\xEF\xBB\xBF[BASESERVER]\r\nINTERNO=/srv/A\xC3\xB1o/\r\n"
                                            "NCM=/srv/A\xC3\xB1o/\r\n[GENERAL]\r\nIVARIN=21\r\n"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), {}, ruta), ano);

    const QString latin = dir.filePath(QStringLiteral("latin.ini"));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), ano, latin));
    EXPECT_EQ(leerArchivo(latin), QByteArray("[BASESERVER]\r\nNCM=/srv/A\xF1o/\r\n"));
}

// A value longer than a read gives back is refused whole at writing; the longest one is read back intact.
TEST(IniFileTest, ValorMasLargoQueLaLecturaSeRechaza) {
    QTemporaryDir dir;
    const QByteArray antes = "[G]\r\nLARGO=corto\r\n";
    const QString ruta = escribirArchivo(dir, antes);
    for (int largo : {IniFile::kLargoMaximo + 1, 800}) {
        const QString valor(largo, QLatin1Char('x'));
        EXPECT_FALSE(IniFile::MotivoRechazo(valor).isEmpty());
        EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("LARGO"), valor, ruta));
    }
    EXPECT_EQ(leerArchivo(ruta), antes);
    const QString justo(IniFile::kLargoMaximo, QLatin1Char('y'));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("LARGO"), justo, ruta));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("LARGO"), {}, ruta), justo);
}

// A long value is cut to the buffer; Latin-1 text comes back with its accents.
TEST(IniFileTest, LargoMaximoYAcentos) {
    QTemporaryDir dir;
    const QString ruta =
        escribirArchivo(dir, "[G]\nLARGO=" + QByteArray(800, 'x') + "\nTEXTO=Configuraci\xf3n\n");
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("LARGO"), {}, ruta).size(), 749);
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("TEXTO"), {}, ruta),
              QStringLiteral("Configuración"));
}

// Writing replaces a key's value in place (the key keeps its spelling), adds missing keys and sections and
// keeps every other line.
TEST(IniFileTest, EscrituraConservaElResto) {
    QTemporaryDir dir;
    const QString ruta = escribirArchivo(
        dir, "; comentario\r\n[BASESERVER]\r\ninterno=C:\\viejo\\\r\n\r\n[GENERAL]\r\nA=1\r\n");
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("baseserver"), QStringLiteral("INTERNO"),
                                        QStringLiteral("/datos/"), ruta));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"),
                                        QStringLiteral("/ncm/"), ruta));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("SMTP"), QStringLiteral("SERVER"),
                                        QStringLiteral("mail:25"), ruta));
    EXPECT_EQ(leerArchivo(ruta),
              QByteArray("; comentario\r\n[BASESERVER]\r\ninterno=/datos/\r\nNCM=/ncm/\r\n\r\n"
                         "[GENERAL]\r\nA=1\r\n\r\n[SMTP]\r\nSERVER=mail:25\r\n"));

    const QString nuevo = dir.filePath(QStringLiteral("nuevo.ini"));
    ASSERT_TRUE(
        IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), nuevo));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("general"), QStringLiteral("x"), {}, nuevo),
              QStringLiteral("1"));
    EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("1"),
                                         dir.filePath(QStringLiteral("no/existe/archivo.ini"))));
}

// A key written under another spelling keeps the file's spelling; only its value changes.
TEST(IniFileTest, ClaveConservaSuEscritura) {
    QTemporaryDir dir;
    const QString ruta = escribirArchivo(dir, "[General]\r\nVrySbtDup = N\r\n  IvaRin=21\r\n");
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("VRYSBTDUP"),
                                        QStringLiteral("S"), ruta));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("general"), QStringLiteral("ivarin"),
                                        QStringLiteral("10.5"), ruta));
    EXPECT_EQ(leerArchivo(ruta), QByteArray("[General]\r\nVrySbtDup=S\r\n  IvaRin=10.5\r\n"));
}

// A write interrupted before the new text replaces the file leaves the old file whole.
TEST(IniFileTest, EscrituraInterrumpidaDejaElArchivo) {
    QTemporaryDir dir;
    const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n";
    const QString ruta = escribirArchivo(dir, antes);
    int llamadas = 0;
    IniFile::FijarAntesDeReemplazar([&] {
        ++llamadas;
        return false;
    });
    EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"),
                                         QStringLiteral("27"), ruta));
    IniFile::FijarAntesDeReemplazar({});
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(leerArchivo(ruta), antes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("QUENDA.ini")});
}

// A value with a line break or a character outside Latin-1 is refused and nothing is written.
TEST(IniFileTest, ValoresQueElArchivoNoAdmite) {
    QTemporaryDir dir;
    const QByteArray antes = "[GENERAL]\r\nINICIALES=AB\r\n";
    const QString ruta = escribirArchivo(dir, antes);
    for (const QString& valor : {QStringLiteral("AB\r\n[SMTP]\r\nSERVER=x"), QStringLiteral("línea\notra"),
                                 QStringLiteral("Łódź"), QStringLiteral("€"), QStringLiteral("😀")}) {
        EXPECT_FALSE(IniFile::MotivoRechazo(valor).isEmpty()) << valor.toStdString();
        EXPECT_FALSE(
            IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("INICIALES"), valor, ruta));
    }
    EXPECT_EQ(leerArchivo(ruta), antes);
    EXPECT_TRUE(IniFile::MotivoRechazo(QStringLiteral("Configuración ñandú ÀÿØ")).isEmpty());
}

// Workstations writing different keys of one file at the same time keep every key.
// On a network file system too, also one that shows every file as one account's, and with writers of two accounts
// of a group: no save fails, and no queue folder is set aside.
TEST(IniFileTest, EscritoresConcurrentesConservanTodasLasClaves) {
    for (const Escenario& e : escenariosDeEscritores()) {
        SCOPED_TRACE(e.nombre);
        if (e.grupo && !hayOtrasCuentas()) continue;
        const EnEscenario escenario(e);
        QTemporaryDir dir(plantillaDeEscritores());
        const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
        ASSERT_NO_FATAL_FAILURE(compartirConElGrupo(e, dir, ruta));
        const EsperaMaxima espera(kEsperaHolgadaMs);
        constexpr int kProcesos = 4, kClaves = 25;
        int largada[2];
        ASSERT_EQ(pipe(largada), 0);
        std::vector<pid_t> hijos;
        for (int p = 0; p < kProcesos; ++p) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(largada[1]);
                if (!serEscritor(e, p)) _exit(100);
                char c;
                [[maybe_unused]] auto n = read(largada[0], &c, 1); // every writer starts at once
                int fallas = 0;
                for (int k = 0; k < kClaves; ++k)
                    if (!IniFile::EscribirCadena(p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                                 QStringLiteral("P%1K%2").arg(p).arg(k), QString::number(k),
                                                 ruta))
                        ++fallas;
                _exit(fallas);
            }
            hijos.push_back(pid);
        }
        close(largada[0]);
        close(largada[1]); // the start signal: every reader's read returns
        for (pid_t pid : hijos) {
            int estado = 0;
            ASSERT_EQ(waitpid(pid, &estado, 0), pid);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "writer " << pid;
        }
        std::vector<Clave> claves{{QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("21")}};
        for (int p = 0; p < kProcesos; ++p)
            for (int k = 0; k < kClaves; ++k)
                claves.push_back({p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                  QStringLiteral("P%1K%2").arg(p).arg(k), QString::number(k)});
        EXPECT_EQ(conservadas(e, ruta, claves), int(claves.size()));
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".lock")));
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".cola")));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.apartada.*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// Writers that come and go make the queue folder and remove it once it is empty, at any moment of another
// writer's turn: also after that one found the folder there and before its ticket is in it. Every write is
// made all the same, and nothing is left beside the file.
// On a network file system too, where the folder removed under a writer answers ESTALE, also one that shows every
// file as one account's; and with two accounts of a group, each saving while the other's writers come and go.
TEST(IniFileTest, ColaQuitadaPorOtroEscritorNoHaceFallarLaEscritura) {
    for (const Escenario& e : escenariosDeEscritores()) {
        SCOPED_TRACE(e.nombre);
        if (e.grupo && !hayOtrasCuentas()) continue;
        const EnEscenario escenario(e);
        QTemporaryDir dir(plantillaDeEscritores());
        const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
        ASSERT_NO_FATAL_FAILURE(compartirConElGrupo(e, dir, ruta));
        const QByteArray cola = QFile::encodeName(ruta + QStringLiteral(".cola"));
        const EsperaMaxima espera(kEsperaHolgadaMs);
        // On a network folder a writer of one account meets the folder removed under it (ESTALE) or made again
        // several times a key, each key taking the mount about half a second: ten keys meet it more often there
        // than a hundred do on the disk. The two accounts' saves, few of them meeting it and quick, keep them all.
        const int kClaves = enCarpetaDeRed() && !e.grupo ? 10 : 100;
        // Each account saves its share of the keys while the other account's writers come and go (one account
        // alone does both); the number of keys written.
        const auto guardar = [&](int numero, int desde, int hasta) {
            if (!serEscritor(e, numero)) return -1;
            if (e.grupo) ::umask(002); // the folders that come and go are the group's, as a writer's are
            std::atomic<bool> fin{false};
            std::thread llegan([&] {
                while (!fin)
                    ::mkdir(cola.constData(), 0777);
            });
            std::thread salen([&] {
                while (!fin)
                    ::rmdir(cola.constData());
            });
            int escritas = 0;
            for (int k = desde; k < hasta; ++k)
                escritas += IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("K%1").arg(k),
                                                    QString::number(k), ruta);
            fin = true;
            llegan.join();
            salen.join();
            return escritas;
        };
        int escritas = 0;
        if (!e.grupo) {
            escritas = guardar(0, 0, kClaves);
        } else {
            const std::vector<ProcesoTerminado> cuentas = ALaVez(2, [&](int numero, int salida) {
                const int mitad = kClaves / 2;
                Escribir(salida, QByteArray::number(guardar(numero, numero * mitad, (numero + 1) * mitad)));
                return 0;
            });
            for (const ProcesoTerminado& r : cuentas)
                escritas += r.estado == 0 ? r.salida.toInt() : 0;
        }
        ::rmdir(cola.constData()); // the one the others may have left: a ticket left in it keeps it there
        EXPECT_EQ(escritas, kClaves);
        std::vector<Clave> claves;
        for (int k = 0; k < kClaves; ++k)
            claves.push_back({QStringLiteral("GENERAL"), QStringLiteral("K%1").arg(k), QString::number(k)});
        EXPECT_EQ(conservadas(e, ruta, claves), kClaves);
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".lock")));
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".cola")));
    }
}

// A writer killed while it held the lock (its parent has collected it, or not yet): the next writer of this
// workstation takes the lock and the ticket over at once, without waiting for their age (its longest wait is a
// millisecond: the first look has to do it), and nothing of the killed writer is left beside the file.
TEST(IniFileTest, BloqueoDeEscritorMuertoSeToma) {
    for (bool recogido : {false, true}) {
        SCOPED_TRACE(recogido ? "recogido" : "zombi");
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFile::FijarAntesDeReemplazar([] {
                raise(SIGKILL);
                return true;
            });
            IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("27"),
                                    ruta);
            _exit(0);
        }
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, pid, &info, WEXITED | (recogido ? 0 : WNOWAIT)), 0);
        ASSERT_EQ(info.si_status, SIGKILL);
        ASSERT_TRUE(QFile::exists(ruta + QStringLiteral(".lock")));

        {
            const EsperaMaxima espera(1);
            EXPECT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARNI"),
                                                QStringLiteral("10.5"), ruta));
        }
        EXPECT_EQ(leerArchivo(ruta), antes + "IVARNI=10.5\r\n");
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".lock")));
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".cola")));
        if (!recogido) waitpid(pid, nullptr, 0);
    }
}

// Another workstation's lock and its place in the queue are respected while they are recent (the writer gives
// up after its wait, the file untouched) and given up once older than any write or wait of theirs. A time ahead (set
// by hand, or by a file server whose clock runs ahead) counts as old once it is more than a few seconds ahead of the
// waiting writer's own ticket; one a moment ahead (a writer that has just renewed it) keeps its place. A new text
// left by a save that stopped, dated far ahead, is removed too.
TEST(IniFileTest, BloqueoYTurnoDeOtraEstacion) {
    const QByteArray ajeno = "otra-estacion/0123456789abcdef\nbbbb\n4242\n777\n1\n";
    constexpr int kDecadas = -2000000000; // some 63 years ahead
    const struct {
        const char* nombre;
        const char* archivo; // beside the configuration file
        QByteArray texto;
        int edad; // seconds; ahead when negative
        bool escribe;
    } casos[] = {
        {"bloqueo reciente", ".lock", ajeno, 0, false},
        {"bloqueo abandonado", ".lock", ajeno, IniFile::kBloqueoAjenoMs / 1000 + 5, true},
        {"turno reciente", ".cola/1", ajeno, 0, false},
        {"turno abandonado", ".cola/1", ajeno, IniFile::kTurnoAjenoMs / 1000 + 5, true},
        {"bloqueo en el futuro", ".lock", ajeno, kDecadas, true},
        {"bloqueo sin texto de escritor en el futuro", ".lock", "suyo\n", kDecadas, true},
        {"bloqueo un minuto adelante", ".lock", ajeno, -60, true},
        {"bloqueo un instante adelante", ".lock", ajeno, -1, false},
        {"turno en el futuro", ".cola/1", ajeno, kDecadas, true},
        {"turno vacío en el futuro", ".cola/1", "", kDecadas, true},
        {"turno un instante adelante", ".cola/1", ajeno, -1, false},
    };
    const EsperaMaxima espera(300);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        const QString suyo = ponerJunto(ruta, c.archivo, c.texto, c.edad);
        const QString guardado = ponerJunto(dir.filePath(QStringLiteral(".QUENDA.ini")), ".guardar.4242.1",
                                            "[GENERAL]\r\n", kDecadas);
        EXPECT_EQ(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), ruta),
                  c.escribe);
        EXPECT_EQ(leerArchivo(ruta), c.escribe ? antes + "X=1\r\n" : antes);
        EXPECT_EQ(QFile::exists(suyo), !c.escribe);
        EXPECT_EQ(QFile::exists(guardado), !c.escribe);
    }
}

// Many names that another account puts in the queue folder, or in one set aside, cost a save no more than its
// wait: a queue folder of more names than writers make is set aside unread, and the names of a folder set aside
// are looked at only for a save's share of the time, the rest by later saves.
TEST(IniFileTest, MuchosNombresNoAlarganLaEspera) {
    constexpr int kNombres = 150000;
    constexpr int kEsperaMs = 1500;
    const EsperaMaxima espera(kEsperaMs);
    for (const char* carpeta : {".cola", ".cola.apartada.1.1"}) {
        SCOPED_TRACE(carpeta);
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        const QString llena = ruta + QLatin1String(carpeta);
        ASSERT_TRUE(QDir().mkpath(llena));
        {
            // Empty files named like tickets, as a writer's ticket is for a moment while it is made.
            const CarpetaSegura::Descriptor d(::open(QFile::encodeName(llena).constData(), O_PATH | O_DIRECTORY));
            for (int i = 1; i <= kNombres; ++i) {
                const int f = ::openat(d.get(), QByteArray::number(i).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                ASSERT_GE(f, 0);
                ::close(f);
            }
        }
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), ruta));
        EXPECT_LT(reloj.elapsed(), kEsperaMs);
        EXPECT_EQ(leerArchivo(ruta), antes + "X=1\r\n");
    }
}

// Writers are served in the order they asked: four writers queued one after another behind another
// workstation's place write in that order once it is given back.
// On a network file system too, where a passing name of FUSE shows in the queue folder, also one that shows every
// file as one account's; and with writers of two accounts of a group.
TEST(IniFileTest, EscritoresEnElOrdenEnQuePidieron) {
    for (const Escenario& e : escenariosDeEscritores()) {
        SCOPED_TRACE(e.nombre);
        if (e.grupo && !hayOtrasCuentas()) continue;
        const EnEscenario escenario(e);
        QTemporaryDir dir(plantillaDeEscritores());
        const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
        const QString cola = ruta + QStringLiteral(".cola/");
        const QString orden = dir.filePath(QStringLiteral("orden"));
        const QString primero = cola + QStringLiteral("1");
        ASSERT_NO_FATAL_FAILURE(compartirConElGrupo(e, dir, ruta, {orden}));
        QDir().mkpath(cola);
        if (e.grupo) {
            // The queue folder as a writer of the group leaves it: the group's, with the setgid bit.
            ASSERT_EQ(::chmod(QFile::encodeName(cola).constData(), 02775), 0);
        }
        {
            QFile f(primero);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("otra-estacion/0123456789abcdef\nbbbb\n4242\n777\n1\n");
        }
        const EsperaMaxima espera(kEsperaHolgadaMs);
        std::vector<pid_t> hijos;
        for (int p = 0; p < 4; ++p) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (!serEscritor(e, p)) _exit(2);
                // Each writer notes its number in its turn, before the file is replaced.
                IniFile::FijarAntesDeReemplazar([&orden, p] {
                    QFile f(orden);
                    f.open(QIODevice::Append);
                    f.write(QByteArray::number(p));
                    return true;
                });
                _exit(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("P%1").arg(p),
                                              QString::number(p), ruta)
                          ? 0
                          : 1);
            }
            hijos.push_back(pid);
            // The next one asks once this one holds its ticket. Meanwhile the other workstation's writer keeps
            // its place as a waiting writer does, however long the machine makes the writers take.
            QElapsedTimer reloj;
            reloj.start();
            while (tickets(cola) < p + 2 && reloj.elapsed() < kEsperaHolgadaMs) {
                envejecer(primero, 0);
                QThread::msleep(2);
            }
            ASSERT_EQ(tickets(cola), p + 2);
        }
        QFile::remove(primero);
        for (pid_t pid : hijos) {
            int estado = 0;
            ASSERT_EQ(waitpid(pid, &estado, 0), pid);
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        }
        EXPECT_EQ(leerArchivo(orden), QByteArray("0123"));
        std::vector<Clave> claves;
        for (int p = 0; p < 4; ++p)
            claves.push_back({QStringLiteral("GENERAL"), QStringLiteral("P%1").arg(p), QString::number(p)});
        EXPECT_EQ(conservadas(e, ruta, claves), 4);
        EXPECT_FALSE(QFile::exists(ruta + QStringLiteral(".cola")));
    }
}

// Whoever saves the file, it keeps its owner and group where the saving account may, and its mode: an account
// that belongs to the file's group (not as its primary group) keeps the group in a folder without the setgid bit,
// so that the other accounts of the group can still save it. The queue folder that the writer makes, seen while
// it holds its turn, can be written by the group of a folder that its group can write, so that a writer of another
// account of the group queues behind it. Root saves no file that another account may change (one of another
// account, or in a folder that others may write): it says why and the file stays as it was.
TEST(IniFileTest, GuardarConservaDuenoGrupoYModo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    const passwd* nobody = getpwnam("nobody");
    const uid_t nadie = nobody ? nobody->pw_uid : 65534;
    const gid_t primario = nobody ? nobody->pw_gid : 65534; // the primary group of the accounts below
    const gid_t grupo = 4242;                                // the file's group: no account's primary group
    const uid_t root = 0, segunda = 4243;                    // an account of a uid alone, also of `grupo`
    const struct {
        const char* nombre;
        uid_t escritor; // root, or an account of `grupo`
        mode_t carpeta; // the folder's mode (root:grupo)
        uid_t dueno;    // the file's owner (group `grupo`) before the write
        uid_t duenoDespues;
        mode_t modo, modoDespues;
        bool colaDelGrupo;
        const char* rechazo; // root's refusal, or nullptr
    } casos[] = {
        // In the group's folder the file is the office's alone to read as well.
        {"una cuenta del grupo guarda el archivo de root", nadie, 0775, root, nadie, 0664, 0660, true, nullptr},
        {"otra cuenta del grupo guarda el archivo de la primera", segunda, 0775, nadie, segunda, 0664, 0660, true,
         nullptr},
        {"root guarda su archivo", root, 0755, root, root, 0644, 0644, false, nullptr},
        {"root y el archivo de otra cuenta", root, 0755, nadie, nadie, 0666, 0666, false,
         "es de la cuenta \"nobody\""},
        {"root en una carpeta con setgid", root, 02775, root, root, 0640, 0640, false,
         "puede ser modificada por otras cuentas (modo 2775)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        const QByteArray carpeta = QFile::encodeName(dir.path()), archivo = QFile::encodeName(ruta);
        ASSERT_EQ(::chown(carpeta.constData(), root, grupo), 0);
        ASSERT_EQ(::chmod(carpeta.constData(), c.carpeta), 0);
        ASSERT_EQ(::chown(archivo.constData(), c.dueno, grupo), 0);
        ASSERT_EQ(::chmod(archivo.constData(), c.modo), 0);

        const QByteArray cola = archivo + ".cola";
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            ::umask(022);
            if (c.escritor != root &&
                (setgroups(1, &grupo) != 0 || setgid(primario) != 0 || setuid(c.escritor) != 0))
                return 2;
            IniFile::FijarAntesDeReemplazar([&] {
                struct stat s {};
                if (::stat(cola.constData(), &s) == 0)
                    Escribir(salida, QByteArray::number(s.st_mode & 07777, 8) + ' ' + QByteArray::number(s.st_gid));
                return true;
            });
            QString motivo;
            if (IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("27"),
                                        ruta, &motivo))
                return 0;
            Escribir(salida, motivo.toUtf8());
            return 1;
        });
        struct stat s {};
        ASSERT_EQ(::stat(archivo.constData(), &s), 0);
        EXPECT_EQ(s.st_uid, c.duenoDespues);
        EXPECT_EQ(s.st_gid, grupo);
        EXPECT_EQ(s.st_mode & 07777, c.modoDespues) << std::oct << (s.st_mode & 07777);
        if (c.rechazo) {
            EXPECT_EQ(hijo.estado, 1);
            EXPECT_TRUE(QString::fromUtf8(hijo.salida).contains(QString::fromUtf8(c.rechazo))) << hijo.salida.toStdString();
            EXPECT_EQ(leerArchivo(ruta), antes);
            EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(cola)));
            continue;
        }
        ASSERT_EQ(hijo.estado, 0);
        EXPECT_EQ(leerDelGrupo(ruta, QStringLiteral("IVARIN")), QStringLiteral("27"));

        const QList<QByteArray> vistaCola = hijo.salida.split(' ');
        ASSERT_EQ(vistaCola.size(), 2) << hijo.salida.toStdString();
        const mode_t modoCola = vistaCola[0].toUInt(nullptr, 8);
        EXPECT_EQ(bool(modoCola & S_IWGRP), c.colaDelGrupo) << std::oct << modoCola;
        if (c.colaDelGrupo) {
            EXPECT_EQ(vistaCola[1].toUInt(), grupo);
        }
    }
}

namespace {

// The accounts of the shared-folder cases: `grupoCompartido` is the folder's group; the writer and the other
// account both belong to it.
constexpr gid_t grupoCompartido = 4242;
constexpr uid_t cuentaQueEscribe = 4243, otraCuentaDelGrupo = 4244;

// Each name under a folder (links as links, never followed) with what it holds or points to.
QStringList vistaDe(const QString& carpeta) {
    QStringList r;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QFileInfo i = it.fileInfo();
        QString linea = QDir(carpeta).relativeFilePath(ruta);
        if (i.isSymLink())
            linea += QStringLiteral(" -> ") + i.symLinkTarget();
        else if (i.isFile())
            linea += QLatin1Char(' ') + QString::fromLatin1(leerArchivo(ruta).toHex());
        r << linea;
    }
    r.sort();
    return r;
}

// A link at `ruta` to `destino`, owned by `dueno`.
void enlazar(const QString& destino, const QString& ruta, uid_t dueno) {
    const QByteArray r = QFile::encodeName(ruta);
    ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), r.constData()), 0) << ruta.toStdString();
    ASSERT_EQ(::lchown(r.constData(), dueno, dueno), 0);
}

// Runs a save of key GENERAL/X as `cuenta` (a member of the shared group; run by another account than root,
// as that account): "ok", or why it failed.
QString guardarComo(uid_t cuenta, const QString& ruta) {
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (::geteuid() == 0 && !SerCuentaDelGrupo(cuenta, grupoCompartido)) return 2;
        QString motivo;
        const bool ok = IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"),
                                                ruta, &motivo);
        Escribir(salida, ok ? QByteArray("ok") : motivo.toUtf8());
        return 0;
    });
    return hijo.estado == 0 ? QString::fromUtf8(hijo.salida) : QStringLiteral("estado %1").arg(hijo.estado);
}

// A folder shared by a group (root's, mode 2775, group `grupoCompartido`) holding QUENDA.ini, and a folder
// outside it whose files no save there may change.
struct CarpetasCompartidas {
    QTemporaryDir raiz;
    QString compartida, afuera, ini;
    CarpetasCompartidas() {
        ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
        compartida = raiz.filePath(QStringLiteral("compartida"));
        afuera = raiz.filePath(QStringLiteral("afuera"));
        QDir().mkpath(compartida);
        QDir().mkpath(afuera + QStringLiteral("/sub"));
        ::chown(QFile::encodeName(compartida).constData(), 0, grupoCompartido);
        ::chmod(QFile::encodeName(compartida).constData(), 02775);
        ::chmod(QFile::encodeName(afuera).constData(), 0777); // nothing but the rule keeps a writer out
        ini = escribirEn(compartida + QStringLiteral("/QUENDA.ini"), "[GENERAL]\r\nIVARIN=21\r\n", 0, 0664);
        // Files of the other folder: one of the writer's own, old files a queue's cleaning would remove.
        escribirEn(afuera + QStringLiteral("/victima"), "intacto\n", cuentaQueEscribe, 0600);
        for (const char* viejo : {"/viejo1", "/viejo2", "/sub/viejo3"}) {
            const QString r = escribirEn(afuera + QLatin1String(viejo), "viejo\n", cuentaQueEscribe, 0666);
            envejecer(r, 120);
        }
    }
    static QString escribirEn(const QString& ruta, const QByteArray& texto, uid_t dueno, mode_t modo) {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
        f.close();
        ::chown(QFile::encodeName(ruta).constData(), dueno, grupoCompartido);
        ::chmod(QFile::encodeName(ruta).constData(), modo);
        return ruta;
    }
};

} // namespace

// Another account of the group plants a link in the shared folder where a save works: the save follows none
// (it fails saying why when the link is the file itself, and goes on through a real queue folder and lock
// otherwise), and nothing outside the shared folder changes. A link of the writer itself or of the folder's
// owner is followed, as the kernel resolves it (".." after a link is the parent of the link's target).
TEST(IniFileTest, EnlacesPuestosEnLaCarpetaCompartida) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    const struct Caso {
        const char* nombre;
        const char* enlace;  // in the shared folder
        const char* destino; // "@" is the other folder
        uid_t dueno;
        const char* resultado;  // "ok", or a part of the reason
        const char* escritoEn;  // the file that gets the key, under the other folder ("" the shared file)
    } casos[] = {
        {"archivo: enlace de otra cuenta", "QUENDA.ini", "@/victima", otraCuentaDelGrupo, "es un enlace de la cuenta",
         nullptr},
        {"archivo: enlace del que escribe", "QUENDA.ini", "@/victima", cuentaQueEscribe, "ok", "victima"},
        {"archivo: enlace del dueño de la carpeta", "QUENDA.ini", "@/victima", 0, "ok", "victima"},
        {"archivo: camino por un enlace de otra cuenta", "QUENDA.ini", "x/../victima", cuentaQueEscribe,
         "es un enlace de la cuenta", nullptr},
        {"archivo: camino por un enlace propio", "QUENDA.ini", "y/../nuevo", cuentaQueEscribe, "ok", "nuevo"},
        {"carpeta de turnos: enlace a una carpeta", "QUENDA.ini.cola", "@", otraCuentaDelGrupo, "ok", ""},
        {"bloqueo: enlace a un archivo", "QUENDA.ini.lock", "@/victima", otraCuentaDelGrupo, "ok", ""},
        {"turno: enlace en la carpeta de turnos", "QUENDA.ini.cola/1", "@/victima", otraCuentaDelGrupo, "ok", ""},
        {"turno: enlace a una carpeta", "QUENDA.ini.cola/0.x", "@", otraCuentaDelGrupo, "ok", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetasCompartidas d;
        // "x" is the other account's link to a folder beside the victim, "y" the writer's.
        enlazar(d.afuera + QStringLiteral("/sub"), d.compartida + QStringLiteral("/x"), otraCuentaDelGrupo);
        enlazar(d.afuera + QStringLiteral("/sub"), d.compartida + QStringLiteral("/y"), cuentaQueEscribe);
        const QString enlace = d.compartida + QLatin1Char('/') + QLatin1String(c.enlace);
        if (QFileInfo(enlace).fileName() != QLatin1String(c.enlace)) {
            QDir().mkpath(QFileInfo(enlace).path());
            ::chown(QFile::encodeName(QFileInfo(enlace).path()).constData(), 0, grupoCompartido);
            ::chmod(QFile::encodeName(QFileInfo(enlace).path()).constData(), 02775);
        }
        if (QLatin1String(c.enlace) == QLatin1String("QUENDA.ini")) QFile::remove(enlace);
        enlazar(QString::fromLatin1(c.destino).replace(QLatin1Char('@'), d.afuera), enlace, c.dueno);
        const QStringList antes = vistaDe(d.afuera);

        const QString resultado = guardarComo(cuentaQueEscribe, d.ini);
        EXPECT_TRUE(resultado.contains(QLatin1String(c.resultado))) << resultado.toStdString();

        QStringList despues = vistaDe(d.afuera);
        if (c.escritoEn && *c.escritoEn) {
            const QString escrito = d.afuera + QStringLiteral("/") + QLatin1String(c.escritoEn);
            EXPECT_EQ(leerDelGrupo(escrito, QStringLiteral("X")), QStringLiteral("1"));
            EXPECT_TRUE(QFileInfo(d.ini).isSymLink());
            despues.removeIf([&](const QString& l) { return l.startsWith(QLatin1String(c.escritoEn) + ' '); });
            QStringList sinEl = antes;
            sinEl.removeIf([&](const QString& l) { return l.startsWith(QLatin1String(c.escritoEn) + ' '); });
            EXPECT_EQ(despues, sinEl);
        } else {
            EXPECT_EQ(despues, antes);
        }
        if (c.escritoEn && !*c.escritoEn) {
            EXPECT_EQ(leerDelGrupo(d.ini, QStringLiteral("X")), QStringLiteral("1"));
            // What stopped the writers there is gone; nothing else is left beside the file.
            EXPECT_FALSE(QFileInfo::exists(d.ini + QStringLiteral(".lock")) || QFileInfo(d.ini + QStringLiteral(".lock")).isSymLink());
            EXPECT_FALSE(QFileInfo(d.ini + QStringLiteral(".cola")).isSymLink());
        }
    }
}

// Another account of the group keeps the configuration file in a folder of its own that the group writes. Its link
// there to that file would lead, after this account's first save, to this account's file, which no longer counts
// as the link owner's: the save refuses it at once, saying to link the folder, and leaves the file as it was. Its
// link to the folder leads to the file through every save.
TEST(IniFileTest, EnlaceDeOtraCuentaAlArchivoNoAlaCarpeta) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    const struct Caso {
        const char* nombre;
        const char* ruta; // what the writer saves, under the test's folder
        const char* resultado;
    } casos[] = {
        {"enlace al archivo", "suya/oficina.cfg", "Ponga el enlace a la carpeta que tiene el archivo, no al archivo"},
        {"enlace a la carpeta", "cfg/real.cfg", "ok"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir raiz;
        ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
        const QString suya = raiz.path() + QStringLiteral("/suya");
        QDir().mkpath(suya);
        ::chown(QFile::encodeName(suya).constData(), otraCuentaDelGrupo, grupoCompartido);
        ::chmod(QFile::encodeName(suya).constData(), 02775);
        const QString real = CarpetasCompartidas::escribirEn(suya + QStringLiteral("/real.cfg"), "[GENERAL]\r\nIVARIN=21\r\n",
                                                             otraCuentaDelGrupo, 0664);
        enlazar(real, suya + QStringLiteral("/oficina.cfg"), otraCuentaDelGrupo);
        enlazar(suya, raiz.path() + QStringLiteral("/cfg"), otraCuentaDelGrupo);
        const QString ruta = raiz.path() + QLatin1Char('/') + QLatin1String(c.ruta);

        EXPECT_TRUE(guardarComo(cuentaQueEscribe, ruta).contains(QLatin1String(c.resultado)));
        struct stat s {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &s), 0);
        if (QLatin1String(c.resultado) != QLatin1String("ok")) {
            EXPECT_EQ(leerArchivo(real), QByteArray("[GENERAL]\r\nIVARIN=21\r\n"));
            EXPECT_EQ(s.st_uid, otraCuentaDelGrupo);
            continue;
        }
        // The file is now the writer's; the folder's link still leads to it, for the next save too.
        EXPECT_EQ(s.st_uid, cuentaQueEscribe);
        EXPECT_EQ(guardarComo(cuentaQueEscribe, ruta), QStringLiteral("ok"));
        EXPECT_EQ(leerDelGrupo(real, QStringLiteral("X")), QStringLiteral("1"));
    }
}

// Queue folders that stop a writer of another account of the group: one that a writer killed while it made it
// left, and one of another account that its group cannot write with a ticket of a writer that is gone (an earlier
// version made it so, or it was put there). The next save of another account succeeds without waiting its whole
// time, and the queue folder it made can be written by the group.
TEST(IniFileTest, ColaDejadaPorOtraCuentaNoDetieneAlGrupo) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    for (const bool matado : {true, false}) {
        SCOPED_TRACE(matado ? "escritor matado al hacer la carpeta de turnos" : "carpeta de turnos sin derecho del grupo");
        CarpetasCompartidas d;
        const QString cola = d.ini + QStringLiteral(".cola");
        if (matado) {
            const ProcesoTerminado hijo = EnProcesoAparte([&](int) {
                if (!SerCuentaDelGrupo(cuentaQueEscribe, grupoCompartido)) return 2;
                CarpetaSegura::FijarAntesDeNombrar([] { raise(SIGKILL); });
                IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("Y"), QStringLiteral("1"), d.ini);
                return 0;
            });
            ASSERT_EQ(hijo.estado, -1); // killed
        } else {
            ASSERT_TRUE(QDir().mkpath(cola));
            CarpetasCompartidas::escribirEn(cola + QStringLiteral("/1"),
                                            QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId() +
                                                "\nun-arranque-anterior\n4242\n777\n1\n",
                                            cuentaQueEscribe, 0644);
            ::chown(QFile::encodeName(cola).constData(), cuentaQueEscribe, cuentaQueEscribe);
            ::chmod(QFile::encodeName(cola).constData(), 0755);
        }
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(guardarComo(otraCuentaDelGrupo, d.ini), QStringLiteral("ok"));
        EXPECT_LT(reloj.elapsed(), IniFile::kEsperaMaximaMs);
        EXPECT_EQ(leerDelGrupo(d.ini, QStringLiteral("X")), QStringLiteral("1"));
        EXPECT_FALSE(QFileInfo::exists(cola)) << "the queue folder left is no longer at its name";

        // While the other account holds its turn, its queue folder is the group's.
        const ProcesoTerminado vista = EnProcesoAparte([&](int salida) {
            if (!SerCuentaDelGrupo(otraCuentaDelGrupo, grupoCompartido)) return 2;
            IniFile::FijarAntesDeReemplazar([&] {
                struct stat s {};
                if (::lstat(QFile::encodeName(cola).constData(), &s) == 0)
                    Escribir(salida, QByteArray::number(s.st_mode & 07777, 8) + ' ' + QByteArray::number(s.st_gid));
                return true;
            });
            return IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("Z"), QStringLiteral("1"), d.ini) ? 0 : 1;
        });
        EXPECT_EQ(vista.estado, 0);
        EXPECT_EQ(vista.salida, QByteArray("2770 ") + QByteArray::number(grupoCompartido));
    }
}

// Where the file system cannot rename without replacing, a writer makes the queue folder at its name, closed to
// all but its account until it is set up. A writer of another account of the group that finds it meanwhile, and
// cannot enter it yet, waits for it rather than setting it aside: both saves are made, through one queue folder.
// The first writer sets the folder up once the other has found it so, however long that takes on a busy machine
// (and only the first folder it makes: a writer that finds the queue folder gone, as the other may leave it once
// it is done, makes it again).
TEST(IniFileTest, ColaEnHechuraDeOtraCuentaSeEspera) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    CarpetasCompartidas d;
    const EnEscenario red({"en una carpeta de red", true, std::nullopt, false});
    int aviso[2], visto[2];
    ASSERT_EQ(pipe(aviso), 0);
    ASSERT_EQ(pipe(visto), 0);
    const pid_t primero = fork();
    ASSERT_GE(primero, 0);
    if (primero == 0) {
        close(aviso[0]);
        close(visto[1]);
        if (!SerCuentaDelGrupo(cuentaQueEscribe, grupoCompartido)) _exit(2);
        CarpetaSegura::FijarEnHechura([&, primera = true]() mutable {
            if (!std::exchange(primera, false)) return;
            Escribir(aviso[1], "1");
            close(aviso[1]);
            // Until the other writer found it, or ended.
            char c;
            while (read(visto[0], &c, 1) < 0 && errno == EINTR) {
            }
        });
        _exit(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("Y"), QStringLiteral("1"), d.ini) ? 0
                                                                                                                 : 1);
    }
    close(aviso[1]);
    close(visto[0]);
    char c = 0;
    ASSERT_EQ(read(aviso[0], &c, 1), 1);
    close(aviso[0]);
    const ProcesoTerminado otro = EnProcesoAparte([&](int salida) {
        if (!SerCuentaDelGrupo(otraCuentaDelGrupo, grupoCompartido)) return 2;
        bool espero = false;
        IniFile::FijarAlEsperarCola([&] {
            if (!std::exchange(espero, true)) Escribir(visto[1], "1");
        });
        QString motivo;
        const bool ok = IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"),
                                                d.ini, &motivo);
        Escribir(salida, ok ? QByteArray(espero ? "ok, esperó" : "ok, sin esperar") : motivo.toUtf8());
        return 0;
    });
    close(visto[1]);
    EXPECT_EQ(otro.estado, 0);
    EXPECT_EQ(QString::fromUtf8(otro.salida), QStringLiteral("ok, esperó"));
    int estado = 0;
    ASSERT_EQ(waitpid(primero, &estado, 0), primero);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    EXPECT_EQ(leerDelGrupo(d.ini, QStringLiteral("X")), QStringLiteral("1"));
    EXPECT_EQ(leerDelGrupo(d.ini, QStringLiteral("Y")), QStringLiteral("1"));
    EXPECT_EQ(QDir(d.compartida).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("QUENDA.ini")});
}

// Why a save failed, in the reason that the user reads: this account cannot write the file, or the folder that
// holds it (where the new text is written and the writers take turns), or the writers' turn did not come.
TEST(IniFileTest, MotivoDeUnaEscrituraFallida) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta, archivo;
        bool turnoAjeno; // another workstation's recent lock beside the file
        const char* motivo;
    } casos[] = {
        {"archivo sin permiso", 02775, 0444, false, "no puede escribir el archivo."},
        {"carpeta sin permiso", 0555, 0666, false, "no puede escribir en la carpeta "},
        {"turno que no llega", 02775, 0666, true, "el turno de escribirlo no llegó en 0,3 segundos"},
    };
    const EsperaMaxima espera(300);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
        if (c.turnoAjeno) {
            QFile f(ruta + QStringLiteral(".lock"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("otra-estacion/0123456789abcdef\nbbbb\n4242\n777\n1\n");
        }
        ::chmod(QFile::encodeName(ruta).constData(), c.archivo);
        // The folder is the office group's; as root the writer is an account of that group.
        ::chown(QFile::encodeName(dir.path()).constData(), uid_t(-1), ::geteuid() == 0 ? grupoCompartido : ::getegid());
        ::chmod(QFile::encodeName(dir.path()).constData(), c.carpeta);
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (::geteuid() == 0 && !SerCuentaDelGrupo(cuentaQueEscribe, grupoCompartido)) return 2;
            QString motivo;
            if (IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), ruta,
                                        &motivo))
                return 1;
            Escribir(salida, motivo.toUtf8());
            return 0;
        });
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ASSERT_EQ(hijo.estado, 0);
        EXPECT_TRUE(QString::fromUtf8(hijo.salida).contains(QString::fromUtf8(c.motivo))) << hijo.salida.toStdString();
        EXPECT_EQ(leerArchivo(ruta), QByteArray("[GENERAL]\r\nIVARIN=21\r\n"));
    }
}

// A save keeps the file's rights but never the others' right to write: a file that every account could write
// is saved without it, its other rights as they were; a file without it keeps them. In a folder that its group
// shares the file keeps no right of others at all: the office's configuration is the office's to read. The
// writer is an account of the file's group that owns it (as root, one of the office's group; root itself saves
// no file that others may write). Its writing the new text clears set-id bits, as the kernel does for any
// account but root: those are not judged.
TEST(IniFileTest, GuardadoNoDejaEscrituraDeOtros) {
    const struct Caso {
        mode_t carpeta;        // the folder's mode
        mode_t antes, despues; // the file's mode before, and its rights (0777) after the save
    } casos[] = {
        {02775, 0666, 0660}, {02775, 06777, 0770}, {02775, 0602, 0600}, {02775, 0777, 0770},
        {02775, 0664, 0660}, {02775, 0640, 0640},  {02775, 0600, 0600}, {02770, 0664, 0660},
        {0755, 0666, 0664},  {0755, 0664, 0664},   {0755, 0777, 0775},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("carpeta %1, modo %2")
                         .arg(c.carpeta, 4, 8, QLatin1Char('0'))
                         .arg(c.antes, 4, 8, QLatin1Char('0'))
                         .toStdString());
        QTemporaryDir dir;
        const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
        const QByteArray carpeta = QFile::encodeName(dir.path()), archivo = QFile::encodeName(ruta);
        const gid_t grupo = ::geteuid() == 0 ? grupoCompartido : ::getegid();
        // A folder that only its owner writes is the writer's own.
        const bool propia = !(c.carpeta & S_IWGRP);
        ASSERT_EQ(::chown(carpeta.constData(), propia && ::geteuid() == 0 ? cuentaQueEscribe : uid_t(-1), grupo), 0);
        ASSERT_EQ(::chmod(carpeta.constData(), c.carpeta), 0);
        ASSERT_EQ(::chown(archivo.constData(), ::geteuid() == 0 ? cuentaQueEscribe : uid_t(-1), grupo), 0);
        ASSERT_EQ(::chmod(archivo.constData(), c.antes), 0);
        ASSERT_EQ(guardarComo(cuentaQueEscribe, ruta), QStringLiteral("ok"));
        struct stat s {};
        ASSERT_EQ(::stat(archivo.constData(), &s), 0);
        EXPECT_EQ(s.st_mode & 0777, c.despues) << std::oct << (s.st_mode & 07777);
        EXPECT_TRUE(leerArchivo(ruta).contains("X=1"));
    }
}

// A save whose queue folder the mount refuses to this account (a FUSE mount that shows every file as one
// account's and checks rights by that owner: sshfs with allow_other and default_permissions) says so: it
// names the mount point (of the mount of the whole file system, as the system lists it, not a subfolder of it
// bound elsewhere) and says to mount it without default_permissions. The same refusal on another mount gives
// the system's reason. Either way the file stays as it was and nothing is left beside it.
TEST(IniFileTest, ColaQueElMontajeNiegaNombraElMontaje) {
    const struct Caso {
        const char* nombre;
        const char* tipo;
        const char* opciones;
        bool nombraElMontaje;
    } casos[] = {
        {"sshfs con default_permissions", "fuse.sshfs",
         "rw,user_id=0,group_id=0,default_permissions,allow_other", true},
        {"sshfs sin default_permissions", "fuse.sshfs", "rw,user_id=0,group_id=0,allow_other", false},
        {"disco local", "ext4", "rw,relatime", false},
    };
    struct Guarda {
        Guarda() { CarpetaSegura::FijarMontajeQueNiega(true); }
        ~Guarda() {
            CarpetaSegura::FijarMontajeQueNiega(false);
            SistemaDeArchivos::FijarMontajes(std::nullopt);
        }
    } guarda;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        struct stat s {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &s), 0);
        const QByteArray dispositivo =
            QByteArray::number(major(s.st_dev)) + ':' + QByteArray::number(minor(s.st_dev));
        // A subfolder of the file system bound elsewhere comes first; the mount point holds a blank, escaped.
        SistemaDeArchivos::FijarMontajes(
            "22 1 0:21 / /proc rw - proc proc rw\n"
            "40 22 " +
            dispositivo + " /cfg /mnt/atajo rw - " + c.tipo + " srv:/red " + c.opciones +
            "\n"
            "41 22 " +
            dispositivo + " / /srv/red\\040oficina rw,nosuid - " + c.tipo + " srv:/red " + c.opciones + "\n");
        QString motivo;
        EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"),
                                             QStringLiteral("1"), ruta, &motivo));
        const QString inicio = QStringLiteral("No se puede crear la carpeta de turnos QUENDA.ini.cola: ");
        if (c.nombraElMontaje) {
            EXPECT_TRUE(
                motivo.startsWith(inicio + QStringLiteral("la carpeta está en el montaje /srv/red oficina "
                                                          "(fuse.sshfs)")))
                << motivo.toStdString();
            EXPECT_TRUE(
                motivo.contains(QStringLiteral("Monte /srv/red oficina sin la opción default_permissions")))
                << motivo.toStdString();
        } else {
            EXPECT_EQ(motivo, inicio + QStringLiteral("este usuario no tiene permiso."));
        }
        EXPECT_EQ(leerArchivo(ruta), antes);
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("QUENDA.ini")});
    }
}

namespace {

// What the program writes of this workstation in a lock: its name and its start.
QByteArray estaEstacion() {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    f.open(QIODevice::ReadOnly);
    return QSysInfo::machineHostName().toUtf8() + '/' + QSysInfo::machineUniqueId() + '\n' + f.readAll().trimmed();
}

// The start of the system's first process, as the kernel tells it.
QByteArray inicioDelPrimerProceso() {
    const QByteArray stat = leerArchivo(QStringLiteral("/proc/1/stat"));
    const QList<QByteArray> campos = stat.mid(stat.lastIndexOf(')') + 1).simplified().split(' ');
    return campos.size() > 19 ? campos[19] : QByteArray();
}

} // namespace

// A lock or ticket is data that another account may have written: its process number is never made a path (one
// that leads to a pipe would make every writer wait for good, one to /dev/zero read without end), a text that names
// no process of this workstation exactly (or one that lives on without writing, the system's first process) is judged
// by its age, and a ticket number too large for the queue does not turn the writer's own into a number that holds no
// place. Each writer ends well within its wait (a hung one is stopped), and what holds no writer's text is moved
// aside, never removed.
TEST(IniFileTest, TextoDeBloqueoYTurnoSeLeeComoDato) {
    const struct Caso {
        const char* nombre;
        const char* archivo; // beside the configuration file
        QByteArray pid, inicio;
        bool deEscritor; // the text is a writer's (else it is moved aside and kept)
    } casos[] = {
        {"pid que lleva a una tubería", ".lock", "../@/trampa", "777", false},
        {"pid que lleva a /dev/zero", ".lock", "../@/cero", "777", false},
        {"pid self sin inicio", ".lock", "self", "", false},
        {"el primer proceso del sistema", ".lock", "1", inicioDelPrimerProceso(), true},
        {"turno de número enorme", ".cola/9223372036854775807", "4242", "777", true},
    };
    const EsperaMaxima espera(5000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\n";
        const QString ruta = escribirArchivo(dir, antes);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("trampa"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("trampa/stat"))).constData(), 0644), 0);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cero"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("cero/stat"))));
        const QByteArray pid = QByteArray(c.pid).replace('@', QFile::encodeName(dir.path()).mid(1));
        const QByteArray texto = estaEstacion() + '\n' + pid + '\n' + c.inicio + "\n1\n";
        ponerJunto(ruta, c.archivo, texto, 60);

        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            ::alarm(30); // a writer that hangs is stopped
            // The queue as it stands while the writer holds its turn: only tickets of the writers' own numbers.
            IniFile::FijarAntesDeReemplazar([&] {
                for (const QString& n : QDir(ruta + QStringLiteral(".cola")).entryList(QDir::Files))
                    Escribir(salida, n.toUtf8() + ' ');
                return true;
            });
            QString motivo;
            const bool ok = IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"),
                                                    ruta, &motivo);
            Escribir(salida, '\n' + (ok ? QByteArray("ok") : motivo.toUtf8()));
            return 0;
        });
        EXPECT_EQ(hijo.estado, 0) << "the writer hung or ended";
        if (hijo.estado != 0) continue;
        const QByteArray resultado = hijo.salida.mid(hijo.salida.lastIndexOf('\n') + 1);
        EXPECT_EQ(resultado, QByteArray("ok")) << resultado.toStdString();
        for (const QByteArray& n : hijo.salida.left(hijo.salida.lastIndexOf('\n')).split(' '))
            EXPECT_TRUE(n.isEmpty() || (n.toLongLong() > 0 && n.size() <= 9)) << n.toStdString();
        EXPECT_EQ(leerArchivo(ruta), antes + "X=1\r\n");
        // What holds no writer's text is kept, aside; a writer's text left behind is removed.
        QStringList guardados;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (leerArchivo(it.next()) == texto) guardados << it.filePath();
        EXPECT_EQ(guardados.size(), c.deEscritor && QLatin1String(c.archivo) == QLatin1String(".lock") ? 0 : 1)
            << guardados.join(QLatin1Char(' ')).toStdString();
    }
}

// A writer of another account that /proc does not show (mounted with hidepid=2, as on a hardened computer) is not
// taken for one that ended: its lock is waited for, and the save fails when the turn does not come rather than
// write beside it. The save runs in a child that mounts such a /proc of its own (root only).
TEST(IniFileTest, EscritorQueNoSeVeSeEspera) {
    if (geteuid() != 0) GTEST_SKIP() << "only root mounts /proc and becomes other accounts";
    CarpetasCompartidas d;
    const QByteArray antes = leerArchivo(d.ini);
    // The other account's writer, which lives until the test lets it go.
    int fin[2];
    ASSERT_EQ(pipe(fin), 0);
    const passwd* nadie = getpwnam("nobody");
    const uid_t otraCuenta = nadie ? nadie->pw_uid : 65534;
    const pid_t otro = fork();
    ASSERT_GE(otro, 0);
    if (otro == 0) {
        close(fin[1]);
        if (setgroups(0, nullptr) != 0 || setgid(gid_t(otraCuenta)) != 0 || setuid(otraCuenta) != 0) _exit(2);
        char c;
        while (read(fin[0], &c, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(fin[0]);
    const QByteArray pid = QByteArray::number(otro);
    const QByteArray stat = leerArchivo(QStringLiteral("/proc/%1/stat").arg(otro));
    const QList<QByteArray> campos = stat.mid(stat.lastIndexOf(')') + 1).simplified().split(' ');
    ASSERT_GT(campos.size(), 19);
    ponerJunto(d.ini, ".lock", estaEstacion() + '\n' + pid + '\n' + campos[19] + "\n1\n", 0);

    constexpr int kSinHidepid = 77;
    const EsperaMaxima espera(1000);
    const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0)
            return kSinHidepid;
        if (!SerCuentaDelGrupo(cuentaQueEscribe, grupoCompartido)) return 2;
        if (access(("/proc/" + pid).constData(), F_OK) == 0) return kSinHidepid;
        QString motivo;
        const bool ok = IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"),
                                                d.ini, &motivo);
        Escribir(salida, ok ? QByteArray("ok") : motivo.toUtf8());
        return 0;
    });
    close(fin[1]);
    waitpid(otro, nullptr, 0);
    if (hijo.estado == kSinHidepid) GTEST_SKIP() << "this system mounts no /proc with hidepid=2 here";
    EXPECT_EQ(hijo.estado, 0);
    EXPECT_TRUE(hijo.salida.contains("no llegó")) << hijo.salida.toStdString();
    EXPECT_EQ(leerArchivo(d.ini), antes);
}

// Another account of the group renamed a folder of this account (that it cannot write itself) to the queue
// folder's name, or to that of one set aside: this account's save leaves everything in it as it was (an old file,
// this account's own empty files named like what writers make there: a ticket, a lock set aside, a file being
// made), sets the folder aside and writes through a queue of its own. Writers tell their folders by what they give
// them; a folder of this account made in the shared folder (its group and setgid bit, not the group's right to
// write) is not one.
TEST(IniFileTest, CarpetaDeUnaCuentaConElNombreDeLaCola) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    const struct Caso {
        const char* nombre;
        QStringList archivos; // all old
        mode_t modo;
        gid_t grupo;
    } casos[] = {
        {"QUENDA.ini.cola", {QStringLiteral("notas.txt"), QStringLiteral("3")}, 0755, cuentaQueEscribe},
        {"QUENDA.ini.cola.apartada.1.1", {QStringLiteral("notas.txt"), QStringLiteral("3")}, 0755, cuentaQueEscribe},
        {"QUENDA.ini.cola", {QStringLiteral("7"), QStringLiteral("x.4242"), QStringLiteral(".3.nuevo.1.2")}, 0755,
         cuentaQueEscribe},
        {"QUENDA.ini.cola.apartada.1.1", {QStringLiteral("7"), QStringLiteral("x.4242"), QStringLiteral(".3.nuevo.1.2")},
         0755, cuentaQueEscribe},
        {"QUENDA.ini.cola", {QStringLiteral("7"), QStringLiteral("x.4242")}, 02755, grupoCompartido},
        {"QUENDA.ini.cola.apartada.1.1", {QStringLiteral("7"), QStringLiteral("x.4242")}, 02755, grupoCompartido},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + c.archivos.join(QLatin1Char(' ')).toStdString());
        CarpetasCompartidas d;
        const QString suya = d.compartida + QLatin1Char('/') + QLatin1String(c.nombre);
        ASSERT_TRUE(QDir().mkpath(suya));
        // With a note of the account's, every file holds text; else none does.
        const QByteArray texto = c.archivos.contains(QStringLiteral("notas.txt")) ? "de la cuenta\n" : "";
        for (const QString& a : c.archivos) {
            CarpetasCompartidas::escribirEn(suya + QLatin1Char('/') + a, texto, cuentaQueEscribe, 0644);
            envejecer(suya + QLatin1Char('/') + a, 3600);
        }
        ::chown(QFile::encodeName(suya).constData(), cuentaQueEscribe, c.grupo);
        ::chmod(QFile::encodeName(suya).constData(), c.modo);

        EXPECT_EQ(guardarComo(cuentaQueEscribe, d.ini), QStringLiteral("ok"));
        EXPECT_EQ(guardarComo(cuentaQueEscribe, d.ini), QStringLiteral("ok")); // the next save, once one was set aside
        EXPECT_EQ(leerDelGrupo(d.ini, QStringLiteral("X")), QStringLiteral("1"));
        // The account's folder is still whole, wherever it is now.
        QStringList halladas;
        QDirIterator it(d.compartida, QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString carpeta = it.next();
            if (QFileInfo::exists(carpeta + QLatin1Char('/') + c.archivos[0])) halladas << carpeta;
        }
        EXPECT_EQ(halladas.size(), 1);
        if (halladas.size() != 1) continue;
        for (const QString& a : c.archivos)
            EXPECT_EQ(leerArchivo(halladas[0] + QLatin1Char('/') + a), texto) << a.toStdString();
        EXPECT_EQ(QDir(halladas[0]).entryList(QDir::Files | QDir::Hidden).size(), c.archivos.size());
    }
}

// A writer that saves under umask 000 makes no queue folder that others may write, not even for a moment: an
// account outside the group that keeps trying meanwhile gets nothing into one.
TEST(IniFileTest, ColaNuevaSinDerechoDeOtros) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become them";
    CarpetasCompartidas d;
    auto* fin = static_cast<std::atomic<bool>*>(
        ::mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(fin, MAP_FAILED);
    new (fin) std::atomic<bool>(false);
    const std::vector<ProcesoTerminado> r = ALaVez(2, [&](int numero, int salida) {
        if (numero == 0) {
            // The writer: an account of the group, umask 000, many saves.
            if (!SerCuentaDelGrupo(cuentaQueEscribe, grupoCompartido)) return 2;
            ::umask(0);
            int hechas = 0;
            for (int i = 0; i < 200; ++i)
                hechas += IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("N"), QString::number(i),
                                                  d.ini);
            fin->store(true);
            Escribir(salida, QByteArray::number(hechas));
            return 0;
        }
        // The account outside the group: a file into every queue folder it sees being made.
        if (!SerCuentaDelGrupo(4245, 4245)) return 2;
        const CarpetaSegura::Descriptor carpeta(::open(QFile::encodeName(d.compartida).constData(), O_PATH | O_DIRECTORY));
        int puestos = 0;
        while (!fin->load())
            for (const QByteArray& n : CarpetaSegura::Nombres(carpeta.get()))
                if (n.contains(".cola")) {
                    const int f = ::openat(carpeta.get(), (n + "/99").constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                    if (f >= 0) {
                        ++puestos;
                        ::close(f);
                    }
                }
        Escribir(salida, QByteArray::number(puestos));
        return 0;
    });
    ::munmap(fin, sizeof(std::atomic<bool>));
    ASSERT_EQ(r[0].estado, 0);
    ASSERT_EQ(r[1].estado, 0);
    EXPECT_EQ(r[0].salida, QByteArray("200"));
    EXPECT_EQ(r[1].salida, QByteArray("0")) << "files put into a queue folder by an account outside the group";
}
