// The seller list over 20,000 sellers: opening it, and one keystroke in each
// search box, on both engines.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "app/ModeloDeFilas.h"
#include "caratula/FrmLstVendedores.h"

#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int kVendedores = 20000;
constexpr int kPorSentencia = 500;

void llenar() {
    QString sql = QStringLiteral("insert into vendedor (codigo, nombre, domicilio, paisdelexportador) values ");
    for (int i = 0; i < kPorSentencia; ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?)");
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("PERSONAL"));
    cn->Sql = sql;
    Global::gDAM->BeginTrans(QStringLiteral("PERSONAL"));
    for (int desde = 0; desde < kVendedores; desde += kPorSentencia) {
        QVariantList v;
        for (int i = desde; i < desde + kPorSentencia; ++i)
            v << QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'))
              << QStringLiteral("EXPORTADOR %1 LTD.").arg((i * 7919) % kVendedores)
              << QStringLiteral("CALLE %1").arg(i) << QStringLiteral("310");
        cn->Ejecutar(v);
    }
    Global::gDAM->CommitTrans(QStringLiteral("PERSONAL"));
}

BaseTemporal* base(EntityStore::Motor motor) {
    return BaseDeBanco(motor, "vendedores", llenar);
}


// Args: engine (0 SQLite, 1 PostgreSQL), order by name (0/1).
void BM_AbrirListaVendedores(benchmark::State& state) {
    if (!base(motorDe(state))) {
        SinServidor(state);
        return;
    }
    Global::gVendedorOrderxNombre = state.range(1) != 0;
    for (auto _ : state) {
        FrmLstVendedores l;
        l.show();
        benchmark::DoNotOptimize(l.grab());
        state.counters["filas"] = l.orden->rowCount();
    }
}

// One keystroke in a search box (0 by name, 1 by code), after a column sort.
void BM_BuscarVendedor(benchmark::State& state) {
    if (!base(motorDe(state))) {
        SinServidor(state);
        return;
    }
    Global::gVendedorOrderxNombre = true;
    FrmLstVendedores l;
    l.show();
    l.Lst_ColumnClick(2);
    QLineEdit* caja = state.range(1) == 0 ? l.txtBuscar : l.txtBuscarPorCodigo;
    // A text found near the end of the list, the slowest case of the search.
    const QString texto = state.range(1) == 0 ? QStringLiteral("EXPORTADOR 1999") : QStringLiteral("B019999");
    for (auto _ : state) {
        caja->clear();
        caja->setText(texto);
        benchmark::DoNotOptimize(l.FilaSeleccionada());
    }
}

void argumentos(benchmark::internal::Benchmark* b) {
    for (int motor : {0, 1})
        for (int opcion : {0, 1})
            b->Args({motor, opcion});
}

} // namespace

BENCHMARK(BM_AbrirListaVendedores)->Apply(argumentos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuscarVendedor)->Apply(argumentos)->Unit(benchmark::kMillisecond)->Iterations(5);
