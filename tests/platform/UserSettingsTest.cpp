#include "platform/UserSettings.h"

#include "platform/CarpetaSegura.h"
#include "platform/Titular.h"

#include "Grupos.h"
#include "ProcesoAparte.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { UserSettings::UsarCarpeta(dir.path()); }
    void TearDown() override { UserSettings::UsarCarpeta(QString()); }
    QTemporaryDir dir;
};

// Per-interno values: section names from data with slashes stay one section, and any case finds them.
TEST_F(UserSettingsTest, SeccionesDeDatosYMayusculas) {
    const QString interno = QStringLiteral("IMP/2026\\01%x");
    ASSERT_TRUE(UserSettings::SaveSetting(QStringLiteral("QUENDA"), interno, QStringLiteral("FLAG0"),
                                          QStringLiteral("1")));
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, QStringLiteral("R"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("quenda"), interno.toLower(), QStringLiteral("flag0")),
              QStringLiteral("1"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno),
              QStringLiteral("R"));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("IMP"),
                                       QStringLiteral("FLAG0"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(UserSettings::Claves(QStringLiteral("QUENDA"), QStringLiteral("AEC")), QStringList{interno});

    // Rewriting under another case keeps one key.
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), interno, QStringLiteral("flag0"),
                              QStringLiteral("2"));
    EXPECT_EQ(UserSettings::Claves(QStringLiteral("QUENDA"), interno).size(), 1);

    UserSettings::DeleteSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno);
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno,
                                       QStringLiteral("-")),
              QStringLiteral("-"));
    UserSettings::DeleteSetting(QStringLiteral("QUENDA"), interno);
    EXPECT_TRUE(UserSettings::Claves(QStringLiteral("QUENDA"), interno).isEmpty());
}

// Values survive a new reading of the store, as between two runs of the program.
TEST_F(UserSettingsTest, PersistenEntreEjecuciones) {
    UserSettings::SaveSetting(QStringLiteral("SupplyLedger"), QStringLiteral("CONFIG"),
                              QStringLiteral("opVDE"), QStringLiteral("S"));
    UserSettings::UsarCarpeta(dir.path());
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("SupplyLedger"), QStringLiteral("CONFIG"),
                                       QStringLiteral("opVDE")),
              QStringLiteral("S"));
}

// Several values go in one write of the store; values equal to the stored ones write nothing, and
// the comparison is with the file as it stands (another run of the program may have changed it).
TEST_F(UserSettingsTest, SoloSeEscribeLoQueCambia) {
    const QString app = QStringLiteral("QUENDA");
    const std::vector<UserSettings::Valor> valores = {
        {QStringLiteral("DEFAULT"), QStringLiteral("UBICACION"), QStringLiteral("/prog/")},
        {QStringLiteral("BASES"), QStringLiteral("INTERNO"), QStringLiteral("/datos/")},
        {QStringLiteral("BASES"), QStringLiteral("PERSONAL"), QString()}};
    const long antes = UserSettings::Escrituras();
    ASSERT_TRUE(UserSettings::SaveSettings(app, valores));
    EXPECT_EQ(UserSettings::Escrituras(), antes + 1);
    const QString archivo = dir.path() + QStringLiteral("/QUENDA.ini");
    const QDateTime hora = QFileInfo(archivo).lastModified();
    ASSERT_TRUE(UserSettings::SaveSettings(app, valores));
    ASSERT_TRUE(UserSettings::SaveSetting(app, QStringLiteral("bases"), QStringLiteral("interno"),
                                          QStringLiteral("/datos/")));
    EXPECT_EQ(UserSettings::Escrituras(), antes + 1);
    EXPECT_EQ(QFileInfo(archivo).lastModified(), hora);
    EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral(".lock")));
    EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("PERSONAL"),
                                       QStringLiteral("-")),
              QString());

    // Another run writes the file; the same value is written back, a changed one alone.
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DEFAULT]\nUBICACION=/otra/carpeta/\n[BASES]\nINTERNO=/datos/\nPERSONAL=\n");
    }
    ASSERT_TRUE(UserSettings::SaveSettings(app, valores));
    EXPECT_EQ(UserSettings::Escrituras(), antes + 2);
    EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("DEFAULT"), QStringLiteral("UBICACION")),
              QStringLiteral("/prog/"));
}

// While the program starts, saved and deleted values are read back but nothing is written, not even the
// store's folder; the start that goes on writes them in their order, the one that ends drops them.
TEST_F(UserSettingsTest, RetenidasHastaSoltar) {
    const QString app = QStringLiteral("QUENDA");
    const QString carpeta = dir.path() + QStringLiteral("/nueva");
    for (const bool escribir : {false, true}) {
        SCOPED_TRACE(escribir ? "soltar escribiendo" : "soltar descartando");
        UserSettings::UsarCarpeta(carpeta);
        UserSettings::Retener();
        const long antes = UserSettings::Escrituras();
        ASSERT_TRUE(UserSettings::SaveSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM"),
                                              QStringLiteral("/ncm/")));
        UserSettings::SaveSettings(app, {{QStringLiteral("BASES"), QStringLiteral("INTERNO"), QStringLiteral("/a/")},
                                         {QStringLiteral("DEFAULT"), QStringLiteral("UBICACION"),
                                          QStringLiteral("/prog/")}});
        UserSettings::DeleteSetting(app, QStringLiteral("bases"), QStringLiteral("ncm"));
        UserSettings::SaveSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                  QStringLiteral("Perfil"), QStringLiteral("/p.ini"));
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("bases"), QStringLiteral("interno")),
                  QStringLiteral("/a/"));
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM"), QStringLiteral("-")),
                  QStringLiteral("-"));
        EXPECT_EQ(UserSettings::Claves(app, QStringLiteral("BASES")), QStringList{QStringLiteral("INTERNO")});
        EXPECT_TRUE(UserSettings::Reteniendo());
        EXPECT_EQ(UserSettings::Escrituras(), antes);
        EXPECT_FALSE(QFileInfo::exists(carpeta));

        UserSettings::Soltar(escribir);
        EXPECT_FALSE(UserSettings::Reteniendo());
        UserSettings::UsarCarpeta(carpeta); // read from the files
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("INTERNO"),
                                           QStringLiteral("-")),
                  escribir ? QStringLiteral("/a/") : QStringLiteral("-"));
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM"), QStringLiteral("-")),
                  QStringLiteral("-"));
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                           QStringLiteral("Perfil"), QStringLiteral("-")),
                  escribir ? QStringLiteral("/p.ini") : QStringLiteral("-"));
        EXPECT_EQ(QFileInfo::exists(carpeta), escribir);
    }
}

// Processes of one account that note a value each in one list at the same moment keep every value, each
// under a number of its own, one readable line each; a value that an older layout wrote as the key is
// noted already, and the numbers go on after those there. Many rounds: the processes have to meet.
TEST_F(UserSettingsTest, AnotacionesSimultaneasSeConservan) {
    const QString app = QStringLiteral("QUENDA");
    const QString seccion = QStringLiteral("CARPETAS_EN_RED");
    const QString viejo = QStringLiteral("/srv/red/vieja/");
    constexpr int kProcesos = 4, kRondas = 30;
    const auto valor = [&](int p) { return p < kProcesos ? QStringLiteral("/srv/red/p%1/").arg(p) : viejo; };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE(ronda);
        // Odd rounds start from a store an older version wrote (the folder as key), even ones from none.
        const bool conAnteriores = ronda % 2;
        const QString carpeta = dir.path() + QStringLiteral("/r%1").arg(ronda);
        UserSettings::UsarCarpeta(carpeta);
        if (conAnteriores) {
            ASSERT_TRUE(
                UserSettings::SaveSettings(app, {{seccion, viejo, QStringLiteral("sshfs")},
                                                 {seccion, QStringLiteral("2"), QStringLiteral("/b/")}}));
            UserSettings::UsarCarpeta(carpeta);
        }
        const auto procesos = ALaVez(kProcesos + conAnteriores, [&](int p, int) {
            return UserSettings::Anotar(app, seccion, valor(p)) ? 0 : 1;
        });
        for (const ProcesoTerminado& p : procesos)
            EXPECT_EQ(p.estado, 0);

        QFile f(carpeta + QStringLiteral("/QUENDA.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lineas.sort();
        QStringList valores;
        std::set<int> numeros;
        for (const QString& linea : lineas) {
            const auto n = linea.section(QLatin1Char('='), 0, 0).toInt();
            if (n <= (conAnteriores ? 2 : 0)) continue;
            numeros.insert(n);
            valores << linea.section(QLatin1Char('='), 1);
        }
        valores.sort();
        const std::string archivo = lineas.join(u'|').toStdString();
        EXPECT_EQ(valores.join(u' ').toStdString(), "/srv/red/p0/ /srv/red/p1/ /srv/red/p2/ /srv/red/p3/") << archivo;
        EXPECT_EQ(numeros.size(), size_t(kProcesos)) << archivo;
        EXPECT_EQ(lineas.size(), kProcesos + 1 + 2 * conAnteriores) << archivo;
        EXPECT_FALSE(QFileInfo::exists(f.fileName() + QStringLiteral(".anotar.lock")));
    }
}

// While writes are held, a value noted is read back from memory and written with the others.
TEST_F(UserSettingsTest, AnotacionRetenida) {
    const QString app = QStringLiteral("QUENDA");
    const QString seccion = QStringLiteral("CARPETAS_EN_RED");
    ASSERT_TRUE(UserSettings::SaveSetting(app, seccion, QStringLiteral("1"), QStringLiteral("/a/")));
    UserSettings::Retener();
    const long antes = UserSettings::Escrituras();
    EXPECT_TRUE(UserSettings::Anotar(app, seccion, QStringLiteral("/b/")));
    EXPECT_TRUE(UserSettings::Anotar(app, seccion, QStringLiteral("/a/")));
    EXPECT_TRUE(UserSettings::Anotado(app, seccion, QStringLiteral("/b/")));
    EXPECT_FALSE(UserSettings::Anotado(app, seccion, QStringLiteral("/B/")));
    EXPECT_EQ(UserSettings::Escrituras(), antes);
    UserSettings::Soltar(true);
    UserSettings::UsarCarpeta(dir.path());
    EXPECT_EQ(UserSettings::GetSetting(app, seccion, QStringLiteral("2")), QStringLiteral("/b/"));
    EXPECT_EQ(UserSettings::Claves(app, seccion).size(), 2);
}

// The lock file of an older version's process that ended while it held it (QLockFile's, with its process
// number) does not keep the others from noting: nothing waits for it, and it is removed.
TEST_F(UserSettingsTest, CerrojoDeUnProcesoTerminado) {
    const QString archivo = dir.path() + QStringLiteral("/QUENDA.ini");
    const ProcesoTerminado hijo = EnProcesoAparte([&](int) {
        auto* cerrojo = new QLockFile(archivo + QStringLiteral(".anotar.lock")); // never released
        return cerrojo->tryLock(std::chrono::milliseconds(0)) ? 0 : 1;
    });
    ASSERT_EQ(hijo.estado, 0);
    ASSERT_TRUE(QFileInfo::exists(archivo + QStringLiteral(".anotar.lock")));
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_TRUE(UserSettings::Anotar(QStringLiteral("QUENDA"), QStringLiteral("CARPETAS_EN_RED"),
                                     QStringLiteral("/srv/red/")));
    EXPECT_LT(reloj.elapsed(), 2000);
    EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral(".anotar.lock")));
    EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("CARPETAS_EN_RED"),
                                       QStringLiteral("1")),
              QStringLiteral("/srv/red/"));
}

namespace {

// The mode bits of a file or folder (-1 when it is not there).
int modo(const QString& ruta) {
    struct stat s {};
    return ::lstat(QFile::encodeName(ruta).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

void cambiarModo(const QString& ruta, mode_t m) {
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), m), 0) << ruta.toStdString();
}

QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no está)");
}

void escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(texto);
}

} // namespace

