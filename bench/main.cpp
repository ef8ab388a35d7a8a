// The benchmarks' entry point: an offscreen application (windows are
// measured too) around Google Benchmark's own runner. The databases the
// benchmarks create live inside main and are removed before it returns.
#include "ArranqueBench.h"
#include "BaseTemporal.h"
#include "InternosBench.h"
#include "tests/support/CarreraDePuestos.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUENDA"));
    // A copy of this program started as one workstation of a race.
    if (CarreraDePuestos::EsPuesto()) return CarreraDePuestos::CorrerPuesto();
    // A copy started by the start benchmark: the program's start or a bare window.
    if (ArranqueBench::EsHijo()) return ArranqueBench::CorrerHijo(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int estado = 0;
    {
        Bases bases;
        RegistrarBenchInternos(bases);
        try {
            benchmark::RunSpecifiedBenchmarks();
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            estado = 1;
        }
        benchmark::Shutdown();
        LiberarBasesDeBanco();
        Global::gDAM.reset();
    }
    return estado;
}
