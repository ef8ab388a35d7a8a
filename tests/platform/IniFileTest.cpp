#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// A long value is cut to the buffer; Latin-1 text comes back with its accents.
TEST(IniFileTest, LargoMaximoYAcentos) {
    QTemporaryDir dir;
    const QString ruta =
        escribirArchivo(dir, "[G]\nLARGO=" + QByteArray(800, 'x') + "\nTEXTO=Configuraci\xf3n\n");
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("LARGO"), {}, ruta).size(), 749);
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("G"), QStringLiteral("TEXTO"), {}, ruta),
              QStringLiteral("Configuración"));
}

// Writing replaces a key in place, adds missing keys and sections and keeps every other line.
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
              QByteArray("; comentario\r\n[BASESERVER]\r\nINTERNO=/datos/\r\nNCM=/ncm/\r\n\r\n"
                         "[GENERAL]\r\nA=1\r\n\r\n[SMTP]\r\nSERVER=mail:25\r\n"));

    const QString nuevo = dir.filePath(QStringLiteral("nuevo.ini"));
    ASSERT_TRUE(
        IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), nuevo));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("general"), QStringLiteral("x"), {}, nuevo),
              QStringLiteral("1"));
    EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("1"),
                                         dir.filePath(QStringLiteral("no/existe/archivo.ini"))));
}
