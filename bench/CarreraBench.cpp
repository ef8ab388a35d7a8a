// The longer run of the workstation race: eight workstations, each a
// process, 200 steps each, on both engines. The counters say how often the
// internos changed hands and whether any hub lost its lock row (sinFila) or
// any step failed (errores); both must stay 0.
#include "BaseTemporal.h"

#include "tests/support/CarreraDePuestos.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

// Args: engine (0 SQLite, 1 PostgreSQL), workstations, steps per workstation.
void BM_CarreraDePuestos(benchmark::State& state) {
    BaseTemporal base(motorDe(state));
    if (!base.instalarPara(state)) return;
    QTemporaryDir carpeta;
    CarreraDePuestos::Carrera c;
    c.perfil = Global::gDAM->PerfilActual();
    c.carpeta = carpeta.path();
    c.puestos = int(state.range(1));
    c.rondas = int(state.range(2));
    CarreraDePuestos::Resultado r;
    for (auto _ : state)
        r = CarreraDePuestos::Correr(c);
    std::cerr << r.Resumen().toStdString() << std::endl;
    for (const QString& d : r.detalles)
        std::cerr << d.toStdString() << std::endl;
    state.counters["rondas"] = r.rondas;
    state.counters["cambios"] = r.cambios;
    state.counters["rechazos"] = r.rechazos + r.borradosRechazados;
    state.counters["borrados"] = r.borrados;
    state.counters["sinFila"] = r.sinFila;
    state.counters["errores"] = r.errores;
    if (r.sinFila || r.errores || r.procesos != c.puestos) state.SkipWithError("the race found a fault");
}

} // namespace

BENCHMARK(BM_CarreraDePuestos)->Args({0, 8, 200})->Args({1, 8, 200})->Unit(benchmark::kSecond)->Iterations(1);
