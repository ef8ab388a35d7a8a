#include "platform/UserSettings.h"

#include "ProcesoAparte.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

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

// A process that ended while it held the lock does not keep the others from noting: its lock is taken at
// once, not after its age.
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
    EXPECT_LT(reloj.elapsed(), UserSettings::kAnotarAbandonadoMs);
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
// folder (the store's lock and its new text come and go inside it). An existing ~/.config is the user's and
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
            (QStringList{QStringLiteral("EntityStore.ini"), QStringLiteral("QUENDA.ini")}));
        EXPECT_EQ(modo(carpeta + QStringLiteral("/QUENDA.ini")), 0600);
        EXPECT_EQ(modo(carpeta + QStringLiteral("/EntityStore.ini")), 0600);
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
// (/tmp) is fine, and a link is judged where it leads.
TEST_F(UserSettingsTest, AlmacenQueOtrosPuedenCambiarNoSeCree) {
    const QString perfil = QStringLiteral("/home/victima/.bashrc");
    const struct Caso {
        const char* nombre;
        mode_t arriba, carpeta, entity, quenda; // the modes of the folder above, the store's folder and files
        bool enlace;           // the store's folder is reached through a link of this account
        bool deOtraCuenta;     // EntityStore.ini belongs to another account (root only)
        const char* rechazado; // what the text names first ("" believed): a, c, e
        const char* remedio;
        int lineas; // the lines of the text that name something, each with its remedy
    } casos[] = {
        {"todo de esta cuenta", 0755, 0700, 0600, 0600, false, false, "", "", 0},
        {"de esta cuenta, legible por otros", 0755, 0755, 0644, 0644, false, false, "", "", 0},
        {"arriba con sticky, como /tmp", 01777, 0700, 0600, 0600, false, false, "", "", 0},
        {"carpeta y archivos abiertos a todos", 0755, 0777, 0666, 0666, false, false, "c", "chmod 700 ", 3},
        {"carpeta del grupo", 0755, 0770, 0600, 0600, false, false, "c", "chmod 700 ", 1},
        {"carpeta con sticky", 0755, 01777, 0600, 0600, false, false, "c", "chmod 700 ", 1},
        {"archivo abierto a todos", 0755, 0700, 0666, 0600, false, false, "e", "chmod 600 ", 1},
        {"archivo del grupo", 0755, 0700, 0620, 0600, false, false, "e", "chmod 600 ", 1},
        {"carpeta de arriba abierta", 0777, 0700, 0600, 0600, false, false, "a", "chmod go-w ", 1},
        {"enlace a una carpeta abierta", 0755, 0777, 0600, 0600, true, false, "c", "chmod 700 ", 1},
        {"archivo de otra cuenta", 0755, 0700, 0600, 0600, false, true, "e", "Bórrelo", 1},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.deOtraCuenta && ::geteuid() != 0) continue; // only root gives a file to another account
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
