#pragma once
// What the calculator's tests share: a temporary per-user store, the scripted
// UI host, the C locale (rate texts written back use "."), the configuration's
// IVA rates, and a scripted automotive-regime question.
#include "app/Global.h"
#include "liquidation/ClassLiquidacion.h"
#include "platform/ScriptedUiHost.h"
#include "platform/Sistema.h"
#include "platform/UserSettings.h"

#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Stands for the question window: stores the scripted answer under the interno
// it is given, or nothing when the answer is empty.
class PreguntaGuionada : public PreguntaAEC {
public:
    QString respuesta;
    QStringList preguntados;
    void Preguntar(const QString& interno) override {
        preguntados << interno;
        if (!respuesta.isEmpty())
            UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, respuesta);
    }
};

class LiquidacionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Global::Reiniciar();
        UserSettings::UsarCarpeta(dir.path());
        anterior = QLocale();
        QLocale::setDefault(QLocale::c());
        Global::gIVARIN = 21;
        Global::gIVARNI = 10.5;
    }
    void TearDown() override {
        Global::Reiniciar();
        UserSettings::UsarCarpeta(QString());
        Sistema::FijarSeparadorDecimal(std::nullopt);
        QLocale::setDefault(anterior);
    }

    // An import item of customs value `base` (FOB in dollars, sub-regime
    // "IC01"), import duty 10 %, statistical fee 0.5 %, export duty 5 %,
    // additional duty 2 %, origin "101", IVA exemption code 2, no specific
    // duty, no automotive mark; the interno "A-1" with the scripted question.
    void item(ClassLiquidacion& l, double base = 1000) {
        l.FijarInterno(QStringLiteral("A-1"));
        l.FijarPregunta(&pregunta);
        l.CaratulaSubRegimen(QStringLiteral("IC01"));
        l.CaratulaDivisasFOB(1);
        l.CaratulaDivisasFlete(1);
        l.CaratulaDivisasSeguro(1);
        l.FOBTotalITEM(base);
        l.ItemIdPais(QStringLiteral("101"));
        l.NcmDerechodeImportacionExtrazona(10);
        l.NcmTasaEstadistica(0.5);
        l.NcmDerechodeExpo(5);
        l.NcmDerechoAdicional(QStringLiteral("2"));
        l.ncmExencionReduccionIVA(2);
        l.ncmValor_AEC(20);
        l.ncmReintegroFijo(3);
        l.ncmReintFijoIntraZona(1.5);
    }
    // The item's two bases, as the item window computes them before its concepts.
    static void bases(ClassLiquidacion& l) {
        l.ObtenerBaseImponible();
        l.ObtenerBaseIVA();
    }
    static void responder(const QString& interno, const QString& respuesta) {
        UserSettings::SaveSetting(QStringLiteral("QUENDA"), QStringLiteral("AEC"), interno, respuesta);
    }

    QTemporaryDir dir;
    QLocale anterior;
    UiHost::ScriptedHost host;
    PreguntaGuionada pregunta;
};
