#include "platform/UserSettings.h"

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
