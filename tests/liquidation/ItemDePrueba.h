#pragma once
// What the item window's tests share: an interno opened in the hub with a
// carátula and a few items, the window opened on it, and a record of the
// saves and displays the window made.
#include "../internos/HubDePrueba.h"

#include "liquidation/ClassLiquidacion.h"
#include "liquidation/FrmVerItem.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <vector>

class ItemDePrueba : public HubDePrueba {
protected:
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        Global::gRecalcularLiquidacion = false;
        grabados.clear();
        corridas = 0;
        falla = -1;
        FrmVerItem::AlGrabarItem = [this](FrmVerItem&, int item) {
            grabados.push_back(item);
            return item != falla;
        };
        FrmVerItem::AlEntrarEnPaso = [this](FrmVerItem& f, const QString& paso) {
            if (paso == QStringLiteral("Inicio")) ++corridas;
            if (alEntrar) alEntrar(f, paso);
        };
    }
    void TearDown() override {
        FrmVerItem::AlGrabarItem = nullptr;
        FrmVerItem::AlEntrarEnPaso = nullptr;
        alEntrar = nullptr;
        Global::gRecalcularLiquidacion = false;
        HubDePrueba::TearDown();
    }

    // An interno with its carátula (FOB factor 1) and items 0 to `items`.
    void interno(const QString& numero, int items, const QString& subregimen = QStringLiteral("IC04")) {
        crearInterno(numero, subregimen);
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("update caratula set fobdivisas = 1000, fobcoddivisas = 'DOL', "
                                       "fobdivcambio = 1 where interno = ?"),
                        {numero});
        // The sub-regime's carátula layout, so that the hub's status has nothing to say.
        if (!base().valor(QStringLiteral("USUARIO"), QStringLiteral("select count(*) from dest where subreg = ?"),
                          {subregimen})
                 .toInt())
            base().ejecutar(QStringLiteral("USUARIO"), QStringLiteral("insert into dest (subreg) values (?)"),
                            {subregimen});
        // The items' position, in the nomenclature.
        if (!base().valor(QStringLiteral("NCM"), QStringLiteral("select count(*) from ncm where \"001\" = '8471.30.12'"))
                 .toInt())
            base().ejecutar(QStringLiteral("NCM"),
                            QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"015\", \"016\", \"018\", "
                                           "\"026\") values ('8471.30.12', '000', 'A', 0, 3, 0, 0)"));
        for (int i = 0; i <= items; ++i)
            base().ejecutar(QStringLiteral("INTERNOS"),
                            QStringLiteral("insert into item (interno, id, ncm, fobtotal, tipoitem) "
                                           "values (?, ?, '8471.30.12.000A', ?, 'N')"),
                            {numero, i, 100.0 * i});
    }
    // Opens the interno in the hub and its item window (under the test's scripted host).
    FrmVerItem* abrir(const QString& numero) {
        Global::abririnterno(numero);
        if (!hub()) return nullptr;
        FrmVerItem* f = FrmVerItem::Instancia();
        QCoreApplication::processEvents();
        return f;
    }
    // Makes the window the active one so that focus moves as a user sees it.
    static void activar(FrmVerItem* f) {
        QWidget* ventana = f->window();
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana);
        QCoreApplication::processEvents();
    }

    std::vector<int> grabados; // the items the window saved, in order
    int corridas = 0;          // displays started
    int falla = -1;            // the item whose save fails
    std::function<void(FrmVerItem&, const QString&)> alEntrar;
};