// A first start of an account whose umask is 000 (or takes more away than usual): the settings folder that
// the program makes in the home (~/.config when it is missing, ~/.config/QUENDA) admits no other account and
// the store's files are the account's alone, as the XDG rules ask; every write leaves nothing else in the
// folder (the new text of a store comes and goes inside it). An existing ~/.config is the user's and
// keeps its mode; a QUENDA folder and file that an earlier run left wider lose the others' rights at the
// next write.
TEST_F(UserSettingsTest, SoloDeEstaCuentaConCualquierMascara) {
    const struct Caso {
        const char* nombre;
        mode_t mascara;
        int configExistente; // the mode of an existing ~/.config, -1 when the program makes it
        bool anterior;       // a QUENDA folder (0755) and QUENDA.ini (0644) from an earlier run
    } casos[] = {
        {"umask 000", 0, -1, false},
        {"umask 022", 022, -1, false},
        {"umask 077", 077, -1, false},
        {"umask 777", 0777, -1, false},
        {"umask 000, ~/.config del usuario", 0, 0755, false},
        {"umask 000, carpeta y archivo de antes", 0, 0755, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString casa = dir.path() + QStringLiteral("/casa%1").arg(n++);
        const QString config = casa + QStringLiteral("/.config"),
                      carpeta = config + QStringLiteral("/QUENDA");
        ASSERT_TRUE(QDir().mkpath(casa));
        cambiarModo(casa, 0755);
        if (c.configExistente >= 0) {
            ASSERT_TRUE(QDir().mkpath(config));
            cambiarModo(config, mode_t(c.configExistente));
        }
        if (c.anterior) {
            ASSERT_TRUE(QDir().mkpath(carpeta));
            cambiarModo(carpeta, 0755);
            escribir(carpeta + QStringLiteral("/QUENDA.ini"), "[AEC]\nX=N\n");
            cambiarModo(carpeta + QStringLiteral("/QUENDA.ini"), 0644);
        }
        // In a process of its own: the umask and the home are the process's.
        const ProcesoTerminado hijo = EnProcesoAparte([&](int) {
            ::umask(c.mascara);
            qputenv("HOME", QFile::encodeName(casa));
            qunsetenv("XDG_CONFIG_HOME");
            UserSettings::UsarCarpeta(QString());
            if (UserSettings::Carpeta() != carpeta) return 2;
            if (!UserSettings::NoCreido().isEmpty()) return 3;
            if (!UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                           QStringLiteral("NCM"), QStringLiteral("/srv/ncm/")))
                return 4;
            if (!UserSettings::Anotar(QStringLiteral("QUENDA"), QStringLiteral("CARPETAS_EN_RED"),
                                      QStringLiteral("/srv/red/")))
                return 5;
            if (!UserSettings::SaveSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                           QStringLiteral("Perfil"), QStringLiteral("/srv/p.ini")))
                return 6;
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        EXPECT_EQ(modo(casa), 0755);
        EXPECT_EQ(modo(config), c.configExistente >= 0 ? c.configExistente : 0700);
        EXPECT_EQ(modo(carpeta), 0700);
        EXPECT_EQ(
            QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{QLatin1String(UserSettings::kArchivoDelCerrojo), QStringLiteral("EntityStore.ini"),
                         QStringLiteral("QUENDA.ini")}));
        EXPECT_EQ(modo(carpeta + QStringLiteral("/QUENDA.ini")), 0600);
        EXPECT_EQ(modo(carpeta + QStringLiteral("/EntityStore.ini")), 0600);
        EXPECT_EQ(modo(carpeta + QLatin1Char('/') + QLatin1String(UserSettings::kArchivoDelCerrojo)), 0600);
        UserSettings::UsarCarpeta(carpeta);
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                           QStringLiteral("NCM")),
                  QStringLiteral("/srv/ncm/"));
        EXPECT_EQ(
            UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("X")),
            c.anterior ? QStringLiteral("N") : QString());
    }
}

// A store that another account may change is not believed: the profile it names, the database folders and
// every other value of it read as not there; nothing is written to it (what this run saves is read back from
// memory, and the saving functions say it was not kept), and the text for the user names what others may
// write and what to do. The folder on its way is judged as a whole: a folder above it with the sticky bit
// (/tmp) is fine, and a link is judged where it leads. A group that may write stands for one with another
// member (see GrupoDeLaCuentaSolaSeCree for the account's own group); where the test cannot give one, those
// cases are left out.
TEST_F(UserSettingsTest, AlmacenQueOtrosPuedenCambiarNoSeCree) {
    const QString perfil = QStringLiteral("/home/victima/.bashrc");
    const struct Caso {
        const char* nombre;
        mode_t arriba, carpeta, entity, quenda; // the modes of the folder above, the store's folder and files
        bool enlace;           // the store's folder is reached through a link of this account
        bool deOtraCuenta;     // EntityStore.ini belongs to another account (root only)
        bool compartido;       // the folder and files belong to a group with another member
        const char* rechazado; // what the text names first ("" believed): a, c, e
        const char* remedio;
        int lineas; // the lines of the text that name something, each with its remedy
    } casos[] = {
        {"todo de esta cuenta", 0755, 0700, 0600, 0600, false, false, false, "", "", 0},
        {"de esta cuenta, legible por otros", 0755, 0755, 0644, 0644, false, false, false, "", "", 0},
        {"arriba con sticky, como /tmp", 01777, 0700, 0600, 0600, false, false, false, "", "", 0},
        {"carpeta y archivos abiertos a todos", 0755, 0777, 0666, 0666, false, false, false, "c",
         "chmod 700 ", 3},
        {"carpeta del grupo", 0755, 0770, 0600, 0600, false, false, true, "c", "chmod 700 ", 1},
        {"carpeta con sticky", 0755, 01777, 0600, 0600, false, false, false, "c", "chmod 700 ", 1},
        {"archivo abierto a todos", 0755, 0700, 0666, 0600, false, false, false, "e", "chmod 600 ", 1},
        {"archivo del grupo", 0755, 0700, 0620, 0600, false, false, true, "e", "chmod 600 ", 1},
        {"carpeta de arriba abierta", 0777, 0700, 0600, 0600, false, false, false, "a", "chmod go-w ", 1},
        {"enlace a una carpeta abierta", 0755, 0777, 0600, 0600, true, false, false, "c", "chmod 700 ", 1},
        {"archivo de otra cuenta, que root borra", 0755, 0700, 0600, 0600, false, true, false, "e", "Bórrelo",
         1},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.deOtraCuenta && ::geteuid() != 0) continue; // only root gives a file to another account
        const auto grupo = GrupoConOtraCuenta(OtroMiembro::Primario, ::geteuid());
        if (c.compartido && !grupo) continue; // this account is in no group with another member
        const QString arriba = dir.path() + QStringLiteral("/caso%1").arg(n++);
        const QString carpeta = arriba + QStringLiteral("/QUENDA");
        const QString entity = carpeta + QStringLiteral("/EntityStore.ini"),
                      quenda = carpeta + QStringLiteral("/QUENDA.ini");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        escribir(entity, "[QUENDA3]\nPerfil=" + perfil.toUtf8() + "\n");
        escribir(quenda, "[BASES]\nINTERNO=/home/victima/\n");
        if (c.deOtraCuenta) {
            const passwd* nadie = ::getpwnam("nobody");
            ASSERT_EQ(::chown(QFile::encodeName(entity).constData(), nadie ? nadie->pw_uid : 65534, 0), 0);
        }
        for (const QString& ruta : {carpeta, entity, quenda}) {
            if (c.compartido) {
                ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), uid_t(-1), *grupo), 0);
            }
        }
        cambiarModo(entity, c.entity);
        cambiarModo(quenda, c.quenda);
        cambiarModo(carpeta, c.carpeta);
        cambiarModo(arriba, c.arriba);
        QString usada = carpeta;
        if (c.enlace) {
            usada = dir.path() + QStringLiteral("/enlace%1").arg(n);
            ASSERT_TRUE(QFile::link(carpeta, usada));
        }
        const QByteArray antesEntity = contenido(entity), antesQuenda = contenido(quenda);

        UserSettings::UsarCarpeta(usada);
        const QString texto = UserSettings::NoCreido();
        const bool creido = !*c.rechazado;
        const bool entityCreido = creido, quendaCreido = creido || QByteArray(c.rechazado) == "e";
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                           QStringLiteral("Perfil"), QStringLiteral("-")),
                  entityCreido ? perfil : QStringLiteral("-"));
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                           QStringLiteral("INTERNO"), QStringLiteral("-")),
                  quendaCreido ? QStringLiteral("/home/victima/") : QStringLiteral("-"));
        if (creido) {
            EXPECT_TRUE(texto.isEmpty()) << texto.toStdString();
            continue;
        }
        const QString nombrado = QByteArray(c.rechazado) == "a"   ? arriba
                                 : QByteArray(c.rechazado) == "c" ? carpeta
                                                                  : entity;
        EXPECT_TRUE(texto.contains(QStringLiteral("\n- ") + nombrado + QStringLiteral(": ")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.remedio) +
                                   (QByteArray(c.remedio).startsWith("chmod") ? nombrado : QString())))
            << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("\n- ")), c.lineas) << texto.toStdString();

        // What this run saves is read back, and the files stay as they were.
        EXPECT_FALSE(UserSettings::SaveSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                               QStringLiteral("Perfil"), QStringLiteral("/mio.ini")));
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                           QStringLiteral("Perfil")),
                  QStringLiteral("/mio.ini"));
        EXPECT_FALSE(UserSettings::Anotar(QStringLiteral("EntityStore"), QStringLiteral("RED"),
                                          QStringLiteral("/r/")));
        EXPECT_TRUE(UserSettings::Anotado(QStringLiteral("EntityStore"), QStringLiteral("RED"),
                                          QStringLiteral("/r/")));
        UserSettings::DeleteSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"));
        EXPECT_TRUE(UserSettings::Claves(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3")).isEmpty());
        UserSettings::Retener();
        UserSettings::SaveSetting(QStringLiteral("EntityStore"), QStringLiteral("X"), QStringLiteral("Y"),
                                  QStringLiteral("Z"));
        UserSettings::Soltar(true);
        UserSettings::UsarCarpeta(QString());
        EXPECT_EQ(contenido(entity), antesEntity);
        EXPECT_EQ(contenido(quenda), antesQuenda);
        EXPECT_EQ(
            QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("EntityStore.ini"), QStringLiteral("QUENDA.ini")}));
        EXPECT_EQ(modo(carpeta), int(c.carpeta));
        EXPECT_EQ(modo(entity), int(c.entity));
    }
}

// A link or file of another account in the store's way is refused, and what the text says to do about it is
// what this account can do: remove it where it may (it may write the folder that holds it, which has no
// sticky bit, or the folder is its own); otherwise, in a folder with the sticky bit (a settings folder in
// /tmp) or one that it cannot write, it says why it cannot, to ask that account or root, or to use a settings
// folder of its own.
TEST_F(UserSettingsTest, AjenoQueNoSePuedeBorrarDiceQuienPuede) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to other accounts and become another";
    const passwd* nadie = ::getpwnam("nobody");
    const uid_t otra = nadie ? nadie->pw_uid : 65534;
    const QString otraNombre = nadie ? QString::fromLocal8Bit(nadie->pw_name) : QStringLiteral("65534");
    const uid_t cuenta = CuentaSinUso();
    const gid_t propio = GrupoSinUso();
    enum Dueno { Root, Cuenta };
    const struct Caso {
        const char* nombre;
        bool enlace; // the store's folder is another account's link in the folder (else a file in the store)
        Dueno dueno; // the folder's owner (group: the account's own)
        mode_t modo; // the folder's mode
        const char* causa; // why this account cannot remove it; nullptr where it can
        bool aSuCarpeta = false; // the link leads to a folder of that account
    } casos[] = {
        {"enlace en una carpeta con sticky, como /tmp", true, Root, 01777, "tiene el bit sticky"},
        // A link to that account's own folder (its home, say): only the link is named, not what lies behind it.
        {"enlace a una carpeta de esa cuenta, en una carpeta con sticky", true, Root, 01777, "tiene el bit sticky",
         true},
        {"enlace en una carpeta que no puede escribir", true, Root, 0755, "no puede escribir en la carpeta"},
        {"enlace en una carpeta de su grupo propio, sin sticky", true, Root, 02770, nullptr},
        {"archivo en una carpeta que no puede escribir", false, Root, 0755,
         "no puede escribir en la carpeta"},
        {"archivo en su propia carpeta con sticky", false, Cuenta, 01700, nullptr},
    };
    cambiarModo(dir.path(), 0755);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.path() + QStringLiteral("/caso%1").arg(n++);
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString ajeno =
            carpeta + (c.enlace ? QStringLiteral("/QUENDA") : QStringLiteral("/EntityStore.ini"));
        const QString suya = carpeta + QStringLiteral("-suya");
        if (c.aSuCarpeta) {
            ASSERT_TRUE(QDir().mkpath(suya));
            ASSERT_EQ(::chown(QFile::encodeName(suya).constData(), otra, 0), 0);
            cambiarModo(suya, 0755);
        }
        if (c.enlace) {
            ASSERT_EQ(::symlink(c.aSuCarpeta ? QFile::encodeName(suya).constData() : "nada",
                                QFile::encodeName(ajeno).constData()),
                      0);
        } else {
            escribir(ajeno, "[QUENDA3]\nPerfil=/srv/ajeno.ini\n");
            cambiarModo(ajeno, 0600);
        }
        ASSERT_EQ(::lchown(QFile::encodeName(ajeno).constData(), otra, 0), 0);
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), c.dueno == Cuenta ? cuenta : 0, propio), 0);
        cambiarModo(carpeta, c.modo);
        const QString almacen = c.enlace ? ajeno : carpeta;

        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (::setgroups(1, &propio) != 0 || ::setgid(propio) != 0 || ::setuid(cuenta) != 0) return 2;
            UserSettings::UsarCarpeta(almacen);
            Escribir(salida, UserSettings::NoCreido().toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString texto = QString::fromUtf8(hijo.salida);
        const QString linea = QStringLiteral("\n- ") + ajeno + QStringLiteral(": es de la cuenta \"") +
                              otraNombre + QStringLiteral("\". ");
        EXPECT_EQ(texto.count(QStringLiteral("\n- ")), 1) << texto.toStdString();
        EXPECT_FALSE(texto.contains(suya)) << texto.toStdString();
        if (!c.causa) {
            EXPECT_TRUE(texto.contains(linea + QStringLiteral("Bórrelo.\n"))) << texto.toStdString();
            continue;
        }
        EXPECT_FALSE(texto.contains(QStringLiteral("Bórrelo"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(linea + QStringLiteral("Este usuario no puede borrarlo")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.causa))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("a la cuenta \"") + otraNombre +
                                   QStringLiteral("\" o al administrador del equipo (root)")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("XDG_CONFIG_HOME"))) << texto.toStdString();
    }
}

