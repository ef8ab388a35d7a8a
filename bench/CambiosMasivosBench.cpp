// The sub-item window's bulk changes over one interno of 500 and of 5,000
// sub-items (the growth check) on both engines, beside another interno of
// the same size that they must leave alone. Each iteration runs the change as
// the window does (one transaction, the re-assembly mark included); the
// counter "sentencias" shows that the work is a fixed number of statements,
// whatever the number of rows.
#include "BaseTemporal.h"

#include "app/Global.h"
#include "data/Transaccion.h"
#include "subitems/CambiosMasivos.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPorSentencia = 250;

using CambiosMasivos::Cambio;
const Cambio kCambios[] = {Cambio::KilosCero,         Cambio::VaciarPaisOrigen, Cambio::VaciarFiller,
                           Cambio::VaciarIdProrrateo, Cambio::Filler,           Cambio::PaisOrigen,
                           Cambio::PaisProcedencia};
const char* const kNombres[] = {"SetearKilosCero",   "VariarPaisOrigen",       "VaciarFiller",
                                "VaciarIdProrrateo", "EstablecerFiller",       "EstablecerPaisDeOrigen",
                                "EstablecerPaisDeProcedencia"};

QString internoDe(int n) {
    return QStringLiteral("BENCH-SBT-%1").arg(n);
}

// Two internos of n sub-items each: the one changed and its neighbour.
template <int N> void llenar() {
    auto cn = Global::gDAM->getDataConnectionByEntity(QStringLiteral("INTERNOS"));
    EntityStore::Transaccion tx(cn);
    for (const QString& interno : {internoDe(N), internoDe(N) + QStringLiteral("-VECINO")}) {
        cn->Sql = QStringLiteral("insert into caratula (interno, fechaalta, idsubreg, idaduana, factura8) "
                                 "values (?, ?, 'IC04', '001', 'N')");
        cn->Ejecutar({interno, QDateTime::currentDateTime()});
        const QString fila = QStringLiteral("(?,'8471.30.12.000A',12.5,3,?,2,?,4,'203','225','FIL','P1')");
        for (int desde = 0; desde < N; desde += kPorSentencia) {
            const int hasta = std::min(N, desde + kPorSentencia);
            QStringList filas;
            QVariantList v;
            for (int i = desde; i < hasta; ++i) {
                filas << fila;
                v << interno << (i % 2 ? QStringLiteral("01") : QStringLiteral("07"))
                  << (i % 3 ? QStringLiteral("01") : QStringLiteral("07"));
            }
            cn->Sql = QStringLiteral("insert into subitems (interno, ncm, fob, kgneto, estadistica, "
                                     "valorrelacionestadistica, deresp, valorderesp, idpais, idpaisproc, itfiller, "
                                     "codprorrateo) values ") +
                      filas.join(QLatin1Char(','));
            cn->Ejecutar(v);
        }
    }
    tx.commit();
    cn->Sql = QStringLiteral("analyze");
    cn->Ejecutar();
}

// Args: engine (0 SQLite, 1 PostgreSQL), sub-items, change (index in kCambios).
void BM_CambiosMasivos(benchmark::State& state) {
    const auto motor = motorDe(state);
    const int n = int(state.range(1));
    const auto c = size_t(state.range(2));
    BaseTemporal* base = BaseDeBanco(motor, "cambios-masivos-" + std::to_string(n), n == 500 ? &llenar<500> : &llenar<5000>);
    if (!base) {
        SinServidor(state);
        return;
    }
    const QString interno = internoDe(n);
    long sentencias = 0, filas = 0;
    for (auto _ : state) {
        const long antes = Global::gDAM->SentenciasEjecutadas();
        QElapsedTimer reloj;
        reloj.start();
        int sentencia = 0;
        filas = CambiosMasivos::Aplicar(interno, kCambios[c], QStringLiteral(" 5 "), sentencia);
        state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
        sentencias = Global::gDAM->SentenciasEjecutadas() - antes;
    }
    state.SetLabel(kNombres[c]);
    state.counters["filas"] = double(filas);
    state.counters["sentencias"] = double(sentencias);
}

void argumentos(benchmark::internal::Benchmark* b) {
    for (int motor : {0, 1})
        for (int n : {500, 5000})
            for (int c = 0; c < 7; ++c)
                b->Args({motor, n, c});
}

} // namespace

BENCHMARK(BM_CambiosMasivos)->Apply(argumentos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
