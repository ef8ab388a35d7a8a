#include "data/Broker.h"
#include "platform/IniFile.h"
#include "platform/UserSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class PerfilTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserSettings::UsarCarpeta(dir.filePath(QStringLiteral("usuario")));
        qunsetenv("QUENDA_PERFIL");
    }
    void TearDown() override {
        qunsetenv("QUENDA_PERFIL");
        UserSettings::UsarCarpeta(QString());
    }
    QTemporaryDir dir;
};

// No profile: the embedded files, no caption prefix; a profile file gives its name, engine and folder.
TEST_F(PerfilTest, SeleccionDePerfil) {
    EntityStore::Broker b;
    EXPECT_EQ(b.seleccionarPerfil(QStringLiteral("QUENDA3")), QString());
    EXPECT_EQ(b.obtenerNombreDePerfilSeleccionado(), QString());
    EXPECT_EQ(b.getDataConnectionTAG(QStringLiteral("INTERNOS")), QStringLiteral("ACCESS"));

    const QString ruta = dir.filePath(QStringLiteral("oficina.ini"));
    IniFile::EscribirCadena(QStringLiteral("PERFIL"), QStringLiteral("NOMBRE"),
                            QStringLiteral("Casa central"), ruta);
    IniFile::EscribirCadena(QStringLiteral("PERFIL"), QStringLiteral("MOTOR"), QStringLiteral("SQLITE"),
                            ruta);
    IniFile::EscribirCadena(QStringLiteral("PERFIL"), QStringLiteral("CARPETA"),
                            dir.filePath(QStringLiteral("datos")), ruta);

    // Stored for the user...
    UserSettings::SaveSetting(QStringLiteral("EntityStore"), QStringLiteral("QUENDA3"),
                              QStringLiteral("Perfil"), ruta);
    EXPECT_EQ(b.seleccionarPerfil(QStringLiteral("QUENDA3")), ruta);
    EXPECT_EQ(b.obtenerNombreDePerfilSeleccionado(), QStringLiteral("Casa central"));
    EXPECT_EQ(b.ArchivoEntidad(QStringLiteral("NCM")), dir.filePath(QStringLiteral("datos/ncm.db")));

    // ...or named by the environment; a path to a missing file selects nothing.
    qputenv("QUENDA_PERFIL", dir.filePath(QStringLiteral("no-existe.ini")).toUtf8());
    EXPECT_EQ(b.seleccionarPerfil(QStringLiteral("QUENDA3")), QString());
    EXPECT_EQ(b.obtenerNombreDePerfilSeleccionado(), QString());
}

// The database files follow the folders the configuration copied for the user, else db/ beside the program.
TEST_F(PerfilTest, CarpetasDeLasBases) {
    EntityStore::Broker b;
    b.seleccionarPerfil(QStringLiteral("QUENDA3"));
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"), QStringLiteral("INTERNO"),
                              QStringLiteral("/srv/quenda/"));
    UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("BASES"), QStringLiteral("NCM"),
                              QStringLiteral("\\"));
    EXPECT_EQ(b.ArchivoEntidad(QStringLiteral("INTERNOS")), QStringLiteral("/srv/quenda/internos.db"));
    EXPECT_EQ(b.ArchivoEntidad(QStringLiteral("CATALOGOS")), QStringLiteral("/srv/quenda/catalogos.db"));
    EXPECT_TRUE(b.ArchivoEntidad(QStringLiteral("NCM")).endsWith(QStringLiteral("/db/ncm.db")));
}