// A folder or file that its group may write is this account's alone when its group is: Debian gives each
// account a group of its own, and a ~/.config made under umask 002 is 0775 in it. Such a store is used, as
// OpenSSH on Debian believes such files; a group with another member (another account's primary group, or one
// that the group database lists another account in) is refused as before, and so is a group that this account
// is not in (a program's), and others' right to write. The account is a user id and a group that no account
// has, so that the lookups are the system's own (run as root, who can become it).
TEST_F(UserSettingsTest, GrupoDeLaCuentaSolaSeCree) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can become an account with a group of its own";
    enum Grupo { Propio, Primario, Listado, Ajeno };
    const uid_t cuenta = CuentaSinUso();
    const gid_t propio = GrupoSinUso();
    const std::map<Grupo, std::optional<gid_t>> gids = {
        {Propio, propio},
        {Primario, GrupoConOtraCuenta(OtroMiembro::Primario, cuenta)},
        {Listado, GrupoConOtraCuenta(OtroMiembro::Listado, cuenta)},
        {Ajeno, GrupoSinUso(propio)}};
    const struct Caso {
        const char* nombre;
        Grupo grupoConfig;
        mode_t config; // ~/.config
        Grupo grupoAlmacen;
        mode_t carpeta, archivo; // ~/.config/QUENDA and its files
        const char* nombrado;    // what the text names first, below the home ("" believed)
        int lineas;              // the lines of the text that name something
    } casos[] = {
        {"~/.config 0775 de su grupo propio", Propio, 0775, Propio, 0700, 0600, "", 0},
        {"carpeta y archivos de su grupo propio", Propio, 0755, Propio, 0770, 0660, "", 0},
        {"~/.config del grupo primario de otra cuenta", Primario, 0775, Propio, 0700, 0600, "/.config", 1},
        {"~/.config de un grupo que lista a otra cuenta", Listado, 0775, Propio, 0700, 0600, "/.config", 1},
        {"archivos del grupo primario de otra cuenta", Propio, 0755, Primario, 0700, 0660,
         "/.config/QUENDA/EntityStore.ini", 2},
        {"~/.config de un grupo en el que no está", Ajeno, 0775, Propio, 0700, 0600, "/.config", 1},
        {"~/.config de su grupo propio, abierta a todos", Propio, 0777, Propio, 0700, 0600, "/.config", 1},
    };
    cambiarModo(dir.path(), 0755);
    const QByteArray perfil = "/srv/quenda/perfil.ini";
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!gids.at(c.grupoConfig) || !gids.at(c.grupoAlmacen)) continue; // no such group on this computer
        const QString casa = dir.path() + QStringLiteral("/casa%1").arg(n++);
        const QString config = casa + QStringLiteral("/.config"), carpeta = config + QStringLiteral("/QUENDA");
        const QString entity = carpeta + QStringLiteral("/EntityStore.ini"),
                      quenda = carpeta + QStringLiteral("/QUENDA.ini");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        escribir(entity, "[QUENDA3]\nPerfil=" + perfil + "\n");
        escribir(quenda, "[AEC]\nX=N\n");
        const auto dar = [&](const QString& ruta, Grupo grupo, mode_t m) {
            ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), cuenta, *gids.at(grupo)), 0);
            cambiarModo(ruta, m);
        };
        dar(casa, Propio, 0755);
        dar(config, c.grupoConfig, c.config);
        dar(carpeta, c.grupoAlmacen, c.carpeta);
        dar(entity, c.grupoAlmacen, c.archivo);
        dar(quenda, c.grupoAlmacen, c.archivo);

        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            std::vector<gid_t> grupos{propio};
            for (Grupo g : {Primario, Listado})
                if (gids.at(g)) grupos.push_back(*gids.at(g));
            if (::setgroups(grupos.size(), grupos.data()) != 0 || ::setgid(propio) != 0 || ::setuid(cuenta) != 0)
                return 2;
            ::umask(002);
            qputenv("HOME", QFile::encodeName(casa));
            qunsetenv("XDG_CONFIG_HOME");
            UserSettings::UsarCarpeta(QString());
            const QString texto = UserSettings::NoCreido();
            const QString leido = UserSettings::GetSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                                           QStringLiteral("Perfil"), QStringLiteral("-"));
            const bool guardado = UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                                            QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
            Escribir(salida, (texto + QChar(0) + leido + QChar(0) + (guardado ? u'1' : u'0')).toUtf8());
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QStringList partes = QString::fromUtf8(hijo.salida).split(QChar(0));
        ASSERT_EQ(partes.size(), 3);
        const QString& texto = partes[0];
        const bool creido = !*c.nombrado;
        EXPECT_EQ(partes[1], creido ? QString::fromUtf8(perfil) : QStringLiteral("-"));
        EXPECT_EQ(partes[2], creido ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(contenido(quenda).contains("NCM=/srv/ncm/"), creido);
        EXPECT_EQ(modo(config), int(c.config));
        if (creido) {
            EXPECT_TRUE(texto.isEmpty()) << texto.toStdString();
            continue;
        }
        EXPECT_TRUE(texto.contains(QStringLiteral("\n- ") + casa + QString::fromUtf8(c.nombrado) +
                                   QStringLiteral(": ")))
            << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("\n- ")), c.lineas) << texto.toStdString();
    }
}

// The store's folder is judged once, and the store is then made and written through the folders judged: a name
// put on its way between the judgement and the first write (a link at the missing QUENDA folder, in a
// configuration folder that every account may write, as /tmp) is refused, not followed, and so is another
// account's folder put there; the write says it was not kept (the value is kept in memory for the run), and the
// folder that the link leads to keeps its mode and what it holds. A folder that another start of this account
// made meanwhile is used.
TEST_F(UserSettingsTest, NombreCambiadoTrasJuzgarNoSeSigue) {
    enum Puesto { Enlace, CarpetaAjena, CarpetaPropia };
    const struct Caso {
        const char* nombre;
        Puesto puesto; // what is put at the store's folder's name before the first write
        bool guardado;
    } casos[] = {
        {"enlace a una carpeta de la cuenta", Enlace, false},
        {"carpeta de otra cuenta", CarpetaAjena, false},
        {"carpeta de otro arranque de la cuenta", CarpetaPropia, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.puesto == CarpetaAjena && ::geteuid() != 0) continue; // only root gives a folder to another account
        const QString xdg = dir.path() + QStringLiteral("/xdg%1").arg(n), almacen = xdg + QStringLiteral("/QUENDA");
        const QString mia = dir.path() + QStringLiteral("/mia%1").arg(n++);
        ASSERT_TRUE(QDir().mkpath(xdg));
        ASSERT_TRUE(QDir().mkpath(mia));
        cambiarModo(xdg, 01777);
        cambiarModo(mia, 0755);
        escribir(mia + QStringLiteral("/notas.txt"), "mías\n");
        UserSettings::UsarCarpeta(almacen);
        ASSERT_TRUE(UserSettings::NoCreido().isEmpty()) << UserSettings::NoCreido().toStdString();

        bool puesto = false;
        UserSettings::FijarAntesDeEscribir([&] {
            if (std::exchange(puesto, true)) return;
            if (c.puesto == Enlace) {
                ASSERT_TRUE(QFile::link(mia, almacen));
                return;
            }
            ASSERT_TRUE(QDir().mkdir(almacen));
            cambiarModo(almacen, c.puesto == CarpetaPropia ? 0700 : 0755);
            if (c.puesto == CarpetaAjena) {
                const passwd* nadie = ::getpwnam("nobody");
                ASSERT_EQ(::chown(QFile::encodeName(almacen).constData(), nadie ? nadie->pw_uid : 65534, 0), 0);
            }
        });
        const bool guardado = UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                                        QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
        const bool anotado = UserSettings::Anotar(QStringLiteral("QUENDA"), QStringLiteral("CARPETAS_EN_RED"),
                                                  QStringLiteral("/srv/red/"));
        UserSettings::FijarAntesDeEscribir(nullptr);
        EXPECT_TRUE(puesto);
        EXPECT_EQ(guardado, c.guardado);
        EXPECT_EQ(anotado, c.guardado);
        // What was not written is read back for the rest of the run.
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"), QStringLiteral("NCM")),
                  QStringLiteral("/srv/ncm/"));
        EXPECT_EQ(modo(mia), 0755);
        EXPECT_EQ(QDir(mia).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("notas.txt")});
        EXPECT_EQ(QFileInfo(almacen).isSymLink(), c.puesto == Enlace);
        const QStringList enAlmacen =
            QDir(almacen).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (c.puesto == CarpetaAjena) {
            EXPECT_TRUE(enAlmacen.isEmpty()) << enAlmacen.join(u' ').toStdString();
        }
        if (c.puesto == CarpetaPropia) {
            EXPECT_EQ(enAlmacen, (QStringList{QLatin1String(UserSettings::kArchivoDelCerrojo),
                                              QStringLiteral("QUENDA.ini")}));
            EXPECT_TRUE(contenido(almacen + QStringLiteral("/QUENDA.ini")).contains("NCM=/srv/ncm/"));
            EXPECT_EQ(modo(almacen + QStringLiteral("/QUENDA.ini")), 0600);
        }
    }
}

// A store that this account's own link makes another account's file or folder is refused, and the text names
// the link, where it leads and whose that is, and says to remove the link (a link of a folder's name or of a
// file's, written from "/" or from the link's folder): the other account's home and file are not this
// account's to ask about.
TEST_F(UserSettingsTest, EnlacePropioAAlgoAjenoNombraElEnlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another account";
    const passwd* nadie = ::getpwnam("nobody");
    const uid_t otra = nadie ? nadie->pw_uid : 65534;
    const QString ajena = dir.path() + QStringLiteral("/otra");
    ASSERT_TRUE(QDir().mkpath(ajena));
    escribir(ajena + QStringLiteral("/EntityStore.ini"), "[QUENDA3]\nPerfil=/srv/ajeno.ini\n");
    for (const QString& ruta : {ajena, ajena + QStringLiteral("/EntityStore.ini")})
        ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), otra, 0), 0);
    const struct Caso {
        const char* nombre;
        bool carpeta; // the link is the store's folder (else its EntityStore.ini)
    } casos[] = {{"archivo", false}, {"carpeta", true}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString casa = dir.path() + QStringLiteral("/casa%1").arg(n++);
        const QString carpeta = casa + QStringLiteral("/QUENDA");
        const QString enlace = c.carpeta ? carpeta : carpeta + QStringLiteral("/EntityStore.ini");
        const QString destino = c.carpeta ? ajena : ajena + QStringLiteral("/EntityStore.ini");
        ASSERT_TRUE(QDir().mkpath(c.carpeta ? casa : carpeta));
        if (!c.carpeta) cambiarModo(carpeta, 0700);
        ASSERT_EQ(::symlink(c.carpeta ? "../otra" : QFile::encodeName(destino).constData(),
                            QFile::encodeName(enlace).constData()),
                  0);

        UserSettings::UsarCarpeta(carpeta);
        const QString texto = UserSettings::NoCreido();
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                                           QStringLiteral("Perfil"), QStringLiteral("-")),
                  QStringLiteral("-"));
        EXPECT_TRUE(texto.contains(QStringLiteral("\n- ") + enlace +
                                   QStringLiteral(": es un enlace de este usuario que lleva a ") + destino +
                                   QStringLiteral(", de la cuenta \"") + QString::fromLocal8Bit(nadie->pw_name) +
                                   QStringLiteral("\". Quite el enlace: rm ") + enlace))
            << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("\n- ")), 1) << texto.toStdString();
    }
}

