#pragma once
#include "BaseDePrueba.h"

#include "app/Global.h"
#include "caratula/FrmCaratula.h"
#include "components/CodeBook.h"
#include "components/Companion.h"
#include "internos/AbrirInterno.h"
#include "internos/FrmDetalleInterno.h"
#include "internos/mod_comprobacion.h"
#include "liquidation/FrmVerItem.h"
#include "output/FrmPresupuesto.h"
#include "platform/ControlTag.h"
#include "platform/ScriptedUiHost.h"
#include "subitems/FrmSubItems.h"

#include <QCoreApplication>
#include <QPushButton>

// Database tests of the hub: this workstation is "PC-PRUEBA", the windows a
// test leaves open are thrown away afterwards.
class HubDePrueba : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        if (IsSkipped()) return;
        Global::gMaquina = QStringLiteral("PC-PRUEBA");
        Companion::Limpiar();
        // The hub's tests meet a sound interno unless they ask for the real check.
        FrmDetalleInterno::ComprobarInterno = [](QString&) { return false; };
    }
    // The code-description service, as start-up binds it (the windows that describe codes need it).
    static void conServicioDeCodigos() {
        Global::gCodeBook = std::make_unique<CodeBook::Describer>();
        Global::gCodeBook->SetDataAccess(Global::gDAM.get());
    }
    void TearDown() override {
        AbrirInterno::antesDeTomarBloqueo = nullptr;
        FrmDetalleInterno::ComprobarInterno = mod_comprobacion::ComprobarInterno;
        delete FrmSubItems::Existente();
        delete FrmVerItem::Existente();
        delete FrmCaratula::Existente();
        delete FrmPresupuesto::Existente();
        delete FrmDetalleInterno::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PruebaConBase::TearDown();
    }

    // An interno as its creation leaves it, plus the header values a test needs.
    void crearInterno(const QString& interno, const QString& subregimen = QStringLiteral("IC04"),
                      const QString& marca = QStringLiteral("N")) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, idsubreg, "
                                       "idaduana, factura8) values (?, ?, 'N', ?, '001', ?)"),
                        {interno, QDateTime::currentDateTime(), subregimen, marca});
    }

    long filasBloqueo(const QString& interno) {
        return base()
            .valor(QStringLiteral("INTERNOS"),
                   QStringLiteral("select count(*) from interno where interno = ?"), {interno})
            .toInt();
    }

    FrmDetalleInterno* hub() { return FrmDetalleInterno::Existente(); }

    // The sub-item window of an interno, opened from the hub as the user does.
    FrmSubItems* abrirSubItems(const QString& interno) {
        UiHost::ScriptedHost host;
        Global::abririnterno(interno);
        if (!hub()) return nullptr;
        habilitarTareas(hub());
        hub()->CmdSubItems_Click();
        return FrmSubItems::Existente();
    }

    // Tests of the launchers press buttons that the status panel keeps off for
    // an incomplete interno; the panel's own rules are tested on their own.
    static void habilitarTareas(FrmDetalleInterno* h) {
        for (QPushButton* b : {h->cmdCaratula, h->CmdSubItems, h->cmdITEM, h->CmdBultos, h->CmdTransMaria,
                               h->CmdPresupuesto, h->Command1, h->CmdHojaVal, h->Command4, h->cmdCertOrig,
                               h->cmdExportINS, h->CmdPrint, h->cmdExportar})
            b->setEnabled(true);
    }
};
