#include "app/ClassFile.h"

#include "platform/AppError.h"
#include "platform/ScriptedUiHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// A quote output is written whole without a line end and read back exactly, in single-byte text.
TEST(ClassFileTest, EscribirYLeerTodo) {
    QTemporaryDir dir;
    UiHost::ScriptedHost host;
    const QString ruta = dir.filePath(QStringLiteral("presupuesto.html"));
    ClassFile f;
    EXPECT_FALSE(f.Archivo_Estado());
    f.Ubicacion_Archivo(ruta);
    EXPECT_EQ(f.Ubicacion_Archivo(), ruta);
    f.Abrir_Archivo(ClassFile::ForWriting);
    EXPECT_TRUE(f.Archivo_Estado());
    f.EscribirLinea(QStringLiteral("<p>Señor Pérez</p>"));
    f.Cerrar_Archivo();
    EXPECT_EQ(leer(ruta), QByteArray("<p>Se\xf1or P\xe9rez</p>"));

    f.Abrir_Archivo(ClassFile::ForAppending);
    f.EscribirCR(QStringLiteral("!"));
    f.Cerrar_Archivo();
    f.Abrir_Archivo(ClassFile::ForReading);
    EXPECT_EQ(f.LeerTodo(), QStringLiteral("<p>Señor Pérez</p>!\r\n"));
    f.Cerrar_Archivo();
    EXPECT_FALSE(f.Archivo_Estado());
    EXPECT_EQ(f.LeerTodo(), QString());
    EXPECT_EQ(f.LeerLinea(), QString());
    EXPECT_FALSE(f.FindeArchivo());
    f.EscribirLinea(QStringLiteral("nada")); // no file open: nothing happens
    EXPECT_TRUE(host.mensajes.empty());
}

// Reading line by line, and where the read position stands at a line's end.
TEST(ClassFileTest, LineasYFinDeLinea) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("plantilla.txt"));
    escribir(ruta, "uno\r\n\r\ndos\ntres");
    ClassFile f;
    f.Ubicacion_Archivo(ruta);
    f.Abrir_Archivo(ClassFile::ForReading);
    EXPECT_FALSE(f.FindeArchivo());
    EXPECT_EQ(f.LeerLinea(), QStringLiteral("uno"));
    EXPECT_TRUE(f.FindeArchivo()); // an empty line with more lines after it
    EXPECT_EQ(f.LeerLinea(), QString());
    EXPECT_EQ(f.LeerLinea(), QStringLiteral("dos"));
    EXPECT_EQ(f.LeerLinea(), QStringLiteral("tres"));
    EXPECT_TRUE(f.FindeArchivo());
    EXPECT_THROW(f.LeerLinea(), AppError);
    EXPECT_THROW(f.LeerTodo(), AppError); // reading past the end reaches the caller
}

// A missing template is reported instead of being created empty; the caller's reads then give nothing.
TEST(ClassFileTest, AbrirArchivoInexistente) {
    QTemporaryDir dir;
    UiHost::ScriptedHost host;
    const QString ruta = dir.filePath(QStringLiteral("falta.html"));
    ClassFile f;
    f.Ubicacion_Archivo(ruta);
    f.Abrir_Archivo(ClassFile::ForReading);
    EXPECT_FALSE(f.Archivo_Estado());
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_EQ(f.LeerTodo(), QString());
    ASSERT_EQ(host.mensajes.size(), 1u);
    EXPECT_EQ(host.mensajes[0].icono(), UiHost::vbCritical);
    EXPECT_TRUE(host.mensajes[0].texto.startsWith(QStringLiteral("53 - ")));
    EXPECT_TRUE(host.mensajes[0].texto.contains(
        QStringLiteral("\n\nSource [QUENDA.CLASSFILE.AbrirArchivo] ") + ruta));

    // A folder that does not exist, for writing and for creating.
    f.Ubicacion_Archivo(dir.filePath(QStringLiteral("no/hay.txt")));
    f.Abrir_Archivo(ClassFile::ForWriting);
    EXPECT_FALSE(f.Archivo_Estado());
    ASSERT_EQ(host.mensajes.size(), 2u);
    EXPECT_TRUE(host.mensajes[1].texto.startsWith(QStringLiteral("76 - ")));
    f.Crear_Archivo();
    EXPECT_FALSE(f.Archivo_Estado());
    ASSERT_EQ(host.mensajes.size(), 3u);
    EXPECT_TRUE(host.mensajes[2].texto.startsWith(QStringLiteral("[CLASSFILE.CREARARCHIVO] ")));
    EXPECT_EQ(host.mensajes[2].icono(), 0);
}

// Creating replaces an existing file and leaves it open for writing.
TEST(ClassFileTest, CrearArchivo) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("salida.txt"));
    escribir(ruta, "viejo contenido");
    ClassFile f;
    f.Ubicacion_Archivo(ruta);
    f.Crear_Archivo();
    EXPECT_TRUE(f.Archivo_Estado());
    f.EscribirCR(QStringLiteral("nuevo"));
    f.Cerrar_Archivo();
    EXPECT_EQ(leer(ruta), QByteArray("nuevo\r\n"));
}

// The database folders window asks for a folder; cancelling gives the empty text.
TEST(ClassFileTest, ObtenerDirectorio) {
    UiHost::ScriptedHost host;
    host.carpetas = {QStringLiteral("/datos/quenda/"), QString(), QStringLiteral("/")};
    ClassFile f;
    EXPECT_EQ(f.ObtenerDirectorio(nullptr, QStringLiteral("Seleccione Ubicación")),
              QStringLiteral("/datos/quenda"));
    EXPECT_EQ(f.ObtenerDirectorio(nullptr, QStringLiteral("Seleccione Ubicación")), QString());
    EXPECT_EQ(f.ObtenerDirectorio(nullptr, QStringLiteral("Seleccione Ubicación")), QStringLiteral("/"));
}
