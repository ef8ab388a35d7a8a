#include "platform/UserSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
