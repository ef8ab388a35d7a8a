#pragma once
// The sub-item window opened from the hub on interno "S-1", with a small
// nomenclature, units and unit conversions, and one scripted host answering
// the whole test (a question nobody scripted cannot block).
#include "../internos/HubDePrueba.h"

#include "ListaDePrueba.h"
#include "components/CodeBook.h"
#include "components/UiKit.h"
#include "platform/ScriptedUiHost.h"

#include <QListWidget>
#include <QTest>
#include <memory>

class VentanaSubItemsDePrueba : public HubDePrueba {
protected:
    void SetUp() override {
        HubDePrueba::SetUp();
        if (IsSkipped()) return;
        if (!Global::gToolbox) Global::gToolbox = std::make_unique<UiKit::Toolbox>();
        Global::gCodeBook = std::make_unique<CodeBook::Describer>();
        Global::gCodeBook->SetDataAccess(Global::gDAM.get());
        Global::gSbtMostrarAsc = false;
        host = std::make_unique<UiHost::ScriptedHost>();
        crearInterno(QStringLiteral("S-1"));
        for (const auto& [id, d] : {std::pair{"01", "KILOGRAMO"}, {"05", "LITRO"}, {"07", "UNIDAD"}, {"09", "PARES"}})
            base().ejecutar(QStringLiteral("SYSTABLAS"), QStringLiteral("insert into unidades (id, descripcion) values (?, ?)"),
                            {QString::fromLatin1(id), QString::fromLatin1(d)});
    }
    void TearDown() override {
        FrmSubItems::AlGrabarSubItems = nullptr;
        FrmSubItems::AlModificarSubItems = nullptr;
        delete FrmSubItems::Existente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HubDePrueba::TearDown();
        host.reset();
        Global::gCodeBook.reset();
    }

    // A nomenclature row: code, opening, letter, first and third texts, units, refund, marks.
    void posicion(const QString& ncm, const QString& apertura, const QString& letra, const QString& texto4,
                  const QString& texto6, const QString& estadistica, const QString& derEsp, const QVariant& reintegro,
                  const QString& lapi = QString(), const QString& seguridad = QString(),
                  const QString& prohibicion = QString()) {
        base().ejecutar(QStringLiteral("NCM"),
                        QStringLiteral("insert into ncm (\"001\", \"002\", \"003\", \"004\", \"005\", \"006\", \"012\", "
                                       "\"015\", \"018\", \"019\", \"020\", \"059\", \"052\", \"044\") "
                                       "values (?, ?, ?, ?, '', ?, ?, 16, 5, ?, ?, ?, ?, ?)"),
                        {ncm, apertura, letra, texto4, texto6, estadistica, reintegro, derEsp, lapi, seguridad,
                         prohibicion});
    }
    void conversion(const QString& de, const QString& a, double pase) {
        base().ejecutar(QStringLiteral("INTERNOS"),
                        QStringLiteral("insert into unidrel (unid1, unid2, pase) values (?, ?, ?)"), {de, a, pase});
    }
    void sufijo(const QString& sim, const QString& codigo) {
        base().ejecutar(QStringLiteral("NCM"),
                        QStringLiteral("insert into sufidos (sim, sufijo, detalle) values (?, ?, 'X')"), {sim, codigo});
    }

    FrmSubItems* abrir() {
        Global::abririnterno(QStringLiteral("S-1"));
        if (!hub()) return nullptr;
        habilitarTareas(hub());
        hub()->CmdSubItems_Click();
        host->limpiar();
        return FrmSubItems::Existente();
    }

    // Pick-list scripts: the first row whose text contains the text, or no choice.
    static std::function<void(QDialog&)> elegir(const QString& texto) { return ListaDePrueba::Elegir(texto); }
    static std::function<void(QDialog&)> cancelar() { return ListaDePrueba::Cancelar(); }

    // Gives a field and its window the keyboard focus.
    static bool enfocar(QWidget* w) {
        w->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(w->window())) return false;
        w->setFocus(Qt::TabFocusReason);
        return w->hasFocus();
    }

    // Focus leaving a box as the user moves on.
    static void salir(QWidget* caja) {
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(caja, &fuera);
    }

    std::unique_ptr<UiHost::ScriptedHost> host;
};
