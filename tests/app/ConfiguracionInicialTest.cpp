#include "platform/IniFile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs the build's step that puts the demo configuration beside the program.
bool configuracionInicial(const QString& carpeta) {
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty()) return false;
    QProcess p;
    p.start(cmake, {QStringLiteral("-DORIGEN=" QUENDA_FIXTURES_DIR "/../../resources/QUENDA.ini"),
                    QStringLiteral("-DCARPETA=") + carpeta, QStringLiteral("-P"),
                    QStringLiteral(QUENDA_FIXTURES_DIR "/../../scripts/configuracion-inicial.cmake")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

// A new install gets the demo office's configuration with its folders beside the program (written relative to
// it); a file the
// office already has, edited or not, is never overwritten by a later build.
TEST(ConfiguracionInicialTest, SoloCuandoNoHayNinguna) {
    if (QStandardPaths::findExecutable(QStringLiteral("cmake")).isEmpty()) GTEST_SKIP() << "no cmake here";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("QUENDA.ini"));
    ASSERT_TRUE(configuracionInicial(dir.path()));
    // The folders are relative: a moved or copied program folder keeps working on its own "db/".
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASESERVER"), QStringLiteral("NCM"), {}, ini),
              QStringLiteral("db/"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("BASELOCAL"), QStringLiteral("USUARIO"), {}, ini),
              QStringLiteral("db/"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), {}, ini),
              QStringLiteral("21"));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARNI"), {}, ini),
              QStringLiteral("10.5"));

    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"),
                                        QStringLiteral("27"), ini));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray propio = f.readAll();
    f.close();
    ASSERT_TRUE(configuracionInicial(dir.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), propio);
}
