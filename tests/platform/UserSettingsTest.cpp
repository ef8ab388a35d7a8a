#include "platform/UserSettings.h"

#include "ProcesoAparte.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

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
