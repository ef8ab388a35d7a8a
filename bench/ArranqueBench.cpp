// The program's start against a bare Qt window on the same (offscreen)
// display. Each runs as a process of its own, several times in turn; the
// CPU time (user and system) of each run comes from the system when it ends
// and the medians are compared. The start is a later one: its databases
// exist and its per-user store is filled (the first start, which writes
// them, is left out). The files of the program folder, the databases and the
// per-user store must not change across the measured starts.
#include "ArranqueBench.h"

#include "BaseTemporal.h"
#include "app/FrmPrincipal.h"
#include "app/Global.h"
#include "platform/Estilo.h"
#include "platform/Fuentes.h"
#include "platform/Idioma.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const char* const kModo = "QUENDA_BENCH_ARRANQUE";   // "programa", "ventana", "texto" or "cliente" in a child
const char* const kCarpeta = "QUENDA_BENCH_CARPETA"; // the child's program folder
constexpr int kRondas = 11;

// Runs the event loop until what was shown has been exposed and drawn: two
// passes, the second after what the first one posted.
int terminar(QApplication& app) {
    QTimer::singleShot(0, &app, [&app] { QTimer::singleShot(0, &app, &QCoreApplication::quit); });
    return app.exec();
}

// A child's CPU time in milliseconds; negative when it failed or hung.
double correr(const QByteArray& modo, const QString& carpeta, const QString& perfil) {
    // This process's environment, less what the child gets of its own.
    std::vector<QByteArray> entorno;
    const char* const propios[] = {"QUENDA_PERFIL=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", kModo, kCarpeta};
    for (char** e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (std::none_of(std::begin(propios), std::end(propios),
                         [&](const char* p) { return v.startsWith(p); }))
            entorno.push_back(v);
    }
    entorno.push_back(QByteArray(kModo) + '=' + modo);
    entorno.push_back(QByteArray(kCarpeta) + '=' + carpeta.toLocal8Bit());
    entorno.push_back("QUENDA_PERFIL=" + perfil.toLocal8Bit());
    entorno.push_back("XDG_CONFIG_HOME=" + (carpeta + QStringLiteral("../config")).toLocal8Bit());
    entorno.push_back("XDG_DATA_HOME=" + (carpeta + QStringLiteral("../datos")).toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& v : entorno)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    QByteArray programa = QCoreApplication::applicationFilePath().toLocal8Bit();
    char* argv[] = {programa.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, programa.constData(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    // A start that waits for an answer (a message box) never ends: it is stopped.
    QElapsedTimer reloj;
    reloj.start();
    int estado = 0;
    rusage uso{};
    while (wait4(pid, &estado, WNOHANG, &uso) == 0) {
        if (reloj.elapsed() > 60000) {
            kill(pid, SIGKILL);
            wait4(pid, &estado, 0, &uso);
            return -1;
        }
        QThread::msleep(5);
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each file below a folder with its size and time of last change.
QStringList huellaDeArchivos(const QString& carpeta) {
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        r << f.filePath() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                 QString::number(f.lastModified().toMSecsSinceEpoch());
    }
    r.sort();
    return r;
}

void BM_Arranque(benchmark::State& state) {
    const auto motor = motorDe(state);
    // The database, made by this build and reached through a profile.
    BaseTemporal base(motor, QStringLiteral("arranque"));
    if (!base.instalarPara(state)) return;
    const EntityStore::Perfil p = Global::gDAM->PerfilActual();
    Global::gDAM->CloseAllDataConnection();
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QStringLiteral("/programa/");
    QDir().mkpath(carpeta);
    QFile modelo(QStringLiteral(QUENDA_INI_DEMO));
    QFile ini(carpeta + QStringLiteral("QUENDA.ini"));
    if (!modelo.open(QIODevice::ReadOnly) || !ini.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the program's configuration file");
        return;
    }
    ini.write(modelo.readAll().replace("@CARPETA_PROGRAMA@", carpeta.toLocal8Bit()));
    ini.close();
    QDir().mkpath(carpeta + QStringLiteral("db"));
    // A profile is an INI file: the program takes the file of its path with
    // "ini" turned into "cfg", when there is one, as its configuration file,
    // and a path without "ini" would name the profile itself.
    const QString perfil = dir.path() + QStringLiteral("/perfil.ini");
    QFile f(perfil);
    f.open(QIODevice::WriteOnly);
    if (motor == EntityStore::Motor::SQLite)
        f.write("[PERFIL]\nMOTOR=SQLITE\nCARPETA=" + p.carpeta.toLocal8Bit() + "\n");
    else
        f.write("[PERFIL]\nMOTOR=POSTGRESQL\nSERVIDOR=" + p.servidor.toLocal8Bit() +
                "\nPUERTO=" + QByteArray::number(p.puerto) + "\nBASE=" + p.baseDatos.toLocal8Bit() +
                "\nUSUARIO=" + p.usuario.toLocal8Bit() + "\n");
    f.close();

    // The first start fills the per-user store (and whatever else a first start writes).
    if (correr("programa", carpeta, perfil) < 0) {
        state.SkipWithError("the program's start failed");
        return;
    }
    const QString datos = motor == EntityStore::Motor::SQLite ? p.carpeta : QString();
    const QStringList antes = huellaDeArchivos(dir.path()) + huellaDeArchivos(datos);
    std::vector<double> programa, ventana, texto, cliente;
    const QByteArray conDriver = QByteArray("cliente:") + (motor == EntityStore::Motor::SQLite ? "QSQLITE" : "QPSQL");
    for (auto _ : state) {
        for (int i = 0; i < kRondas; ++i) {
            programa.push_back(correr("programa", carpeta, perfil));
            ventana.push_back(correr("ventana", carpeta, perfil));
            texto.push_back(correr("texto", carpeta, perfil));
            cliente.push_back(correr(conDriver, carpeta, perfil));
        }
        state.SetIterationTime(mediana(programa) / 1000);
    }
    const auto fallo = [](const std::vector<double>& v) {
        return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; });
    };
    if (fallo(programa) || fallo(ventana) || fallo(texto) || fallo(cliente)) {
        state.SkipWithError("a start failed");
        return;
    }
    const QStringList despues = huellaDeArchivos(dir.path()) + huellaDeArchivos(datos);
    int cambiados = 0;
    for (const QString& a : despues)
        cambiados += !antes.contains(a);
    state.counters["programa_cpu_ms"] = mediana(programa);
    state.counters["ventana_cpu_ms"] = mediana(ventana);
    state.counters["razon"] = mediana(programa) / mediana(ventana);
    state.counters["texto_cpu_ms"] = mediana(texto);
    state.counters["razon_texto"] = mediana(programa) / mediana(texto);
    state.counters["cliente_cpu_ms"] = mediana(cliente);
    state.counters["razon_cliente"] = mediana(programa) / mediana(cliente);
    state.counters["cliente_ventana"] = mediana(cliente) / mediana(ventana);
    state.counters["archivos_escritos"] = cambiados;
}

} // namespace