namespace {

// A system call that a child is about to make, told by the child and the call.
using Llamada = std::function<bool(pid_t, const __ptrace_syscall_info&)>;

// Runs `trabajo` in a child process that is killed (SIGKILL) as it enters the
// first system call for which `aqui` holds, as a start of the program killed
// at that moment: true when it was killed there, false when it ended without
// such a call; none when this system does not let a process trace its child.
std::optional<bool> MuereAl(const Llamada& aqui, const std::function<void()>& trabajo) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        ::raise(SIGSTOP); // the parent starts tracing here
        trabajo();
        ::_exit(0);
    }
    int estado = 0;
    if (::waitpid(pid, &estado, 0) != pid) return std::nullopt;
    if (!WIFSTOPPED(estado) ||
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &estado, 0);
        return std::nullopt;
    }
    int senal = 0;
    bool muerto = false;
    while (::ptrace(PTRACE_SYSCALL, pid, nullptr, senal) == 0 && ::waitpid(pid, &estado, 0) == pid &&
           WIFSTOPPED(estado)) {
        senal = 0;
        if (WSTOPSIG(estado) != (SIGTRAP | 0x80)) {
            senal = WSTOPSIG(estado); // the child's own signal, delivered
            continue;
        }
        __ptrace_syscall_info llamada{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof llamada, &llamada) > 0 &&
            llamada.op == PTRACE_SYSCALL_INFO_ENTRY && aqui(pid, llamada)) {
            muerto = ::kill(pid, SIGKILL) == 0;
            ::waitpid(pid, &estado, 0);
            break;
        }
    }
    return muerto && WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

// The text that the traced process `pid` has at `direccion` (a name that it passes to a call).
QByteArray TextoDe(pid_t pid, unsigned long long direccion) {
    QByteArray r;
    for (unsigned long long i = 0; i < 4096; i += sizeof(long)) {
        errno = 0;
        const long palabra = ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(direccion + i), nullptr);
        if (errno != 0) break;
        for (size_t j = 0; j < sizeof palabra; ++j) {
            const char c = reinterpret_cast<const char*>(&palabra)[j];
            if (c == '\0') return r;
            r += c;
        }
    }
    return r;
}

// A rename of a store's file into place (not of the store's lock file, which a start may make anew first).
bool Renombra(pid_t pid, const __ptrace_syscall_info& llamada) {
    const auto deUnArchivo = [&](unsigned long long nombre) {
        const QByteArray ruta = TextoDe(pid, nombre);
        return !ruta.sliced(ruta.lastIndexOf('/') + 1).startsWith(UserSettings::kArchivoDelCerrojo);
    };
#ifdef SYS_rename
    if (llamada.entry.nr == SYS_rename) return deUnArchivo(llamada.entry.args[0]);
#endif
    return (llamada.entry.nr == SYS_renameat || llamada.entry.nr == SYS_renameat2) &&
           deUnArchivo(llamada.entry.args[1]);
}

// A flock() on a file whose path ends with `nombre`: the store's lock, taken
// on its lock file, or an older version's QLockFile, on the lock file that it
// has just made and not yet written. With `oNuevo`, on a new lock file too,
// made under a passing name ("<nombre>.XXXXXX") before it takes that name.
Llamada TomaElCerrojo(const QByteArray& nombre, bool oNuevo = false) {
    return [nombre, oNuevo](pid_t pid, const __ptrace_syscall_info& llamada) {
        if (llamada.entry.nr != SYS_flock) return false;
        char ruta[4096];
        const QByteArray fd = "/proc/" + QByteArray::number(pid) + "/fd/" + QByteArray::number(llamada.entry.args[0]);
        const ssize_t n = ::readlink(fd.constData(), ruta, sizeof ruta);
        const QByteArray leida(ruta, int(std::max<ssize_t>(n, 0)));
        return leida.endsWith('/' + nombre) ||
               (oNuevo && leida.size() > 7 && leida.chopped(7).endsWith('/' + nombre) &&
                leida.at(leida.size() - 7) == '.');
    };
}

// The system call `numero` whose argument `argumento` names `nombre` (a name in the store's folder).
Llamada ConNombre(long numero, int argumento, const QByteArray& nombre) {
    return [=](pid_t pid, const __ptrace_syscall_info& llamada) {
        return llamada.entry.nr == static_cast<unsigned long long>(numero) &&
               TextoDe(pid, llamada.entry.args[argumento]) == nombre;
    };
}

} // namespace

// A start killed while it saves, as it renames the new text over the store's file, leaves the new text beside
// the file under a passing name (the file itself not there yet at the first start, or as it was). The next start
// writes at once (the dead process's lock is not waited for), the file holds its values and those it held, and no
// passing copy is left in the folder; another file named after the store's is the user's and stays.
TEST_F(UserSettingsTest, CopiaDeUnGuardadoInterrumpidoSeQuita) {
    const struct Caso {
        const char* nombre;
        QByteArray antes; // what the store's file held before the killed start; empty when it was not there
    } casos[] = {{"primer arranque", {}}, {"con valores de antes", "[AEC]\nX=N\n"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n++);
        const QString archivo = carpeta + QStringLiteral("/QUENDA.ini");
        const auto guardar = [&] {
            UserSettings::UsarCarpeta(carpeta);
            return UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                             QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
        };
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        escribir(carpeta + QStringLiteral("/QUENDA.ini.viejo"), "[AEC]\nX=V\n");
        if (!c.antes.isEmpty()) escribir(archivo, c.antes);

        const std::optional<bool> muerto = MuereAl(Renombra, [&] { guardar(); });
        if (!muerto) GTEST_SKIP() << "this system does not let a test trace the process it starts";
        ASSERT_TRUE(*muerto);
        const auto copias = [&] {
            return QDir(carpeta).entryList({QStringLiteral("QUENDA.ini.??????")}, QDir::Files | QDir::Hidden);
        };
        ASSERT_EQ(copias().size(), 1) << "the killed save left no passing copy";
        ASSERT_EQ(contenido(archivo), c.antes.isEmpty() ? QByteArray("(no está)") : c.antes);

        QElapsedTimer reloj;
        reloj.start();
        const ProcesoTerminado siguiente = EnProcesoAparte([&](int) { return guardar() ? 0 : 1; });
        EXPECT_EQ(siguiente.estado, 0);
        EXPECT_LT(reloj.elapsed(), 5000);
        EXPECT_TRUE(copias().isEmpty()) << copias().join(u' ').toStdString();
        EXPECT_EQ(contenido(carpeta + QStringLiteral("/QUENDA.ini.viejo")), "[AEC]\nX=V\n");
        UserSettings::UsarCarpeta(carpeta);
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"), QStringLiteral("NCM")),
                  QStringLiteral("/srv/ncm/"));
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), QStringLiteral("X")),
                  c.antes.isEmpty() ? QString() : QStringLiteral("N"));
    }
}

// A start killed while it takes the store's lock, or while it holds it, keeps no other start waiting: the
// lock (flock() on the store's lock file) goes with the process that held it, and the file stays for the
// next; the first start of a folder is killed as it locks the new lock file, still under its passing name,
// which the next start removes. Nor does a start killed while it replaces a lock file that is not the
// account's own (a link here), as it puts its new one at the lock's name or once it did, holding the turn to
// replace it: the next start replaces it or uses the new one, and removes the turn and the new file left
// behind. Nor do the lock files that older versions made, left empty by a start killed as it took them
// (QSettings' "QUENDA.ini.lock", "QUENDA.ini.anotar.lock"): nothing waits for them, and they are removed. The
// other start is killed here once this one has judged the store and before it takes the lock; this one then
// saves or notes at once, and leaves only the store's file and its lock file.
TEST_F(UserSettingsTest, ArranqueMuertoNoHaceEsperar) {
    const QString app = QStringLiteral("QUENDA"), seccion = QStringLiteral("CARPETAS_EN_RED");
    enum Muerte { AlTomarElCerrojo, ConElCerrojo, CerrojoViejo, AlReemplazarElCerrojo, AlSoltarElTurno };
    const struct Caso {
        const char* nombre;
        Muerte muerte;
        QByteArray cerrojoViejo; // with CerrojoViejo: the lock file that the killed start made
        bool anotar;             // the start that goes on notes the value (else saves it)
    } casos[] = {
        {"muerto al tomar el cerrojo, guarda", AlTomarElCerrojo, {}, false},
        {"muerto al tomar el cerrojo, anota", AlTomarElCerrojo, {}, true},
        {"muerto con el cerrojo tomado", ConElCerrojo, {}, false},
        {"cerrojo vacío de QSettings, de antes", CerrojoViejo, "QUENDA.ini.lock", false},
        {"cerrojo vacío de Anotar, de antes", CerrojoViejo, "QUENDA.ini.anotar.lock", true},
        {"muerto al poner su cerrojo en lugar de un enlace", AlReemplazarElCerrojo, {}, false},
        {"muerto al soltar el turno, con su cerrojo puesto", AlSoltarElTurno, {}, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString nombre = QStringLiteral("config%1").arg(n++), carpeta = dir.path() + QLatin1Char('/') + nombre;
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        const auto guardar = [&](const QString& valor) {
            return c.anotar ? UserSettings::Anotar(app, seccion, valor)
                            : UserSettings::SaveSetting(app, seccion, QStringLiteral("1"), valor);
        };
        const QByteArray delCerrojo = UserSettings::kArchivoDelCerrojo;
        const Llamada donde =
            c.muerte == AlTomarElCerrojo ? TomaElCerrojo(QFile::encodeName(nombre) + '/' + delCerrojo, true)
            : c.muerte == ConElCerrojo   ? Llamada(Renombra)
            : c.muerte == AlReemplazarElCerrojo ? ConNombre(SYS_renameat2, 3, delCerrojo)
            : c.muerte == AlSoltarElTurno       ? ConNombre(SYS_unlinkat, 1, delCerrojo + ".turno")
                                                : TomaElCerrojo(c.cerrojoViejo);
        if (c.muerte == AlReemplazarElCerrojo || c.muerte == AlSoltarElTurno) {
            ASSERT_EQ(::symlink("/dev/null", (QFile::encodeName(carpeta) + '/' + delCerrojo).constData()), 0);
        }
        const auto otro = [&] {
            UserSettings::UsarCarpeta(carpeta);
            if (c.muerte != CerrojoViejo) {
                guardar(QStringLiteral("/srv/otro/"));
                return;
            }
            QLockFile cerrojo(carpeta + QLatin1Char('/') + QString::fromLatin1(c.cerrojoViejo));
            cerrojo.tryLock(std::chrono::milliseconds(0));
        };

        UserSettings::UsarCarpeta(carpeta);
        std::optional<bool> muerto;
        bool hecho = false;
        QElapsedTimer reloj;
        UserSettings::FijarAntesDeEscribir([&] {
            if (std::exchange(hecho, true)) return; // once, and not in the killed start (a copy of this one)
            muerto = MuereAl(donde, otro);
            reloj.start();
        });
        const bool guardado = guardar(QStringLiteral("/srv/red/"));
        const qint64 ms = reloj.elapsed();
        UserSettings::FijarAntesDeEscribir(nullptr);
        if (!muerto) GTEST_SKIP() << "this system does not let a test trace the process it starts";
        ASSERT_TRUE(*muerto);
        EXPECT_TRUE(guardado);
        EXPECT_LT(ms, 2000);
        EXPECT_EQ(
            QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{QLatin1String(UserSettings::kArchivoDelCerrojo), QStringLiteral("QUENDA.ini")}));
        UserSettings::UsarCarpeta(carpeta);
        EXPECT_EQ(UserSettings::GetSetting(app, seccion, QStringLiteral("1")), QStringLiteral("/srv/red/"));
    }
}

