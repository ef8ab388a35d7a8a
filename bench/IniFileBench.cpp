// Writers of one configuration file at once, each a process as a workstation
// is: every writer writes its own keys, one write per key, all starting
// together. The counters give the whole run's time, the slowest and the
// fastest writer's, the writes refused (the turn did not come in time) and
// the keys found in the file afterwards (writers x keys when none is lost).
#include "platform/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Args: writers, keys per writer.
void BM_EscritoresIni(benchmark::State& state) {
    const int escritores = int(state.range(0));
    const int claves = int(state.range(1));
    double total = 0, lento = 0, rapido = 0, rechazos = 0, conservadas = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("QUENDA.ini"));
        IniFile::EscribirCadena(QStringLiteral("GENERAL"), QStringLiteral("IVARIN"), QStringLiteral("21"), ruta);
        int largada[2], informe[2];
        if (pipe(largada) != 0 || pipe(informe) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        QElapsedTimer reloj;
        std::vector<pid_t> hijos;
        for (int p = 0; p < escritores; ++p) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(largada[1]);
                char c;
                [[maybe_unused]] auto n = read(largada[0], &c, 1);
                QElapsedTimer propio;
                propio.start();
                int fallas = 0;
                for (int k = 0; k < claves; ++k)
                    if (!IniFile::EscribirCadena(p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                                 QStringLiteral("P%1K%2").arg(p).arg(k), QString::number(k), ruta))
                        ++fallas;
                char linea[64];
                const int largo =
                    std::snprintf(linea, sizeof linea, "%lld %d\n", static_cast<long long>(propio.elapsed()), fallas);
                [[maybe_unused]] auto m = write(informe[1], linea, largo);
                _exit(0);
            }
            hijos.push_back(pid);
        }
        close(largada[0]);
        close(informe[1]);
        reloj.start();
        close(largada[1]); // every writer starts now
        for (pid_t pid : hijos)
            waitpid(pid, nullptr, 0);
        total = double(reloj.elapsed());
        QFile datos;
        datos.open(informe[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        lento = rechazos = 0;
        rapido = 1e18;
        for (const QByteArray& l : datos.readAll().split('\n')) {
            const QList<QByteArray> campos = l.split(' ');
            if (campos.size() != 2) continue;
            lento = std::max(lento, campos[0].toDouble());
            rapido = std::min(rapido, campos[0].toDouble());
            rechazos += campos[1].toDouble();
        }
        conservadas = 0;
        for (int p = 0; p < escritores; ++p)
            for (int k = 0; k < claves; ++k)
                conservadas += IniFile::LeerCadena(p % 2 ? QStringLiteral("GENERAL") : QStringLiteral("OTRA"),
                                                   QStringLiteral("P%1K%2").arg(p).arg(k), {}, ruta) ==
                               QString::number(k);
    }
    state.counters["total_ms"] = total;
    state.counters["escritor_lento_ms"] = lento;
    state.counters["escritor_rapido_ms"] = rapido;
    state.counters["rechazos"] = rechazos;
    state.counters["conservadas"] = conservadas;
}

} // namespace

BENCHMARK(BM_EscritoresIni)->Args({8, 200})->Unit(benchmark::kMillisecond)->Iterations(1);
