#pragma once
#include "data/Broker.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// A fresh database for one test, on the embedded engine or on the
// PostgreSQL server that the test command starts. The broker is installed
// as the program's shared data-access component (Global::gDAM), the
// per-user store and the program folder point at a temporary folder, and
// this workstation is the computer "PC-PRUEBA" with the user "usuario-prueba".
class BaseDePrueba {
public:
    explicit BaseDePrueba(EntityStore::Motor motor, bool datosDemo = false);
    ~BaseDePrueba();

    // False when the engine is not available here (the reason says why).
    bool disponible() const { return disponible_; }
    const QString& motivo() const { return motivo_; }

    EntityStore::Broker& broker();
    // Runs a fixture script (a file under tests/fixtures, or SQL text) on an entity.
    void cargar(const QString& entidad, const QString& scriptOArchivo);
    // A one-statement helper for tests: runs a command with bound values.
    long ejecutar(const QString& entidad, const QString& sql, const QVariantList& valores = {});
    // The first column of the first row, or an invalid value.
    QVariant valor(const QString& entidad, const QString& sql, const QVariantList& valores = {});
    QString carpeta() const { return dir_.path() + QStringLiteral("/"); }
    // Puts the demo office's configuration file (resources/QUENDA.ini) beside the program, in place
    // of one there, with the mode 0644 whatever the checkout gave its source (a copy keeps the
    // source's mode, and a checkout made under umask 002 gives one that the group may write, which
    // root refuses).
    bool ponerConfiguracionDemo() const;
    // A connection of its own to the same database (the operations file on
    // the embedded engine), as another workstation would hold; closed and
    // removed by the caller (QSqlDatabase::removeDatabase with `nombre`).
    QSqlDatabase otraConexion(const QString& nombre);

private:
    EntityStore::Motor motor_;
    QTemporaryDir dir_;
    bool disponible_ = false;
    QString motivo_;
    QString basePg_;
};

// Parameterised test base: each test runs once per engine.
class PruebaConBase : public ::testing::TestWithParam<EntityStore::Motor> {
protected:
    void SetUp() override;
    void TearDown() override;
    BaseDePrueba& base() { return *base_; }
    EntityStore::Broker& broker() { return base_->broker(); }
    // Whether the demo reference data go into the new database.
    virtual bool conDatosDemo() const { return false; }

private:
    std::unique_ptr<BaseDePrueba> base_;
};

namespace EntityStore {
inline void PrintTo(Motor m, std::ostream* os) {
    *os << (m == Motor::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace EntityStore

std::string NombreMotor(const ::testing::TestParamInfo<EntityStore::Motor>& info);

#define QUENDA_EN_AMBOS_MOTORES(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite,                                                                 \
                             ::testing::Values(EntityStore::Motor::SQLite, EntityStore::Motor::PostgreSQL),  \
                             NombreMotor)

// Failing comparisons of texts show the texts.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}
