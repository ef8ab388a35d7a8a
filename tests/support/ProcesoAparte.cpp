#include "ProcesoAparte.h"

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The unprivileged account the child becomes when the tests run as root.
bool dejarDeSerRoot() {
    if (geteuid() != 0) return true;
    const passwd* cuenta = getpwnam("nobody");
    const uid_t uid = cuenta ? cuenta->pw_uid : 65534;
    const gid_t gid = cuenta ? cuenta->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

} // namespace

bool SerCuentaDelGrupo(uid_t uid, gid_t grupo, std::optional<gid_t> otro) {
    const passwd* nobody = getpwnam("nobody");
    const gid_t primario = nobody ? nobody->pw_gid : 65534;
    ::umask(022);
    const gid_t grupos[] = {grupo, otro.value_or(grupo)};
    return setgroups(otro ? 2 : 1, grupos) == 0 && setgid(primario) == 0 && setuid(uid) == 0;
}

void Escribir(int salida, const QByteArray& texto) {
    qsizetype hecho = 0;
    while (hecho < texto.size()) {
        const ssize_t n = write(salida, texto.constData() + hecho, size_t(texto.size() - hecho));
        if (n <= 0) return;
        hecho += n;
    }
}

namespace {

struct Hijo {
    pid_t pid = -1;
    int lectura = -1; // where the parent reads what the work wrote
};

// Starts `trabajo` in a child process; the child first waits for `largada`,
// when given, to be closed by the parent.
Hijo Lanzar(const std::function<int(int salida)>& trabajo, bool otraCuenta, const int* largada = nullptr) {
    int tubo[2];
    if (pipe(tubo) != 0) return {};
    std::fflush(nullptr); // nothing buffered here is written twice
    const pid_t pid = fork();
    if (pid < 0) {
        close(tubo[0]);
        close(tubo[1]);
        return {};
    }
    if (pid == 0) {
        close(tubo[0]);
        if (largada) {
            close(largada[1]);
            char c;
            while (read(largada[0], &c, 1) < 0 && errno == EINTR) {
            }
        }
        int estado = 125;
        try {
            if (!otraCuenta || dejarDeSerRoot()) estado = trabajo(tubo[1]);
        } catch (...) {
            estado = 126;
        }
        std::fflush(nullptr);
        _exit(estado);
    }
    close(tubo[1]);
    return {pid, tubo[0]};
}

// Reads what the child wrote until it ends, and collects it.
ProcesoTerminado Esperar(const Hijo& hijo) {
    ProcesoTerminado r;
    if (hijo.pid < 0) return r;
    char bloque[4096];
    for (ssize_t n; (n = read(hijo.lectura, bloque, sizeof bloque)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        r.salida.append(bloque, n);
    }
    close(hijo.lectura);
    int estado = 0;
    if (waitpid(hijo.pid, &estado, 0) == hijo.pid && WIFEXITED(estado)) r.estado = WEXITSTATUS(estado);
    return r;
}

} // namespace

ProcesoTerminado EnProcesoAparte(const std::function<int(int salida)>& trabajo, bool otraCuenta) {
    return Esperar(Lanzar(trabajo, otraCuenta));
}

std::vector<ProcesoTerminado> ALaVez(int procesos,
                                     const std::function<int(int numero, int salida)>& trabajo) {
    std::vector<ProcesoTerminado> r(size_t(procesos), ProcesoTerminado{});
    int largada[2];
    if (pipe(largada) != 0) return r;
    std::vector<Hijo> hijos;
    for (int p = 0; p < procesos; ++p)
        hijos.push_back(Lanzar([&trabajo, p](int salida) { return trabajo(p, salida); }, false, largada));
    close(largada[0]);
    close(largada[1]); // the start: every child's read returns
    // What a child writes is read after the ones before it have ended: the
    // work writes little, well within what its pipe holds.
    for (int p = 0; p < procesos; ++p)
        r[size_t(p)] = Esperar(hijos[size_t(p)]);
    return r;
}