// A live process that holds the store's lock is waited for rather than passed by: a save writes once the
// process lets the lock go, and the lock file it held is still the store's lock. When another start replaces
// that lock file meanwhile (its new one locked and renamed into place), and the first process lets the old
// one go at that moment, the save does not take the old one for the lock: it waits for the new one too.
TEST_F(UserSettingsTest, CerrojoRetenidoSeEspera) {
    for (const bool reemplazado : {false, true}) {
        SCOPED_TRACE(reemplazado ? "reemplazado mientras espera" : "retenido");
        const QString carpeta =
            dir.path() + (reemplazado ? QStringLiteral("/reemplazado") : QStringLiteral("/retenido"));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        UserSettings::UsarCarpeta(carpeta);
        const QByteArray cerrojo = QFile::encodeName(carpeta) + '/' + UserSettings::kArchivoDelCerrojo;
        int fd = ::open(cerrojo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

        std::promise<void> empieza;
        bool empezado = false;
        UserSettings::FijarAntesDeEscribir([&] {
            if (!std::exchange(empezado, true)) empieza.set_value();
        });
        std::atomic<bool> guardado = false;
        bool escrito = false;
        std::thread guardar([&] {
            escrito = UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                                QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
            guardado = true;
            UserSettings::UsarCarpeta(carpeta); // the store read in this thread is let go in it
        });
        empieza.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // (No ASSERT while the save's thread runs: it is joined below.)
        if (reemplazado) {
            const QByteArray nuevo = cerrojo + ".nuevo1";
            const int otro = ::open(nuevo.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            EXPECT_GE(otro, 0);
            EXPECT_EQ(::flock(otro, LOCK_EX | LOCK_NB), 0);
            EXPECT_EQ(::rename(nuevo.constData(), cerrojo.constData()), 0);
            ::close(fd); // the old one is let go as the new one takes its place
            fd = otro;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_FALSE(guardado);
        EXPECT_FALSE(QFileInfo::exists(carpeta + QStringLiteral("/QUENDA.ini")));
        struct stat tomado {};
        EXPECT_EQ(::fstat(fd, &tomado), 0);

        ::close(fd); // the process lets it go
        guardar.join();
        UserSettings::FijarAntesDeEscribir({});
        EXPECT_TRUE(escrito);
        struct stat ahora {};
        ASSERT_EQ(::stat(cerrojo.constData(), &ahora), 0);
        EXPECT_EQ(ahora.st_ino, tomado.st_ino);
        EXPECT_EQ(UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"),
                                           QStringLiteral("NCM")),
                  QStringLiteral("/srv/ncm/"));
    }
}

// Another account that opened the store's folder while it was still 0755 (made by a plain mkdir, or by an
// older version under umask 022) keeps that descriptor once the program makes the folder 0700, and may hold a
// flock() on it as long as it likes: no write waits for it. Each one finishes at once and reaches the file.
TEST_F(UserSettingsTest, CarpetaTomadaPorOtraCuentaNoHaceEsperar) {
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES"),
                  red = QStringLiteral("CARPETAS_EN_RED");
    cambiarModo(dir.path(), 0755);
    const int otra = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(otra, 0);
    ASSERT_EQ(::flock(otra, LOCK_EX | LOCK_NB), 0);
    const struct Escritura {
        const char* nombre;
        std::function<bool()> escribir;
    } escrituras[] = {
        {"guarda",
         [&] {
             return UserSettings::SaveSetting(app, bases, QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
         }},
        {"guarda varios",
         [&] {
             return UserSettings::SaveSettings(
                 app, {{bases, QStringLiteral("INTERNO"), QStringLiteral("/datos/")},
                       {bases, QStringLiteral("PERSONAL"), QStringLiteral("/personal/")}});
         }},
        {"anota", [&] { return UserSettings::Anotar(app, red, QStringLiteral("/srv/red/")); }},
        {"borra",
         [&] {
             UserSettings::DeleteSetting(app, bases, QStringLiteral("PERSONAL"));
             return true;
         }},
    };
    for (const Escritura& e : escrituras) {
        SCOPED_TRACE(e.nombre);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_TRUE(e.escribir());
        EXPECT_LT(reloj.elapsed(), 2000);
    }
    ::close(otra);
    EXPECT_EQ(modo(dir.path()), 0700);
    UserSettings::UsarCarpeta(dir.path()); // read from the file
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("NCM")), QStringLiteral("/srv/ncm/"));
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("INTERNO")), QStringLiteral("/datos/"));
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("PERSONAL"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(UserSettings::GetSetting(app, red, QStringLiteral("1")), QStringLiteral("/srv/red/"));
}

namespace {

// A process that holds a flock() on a file, as another program, or another account's, that opened it while it
// could: it opens the file for reading alone and locks it, and holds it until the test lets it go.
class Tenedor {
public:
    // With `cuenta`, the process is that account (the test runs as root) before it opens the file. With
    // `heredado`, the process that locks the file leaves the lock to a child of its own and ends, so that the
    // system's table of locks names a process that is gone (the test process takes the child in meanwhile, to
    // wait for it at the end).
    Tenedor(const QByteArray& ruta, std::optional<uid_t> cuenta = std::nullopt, bool heredado = false) {
        int aviso[2], fin[2];
        if (::pipe(aviso) != 0) return;
        if (::pipe(fin) != 0) {
            ::close(aviso[0]);
            ::close(aviso[1]);
            return;
        }
        std::fflush(nullptr);
        if (heredado) ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(aviso[0]);
            ::close(fin[1]);
            bool tomado = !cuenta || (::setgroups(0, nullptr) == 0 && ::setgid(gid_t(*cuenta)) == 0 &&
                                      ::setuid(*cuenta) == 0);
            const int fd = tomado ? ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
            tomado = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            pid_t hijo = ::getpid();
            if (tomado && heredado && (hijo = ::fork()) == 0) {
                // The child keeps the lock, as the same open file.
                char x;
                while (::read(fin[0], &x, 1) < 0 && errno == EINTR) {
                }
                ::_exit(0);
            }
            const char c = tomado && hijo > 0 ? 's' : 'n';
            if (::write(aviso[1], &c, 1) != 1 || ::write(aviso[1], &hijo, sizeof hijo) != sizeof hijo)
                ::_exit(1);
            if (heredado) ::_exit(0);
            char x;
            while (::read(fin[0], &x, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(aviso[1]);
        ::close(fin[0]);
        fin_ = fin[1];
        char c = 'n';
        while (pid_ > 0 && ::read(aviso[0], &c, 1) < 0 && errno == EINTR) {
        }
        if (c != 's' || ::read(aviso[0], &tenedor_, sizeof tenedor_) != sizeof tenedor_) c = 'n';
        ::close(aviso[0]);
        tomado_ = pid_ > 0 && c == 's';
        if (heredado && pid_ > 0) {
            ::waitpid(pid_, nullptr, 0); // gone: the child is this process's now
            pid_ = tomado_ ? tenedor_ : -1;
            ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        }
    }
    ~Tenedor() {
        if (fin_ >= 0) ::close(fin_); // the process ends, and the lock goes with it
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    Tenedor(const Tenedor&) = delete;
    Tenedor& operator=(const Tenedor&) = delete;
    bool tomado() const { return tomado_; }
    // The process that holds the lock.
    pid_t pid() const { return tenedor_; }

private:
    pid_t pid_ = -1; // the child to wait for
    pid_t tenedor_ = -1;
    int fin_ = -1;
    bool tomado_ = false;
};

// A start of the program in a process of its own (a copy of the test made with fork) that tells the test when
// its work reaches a given moment, and may stop there until the test lets it go on: the work calls `alto(true)`
// to tell and wait, `alto(false)` to tell only. Its return value is the process's exit status.
class ArranqueAparte {
public:
    using Alto = std::function<void(bool esperar)>;
    explicit ArranqueAparte(const std::function<int(const Alto& alto)>& trabajo) {
        int aviso[2], fin[2];
        if (::pipe2(aviso, O_CLOEXEC) != 0) return;
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fin) != 0) {
            ::close(aviso[0]);
            ::close(aviso[1]);
            return;
        }
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(aviso[0]);
            ::close(fin[1]);
            const Alto alto = [&](bool esperar) {
                const char c = 'a';
                if (::write(aviso[1], &c, 1) != 1) ::_exit(124);
                char x;
                while (esperar && ::read(fin[0], &x, 1) < 0 && errno == EINTR) {
                }
            };
            int estado = 126;
            try {
                estado = trabajo(alto);
            } catch (...) {
            }
            std::fflush(nullptr);
            ::_exit(estado);
        }
        ::close(aviso[1]);
        ::close(fin[0]);
        aviso_ = aviso[0];
        fin_ = fin[1];
    }
    ~ArranqueAparte() {
        seguir();
        estado();
        if (aviso_ >= 0) ::close(aviso_);
    }
    ArranqueAparte(const ArranqueAparte&) = delete;
    ArranqueAparte& operator=(const ArranqueAparte&) = delete;
    pid_t pid() const { return pid_; }
    // Waits until the work tells (true), or the process ends without telling (false).
    bool aviso() {
        char c = 0;
        ssize_t n = 0;
        while (aviso_ >= 0 && (n = ::read(aviso_, &c, 1)) < 0 && errno == EINTR) {
        }
        return aviso_ >= 0 && n == 1;
    }
    // Lets the work go on from where it waits (or will wait): by a byte, since a process forked meanwhile
    // keeps a copy of this end, and its closing would not reach the work (nor a signal this process, when the
    // work has ended).
    void seguir() {
        if (fin_ < 0) return;
        const char c = 's';
        [[maybe_unused]] const ssize_t escrito = ::send(fin_, &c, 1, MSG_NOSIGNAL);
        ::close(fin_);
        fin_ = -1;
    }
    // Whether the process ended, or ends within `ms`.
    bool terminaEn(int ms) {
        QElapsedTimer reloj;
        reloj.start();
        while (!terminado() && !reloj.hasExpired(ms))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return terminado();
    }
    // Waits for the process's end: its exit status, -1 when it did not end normally.
    int estado() {
        while (pid_ > 0 && !estado_) {
            int e = 0;
            if (::waitpid(pid_, &e, 0) == pid_)
                estado_ = WIFEXITED(e) ? WEXITSTATUS(e) : -1;
            else if (errno != EINTR)
                estado_ = -1;
        }
        return estado_.value_or(-1);
    }

private:
    bool terminado() {
        int e = 0;
        if (!estado_ && pid_ > 0 && ::waitpid(pid_, &e, WNOHANG) == pid_)
            estado_ = WIFEXITED(e) ? WEXITSTATUS(e) : -1;
        return estado_.has_value();
    }
    pid_t pid_ = -1;
    int aviso_ = -1, fin_ = -1;
    std::optional<int> estado_;
};

} // namespace

// A start that writes for long under the lock (seconds, on a loaded machine) while its lock file is made open
// to others (0644, as a chmod of the account's may do at any moment) is waited for by another start, which
// has to replace that file before it writes: that one writes after it, and the store keeps the values of
// both.
TEST_F(UserSettingsTest, EscrituraLargaSeEsperaAunqueSuCerrojoSeAbra) {
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const QString carpeta = dir.path() + QStringLiteral("/config"),
                  marca = dir.path() + QStringLiteral("/larga");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    cambiarModo(carpeta, 0700);
    UserSettings::UsarCarpeta(carpeta);
    ASSERT_TRUE(UserSettings::SaveSetting(app, bases, QStringLiteral("NCM"), QStringLiteral("/srv/ncm/")));
    const QByteArray cerrojo = QFile::encodeName(carpeta) + '/' + UserSettings::kArchivoDelCerrojo;
    const auto guardar = [&](const QString& clave, const QString& valor) {
        return UserSettings::SaveSetting(app, bases, clave, valor) ? 0 : 1;
    };

    const auto procesos = ALaVez(2, [&](int p, int) {
        UserSettings::UsarCarpeta(carpeta);
        if (p == 0) {
            // Once it holds the lock (as it reads the store's file again), its lock file is opened to others
            // and the write lasts.
            bool tomado = false;
            UserSettings::FijarAntesDeEscribir([&] { tomado = true; });
            UserSettings::FijarAlLeer([&] {
                if (!std::exchange(tomado, false)) return;
                ::chmod(cerrojo.constData(), 0644);
                QFile(marca).open(QIODevice::WriteOnly);
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            });
            return guardar(QStringLiteral("LARGA"), QStringLiteral("/srv/larga/"));
        }
        QElapsedTimer reloj;
        reloj.start();
        while (!QFileInfo::exists(marca)) {
            if (reloj.hasExpired(10000)) return 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return guardar(QStringLiteral("OTRA"), QStringLiteral("/srv/otra/"));
    });
    for (const ProcesoTerminado& p : procesos)
        EXPECT_EQ(p.estado, 0);

    UserSettings::UsarCarpeta(carpeta);
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("NCM")), QStringLiteral("/srv/ncm/"));
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("LARGA")), QStringLiteral("/srv/larga/"));
    EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("OTRA")), QStringLiteral("/srv/otra/"));
    EXPECT_EQ(modo(QString::fromLocal8Bit(cerrojo)), 0600);
}

// A lock file open to others (0644) that a process of the account holds for good is not replaced beside it
// either: the save waits for it as for any lock, and fails at the deadline, having written nothing.
TEST_F(UserSettingsTest, CerrojoAbiertoRetenidoHaceFallarAlVencer) {
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const QString carpeta = dir.path() + QStringLiteral("/config"),
                  archivo = carpeta + QStringLiteral("/QUENDA.ini");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    cambiarModo(carpeta, 0700);
    UserSettings::UsarCarpeta(carpeta);
    ASSERT_TRUE(UserSettings::SaveSetting(app, bases, QStringLiteral("NCM"), QStringLiteral("/srv/ncm/")));
    const QByteArray antes = contenido(archivo);
    const QString cerrojo = carpeta + QLatin1Char('/') + QLatin1String(UserSettings::kArchivoDelCerrojo);
    cambiarModo(cerrojo, 0644);
    const Tenedor tenedor(QFile::encodeName(cerrojo));
    ASSERT_TRUE(tenedor.tomado());

    UserSettings::UsarCarpeta(carpeta);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(UserSettings::SaveSetting(app, bases, QStringLiteral("OTRA"), QStringLiteral("/srv/otra/")));
    EXPECT_GE(reloj.elapsed(), UserSettings::kEsperaMs);
    EXPECT_EQ(contenido(archivo), antes);
}

