/*
 * Fixture for the quote window's tests. SetUp seeds the PERSONAL broker and client rows that the
 * carátula refers to, then the carátula itself, and the helpers add liqcero concepts and
 * groupsubitems rows for a given interno. abrir and cerrar bracket each use of the quote window.
 * TearDown closes the window first, then clears any fixed clock, the scripted host and the locale,
 * and only then tears down the base.
 */
#pragma once
#include "BaseDePrueba.h"
#include "LocalTemporal.h"

#include "app/Global.h"
#include "output/FrmPresupuesto.h"
#include "platform/GrillaFlex.h"
#include "platform/Sistema.h"
#include "platform/ScriptedUiHost.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <memory>

// The quote's tests: an interno "Q-1" with a carátula whose broker and client
// exist, opened in the quote window under a point-decimal locale unless a
// test sets another. Messages are answered by the scripted host.
class PresupuestoDePrueba : public PruebaConBase {
protected:
    void SetUp() override {
        PruebaConBase::SetUp();
        // Returning early leaves local and host null; the reset calls in TearDown do nothing on a
        // null unique_ptr.
        if (IsSkipped() || HasFatalFailure()) return;
        local = std::make_unique<LocalTemporal>(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<UiHost::ScriptedHost>();
        base().ejecutar("PERSONAL", "insert into despadu (cuit, nombre) values ('20111111112', 'PEREZ MARIA')");
        base().ejecutar("PERSONAL",
                        "insert into clientes (cuit, nombre, domicilio, email) values "
                        "('30712345678', 'DISTRIBUIDORA SA', 'CORRIENTES 1234', 'compras@example.com')");
        crearCaratula(QStringLiteral("Q-1"));
    }
    void TearDown() override {
        // The window goes first, while the scripted host and the temporary locale it was built
        // under still exist.
        cerrar();
        // Clears any fixed "now" that a test set, so the next test reads the real clock.
        Sistema::FijarAhora(std::nullopt);
        host.reset();
        local.reset();
        PruebaConBase::TearDown();
    }

    // A carátula with FOB factor 1.5, freight 100 at 1, insurance 10 at 2 and no adjustments.
    void crearCaratula(const QString& interno, const QString& subregimen = QStringLiteral("IC01"),
                       const QVariant& cliente = QStringLiteral("30712345678")) {
        // The broker CUIT matches the despadu row inserted in SetUp, and the default client
        // matches the clientes row; passing any other cliente names a client that SetUp did not
        // insert.
        base().ejecutar("INTERNOS",
                        "insert into caratula (interno, idsubreg, cuitdespaduana, cuitcliente, fobdivcambio, "
                        "fletedivisas, fletedivcambio, segurodivisas, segurodivcambio, ajusteincluir, "
                        "ajustededucir, factura6) values (?, ?, '20111111112', ?, 1.5, 100, 1, 10, 2, 0, 0, 0)",
                        {interno, subregimen, cliente});
    }
    void liq(const QString& interno, const QVariant& id, const QString& concepto, double valor, const QVariant& pgc) {
        base().ejecutar("INTERNOS",
                        "insert into liqcero (interno, idconcepto, concepto, valor, pgc) values (?, ?, ?, ?, ?)",
                        {interno, id, concepto, valor, pgc});
    }
    void grupo(const QString& interno, int id, double fob) {
        // idsub is always 1, so each call adds one group whose only sub-item carries the given
        // FOB.
        base().ejecutar("INTERNOS", "insert into groupsubitems (interno, id, idsub, fob) values (?, ?, 1, ?)",
                        {interno, id, fob});
    }

    FrmPresupuesto* abrir(const QString& interno = QStringLiteral("Q-1")) {
        // The earlier window is deleted before the current interno is changed and Instancia is
        // asked for a window.
        cerrar();
        Global::FijarInternoActual(interno);
        FrmPresupuesto* p = FrmPresupuesto::Instancia();
        p->show();
        return p;
    }
    void cerrar() {
        delete FrmPresupuesto::Existente();
        // Deleting a null pointer is a no-op. Flushing DeferredDelete destroys objects queued with
        // deleteLater right away, because these tests run no event loop that would do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns row r as text, one entry per column from 0 to Cols()-1, so a whole grid row can be
    // compared with one QStringList.
    static QStringList fila(const GrillaFlex* g, int r) {
        QStringList celdas;
        for (int c = 0; c < g->Cols(); ++c)
            celdas << g->TextMatrix(r, c);
        return celdas;
    }
    // Reads a stored user setting from the QUENDA / PRESUPUESTO section under the given key.
    static QString ajuste(const QString& clave) {
        return UserSettings::GetSetting(QStringLiteral("QUENDA"), QStringLiteral("PRESUPUESTO"), clave);
    }

    std::unique_ptr<LocalTemporal> local;
    std::unique_ptr<UiHost::ScriptedHost> host;
};
