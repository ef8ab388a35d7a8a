#include "BaseDePrueba.h"
#include "PuertoDePrueba.h"

#include "platform/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

// An environment variable set (or removed) for the life of the object.
class Variable {
public:
    Variable(const char* nombre, const QByteArray* valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
        if (valor)
            qputenv(nombre, *valor);
        else
            qunsetenv(nombre);
    }
    ~Variable() {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

} // namespace

// The server refuses the profile's user while ~/.pgpass is there but open to other accounts, which the client
// library does not read: the message says so and how to close it; a file that only its owner may use is
// not blamed.
TEST(ArchivoDeContrasenas, AbiertoAOtrasCuentasSeNombraEnElMensaje) {
    BaseDePrueba base(EntityStore::Motor::PostgreSQL);
    if (!base.disponible()) {
        if (qEnvironmentVariableIsSet("QUENDA_PG_OBLIGATORIO")) FAIL() << base.motivo().toStdString();
        GTEST_SKIP() << base.motivo().toStdString();
    }
    EntityStore::Perfil perfil = base.broker().PerfilActual();
    perfil.usuario = QStringLiteral("rol_no_creado");
    QTemporaryDir casa;
    const QString archivo = casa.path() + QStringLiteral("/.pgpass");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("*:*:*:rol_no_creado:secreto\n");
    }
    const QByteArray carpetaPersonal = casa.path().toUtf8();
    const Variable home("HOME", &carpetaPersonal), clave("PGPASSWORD", nullptr), otro("PGPASSFILE", nullptr);

    const QString aviso = QStringLiteral("El archivo de contraseñas ") + archivo +
                          QStringLiteral(" no se leyó: otros usuarios del equipo tienen permisos sobre él");
    const struct Caso {
        mode_t modo;
        bool nombrado;
    } casos[] = {{0644, true}, {0640, true}, {0604, true}, {0600, false}, {0400, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::number(c.modo, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), c.modo), 0);
        EntityStore::Broker b;
        b.UsarPerfil(perfil);
        QString texto;
        try {
            b.PrepararBases();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, AppError::BaseInaccesible);
            texto = e.Description;
        }
        EXPECT_TRUE(texto.contains(QStringLiteral(" no aceptó el ingreso del usuario \"rol_no_creado\"")))
            << texto.toStdString();
        EXPECT_EQ(texto.contains(aviso), c.nombrado) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("\n\n    chmod 600 ~/.pgpass\n\n")), c.nombrado)
            << texto.toStdString();
    }
}

// The ~/.pgpass line of a profile whose SERVIDOR is a socket folder: the client library looks up its own default
// socket folder (/var/run/postgresql on Debian) under the name localhost, and any other folder under its path, so
// the README's line "localhost:5432:…" serves SERVIDOR=/var/run/postgresql and "/var/run/postgresql:5432:…" does
// not. Each start goes through the program's own connection; the server (scripts/test.sh) asks this role for its
// password and listens in the test's socket folder, and in /var/run/postgresql when run by root.
TEST(ArchivoDeContrasenas, LineaDeLaCarpetaDelSocket) {
    const QString porOmision = QStringLiteral("/var/run/postgresql");
    const QString propia = qEnvironmentVariable("QUENDA_PG_HOST");
    const QStringList rolYClave = qEnvironmentVariable("QUENDA_PG_CON_CLAVE").split(QLatin1Char(':'));
    if (propia.isEmpty() || rolYClave.size() != 2)
        GTEST_SKIP() << "no role with a password on the test server (QUENDA_PG_HOST, QUENDA_PG_CON_CLAVE)";
    const QStringList carpetas = qEnvironmentVariable("QUENDA_PG_CARPETAS").split(QLatin1Char(','));
    const QString rol = rolYClave[0], clave = rolYClave[1];
    const int puerto = PuertoDePrueba();

    BaseDePrueba arenero(EntityStore::Motor::SQLite, false);
    ASSERT_TRUE(arenero.disponible());
    const QString archivo = arenero.carpeta() + QStringLiteral("pgpass");
    const QByteArray ruta = QFile::encodeName(archivo);
    const Variable pasar("PGPASSFILE", &ruta), clavePuesta("PGPASSWORD", nullptr), servicio("PGSERVICE", nullptr);

    const struct Caso {
        QString servidor; // the profile's SERVIDOR
        QString linea;    // the first field of the .pgpass line
        bool entra;
    } casos[] = {
        {porOmision, QStringLiteral("localhost"), true},
        {porOmision, porOmision, false},
        {propia, propia, true},
        {propia, QStringLiteral("localhost"), false},
    };
    QStringList salteados;
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.servidor + QStringLiteral(" <- ") + c.linea).toStdString());
        if (!carpetas.contains(c.servidor)) {
            salteados << c.servidor;
            continue;
        }
        {
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QStringLiteral("%1:%2:%3:%3:%4\n").arg(c.linea).arg(puerto).arg(rol, clave).toUtf8());
        }
        ASSERT_EQ(::chmod(ruta.constData(), 0600), 0);
        EntityStore::Perfil perfil;
        perfil.motor = EntityStore::Motor::PostgreSQL;
        perfil.servidor = c.servidor;
        perfil.puerto = puerto;
        perfil.baseDatos = rol;
        perfil.usuario = rol;
        EntityStore::Broker b;
        b.UsarPerfil(perfil);
        QString texto;
        try {
            b.PrepararBases();
        } catch (const AppError& e) {
            texto = e.Description;
        }
        EXPECT_EQ(texto.isEmpty(), c.entra) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("no password supplied")), !c.entra) << texto.toStdString();
    }
    salteados.removeDuplicates();
    for (const QString& s : salteados)
        std::cout << "[ SALTEADO ] " << s.toStdString()
                  << ": the test server does not listen there (scripts/test.sh run by root, with that folder free "
                     "for the port, makes it listen there)"
                  << std::endl;
}
