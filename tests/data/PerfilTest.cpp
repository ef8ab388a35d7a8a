#include "ProcesoAparte.h"
#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A profile that another account of the group put as a link in a shared folder decides where this account's
// databases go: it is refused, naming the link, rather than read or taken as no profile. A link of the account's
// own is followed.
TEST_F(PerfilTest, PerfilQueEsUnEnlaceDeOtraCuenta) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to other accounts and become them";
    constexpr gid_t grupo = 4242;
    constexpr uid_t cuenta = 4243, otra = 4244;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString compartida = dir.filePath(QStringLiteral("compartida"));
    QDir().mkpath(compartida);
    ::chown(QFile::encodeName(compartida).constData(), 0, grupo);
    ::chmod(QFile::encodeName(compartida).constData(), 02775);
    const QString destino = dir.filePath(QStringLiteral("verdadero.ini"));
    IniFile::EscribirCadena(QStringLiteral("PERFIL"), QStringLiteral("NOMBRE"), QStringLiteral("Verdadero"), destino);
    for (const uid_t dueno : {otra, cuenta}) {
        SCOPED_TRACE(dueno == otra ? "de otra cuenta" : "propio");
        const QString enlace = compartida + QStringLiteral("/p.ini");
        QFile::remove(enlace);
        ASSERT_TRUE(QFile::link(destino, enlace));
        ASSERT_EQ(::lchown(QFile::encodeName(enlace).constData(), dueno, dueno), 0);
        qputenv("QUENDA_PERFIL", enlace.toUtf8());
        const ProcesoTerminado hijo = EnProcesoAparte([&](int salida) {
            if (!SerCuentaDelGrupo(cuenta, grupo)) return 2;
            EntityStore::Broker b;
            try {
                b.seleccionarPerfil(QStringLiteral("QUENDA3"));
                Escribir(salida, b.obtenerNombreDePerfilSeleccionado().toUtf8());
            } catch (const AppError& e) {
                Escribir(salida, QByteArray::number(e.Number) + ' ' + e.Description.toUtf8());
            }
            return 0;
        });
        ASSERT_EQ(hijo.estado, 0);
        const QString texto = QString::fromUtf8(hijo.salida);
        if (dueno == otra) {
            EXPECT_TRUE(texto.startsWith(QString::number(AppError::BaseInaccesible) + QStringLiteral(" No se usa el perfil ") + enlace))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("es un enlace de la cuenta"))) << texto.toStdString();
        } else {
            EXPECT_EQ(texto, QStringLiteral("Verdadero"));
        }
    }
}

// A profile in a folder that every account of the computer may write (1777 as /tmp, or 0777) may be anyone's, and
// a missing one may be put there by anyone before the next start: it is refused, naming the folder and its mode,
// before it is read. A folder with the sticky bit above the profile's own folder is fine.
TEST_F(PerfilTest, PerfilEnUnaCarpetaDeTodos) {
    const struct Caso {
        const char* nombre;
        mode_t carpeta;
        bool existe;
        bool rechazado;
    } casos[] = {
        {"con sticky", 01777, true, true},
        {"sin sticky", 0777, true, true},
        {"perfil que falta", 01777, false, true},
        {"carpeta propia bajo una con sticky", 0755, true, false},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = dir.filePath(QString::fromLatin1(c.nombre).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString ruta = carpeta + QStringLiteral("/oficina.ini");
        if (c.existe)
            IniFile::EscribirCadena(QStringLiteral("PERFIL"), QStringLiteral("NOMBRE"), QStringLiteral("Oficina"), ruta);
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), c.carpeta), 0);
        qputenv("QUENDA_PERFIL", ruta.toUtf8());
        EntityStore::Broker b;
        try {
            b.seleccionarPerfil(QStringLiteral("QUENDA3"));
            EXPECT_FALSE(c.rechazado);
            EXPECT_EQ(b.obtenerNombreDePerfilSeleccionado(), QStringLiteral("Oficina"));
        } catch (const AppError& e) {
            EXPECT_TRUE(c.rechazado) << e.Description.toStdString();
            EXPECT_EQ(e.Number, AppError::BaseInaccesible);
            EXPECT_TRUE(e.Description.startsWith(QStringLiteral("No se usa la carpeta ") + carpeta +
                                                 QStringLiteral("/ (modo %1), donde está el perfil ")
                                                     .arg(c.carpeta, 4, 8, QLatin1Char('0')) +
                                                 ruta + QStringLiteral(": ")))
                << e.Description.toStdString();
        }
    }
}
