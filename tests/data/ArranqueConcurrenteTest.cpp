#include "data/Broker.h"
#include "platform/AppError.h"
#include "platform/CarpetaSegura.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One workstation's first database access: a new broker on the folder, its
// first statement (which prepares every database). The error, if any, goes
// to the file named after the process.
[[noreturn]] void primerAcceso(const QString& carpeta, const QString& informe) {
    int codigo = 0;
    try {
        EntityStore::Broker b;
        EntityStore::Perfil p;
        p.carpeta = carpeta;
        b.UsarPerfil(p);
        b.setDatosDemo(true);
        auto cn = b.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select count(*) from version");
        EntityStore::Recordset rs;
        cn->crearrs(rs);
    } catch (const AppError& e) {
        QFile f(informe);
        if (f.open(QIODevice::WriteOnly)) f.write(e.Description.toUtf8());
        codigo = 1;
    }
    _exit(codigo);
}

} // namespace

// Workstations (separate processes) that make their first access to a new embedded database at the
// same moment wait for each other: none meets "database is locked", none refuses a file that another
// one is making, and the database is made once. Half the rounds make the files as on a file system
// without unnamed files. QUENDA_RONDAS_ARRANQUE sets the number of rounds (a longer run:
// bench/arranque-concurrente.sh).
TEST(ArranqueConcurrente, PrimerAccesoSimultaneoSinBloqueos) {
    const int rondas = qEnvironmentVariableIsSet("QUENDA_RONDAS_ARRANQUE")
                           ? qEnvironmentVariableIntValue("QUENDA_RONDAS_ARRANQUE")
                           : 8;
    constexpr int kProcesos = 4;
    QStringList fallas;
    for (int r = 0; r < rondas; ++r) {
        // Forked workstations inherit the setting.
        CarpetaSegura::FijarSinArchivosSinNombre(r % 2 == 1);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + QStringLiteral("/db/");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        int largada[2];
        ASSERT_EQ(pipe(largada), 0);
        std::vector<pid_t> hijos;
        for (int p = 0; p < kProcesos; ++p) {
            const QString informe = dir.filePath(QStringLiteral("error-%1").arg(p));
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(largada[1]);
                char c;
                [[maybe_unused]] auto n = read(largada[0], &c, 1); // all start together
                primerAcceso(carpeta, informe);
            }
            hijos.push_back(pid);
        }
        close(largada[0]);
        close(largada[1]);
        for (pid_t pid : hijos) {
            int estado = 0;
            ASSERT_EQ(waitpid(pid, &estado, 0), pid);
            ASSERT_TRUE(WIFEXITED(estado));
        }
        for (int p = 0; p < kProcesos; ++p) {
            QFile f(dir.filePath(QStringLiteral("error-%1").arg(p)));
            if (f.open(QIODevice::ReadOnly))
                fallas << QStringLiteral("ronda %1: ").arg(r) + QString::fromUtf8(f.readAll());
        }
        // The database was initialised once: one version row, the demo rows not doubled.
        EntityStore::Broker b;
        EntityStore::Perfil perfil;
        perfil.carpeta = carpeta;
        b.UsarPerfil(perfil);
        auto cn = b.getDataConnectionByEntity(QStringLiteral("INTERNOS"));
        cn->Sql = QStringLiteral("select (select count(*) from version), (select count(*) from pais)");
        EntityStore::Recordset rs;
        ASSERT_TRUE(cn->crearrs(rs));
        EXPECT_EQ(rs.Fields(0).toInt(), 1);
        EXPECT_EQ(rs.Fields(1).toInt(), 5);
    }
    CarpetaSegura::FijarSinArchivosSinNombre(false);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.size() << " of " << rondas * kProcesos << ": "
                                  << fallas.join(QStringLiteral(" | ")).toStdString();
}