// The lock file is always one that no other account can have opened. What stands at its name and is anything
// else is replaced by a new one: a lock file that another account's process opened while it was open to
// others (the file, or the folder it is in) and holds locked, also once both were closed to others (as the
// system tells), also when the process that locked it ended and a child it made holds the lock (the system's
// table of locks then names a process that this one cannot look at; as a plain account the test's own account
// holds it so), another account's file, a link (not followed: its target is neither changed nor made), a
// fifo, a folder (one that holds something is left aside, whole), a second name of a file elsewhere (which
// keeps its mode and what it holds). Each save writes at once, the store's file holds the value, and the
// lock's name is then an own 0600 file with one name, which the next start uses as it is. Also on a file
// system without renameat2's flags (NFS), where a folder is moved aside first.
TEST_F(UserSettingsTest, CerrojoQueNoEsArchivoDeLaCuenta) {
    enum Que { Tomado, Carpeta, CarpetaConAlgo, Enlace, EnlaceSinDestino, Fifo, DeOtraCuenta, OtroNombre };
    const struct Caso {
        const char* nombre;
        Que que;
        int modoDelArchivo = 0644;  // Tomado: the lock file's, once it was opened; OtroNombre: the file's
        int modoDeLaCarpeta = 0755; // with Tomado: the store folder's mode, once the file was opened
        bool heredado = false;      // with Tomado: held by a child of the process that locked it, which ended
    } casos[] = {
        {"abierto por otra cuenta con 0644 en una carpeta 0755, y tomado", Tomado},
        {"tomado por otra cuenta, vuelto 0600 con la carpeta aún 0755", Tomado, 0600, 0755},
        {"tomado por otra cuenta, con la carpeta ya 0700 y el archivo aún 0644", Tomado, 0644, 0700},
        {"tomado por otra cuenta, vuelto 0600 con la carpeta 0700", Tomado, 0600, 0700},
        {"tomado por el hijo de un proceso que terminó, aún 0644", Tomado, 0644, 0700, true},
        {"tomado por el hijo de un proceso que terminó, vuelto 0600", Tomado, 0600, 0700, true},
        {"carpeta vacía", Carpeta},
        {"carpeta con algo", CarpetaConAlgo},
        {"enlace a un archivo de la cuenta", Enlace},
        {"enlace a un nombre que no está", EnlaceSinDestino},
        {"fifo", Fifo},
        {"archivo de otra cuenta", DeOtraCuenta},
        {"otro nombre de un archivo 0644 de fuera", OtroNombre},
        {"otro nombre de un archivo 0600 de fuera", OtroNombre, 0600},
    };
    const QString app = QStringLiteral("QUENDA");
    const QString cerrojoNombre = QLatin1String(UserSettings::kArchivoDelCerrojo);
    int n = 0;
    for (const bool red : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (red ? ", como en NFS" : ""));
            const bool root = ::geteuid() == 0;
            if (((c.que == Tomado && !c.heredado) || c.que == DeOtraCuenta) && !root)
                continue; // only root gives a file to another account, or becomes one
            const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n),
                          fuera = dir.path() + QStringLiteral("/fuera%1").arg(n++),
                          cerrojo = carpeta + QLatin1Char('/') + cerrojoNombre;
            const QByteArray ruta = QFile::encodeName(cerrojo);
            ASSERT_TRUE(QDir().mkpath(carpeta));
            cambiarModo(carpeta, 0700);
            std::optional<Tenedor> tenedor;
            switch (c.que) {
            case Tomado: {
                cambiarModo(dir.path(), 0755); // another account reaches the store's folder
                cambiarModo(carpeta, 0755);
                escribir(cerrojo, "");
                cambiarModo(cerrojo, 0644);
                tenedor.emplace(ruta, root ? std::optional<uid_t>(CuentaSinUso()) : std::nullopt, c.heredado);
                ASSERT_TRUE(tenedor->tomado());
                cambiarModo(cerrojo, mode_t(c.modoDelArchivo));
                cambiarModo(carpeta, mode_t(c.modoDeLaCarpeta));
                break;
            }
            case CarpetaConAlgo:
                ASSERT_TRUE(QDir().mkdir(cerrojo));
                escribir(cerrojo + QStringLiteral("/dentro"), "algo\n");
                break;
            case Carpeta:
                ASSERT_TRUE(QDir().mkdir(cerrojo));
                break;
            case Enlace:
                escribir(fuera, "notas\n");
                cambiarModo(fuera, 0644);
                [[fallthrough]];
            case EnlaceSinDestino:
                ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(), ruta.constData()), 0);
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(ruta.constData(), 0600), 0);
                break;
            case DeOtraCuenta:
                escribir(cerrojo, "");
                cambiarModo(cerrojo, 0600);
                ASSERT_EQ(::chown(ruta.constData(), CuentaSinUso(), gid_t(-1)), 0);
                break;
            case OtroNombre:
                escribir(fuera, "notas\n");
                cambiarModo(fuera, mode_t(c.modoDelArchivo));
                ASSERT_EQ(::link(QFile::encodeName(fuera).constData(), ruta.constData()), 0);
                break;
            }
            struct stat antes {};
            ASSERT_EQ(::lstat(ruta.constData(), &antes), 0);

            CarpetaSegura::FijarComoRed(red);
            UserSettings::UsarCarpeta(carpeta);
            QElapsedTimer reloj;
            reloj.start();
            const bool guardado = UserSettings::SaveSetting(
                app, QStringLiteral("BASES"), QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
            const qint64 ms = reloj.elapsed();
            CarpetaSegura::FijarComoRed(false);
            EXPECT_TRUE(guardado);
            EXPECT_LT(ms, 2000);
            EXPECT_EQ(modo(carpeta), 0700);
            struct stat despues {};
            ASSERT_EQ(::lstat(ruta.constData(), &despues), 0);
            EXPECT_TRUE(S_ISREG(despues.st_mode));
            EXPECT_EQ(despues.st_uid, ::geteuid());
            EXPECT_EQ(despues.st_mode & 07777, 0600u);
            EXPECT_EQ(despues.st_nlink, 1u);
            EXPECT_NE(despues.st_ino, antes.st_ino);
            // What was outside the folder is as it was; a link's missing target is not made.
            EXPECT_EQ(modo(fuera), c.que == Enlace ? 0644 : c.que == OtroNombre ? c.modoDelArchivo : -1);
            EXPECT_EQ(contenido(fuera), c.que == Enlace || c.que == OtroNombre ? QByteArray("notas\n")
                                                                               : QByteArray("(no está)"));
            // Only the store's file and the lock file; a folder that held something, left aside whole.
            QStringList quedan = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot);
            QStringList esperados{cerrojoNombre, QStringLiteral("QUENDA.ini")};
            if (c.que == CarpetaConAlgo) {
                const QStringList aparte = quedan.filter(
                    QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(cerrojoNombre) +
                                       QStringLiteral("\\.\\w{6}$")));
                ASSERT_EQ(aparte.size(), 1) << quedan.join(u' ').toStdString();
                EXPECT_EQ(contenido(carpeta + QLatin1Char('/') + aparte[0] + QStringLiteral("/dentro")),
                          "algo\n");
                esperados.insert(1, aparte[0]);
            }
            EXPECT_EQ(quedan, esperados);
            UserSettings::UsarCarpeta(carpeta); // read from the file
            EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM")),
                      QStringLiteral("/srv/ncm/"));

            // The next start, while the other process still holds what it locked, writes at once through the
            // same lock file.
            reloj.restart();
            EXPECT_TRUE(UserSettings::SaveSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM"),
                                                  QStringLiteral("/srv/ncm2/")));
            EXPECT_LT(reloj.elapsed(), 2000);
            struct stat siguiente {};
            ASSERT_EQ(::lstat(ruta.constData(), &siguiente), 0);
            EXPECT_EQ(siguiente.st_ino, despues.st_ino);
            UserSettings::UsarCarpeta(carpeta);
            EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("NCM")),
                      QStringLiteral("/srv/ncm2/"));
            cambiarModo(dir.path(), 0700);
        }
    }
}

// A lock held by a process that this account cannot see, as on a computer whose /proc is mounted with hidepid=2.
// Another account's keeps no save of the account waiting: the lock file is replaced at once, and the value is
// saved. A start of the account itself, hidden as it runs with another of the account's groups (from sg or
// newgrp) or cannot be read (a process of an execute-only program, or one that became the account, as a login
// does), is one of its starts all the same: the save waits for it, then writes under the same lock file, and
// what that start wrote is kept. The account, one that no account database knows, saves in a child that mounts
// such a /proc of its own (root only).
TEST_F(UserSettingsTest, CerrojoDeUnProcesoQueNoSeVe) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root mounts /proc and becomes other accounts";
    enum Quien { OtraCuenta, ConOtroGrupo, Ilegible };
    const struct Caso {
        const char* nombre;
        Quien quien;
    } casos[] = {
        {"de otra cuenta", OtraCuenta},
        {"de la cuenta, con otro de sus grupos", ConOtroGrupo},
        {"de la cuenta, que no se deja leer", Ilegible},
    };
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const uid_t cuenta = CuentaSinUso();
    const gid_t grupo = GrupoSinUso(), otroGrupo = GrupoSinUso(grupo);
    const passwd* nadie = ::getpwnam("nobody");
    const uid_t otraCuenta = nadie ? nadie->pw_uid : 65534;
    // Becomes the account, with `primario` as its group and the other one besides.
    const auto serCuenta = [&](gid_t primario) {
        const gid_t grupos[] = {grupo, otroGrupo};
        return ::setgroups(2, grupos) == 0 && ::setgid(primario) == 0 && ::setuid(cuenta) == 0;
    };
    cambiarModo(dir.path(), 0755); // the accounts reach the store's folder
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n++);
        const QByteArray cerrojo = QFile::encodeName(carpeta) + '/' + UserSettings::kArchivoDelCerrojo;
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), cuenta, grupo), 0);
        std::optional<Tenedor> ajeno;
        std::optional<ArranqueAparte> propio;
        if (c.quien == OtraCuenta) {
            // Opened by the other account while the folder and the file were open to it.
            cambiarModo(carpeta, 0755);
            escribir(QString::fromLocal8Bit(cerrojo), "");
            cambiarModo(QString::fromLocal8Bit(cerrojo), 0644);
            ASSERT_EQ(::chown(cerrojo.constData(), cuenta, grupo), 0);
            ajeno.emplace(cerrojo, otraCuenta);
            ASSERT_TRUE(ajeno->tomado());
            cambiarModo(QString::fromLocal8Bit(cerrojo), 0600);
            cambiarModo(carpeta, 0700);
        } else {
            cambiarModo(carpeta, 0700);
            const QString archivo = carpeta + QStringLiteral("/QUENDA.ini");
            escribir(archivo, "[BASES]\n");
            cambiarModo(archivo, 0600);
            ASSERT_EQ(::chown(QFile::encodeName(archivo).constData(), cuenta, grupo), 0);
            // The account's start holds the lock while it writes, having read the store's file under it.
            propio.emplace([&](const ArranqueAparte::Alto& alto) {
                if (!serCuenta(c.quien == ConOtroGrupo ? otroGrupo : grupo)) return 2;
                // A process that became another account cannot be read until it runs a program: the one
                // with another group is made readable again, so that only its group hides it.
                if (::prctl(PR_SET_DUMPABLE, c.quien == ConOtroGrupo ? 1 : 0) != 0) return 2;
                UserSettings::UsarCarpeta(carpeta);
                bool tomado = false;
                UserSettings::FijarAntesDeEscribir([&] { tomado = true; });
                UserSettings::FijarAlLeer([&] {
                    if (std::exchange(tomado, false)) alto(true);
                });
                return UserSettings::SaveSetting(app, bases, QStringLiteral("PRIMERA"), QStringLiteral("/srv/1/"))
                           ? 0
                           : 1;
            });
            ASSERT_TRUE(propio->aviso());
        }
        struct stat antes {};
        ASSERT_EQ(::lstat(cerrojo.constData(), &antes), 0);

        constexpr int kSinHidepid = 77;
        const pid_t tenedor = ajeno ? ajeno->pid() : propio->pid();
        ArranqueAparte guardar([&](const ArranqueAparte::Alto& alto) {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0)
                return kSinHidepid;
            if (!serCuenta(grupo)) return 2;
            const QByteArray suyo = "/proc/" + QByteArray::number(tenedor);
            if (::access(suyo.constData(), F_OK) == 0) return kSinHidepid;
            UserSettings::UsarCarpeta(carpeta);
            UserSettings::FijarAntesDeEscribir([&] { alto(false); });
            const bool guardado =
                UserSettings::SaveSetting(app, bases, QStringLiteral("NCM"), QStringLiteral("/srv/ncm/"));
            UserSettings::FijarAntesDeEscribir({});
            UserSettings::UsarCarpeta(carpeta); // read from the file
            if (!guardado) return 3;
            const QString leido = UserSettings::GetSetting(app, bases, QStringLiteral("NCM"));
            return leido == QStringLiteral("/srv/ncm/") ? 0 : 4;
        });
        const bool empezado = guardar.aviso();
        QElapsedTimer reloj;
        reloj.start();
        if (propio) {
            // The save waits for the account's start for as long as that takes: this one goes on after a
            // while, in which a save that took it for no start of the account would have written.
            EXPECT_FALSE(guardar.terminaEn(1000));
            propio->seguir();
            EXPECT_EQ(propio->estado(), 0);
        }
        const int estado = guardar.estado();
        const qint64 ms = reloj.elapsed();
        ajeno.reset();
        propio.reset();
        if (estado == kSinHidepid) {
            cambiarModo(dir.path(), 0700);
            GTEST_SKIP() << "this system mounts no /proc with hidepid=2 here, or shows the holder through it";
        }
        EXPECT_TRUE(empezado);
        EXPECT_EQ(estado, 0);
        struct stat despues {};
        ASSERT_EQ(::lstat(cerrojo.constData(), &despues), 0);
        EXPECT_EQ(despues.st_uid, cuenta);
        EXPECT_EQ(despues.st_mode & 07777, 0600u);
        if (c.quien == OtraCuenta) {
            EXPECT_LT(ms, UserSettings::kEsperaMs / 3);
            EXPECT_NE(despues.st_ino, antes.st_ino);
            continue;
        }
        EXPECT_EQ(despues.st_ino, antes.st_ino);
        // Both starts' values are in the store, as the account reads it.
        const ProcesoTerminado lector = EnProcesoAparte([&](int salida) {
            if (!serCuenta(grupo)) return 2;
            UserSettings::UsarCarpeta(carpeta);
            Escribir(salida, (UserSettings::GetSetting(app, bases, QStringLiteral("PRIMERA")) + u' ' +
                              UserSettings::GetSetting(app, bases, QStringLiteral("NCM")))
                                 .toUtf8());
            return 0;
        });
        EXPECT_EQ(lector.estado, 0);
        EXPECT_EQ(lector.salida, "/srv/1/ /srv/ncm/");
    }
    cambiarModo(dir.path(), 0700);
}

