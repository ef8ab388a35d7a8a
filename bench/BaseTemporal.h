#pragma once
// A throw-away database for the benchmarks: SQLite files in a temporary
// folder, or a new database on the PostgreSQL server named by
// QUENDA_PG_HOST (PuertoDePrueba, QUENDA_PG_USER). The per-user store and
// the program folder point into the temporary folder too. Everything it
// creates goes when it is destroyed (before the application object).
#include "app/Global.h"
#include "data/Broker.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"
#include "tests/support/PuertoDePrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <set>
#include <string>

class BaseTemporal {
public:
    // `uso` tells apart the server databases of two benchmarks that live at once.
    explicit BaseTemporal(EntityStore::Motor motor, const QString& uso = QString()) : motor_(motor) {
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
        nombre_ = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(int(motor)) + uso;
        if (!administrar(QStringLiteral("CREATE DATABASE ") + nombre_)) {
            nombre_.clear();
            return;
        }
        perfil_.servidor = host();
        perfil_.puerto = PuertoDePrueba();
        perfil_.usuario = usuario();
        perfil_.baseDatos = nombre_;
        disponible_ = true;
    }
    ~BaseTemporal() {
        if (instalada()) Global::gDAM.reset();
        if (!nombre_.isEmpty())
            administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre_ + QStringLiteral(" WITH (FORCE)"));
        QSqlDatabase::removeDatabase(kAdmin);
        Sistema::FijarCarpetaPrograma(std::nullopt);
    }
    BaseTemporal(const BaseTemporal&) = delete;
    BaseTemporal& operator=(const BaseTemporal&) = delete;

    bool disponible() const { return disponible_; }
    EntityStore::Motor motor() const { return motor_; }
    // Internos the database holds (kept by whoever fills it).
    int internos = 0;

    // Installs a broker on this database as the program's data-access component.
    void instalar() {
        // Another benchmark's database may have pointed them elsewhere meanwhile.
        UserSettings::UsarCarpeta(dir_.path() + QStringLiteral("/usuario"));
        Sistema::FijarCarpetaPrograma(dir_.path() + QStringLiteral("/programa"));
        Global::gDAM = std::make_unique<EntityStore::Broker>();
        Global::gDAM->UsarPerfil(perfil_);
        Global::gDAM->setDatosDemo(true);
        Global::gDAM->LoadParameters();
        if (!Global::gFormat) Global::gFormat = std::make_unique<ValueKit::Coercer>();
        broker_ = Global::gDAM.get();
    }
    // Installs it for a benchmark case; without a server the case is skipped and false comes back.
    bool instalarPara(benchmark::State& state);
    // Whether the program's data-access component is the one this database installed.
    bool instalada() const { return Global::gDAM && Global::gDAM.get() == broker_; }

private:
    inline static const QString kAdmin = QStringLiteral("quenda-bench-admin");
    static QString host() { return qEnvironmentVariable("QUENDA_PG_HOST"); }
    static QString usuario() { return qEnvironmentVariable("QUENDA_PG_USER", QStringLiteral("postgres")); }
    static bool administrar(const QString& sql) {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::contains(kAdmin) ? QSqlDatabase::database(kAdmin, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdmin);
            db.setHostName(host());
            db.setPort(PuertoDePrueba());
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(usuario());
            if (!db.isOpen() && !db.open()) return false;
            ok = QSqlQuery(db).exec(sql);
            db.close();
        }
        return ok;
    }

    EntityStore::Motor motor_;
    QTemporaryDir dir_;
    EntityStore::Perfil perfil_;
    QString nombre_;
    bool disponible_ = false;
    const EntityStore::Broker* broker_ = nullptr;
};

// The one database of each engine for the whole run, made on first use and
// installed as the program's data-access component; each benchmark's rows
// (`conjunto`) are filled into it once. nullptr when the engine is not available.
struct BasesDeBanco {
    std::map<EntityStore::Motor, std::unique_ptr<BaseTemporal>> bases;
    std::set<std::pair<EntityStore::Motor, std::string>> llenos;
};
inline BasesDeBanco& basesDeBanco() {
    static BasesDeBanco b;
    return b;
}
// Removes those databases; the entry point calls it before the application
// object goes, so nothing is left behind and nothing is destroyed after it.
inline void LiberarBasesDeBanco() {
    basesDeBanco().bases.clear();
    basesDeBanco().llenos.clear();
}
inline BaseTemporal* BaseDeBanco(EntityStore::Motor motor, const std::string& conjunto, void (*llenar)()) {
    auto& bases = basesDeBanco().bases;
    auto it = bases.find(motor);
    if (it == bases.end()) it = bases.emplace(motor, std::make_unique<BaseTemporal>(motor)).first;
    if (!it->second->disponible()) return nullptr;
    // Another benchmark may have installed its own database meanwhile.
    if (!it->second->instalada()) it->second->instalar();
    if (basesDeBanco().llenos.insert({motor, conjunto}).second) llenar();
    return it->second.get();
}

// The engine of a benchmark case whose first argument is 0 (SQLite) or 1 (PostgreSQL).
inline EntityStore::Motor motorDe(const benchmark::State& state) {
    return state.range(0) == 0 ? EntityStore::Motor::SQLite : EntityStore::Motor::PostgreSQL;
}
// Skips a case that needs the database server named by QUENDA_PG_HOST.
inline void SinServidor(benchmark::State& state) {
    state.SkipWithError("no PostgreSQL server (QUENDA_PG_HOST is not set)");
}
inline bool BaseTemporal::instalarPara(benchmark::State& state) {
    if (!disponible()) {
        SinServidor(state);
        return false;
    }
    instalar();
    return true;
}