bool ArranqueBench::EsHijo() {
    return qEnvironmentVariableIsSet(kModo);
}

int ArranqueBench::CorrerHijo(QApplication& app) {
    if (qEnvironmentVariable(kModo) == QLatin1String("ventana")) {
        QMainWindow ventana;
        ventana.show();
        return terminar(app);
    }
    // For comparison only: a window of the main window's size that draws one
    // line in the program's font and style, what any window with text pays;
    // "cliente:<driver>" also loads the engine's database driver and the
    // client libraries it brings, without connecting.
    const QString modo = qEnvironmentVariable(kModo);
    if (modo == QLatin1String("texto") || modo.startsWith(QLatin1String("cliente:"))) {
        if (modo.startsWith(QLatin1String("cliente:")) &&
            !QSqlDatabase::addDatabase(modo.mid(8), QStringLiteral("cliente")).isValid())
            return 1;
        Fuentes::Aplicar();
        Estilo::Aplicar();
        QMainWindow ventana;
        ventana.setCentralWidget(new QLabel(QStringLiteral("QUENDA")));
        ventana.resize(FrmPrincipal::AnchoTwips / 15, FrmPrincipal::AltoTwips / 15);
        ventana.show();
        return terminar(app);
    }
    // As the program's own entry point does, in the program folder prepared.
    Sistema::FijarCarpetaPrograma(qEnvironmentVariable(kCarpeta));
    Idioma::Aplicar(app);
    Fuentes::Aplicar();
    Estilo::Aplicar();
    if (!Global::Main()) return 1;
    return terminar(app);
}

BENCHMARK(BM_Arranque)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
