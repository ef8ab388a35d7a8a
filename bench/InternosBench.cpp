// The internos list's search over 50,000 internos, with and without
// "OperacionesMostrarTODO" and with each grouping, on both engines.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "data/Transaccion.h"
#include "internos/FrmInternoNew.h"

#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInternos = 50000;
constexpr int kPorSentencia = 500;

void llenar() {
    const char* subregs[] = {"IC01", "EC01", "IC04", "XX99"};
    const char* aduanas[] = {"001", "073", "033"};
    const QDateTime base(QDate(2020, 1, 1), QTime(8, 0));
    QString sql =
        QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, cuitcliente, factura7, "
                       "cuitdespaduana, factura3, factura2, idcondiciondeventa, fobdivisas, fobcoddivisas, "
                       "fletedivisas, fletecoddivisas) values ");
    for (int i = 0; i < kPorSentencia; ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    cn->Sql = sql;
    EntityStore::Transaccion tx(cn);
    for (int desde = 0; desde < kInternos; desde += kPorSentencia) {
        QVariantList v;
        for (int i = desde; i < desde + kPorSentencia; ++i) {
            v << QStringLiteral("B%1").arg(100000 + i) << base.addSecs(qint64(i) * 3600) << subregs[i % 4]
              << aduanas[i % 3] << QStringLiteral("30%1").arg(i % 50, 9, 10, QLatin1Char('0'))
              << QStringLiteral("CLIENTE %1 S.A.").arg(i % 50)
              << QStringLiteral("20%1").arg(i % 20, 9, 10, QLatin1Char('0'))
              << QStringLiteral("DESPACHANTE %1").arg(i % 20)
              << QStringLiteral("VENDEDOR %1 LTD.").arg(i % 30) << QStringLiteral("FOB") << 1000.0 + i
              << QStringLiteral("DOL") << 50.5 << QStringLiteral("DOL");
        }
        cn->Ejecutar(v);
    }
    tx.commit();
}

BaseTemporal* base(EntityStore::Motor motor) {
    return BaseDeBanco(motor, "internos", llenar);
}

// Args: engine (0 SQLite, 1 PostgreSQL), "OperacionesMostrarTODO" (0/1), grouping option (0-4).
void BM_BuscarInternos(benchmark::State& state) {
    const auto motor = state.range(0) == 0 ? EntityStore::Motor::SQLite : EntityStore::Motor::PostgreSQL;
    if (!base(motor)) {
        state.SkipWithError("no PostgreSQL server (QUENDA_PG_HOST is not set)");
        return;
    }
    Global::gOperacionesMostrarTODO = state.range(1) != 0;
    Global::gListado = 1;
    FrmInternoNew frm;
    frm.resize(1100, 700);
    frm.show();
    frm.cboAgruparPor->setCurrentIndex(static_cast<int>(state.range(2)));
    frm.txtInterno->setText(QStringLiteral("B"));
    for (auto _ : state) {
        frm.BuscarInternos();
        // The first paint of the filled grid is part of what the user waits for.
        benchmark::DoNotOptimize(frm.grab());
    }
    state.counters["filas"] = frm.modelo->totalFilas();
}

void argumentos(benchmark::internal::Benchmark* b) {
    for (int motor : {0, 1})
        for (int todo : {0, 1})
            for (int grupo = 0; grupo <= 4; ++grupo)
                b->Args({motor, todo, grupo});
}

} // namespace

BENCHMARK(BM_BuscarInternos)->Apply(argumentos)->Unit(benchmark::kMillisecond)->Iterations(3);