// Starts of one account that note a value each at the same moment, while the lock file has to be replaced
// (one that was open to others, or in a folder that was, a link, a folder, another account's file), keep
// every value, each under a number of its own: whichever start replaces it, the others lock the new one. Also
// on a file system without renameat2's flags (NFS, sshfs), where a start looks at what stands at the name and
// then renames its new file onto it: there too only one start replaces it at a time. Nothing is left beside
// the lock file. Many rounds: the processes have to meet.
TEST_F(UserSettingsTest, AnotacionesSimultaneasMientrasSeReemplazaElCerrojo) {
    enum Que { ArchivoAbierto, CarpetaAbierta, Enlace, Carpeta, DeOtraCuenta };
    const struct Caso {
        const char* nombre;
        Que que;
    } casos[] = {
        {"archivo 0644", ArchivoAbierto},
        {"archivo 0600 en una carpeta 0755", CarpetaAbierta},
        {"enlace", Enlace},
        {"carpeta", Carpeta},
        {"archivo de otra cuenta", DeOtraCuenta},
    };
    const QString app = QStringLiteral("QUENDA"), seccion = QStringLiteral("CARPETAS_EN_RED");
    const QString cerrojoNombre = QLatin1String(UserSettings::kArchivoDelCerrojo);
    constexpr int kProcesos = 4;
    int n = 0;
    for (const bool red : {false, true}) {
        for (const Caso& c : casos) {
            if (c.que == DeOtraCuenta && ::geteuid() != 0)
                continue; // only root gives a file to another account
            for (int ronda = 0; ronda < (red ? 16 : 6); ++ronda) {
                SCOPED_TRACE(c.nombre + std::string(red ? ", como en NFS" : "") + ", ronda " +
                             std::to_string(ronda));
                const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n++),
                              cerrojo = carpeta + QLatin1Char('/') + cerrojoNombre;
                ASSERT_TRUE(QDir().mkpath(carpeta));
                cambiarModo(carpeta, 0700);
                switch (c.que) {
                case ArchivoAbierto:
                case CarpetaAbierta:
                    escribir(cerrojo, "");
                    cambiarModo(cerrojo, c.que == ArchivoAbierto ? 0644 : 0600);
                    if (c.que == CarpetaAbierta) cambiarModo(carpeta, 0755);
                    break;
                case Enlace:
                    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(cerrojo).constData()), 0);
                    break;
                case Carpeta:
                    ASSERT_TRUE(QDir().mkdir(cerrojo));
                    break;
                case DeOtraCuenta:
                    escribir(cerrojo, "");
                    ASSERT_EQ(::chown(QFile::encodeName(cerrojo).constData(), CuentaSinUso(), gid_t(-1)), 0);
                    break;
                }
                CarpetaSegura::FijarComoRed(red);
                const auto procesos = ALaVez(kProcesos, [&](int p, int) {
                    UserSettings::UsarCarpeta(carpeta);
                    return UserSettings::Anotar(app, seccion, QStringLiteral("/srv/red/p%1/").arg(p)) ? 0 : 1;
                });
                CarpetaSegura::FijarComoRed(false);
                for (const ProcesoTerminado& p : procesos)
                    EXPECT_EQ(p.estado, 0);

                UserSettings::UsarCarpeta(carpeta);
                const std::string texto = contenido(carpeta + QStringLiteral("/QUENDA.ini")).toStdString();
                QStringList valores;
                for (const QString& clave : UserSettings::Claves(app, seccion))
                    valores << UserSettings::GetSetting(app, seccion, clave);
                valores.sort();
                EXPECT_EQ(valores.join(u' ').toStdString(),
                          "/srv/red/p0/ /srv/red/p1/ /srv/red/p2/ /srv/red/p3/")
                    << texto;
                EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot),
                          (QStringList{cerrojoNombre, QStringLiteral("QUENDA.ini")}));
                struct stat despues {};
                ASSERT_EQ(::lstat(QFile::encodeName(cerrojo).constData(), &despues), 0);
                EXPECT_TRUE(S_ISREG(despues.st_mode) && (despues.st_mode & 07777) == 0600 &&
                            despues.st_nlink == 1);
            }
        }
    }
}

// While a start holds the turn to replace the store's lock file (here one open to others), another start that
// has to replace it too waits for it, and then locks the lock file that the first one put in place: the store
// keeps the values of both, and nothing else is left in the folder. Also where the file system has no renameat2
// flags, and in the network folder that QUENDA_CARPETA_DE_PRUEBA names (scripts/escritores-en-red.sh mounts one
// through sshfs, where a second name of a file shows a file of its own, with locks of its own).
TEST_F(UserSettingsTest, TurnoDeReemplazoSeEspera) {
    const struct Caso {
        const char* nombre;
        bool red;  // the test switch: no renameat2 flags
        bool real; // in the network folder of the test run
    } casos[] = {
        {"en el disco", false, false},
        {"sin las banderas de renameat2", true, false},
        {"en la carpeta de red de la prueba", false, true},
    };
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const QString cerrojoNombre = QLatin1String(UserSettings::kArchivoDelCerrojo);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString red = qEnvironmentVariable("QUENDA_CARPETA_DE_PRUEBA");
        if (c.real && red.isEmpty()) continue;
        const QTemporaryDir base((c.real ? red : dir.path()) + QStringLiteral("/turno-XXXXXX"));
        ASSERT_TRUE(base.isValid());
        const QString carpeta = base.path() + QStringLiteral("/config"),
                      cerrojo = carpeta + QLatin1Char('/') + cerrojoNombre;
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        escribir(cerrojo, "");
        cambiarModo(cerrojo, 0644);
        CarpetaSegura::FijarComoRed(c.red);
        const auto guardar = [&](const QString& clave, const QString& valor) {
            UserSettings::UsarCarpeta(carpeta);
            return UserSettings::SaveSetting(app, bases, clave, valor) ? 0 : 1;
        };
        ArranqueAparte primero([&](const ArranqueAparte::Alto& alto) {
            UserSettings::FijarConElTurno([&] { alto(true); });
            return guardar(QStringLiteral("PRIMERA"), QStringLiteral("/srv/1/"));
        });
        ASSERT_TRUE(primero.aviso());
        ArranqueAparte segundo([&](const ArranqueAparte::Alto& alto) {
            UserSettings::FijarAntesDeEscribir([&] { alto(false); });
            return guardar(QStringLiteral("SEGUNDA"), QStringLiteral("/srv/2/"));
        });
        EXPECT_TRUE(segundo.aviso());
        // The second start waits for as long as the first holds the turn: this one goes on after a while, in
        // which a second start that took the turn as well would have written.
        EXPECT_FALSE(segundo.terminaEn(1000));
        primero.seguir();
        EXPECT_EQ(primero.estado(), 0);
        EXPECT_EQ(segundo.estado(), 0);
        CarpetaSegura::FijarComoRed(false);

        UserSettings::UsarCarpeta(carpeta);
        EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("PRIMERA")), QStringLiteral("/srv/1/"));
        EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("SEGUNDA")), QStringLiteral("/srv/2/"));
        EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{cerrojoNombre, QStringLiteral("QUENDA.ini")}));
        EXPECT_EQ(modo(cerrojo), 0600);
    }
}

// What stands at the name of the turn to replace the store's lock file, and is no start's turn, keeps no save
// waiting: it is moved aside and removed, and the save replaces the lock file (here one open to others) at
// once. A second name that another account gave there to a file of the account's while the folder was open,
// and holds locked; a start's text (naming a start that runs) that stood there while the folder was open to
// others, who may have written it; a start's text in a file of the account's that others may write. A file
// elsewhere that it was a second name of keeps what it holds.
TEST_F(UserSettingsTest, TurnoQueNoEsDeUnArranque) {
    enum Que { EnlaceRetenido, TextoExpuesto, TextoQueOtrosEscriben };
    const struct Caso {
        const char* nombre;
        Que que;
    } casos[] = {
        {"otro nombre de un archivo de la cuenta, retenido por otra cuenta", EnlaceRetenido},
        {"texto de un arranque que vive, de cuando la carpeta estaba abierta", TextoExpuesto},
        {"texto de un arranque que vive, en un archivo que otros pueden escribir", TextoQueOtrosEscriben},
    };
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const QString cerrojoNombre = QLatin1String(UserSettings::kArchivoDelCerrojo);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.que == EnlaceRetenido && ::geteuid() != 0) continue; // only root becomes another account
        const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n),
                      fuera = dir.path() + QStringLiteral("/fuera%1").arg(n++),
                      cerrojo = carpeta + QLatin1Char('/') + cerrojoNombre,
                      turno = cerrojo + QStringLiteral(".turno");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        escribir(cerrojo, "");
        cambiarModo(cerrojo, 0644);
        std::optional<Tenedor> tenedor;
        switch (c.que) {
        case EnlaceRetenido:
            escribir(fuera, "notas\n");
            cambiarModo(fuera, 0644);
            ASSERT_EQ(::link(QFile::encodeName(fuera).constData(), QFile::encodeName(turno).constData()), 0);
            cambiarModo(dir.path(), 0755);
            cambiarModo(carpeta, 0755);
            tenedor.emplace(QFile::encodeName(turno), CuentaSinUso());
            ASSERT_TRUE(tenedor->tomado());
            cambiarModo(carpeta, 0700);
            break;
        case TextoExpuesto:
            escribir(turno, Titular::Nuevo());
            cambiarModo(turno, 0600);
            cambiarModo(carpeta, 0755); // as the save finds it
            break;
        case TextoQueOtrosEscriben:
            escribir(turno, Titular::Nuevo());
            cambiarModo(turno, 0666);
            break;
        }

        UserSettings::UsarCarpeta(carpeta);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_TRUE(UserSettings::SaveSetting(app, bases, QStringLiteral("NCM"), QStringLiteral("/srv/ncm/")));
        EXPECT_LT(reloj.elapsed(), UserSettings::kEsperaMs / 3);
        cambiarModo(dir.path(), 0700);
        EXPECT_EQ(modo(carpeta), 0700);
        EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{cerrojoNombre, QStringLiteral("QUENDA.ini")}));
        EXPECT_EQ(modo(cerrojo), 0600);
        EXPECT_EQ(contenido(fuera), c.que == EnlaceRetenido ? QByteArray("notas\n") : QByteArray("(no está)"));
        UserSettings::UsarCarpeta(carpeta);
        EXPECT_EQ(UserSettings::GetSetting(app, bases, QStringLiteral("NCM")), QStringLiteral("/srv/ncm/"));
    }
}

