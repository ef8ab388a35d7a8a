#pragma once
// A throw-away database for the benchmarks: SQLite files in a temporary
// folder, or a new database on the PostgreSQL server named by
// QUENDA_PG_HOST (QUENDA_PG_PORT, QUENDA_PG_USER). The per-user store and
// the program folder point into the temporary folder too.
#include "app/Global.h"
#include "data/Broker.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>
#include <string>

class BaseTemporal {
public:
    explicit BaseTemporal(EntityStore::Motor motor) : motor_(motor) {
        UserSettings::UsarCarpeta(dir_.path() + QStringLiteral("/usuario"));
        Sistema::FijarCarpetaPrograma(dir_.path() + QStringLiteral("/programa"));
        perfil_.motor = motor;
        if (motor == EntityStore::Motor::SQLite) {
            perfil_.carpeta = dir_.path() + QStringLiteral("/db/");
            QDir().mkpath(perfil_.carpeta);
            disponible_ = true;
            return;
        }
        if (host().isEmpty()) return;
        nombre_ = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(int(motor));
        if (!administrar(QStringLiteral("CREATE DATABASE ") + nombre_)) {
            nombre_.clear();
            return;
        }
        perfil_.servidor = host();
        perfil_.puerto = qEnvironmentVariableIntValue("QUENDA_PG_PORT") > 0
                             ? qEnvironmentVariableIntValue("QUENDA_PG_PORT")
                             : 5432;
        perfil_.usuario = usuario();
        perfil_.baseDatos = nombre_;
        disponible_ = true;
    }
    ~BaseTemporal() {
        Global::gDAM.reset();
        if (!nombre_.isEmpty())
            administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre_ +
                        QStringLiteral(" WITH (FORCE)"));
    }
    bool disponible() const { return disponible_; }

    // Installs a broker on this database as the program's data-access component.
    void instalar() {
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gDAM->UsarPerfil(perfil_);
        Global::gDAM->setDatosDemo(true);
        Global::gDAM->LoadParameters();
        if (!Global::gFormat) Global::gFormat = std::make_unique<ValueKit::Coercer>();
    }

private:
    static QString host() { return qEnvironmentVariable("QUENDA_PG_HOST"); }
    static QString usuario() { return qEnvironmentVariable("QUENDA_PG_USER", QStringLiteral("postgres")); }
    static bool administrar(const QString& sql) {
        const QString conexion = QStringLiteral("quenda-bench-admin");
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::contains(conexion)
                                  ? QSqlDatabase::database(conexion, false)
                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexion);
            db.setHostName(host());
            if (qEnvironmentVariableIntValue("QUENDA_PG_PORT") > 0)
                db.setPort(qEnvironmentVariableIntValue("QUENDA_PG_PORT"));
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(usuario());
            if (!db.isOpen() && !db.open()) return false;
            ok = QSqlQuery(db).exec(sql);
        }
        return ok;
    }

    EntityStore::Motor motor_;
    QTemporaryDir dir_;
    EntityStore::Perfil perfil_;
    QString nombre_;
    bool disponible_ = false;
};

// The one database of each engine for the whole run, made on first use and
// installed as the program's data-access component; each benchmark's rows
// (`conjunto`) are filled into it once. nullptr when the engine is not available.
inline BaseTemporal* BaseDeBanco(EntityStore::Motor motor, const std::string& conjunto, void (*llenar)()) {
    static std::map<EntityStore::Motor, std::unique_ptr<BaseTemporal>> bases;
    static std::set<std::pair<EntityStore::Motor, std::string>> llenos;
    static EntityStore::Motor instalada = EntityStore::Motor::SQLite;
    auto it = bases.find(motor);
    if (it == bases.end()) {
        auto b = std::make_unique<BaseTemporal>(motor);
        if (b->disponible()) {
            b->instalar();
            instalada = motor;
        }
        it = bases.emplace(motor, std::move(b)).first;
    }
    if (!it->second->disponible()) return nullptr;
    if (instalada != motor || !Global::gDAM) {
        it->second->instalar();
        instalada = motor;
    }
    if (llenos.insert({motor, conjunto}).second) llenar();
    return it->second.get();
}
