#pragma once
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "caratula/CargarCaratula.h"
#include "app/FrmPrincipal.h"
#include "caratula/FrmCaratula.h"
#include "internos/AbrirInterno.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/ControlTag.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTest>

// Database tests of the carátula: the demo codes, clients and layouts of a new
// database; the interno under test is the hub's current one.
class CaratulaDePrueba : public PruebaConBase {
protected:
    bool conDatosDemo() const override { return true; }
    void SetUp() override {
        PruebaConBase::SetUp();
        Global::gMaquina = QStringLiteral("PC-PRUEBA");
    }
    void TearDown() override {
        delete FrmCaratula::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Global::FijarInternoActual(QString());
        Global::gMarcarCambiosCaratula = false;
        PruebaConBase::TearDown();
    }

    // A new interno as its creation leaves it, made the current one.
    void crearInterno(const QString& interno) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, factura8) "
                                       "values (?, ?, 'N', 'N')"),
                        {interno, QDateTime::currentDateTime()});
        Global::FijarInternoActual(interno);
    }
    void fijar(const QString& interno, const QString& asignacion, const QVariantList& valores) {
        QVariantList v = valores;
        v << interno;
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set ") + asignacion + QStringLiteral(" where interno = ?"),
                        v);
    }
    FrmCaratula* cargar(QString interno) {
        Global::CargarCaratula(interno);
        return FrmCaratula::Existente();
    }
    // As a user would: a new interno opened in the hub inside the main window, CARATULA pressed.
    FrmCaratula* abrirEnPrincipal(FrmPrincipal& principal, const QString& interno) {
        delete FrmCaratula::Existente();
        principal.show();
        principal.activateWindow();
        if (!QTest::qWaitForWindowActive(&principal)) return nullptr;
        crearInterno(interno);
        Global::FijarInternoActual(QString());
        Global::abririnterno(interno);
        if (!FrmDetalleInterno::Existente()) return nullptr;
        QTest::mouseClick(FrmDetalleInterno::Existente()->cmdCaratula, Qt::LeftButton);
        return FrmCaratula::Existente();
    }
    QString marca(const QString& interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"), QStringLiteral("select factura8 from caratula where interno = ?"),
                   {interno})
            .toString();
    }
};
