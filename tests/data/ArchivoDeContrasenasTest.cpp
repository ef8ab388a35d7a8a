#include "BaseDePrueba.h"

#include "platform/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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