// Two starts of one account a moment apart: what one writes after the other read the store is kept when the
// other then writes something else, whether the other's first read overlapped that write (held here until the
// file was replaced) or the file was replaced by one of the same size and time. Two starts that each note a
// network folder while their writes are held keep both notes, under numbers of their own.
TEST_F(UserSettingsTest, LoQueOtroArranqueEscribeSeConserva) {
    const QString app = QStringLiteral("QUENDA"), red = QStringLiteral("CARPETAS_EN_RED");
    enum Como { LecturaRetenida, MismoTamanoYHora, NotasRetenidas };
    const struct Caso {
        const char* nombre;
        Como como;
    } casos[] = {
        {"primera lectura retenida mientras el otro escribe", LecturaRetenida},
        {"archivo nuevo del mismo tamaño y hora", MismoTamanoYHora},
        {"avisos de red anotados con las escrituras retenidas", NotasRetenidas},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n++);
        const QString archivo = carpeta + QStringLiteral("/QUENDA.ini");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        escribir(archivo, "[DEFAULT]\nUBICACION=/prog/\n\n[BASES]\nINTERNO=/datos/a/\n");
        // The other start (a copy of this one, which it leaves as a start of its own): its database folder, and
        // a network folder noted unless the size has to stay; with its writes held, as this one's.
        const auto otro = [&] {
            return EnProcesoAparte([&](int) {
                       UserSettings::Soltar(false);
                       UserSettings::UsarCarpeta(carpeta);
                       if (c.como == NotasRetenidas) UserSettings::Retener();
                       const bool guardado = UserSettings::SaveSetting(app, QStringLiteral("BASES"),
                                                                       QStringLiteral("INTERNO"),
                                                                       QStringLiteral("/datos/b/")) &&
                                             (c.como == MismoTamanoYHora ||
                                              UserSettings::Anotar(app, red, QStringLiteral("/srv/red/b/")));
                       UserSettings::Soltar(true);
                       return guardado ? 0 : 1;
                   })
                .estado;
        };

        UserSettings::UsarCarpeta(carpeta);
        std::optional<int> estado;
        bool hecho = false;
        if (c.como == LecturaRetenida)
            UserSettings::FijarAlLeer([&] {
                if (!std::exchange(hecho, true)) estado = otro();
            });
        if (c.como == NotasRetenidas) {
            UserSettings::Retener();
            EXPECT_TRUE(UserSettings::Anotar(app, red, QStringLiteral("/srv/red/a/")));
        }
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("INTERNO")),
                  QStringLiteral("/datos/a/"));
        UserSettings::FijarAlLeer(nullptr);
        if (c.como != LecturaRetenida) {
            struct stat antes {};
            ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &antes), 0);
            estado = otro();
            if (c.como == MismoTamanoYHora) {
                const struct timespec horas[] = {antes.st_atim, antes.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(archivo).constData(), horas, 0), 0);
                struct stat ahora {};
                ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &ahora), 0);
                ASSERT_EQ(ahora.st_size, antes.st_size);
            }
        }
        ASSERT_EQ(estado, 0);
        if (c.como == NotasRetenidas)
            UserSettings::Soltar(true);
        else
            EXPECT_TRUE(UserSettings::SaveSetting(app, QStringLiteral("DEFAULT"), QStringLiteral("UBICACION"),
                                                  QStringLiteral("/prog/nuevo/")));

        UserSettings::UsarCarpeta(carpeta);
        const std::string texto = contenido(archivo).toStdString();
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("BASES"), QStringLiteral("INTERNO")),
                  QStringLiteral("/datos/b/"))
            << texto;
        EXPECT_EQ(UserSettings::GetSetting(app, QStringLiteral("DEFAULT"), QStringLiteral("UBICACION")),
                  c.como == NotasRetenidas ? QStringLiteral("/prog/") : QStringLiteral("/prog/nuevo/"))
            << texto;
        EXPECT_EQ(UserSettings::Anotado(app, red, QStringLiteral("/srv/red/b/")), c.como != MismoTamanoYHora)
            << texto;
        if (c.como == NotasRetenidas) {
            EXPECT_TRUE(UserSettings::Anotado(app, red, QStringLiteral("/srv/red/a/"))) << texto;
            EXPECT_EQ(UserSettings::Claves(app, red), (QStringList{QStringLiteral("1"), QStringLiteral("2")}))
                << texto;
        }
    }
}

// Two starts of one account from two program folders write their start-up values (the program's folder and
// its database folders) at the same moment: this one is held at its first look at the store's file while the
// other writes all of its own, and then writes its own. The file ends with all the values of this start, the
// last to write, never the program's folder of one with database folders of the other, whichever of its
// values the file held already when this start first looked at it.
TEST_F(UserSettingsTest, ValoresDeArranqueDeDosCarpetasNoSeMezclan) {
    const QString app = QStringLiteral("QUENDA"), bases = QStringLiteral("BASES");
    const auto deArranque = [&](const QString& quien) {
        return std::vector<UserSettings::Valor>{
            {QStringLiteral("DEFAULT"), QStringLiteral("UBICACION"), QStringLiteral("/prog/%1/").arg(quien)},
            {bases, QStringLiteral("INTERNO"), QStringLiteral("/datos/%1/").arg(quien)},
            {bases, QStringLiteral("NCM"), QStringLiteral("/ncm/%1/").arg(quien)},
            {bases, QStringLiteral("PERSONAL"), QStringLiteral("/personal/")}};
    };
    const struct Caso {
        const char* nombre;
        QByteArray antes; // the store's file before both starts
    } casos[] = {
        {"con las bases de este arranque y otra carpeta del programa",
         "[BASES]\nINTERNO=/datos/a/\nNCM=/ncm/a/\nPERSONAL=/personal/\n\n[DEFAULT]\nUBICACION=/prog/viejo/"
         "\n"},
        {"con la carpeta del programa de este arranque y una base de otro",
         "[BASES]\nINTERNO=/datos/viejo/\nNCM=/ncm/a/\nPERSONAL=/personal/\n\n[DEFAULT]\nUBICACION=/prog/a/"
         "\n"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.path() + QStringLiteral("/config%1").arg(n++);
        const QString archivo = carpeta + QStringLiteral("/QUENDA.ini");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        cambiarModo(carpeta, 0700);
        escribir(archivo, c.antes);
        UserSettings::UsarCarpeta(carpeta);
        std::optional<int> otro;
        bool hecho = false;
        UserSettings::FijarAlLeer([&] {
            if (std::exchange(hecho, true)) return; // once, and not in the other start (a copy of this one)
            otro = EnProcesoAparte([&](int) {
                       UserSettings::UsarCarpeta(carpeta);
                       return UserSettings::SaveSettings(app, deArranque(QStringLiteral("b"))) ? 0 : 1;
                   }).estado;
        });
        const bool guardado = UserSettings::SaveSettings(app, deArranque(QStringLiteral("a")));
        UserSettings::FijarAlLeer(nullptr);
        ASSERT_EQ(otro, 0);
        EXPECT_TRUE(guardado);

        UserSettings::UsarCarpeta(carpeta); // read from the file
        const std::string texto = contenido(archivo).toStdString();
        for (const UserSettings::Valor& v : deArranque(QStringLiteral("a")))
            EXPECT_EQ(UserSettings::GetSetting(app, v.seccion, v.clave), v.valor)
                << v.clave.toStdString() << "\n"
                << texto;
    }
}

// The stores keep the format in which QSettings wrote them (its IniFormat): what is written here is, byte for
// byte, what QSettings writes for the same values, names and values that the format escapes or quotes among
// them, and reads back the same; a file that QSettings reads (comments, a value that goes on in the next line,
// lists, escapes, a UTF-8 mark, CR LF) reads the same here, and keeps what it held when a value is written.
TEST_F(UserSettingsTest, FormatoDeQSettings) {
    const QString app = QStringLiteral("QUENDA");
    const std::vector<UserSettings::Valor> valores = {
        {QStringLiteral("BASES"), QStringLiteral("INTERNO"), QStringLiteral("/srv/datos/")},
        {QStringLiteral("AEC"), QStringLiteral("IMP 2026-01"), QStringLiteral("R")},
        {QStringLiteral("General"), QStringLiteral("k"), QStringLiteral("en la sección General")},
        {QStringLiteral("Año"), QStringLiteral("clave ñ"), QStringLiteral(" espacios a los lados ")},
        {QStringLiteral("AEC"), QStringLiteral("comas"), QStringLiteral("a, b; c=d")},
        {QStringLiteral("AEC"), QStringLiteral("comillas"), QStringLiteral("\"dicho\" y \\barra")},
        {QStringLiteral("AEC"), QStringLiteral("control"), QStringLiteral("tab\taquí\nnueva\x01" "9 y\x7f" "F")},
        {QStringLiteral("AEC"), QStringLiteral("arroba"), QStringLiteral("@Invalid()")},
        {QStringLiteral("AEC"), QStringLiteral("nulo"), QString::fromUtf8("a\0b", 3)},
        {QStringLiteral("AEC"), QStringLiteral("unicode"), QString::fromUtf8("€ \xF0\x9F\x98\x80 \xC4\x80")},
        {QStringLiteral("AEC"), QStringLiteral("vacio"), QString()},
    };
    const QString nuestro = dir.path() + QStringLiteral("/nuestro"), suyo = dir.path() + QStringLiteral("/suyo.ini");
    UserSettings::UsarCarpeta(nuestro);
    ASSERT_TRUE(UserSettings::SaveSettings(app, valores));
    {
        QSettings qt(suyo, QSettings::IniFormat);
        for (const UserSettings::Valor& v : valores)
            qt.setValue(v.seccion + QLatin1Char('/') + v.clave, v.valor);
    }
    const QString archivo = nuestro + QStringLiteral("/QUENDA.ini");
    EXPECT_EQ(contenido(archivo), contenido(suyo));
    {
        QSettings qt(archivo, QSettings::IniFormat);
        for (const UserSettings::Valor& v : valores)
            EXPECT_EQ(qt.value(v.seccion + QLatin1Char('/') + v.clave).toString(), v.valor) << v.clave.toStdString();
    }
    UserSettings::UsarCarpeta(nuestro);
    for (const UserSettings::Valor& v : valores)
        EXPECT_EQ(UserSettings::GetSetting(app, v.seccion, v.clave, QStringLiteral("-")), v.valor)
            << v.clave.toStdString();

    const QByteArray aMano = "\xEF\xBB\xBF; comentario\n[General]\nraiz=r\n[BASES]\nINTERNO = /srv/datos/  ; nota\n"
                             "LISTA=a, b\nUNA=\"a, b\"\nSIGUE=uno\\\ndos\nCODIGOS=\\x41\\101\\q \\t\n"
                             "SIN=@Invalid()\nDOS=1\nDOS=2\n[%General]\nk=g\n[AEC]\r\nX=@@doble\r\n"
                             "Y=@String(s)\r\nZ=\"x\"y , z\r\n";
    const std::pair<const char*, const char*> claves[] = {
        {"", "raiz"},     {"BASES", "INTERNO"}, {"BASES", "LISTA"}, {"BASES", "UNA"}, {"BASES", "SIGUE"},
        {"BASES", "CODIGOS"}, {"BASES", "SIN"}, {"BASES", "DOS"},   {"General", "k"}, {"AEC", "X"},
        {"AEC", "Y"},     {"AEC", "Z"}};
    const auto comoQSettings = [&](const QString& ruta) {
        QStringList r;
        QSettings qt(ruta, QSettings::IniFormat);
        for (const auto& [seccion, clave] : claves) {
            const QVariant v = qt.value(*seccion ? QString::fromLatin1(seccion) + QLatin1Char('/') + clave
                                                 : QString::fromLatin1(clave));
            r << (v.isValid() ? v.toString() : QStringLiteral("-"));
        }
        return r;
    };
    const QString aparte = dir.path() + QStringLiteral("/aparte");
    ASSERT_TRUE(QDir().mkpath(aparte));
    escribir(aparte + QStringLiteral("/QUENDA.ini"), aMano);
    escribir(dir.path() + QStringLiteral("/aMano.ini"), aMano);
    const QStringList esperados = comoQSettings(dir.path() + QStringLiteral("/aMano.ini"));
    UserSettings::UsarCarpeta(aparte);
    QStringList leidos;
    for (const auto& [seccion, clave] : claves)
        leidos << UserSettings::GetSetting(app, QString::fromLatin1(seccion), QString::fromLatin1(clave),
                                           QStringLiteral("-"));
    EXPECT_EQ(leidos, esperados);
    ASSERT_TRUE(UserSettings::SaveSetting(app, QStringLiteral("AEC"), QStringLiteral("nuevo"), QStringLiteral("n")));
    EXPECT_EQ(comoQSettings(aparte + QStringLiteral("/QUENDA.ini")), esperados)
        << contenido(aparte + QStringLiteral("/QUENDA.ini")).toStdString();
}
