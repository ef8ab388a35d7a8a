// The sub-item window's list and totals for an interno of 500 and of 5,000
// sub-items, on both engines: one statement into the model, no statement
// and no widget per row.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "internos/FrmDetalleInterno.h"
#include "platform/ScriptedUiHost.h"
#include "subitems/FrmSubItems.h"

#include <QDateTime>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

// Rows per insert; 500 and 5,000 are both multiples of it, so every statement is full and exactly
// n rows are written.
constexpr int kPorSentencia = 250;

// The interno key is named after its size, such as SB-500, so both fills share the tables without
// mixing rows.
QString internoDe(int n) {
    return QStringLiteral("SB-%1").arg(n);
}

void llenarInterno(int n) {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    Global::gDAM->BeginTrans(QStringLiteral("INTERNOS"));
    cn->Sql = QStringLiteral("insert into caratula (interno, fechaalta, ONCCAHabilitado, idsubreg, idaduana, "
                             "factura8, fobdivisas) values (?, ?, 'N', 'IC04', '001', 'N', ?)");
    cn->Ejecutar({internoDe(n), QDateTime::currentDateTime(), n * 12.5});
    QString sql = QStringLiteral("insert into subitems (interno, ncm, idunidad, cantidad, preciounitario, fob, "
                                 "kgneto, idarticulo, cancelaciones) values ");
    for (int i = 0; i < kPorSentencia; ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?)");
    // The statement text is set once and reused for every batch.
    cn->Sql = sql;
    for (int desde = 0; desde < n; desde += kPorSentencia) {
        QVariantList v;
        // ncm cycles with i % 1000, and cancelaciones is OK on every tenth row.
        for (int i = desde; i < desde + kPorSentencia; ++i)
            v << internoDe(n) << QStringLiteral("8471.30.12.%1A").arg(i % 1000, 3, 10, QLatin1Char('0'))
              << QStringLiteral("07") << 5.0 << 2.5 << 12.5 << 1.25 << QStringLiteral("ART-%1").arg(i)
              << (i % 10 == 0 ? QStringLiteral("OK") : QString());
        cn->Ejecutar(v);
    }
    Global::gDAM->CommitTrans(QStringLiteral("INTERNOS"));
}

void llenar() {
    llenarInterno(500);
    llenarInterno(5000);
}


// Args: engine (0 SQLite, 1 PostgreSQL), sub-items of the interno (500, 5000).
// Each iteration refreshes the open window's list and writes its totals.
void BM_SubItemsListaYTotales(benchmark::State& state) {
    // When no database for this engine and name can be had, SinServidor is called and the
    // benchmark ends.
    if (!BaseDeBanco(motorDe(state), "subitems", llenar)) {
        SinServidor(state);
        return;
    }
    UiHost::ScriptedHost host;
    Global::gMaquina = QStringLiteral("BANCO");
    // The check is swapped for one that returns false, and the saved one is restored on both exit
    // paths.
    const auto comprobar = FrmDetalleInterno::ComprobarInterno;
    FrmDetalleInterno::ComprobarInterno = [](QString&) { return false; };
    Global::abririnterno(internoDe(static_cast<int>(state.range(1))));
    // No window after opening means the interno did not open, and the run is skipped with an
    // error.
    FrmDetalleInterno* hub = FrmDetalleInterno::Existente();
    if (!hub) {
        FrmDetalleInterno::ComprobarInterno = comprobar;
        state.SkipWithError("the interno could not be opened");
        return;
    }
    // The sub-item window is opened once; each iteration only refreshes its list and totals.
    hub->CmdSubItems_Click();
    FrmSubItems* f = FrmSubItems::Existente();
    for (auto _ : state) {
        f->MostrarTotales(f->GetSubItemsOnListView());
        benchmark::DoNotOptimize(f->LstArticulos->model()->rowCount());
    }
    state.counters["filas"] = f->LstArticulos->model()->rowCount();
    // The sub-item window is deleted before the window that opened it.
    delete f;
    delete hub;
    FrmDetalleInterno::ComprobarInterno = comprobar;
}

} // namespace

// Four runs: engines 0 and 1, each with 500 and with 5,000 sub-items.
BENCHMARK(BM_SubItemsListaYTotales)->ArgsProduct({{0, 1}, {500, 5000}})->Unit(benchmark::kMillisecond);
