#pragma once
#include "app/Global.h"
#include "data/Coercer.h"
#include "platform/ImpresorasInstaladas.h"
#include "platform/IniFile.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A workstation for the configuration windows: a program folder, a per-user
// store and a copy of the fixture configuration file, all in a temporary folder.
class ConfiguracionDePrueba : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Reiniciar();
        localeAntes_ = QLocale();
        QLocale::setDefault(QLocale::c());
        programa = dir.path() + QStringLiteral("/programa/");
        QDir().mkpath(programa);
        Sistema::FijarCarpetaPrograma(programa);
        UserSettings::UsarCarpeta(dir.path() + QStringLiteral("/usuario"));
        Global::gArchivoINI = programa + QStringLiteral("QUENDA.ini");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QUENDA_FIXTURES_DIR "/config/QUENDA.ini"), Global::gArchivoINI));
        QFile::setPermissions(Global::gArchivoINI, QFile::ReadOwner | QFile::WriteOwner);
        Global::gFormat = std::make_unique<ValueKit::Coercer>();
        ImpresorasInstaladas::Fijar([] { return QStringList{}; });
    }
    void TearDown() override {
        ImpresorasInstaladas::Fijar({});
        Sistema::FijarCarpetaPrograma(std::nullopt);
        QLocale::setDefault(localeAntes_);
        Global::Reiniciar();
    }
    // A value of the configuration file as it stands now ("<nada>" when missing).
    QString ini(const char* seccion, const char* clave) const {
        return IniFile::LeerCadena(QLatin1String(seccion), QLatin1String(clave), QStringLiteral("<nada>"),
                                   Global::gArchivoINI);
    }
    QString general(const char* clave) const { return ini("GENERAL", clave); }
    static QString usuario(const char* aplicacion, const char* seccion, const char* clave) {
        return UserSettings::GetSetting(QLatin1String(aplicacion), QLatin1String(seccion),
                                        QLatin1String(clave), QStringLiteral("<nada>"));
    }
    // Points the configuration file at a place where it can be neither read nor written.
    void archivoInaccesible() {
        QFile bloqueo(dir.path() + QStringLiteral("/bloqueo"));
        ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
        Global::gArchivoINI = bloqueo.fileName() + QStringLiteral("/QUENDA.ini");
    }

    QTemporaryDir dir;
    QString programa;
    UiHost::ScriptedHost host;

private:
    QLocale localeAntes_;
};
