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

bool SerCuentaDelGrupo(uid_t uid, gid_t grupo) {
    const passwd* nobody = getpwnam("nobody");
    const gid_t primario = nobody ? nobody->pw_gid : 65534;
    ::umask(022);
    return setgroups(1, &grupo) == 0 && setgid(primario) == 0 && setuid(uid) == 0;
}

void Escribir(int salida, const QByteArray& texto) {
    qsizetype hecho = 0;
    while (hecho < texto.size()) {
        const ssize_t n = write(salida, texto.constData() + hecho, size_t(texto.size() - hecho));
        if (n <= 0) return;
        hecho += n;
    }
}

ProcesoTerminado EnProcesoAparte(const std::function<int(int salida)>& trabajo, bool otraCuenta) {
    ProcesoTerminado r;
    int tubo[2];
    if (pipe(tubo) != 0) return r;
    std::fflush(nullptr); // nothing buffered here is written twice
    const pid_t pid = fork();
    if (pid < 0) {
        close(tubo[0]);
        close(tubo[1]);
        return r;
    }
    if (pid == 0) {
        close(tubo[0]);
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
    char bloque[4096];
    for (ssize_t n; (n = read(tubo[0], bloque, sizeof bloque)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        r.salida.append(bloque, n);
    }
    close(tubo[0]);
    int estado = 0;
    if (waitpid(pid, &estado, 0) == pid && WIFEXITED(estado)) r.estado = WEXITSTATUS(estado);
    return r;
}
