#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Writing replaces a key's value in place (the key keeps its spelling), adds missing keys and sections and
// keeps every other line.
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
              QByteArray("; comentario\r\n[BASESERVER]\r\ninterno=/datos/\r\nNCM=/ncm/\r\n\r\n"
                         "[GENERAL]\r\nA=1\r\n\r\n[SMTP]\r\nSERVER=mail:25\r\n"));

    const QString nuevo = dir.filePath(QStringLiteral("nuevo.ini"));
    ASSERT_TRUE(
        IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("X"), QStringLiteral("1"), nuevo));
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("general"), QStringLiteral("x"), {}, nuevo),
              QStringLiteral("1"));
    EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("G"), QStringLiteral("X"), QStringLiteral("1"),
                                         dir.filePath(QStringLiteral("no/existe/archivo.ini"))));
}

// A key written under another spelling keeps the file's spelling; only its value changes.
TEST(IniFileTest, ClaveConservaSuEscritura) {
    QTemporaryDir dir;
    const QString ruta = escribirArchivo(dir, "[General]\r\nVrySbtDup = N\r\n  IvaRin=21\r\n");
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("VRYSBTDUP"),
                                        QStringLiteral("S"), ruta));
    ASSERT_TRUE(IniFile::EscribirCadena(QStringLiteral("general"), QStringLiteral("ivarin"),
                                        QStringLiteral("10.5"), ruta));
    EXPECT_EQ(leerArchivo(ruta), QByteArray("[General]\r\nVrySbtDup=S\r\n  IvaRin=10.5\r\n"));
}

// A write interrupted before the new text replaces the file leaves the old file whole.
TEST(IniFileTest, EscrituraInterrumpidaDejaElArchivo) {
    QTemporaryDir dir;
    const QByteArray antes = "[GENERAL]\r\nIVARIN=21\r\nIVARNI=10.5\r\n";
    const QString ruta = escribirArchivo(dir, antes);
    int llamadas = 0;
    IniFile::FijarAntesDeReemplazar([&] {
        ++llamadas;
        return false;
    });
    EXPECT_FALSE(IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"),
                                         QStringLiteral("27"), ruta));
    IniFile::FijarAntesDeReemplazar({});
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(leerArchivo(ruta), antes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("QUENDA.ini")});
}

// A value with a line break or a character outside Latin-1 is refused and nothing is written.
TEST(IniFileTest, ValoresQueElArchivoNoAdmite) {
    QTemporaryDir dir;
    const QByteArray antes = "[GENERAL]\r\nINICIALES=AB\r\n";
    const QString ruta = escribirArchivo(dir, antes);
    for (const QString& valor : {QStringLiteral("AB\r\n[SMTP]\r\nSERVER=x"), QStringLiteral("línea\notra"),
                                 QStringLiteral("Łódź"), QStringLiteral("€"), QStringLiteral("😀")}) {
        EXPECT_FALSE(IniFile::MotivoRechazo(valor).isEmpty()) << valor.toStdString();
        EXPECT_FALSE(
            IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("INICIALES"), valor, ruta));
    }
    EXPECT_EQ(leerArchivo(ruta), antes);
    EXPECT_TRUE(IniFile::MotivoRechazo(QStringLiteral("Configuración ñandú ÀÿØ")).isEmpty());
}

// Workstations writing different keys of one file at the same time keep every key.
TEST(IniFileTest, EscritoresConcurrentesConservanTodasLasClaves) {
    QTemporaryDir dir;
    const QString ruta = escribirArchivo(dir, "[GENERAL]\r\nIVARIN=21\r\n");
    constexpr int kProcesos = 4, kClaves = 25;
    int largada[2];
    ASSERT_EQ(pipe(largada), 0);
    std::vector<pid_t> hijos;
    for (int p = 0; p < kProcesos; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(largada[1]);
            char c;
            [[maybe_unused]] auto n = read(largada[0], &c, 1); // every writer starts at once
            int fallas = 0;
            for (int k = 0; k < kClaves; ++k)
                if (!IniFile::EscribirCadena(p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                             QStringLiteral("P%1K%2").arg(p).arg(k), QString::number(k),
                                             ruta))
                    ++fallas;
            _exit(fallas);
        }
        hijos.push_back(pid);
    }
    close(largada[0]);
    close(largada[1]); // the start signal: every reader's read returns
    for (pid_t pid : hijos) {
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "writer " << pid;
    }
    int conservadas = 0;
    for (int p = 0; p < kProcesos; ++p)
        for (int k = 0; k < kClaves; ++k)
            conservadas +=
                IniFile::LeerCadena(p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                    QStringLiteral("P%1K%2").arg(p).arg(k), {}, ruta) == QString::number(k);
    EXPECT_EQ(conservadas, kProcesos * kClaves);
    EXPECT_EQ(IniFile::LeerCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), {}, ruta),
              QStringLiteral("21"));
}
