/*
 * Builds and tears down the environment each database test runs in. Settings and program folders
 * go under a temporary directory, machine and user names are fixed, and a broker is bound to
 * either an SQLite folder or a PostgreSQL database created for the test. Helpers load scripts, run
 * statements and read single values through that broker. The constructor sets disponible_ only
 * when every step succeeded; otherwise motivo_ holds the reason, and PruebaConBase::SetUp fails or
 * skips the case with it. The destructor resets the global state and drops the database it
 * created.
 */
#include "BaseDePrueba.h"

#include "PuertoDePrueba.h"

#include "app/Global.h"
#include "platform/AppError.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Numbers the PostgreSQL databases this process creates, so two bases in one run never share a
// name.
std::atomic<int> contador{0};

QString pgHost() {
    // Empty when the variable is unset, which the constructor takes to mean that no server is
    // available.
    return qEnvironmentVariable("QUENDA_PG_HOST");
}
QString pgUsuario() {
    return qEnvironmentVariable("QUENDA_PG_USER", QStringLiteral("postgres"));
}

// Runs one statement on the server's maintenance database.
bool administrar(const QString& sql, QString* error) {
    // A fixed connection name, so later calls reuse the registered connection; an already open one
    // is reused without reopening. The handles live in the inner block and go out of scope before
    // ok is returned.
    const QString nombre = QStringLiteral("quenda-prueba-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(nombre)
                              ? QSqlDatabase::database(nombre, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        db.setHostName(pgHost());
        db.setPort(PuertoDePrueba());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(pgUsuario());
        if (!db.isOpen() && !db.open()) {
            if (error) *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok && error) *error = q.lastError().text();
    }
    return ok;
}

} // namespace

BaseDePrueba::BaseDePrueba(EntityStore::Motor motor, bool datosDemo) : motor_(motor) {
    Global::Reiniciar();
    UserSettings::UsarCarpeta(dir_.path() + QStringLiteral("/usuario"));
    QDir().mkpath(dir_.path() + QStringLiteral("/programa"));
    Sistema::FijarCarpetaPrograma(dir_.path() + QStringLiteral("/programa"));
    Sistema::FijarNombreEquipo(QStringLiteral("PC-PRUEBA"));
    Sistema::FijarNombreUsuario(QStringLiteral("usuario-prueba"));

    EntityStore::Perfil perfil;
    perfil.motor = motor;
    if (motor == EntityStore::Motor::SQLite) {
        perfil.carpeta = dir_.path() + QStringLiteral("/db/");
        QDir().mkpath(perfil.carpeta);
    } else {
        if (pgHost().isEmpty()) {
            motivo_ = QStringLiteral("no PostgreSQL server for the tests (QUENDA_PG_HOST is not set)");
            return;
        }
        // For process 4312 the names run prueba_4312_1, prueba_4312_2, and so on.
        basePg_ = QStringLiteral("prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        QString error;
        if (!administrar(QStringLiteral("CREATE DATABASE ") + basePg_, &error)) {
            motivo_ = QStringLiteral("cannot create the test database: ") + error;
            // Cleared so the destructor does not try to drop a database that was never created.
            basePg_.clear();
            return;
        }
        perfil.servidor = pgHost();
        perfil.puerto = PuertoDePrueba();
        perfil.usuario = pgUsuario();
        perfil.baseDatos = basePg_;
    }
    Global::gDAM = std::make_unique<EntityStore::Broker>();
    // The profile is set before LoadParameters, which runs against it.
    Global::gDAM->UsarPerfil(perfil);
    Global::gDAM->setDatosDemo(datosDemo);
    Global::gDAM->LoadParameters();
    Global::gFormat = std::make_unique<ValueKit::Coercer>();
    disponible_ = true;
}

BaseDePrueba::~BaseDePrueba() {
    Global::Reiniciar();
    // FORCE ends sessions still connected to the database, so a connection a test left open does
    // not stop the drop; any error is ignored.
    if (!basePg_.isEmpty())
        administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + basePg_ + QStringLiteral(" WITH (FORCE)"),
                    nullptr);
    UserSettings::UsarCarpeta(QString());
    Sistema::FijarCarpetaPrograma(std::nullopt);
    Sistema::FijarNombreEquipo(std::nullopt);
    Sistema::FijarNombreUsuario(std::nullopt);
}

