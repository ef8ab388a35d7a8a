#include "app/ArchivosINI.h"

#include "platform/ScriptedUiHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Reading a key: any case, missing file or key gives the empty text, long values are cut to 749 characters.
TEST(ArchivosINITest, Lectura) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("QUENDA.ini"));
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), ruta), QString());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[general]\r\nivarin = 21 \r\nLARGO=" + QByteArray(800, 'x') + "\r\nVACIO=\r\n");
    f.close();
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), ruta),
              QStringLiteral("21"));
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("Largo"), ruta),
              QString(749, QLatin1Char('x')));
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("VACIO"), ruta), QString());
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("SMTP"), QStringLiteral("IVARIN"), ruta), QString());
}

// Writing creates the file, keeps the other lines, replaces a key written in another case,
// and a write that cannot be done is reported to the user.
TEST(ArchivosINITest, Escritura) {
    QTemporaryDir dir;
    UiHost::ScriptedHost host;
    const QString ruta = dir.filePath(QStringLiteral("QUENDA.ini"));
    EXPECT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("GENERAL"), QStringLiteral("VrySbtDup"),
                                         QStringLiteral("N"), ruta));
    EXPECT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("SMTP"), QStringLiteral("server"),
                                         QStringLiteral("mail:25"), ruta));
    EXPECT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("general"), QStringLiteral("vrysbtdup"),
                                         QStringLiteral("S"), ruta));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[GENERAL]\r\nVRYSBTDUP=S\r\n\r\n[SMTP]\r\nSERVER=mail:25\r\n"));
    EXPECT_TRUE(host.mensajes.empty());

    const QString imposible = dir.filePath(QStringLiteral("no-existe/QUENDA.ini"));
    EXPECT_FALSE(ArchivosINI::EscribirINI(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"),
                                          QStringLiteral("21"), imposible));
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_TRUE(host.mensajes[0].texto.contains(imposible));
    EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("IVARIN=21")));
}

// A value the file cannot hold (a line break, a character outside Latin-1, more characters than a read gives
// back) is refused with a message that names the key; the file is not touched.
TEST(ArchivosINITest, ValorNoAdmitidoSeNombra) {
    QTemporaryDir dir;
    UiHost::ScriptedHost host;
    const QString ruta = dir.filePath(QStringLiteral("QUENDA.ini"));
    ASSERT_TRUE(ArchivosINI::EscribirINI(QStringLiteral("GENERAL"), QStringLiteral("Iniciales"),
                                         QStringLiteral("AB"), ruta));
    for (const QString& valor : {QStringLiteral("CD\n[SMTP]"), QStringLiteral("Ω"), QString(800, QLatin1Char('x'))}) {
        host.limpiar();
        EXPECT_FALSE(
            ArchivosINI::EscribirINI(QStringLiteral("GENERAL"), QStringLiteral("Iniciales"), valor, ruta));
        ASSERT_EQ(host.mensajes.size(), 1u);
        EXPECT_TRUE(host.mensajes[0].texto.contains(QStringLiteral("INICIALES")))
            << host.mensajes[0].texto.toStdString();
        EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbExclamation);
    }
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("GENERAL"), QStringLiteral("INICIALES"), ruta),
              QStringLiteral("AB"));
    EXPECT_EQ(ArchivosINI::LeerINI(QStringLiteral("SMTP"), QStringLiteral("INICIALES"), ruta), QString());
}