EntityStore::Broker& BaseDePrueba::broker() {
    return *Global::gDAM;
}

void BaseDePrueba::cargar(const QString& entidad, const QString& scriptOArchivo) {
    QString script = scriptOArchivo;
    QFile f(QStringLiteral(QUENDA_FIXTURES_DIR "/") + scriptOArchivo);
    // A text containing a space is always run as a script. Otherwise it is read from the fixtures
    // directory if that file opens, and run as given if not.
    if (!scriptOArchivo.contains(QLatin1Char(' ')) && f.open(QIODevice::ReadOnly))
        script = QString::fromUtf8(f.readAll());
    broker().EjecutarScript(entidad, script);
}

long BaseDePrueba::ejecutar(const QString& entidad, const QString& sql, const QVariantList& valores) {
    auto cn = broker().getDataConnectionByEntity(entidad);
    cn->Sql = sql;
    return cn->Ejecutar(valores);
}

QVariant BaseDePrueba::valor(const QString& entidad, const QString& sql, const QVariantList& valores) {
    auto cn = broker().getDataConnectionByEntity(entidad);
    cn->Sql = sql;
    EntityStore::Recordset rs;
    // A failed query gives a null QVariant; otherwise the result is column 0 of the recordset's
    // current row.
    if (!cn->crearrs(rs, valores)) return {};
    return rs.Fields(0);
}

bool BaseDePrueba::ponerConfiguracionDemo() const {
    const QString destino = Sistema::CarpetaPrograma() + QStringLiteral("QUENDA.ini");
    // The old file is removed because QFile::copy does not overwrite an existing file.
    // CarpetaPrograma is joined without a separator, so it must end with one.
    QFile::remove(destino);
    return QFile::copy(QStringLiteral(QUENDA_FIXTURES_DIR "/../../resources/QUENDA.ini"), destino) &&
           QFile::setPermissions(destino,
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Opens a second, separate Qt connection to the same data: the INTERNOS file on SQLite, or the
// same server database on PostgreSQL. The name must not already be registered. A failed open
// counts as a test failure, but the handle is still returned.
QSqlDatabase BaseDePrueba::otraConexion(const QString& nombre) {
    const EntityStore::Perfil& p = broker().PerfilActual();
    QSqlDatabase db;
    if (motor_ == EntityStore::Motor::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(broker().ArchivoEntidad(QStringLiteral("INTERNOS")));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        db.setHostName(p.servidor);
        db.setPort(p.puerto);
        db.setDatabaseName(p.baseDatos);
        db.setUserName(p.usuario);
    }
    if (!db.open()) ADD_FAILURE() << db.lastError().text().toStdString();
    return db;
}

void PruebaConBase::SetUp() {
    // GetParam supplies the engine of this instance of the case.
    base_ = std::make_unique<BaseDePrueba>(GetParam(), conDatosDemo());
    if (!base_->disponible()) {
        // The test command always starts a server; elsewhere the cases say why they did not run.
        if (qEnvironmentVariableIsSet("QUENDA_PG_OBLIGATORIO")) FAIL() << base_->motivo().toStdString();
        GTEST_SKIP() << base_->motivo().toStdString();
    }
}

void PruebaConBase::TearDown() {
    base_.reset();
}

std::string NombreMotor(const ::testing::TestParamInfo<EntityStore::Motor>& info) {
    // Gives each engine instance its name in the test output.
    return info.param == EntityStore::Motor::SQLite ? "SQLite" : "PostgreSQL";
}
