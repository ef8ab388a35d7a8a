// The process work of scripts/baja.sh, which root runs when an account leaves
// the office. Read as text lines in the shell, /proc proved steerable (a name
// that reads as a line) and racy (a listing that misses a process that forks,
// a pid reused between a listing and a signal). Here:
//  - /proc is read entry by entry, each entry's errors handled: a process or a
//    descriptor that went away meanwhile holds nothing; one that could not be
//    read is looked at again, and named when it still cannot be (a listing
//    that could not be read whole is never taken for a whole one);
//  - a descriptor is matched by the device and inode of the file it holds,
//    read from the kernel's own tables (fdinfo and the mount table), never by
//    a name and without asking the file system, which could hang;
//  - every process of one account ends at once: kill(-1, SIGKILL) from a
//    process of that account reaches each of them, and none forks meanwhile;
//  - other processes are signalled through pidfds, opened before their entry
//    is read, so a pid reused meanwhile is never hit.
//
//   baja-procesos programa --programa RUTA [--socios U,...] [--grupos G,...] CARPETA...
//       members' processes of the program that hold the office's group or one of
//       its files: "PID UID" a line.
//   baja-procesos terminar [--cuenta U] [--socios U,...] [--grupos G,...] [--programa RUTA] CARPETA...
//       ends the account's processes (real, effective or saved id U) and those of
//       accounts outside the office (neither root nor a member) that hold one of
//       the group's numbers or an office file open for writing, with the process
//       of the same account that started each; stops them first, and continues
//       any that then turns out to be none of this. Prints "terminado PID UID"
//       for each other account's process ended, "continuado PID UID" for one
//       stopped and let go, "queda PID UID" for one still alive at the end.
//   baja-procesos escritores [--terminar] ARCHIVO...
//       the processes other than root's that hold each file open for writing:
//       "I PID UID" a line (I, the file's index among the arguments, from 0);
//       with --terminar they are ended ("terminado I PID UID", or "queda I PID
//       UID" for one still alive).
// Each mode also prints "sin-ver PID REASON" for a process it could not read
// whole after a few looks (PID 0: the list of processes itself), and
// "sin-leer N" when N names of the office's folders could not be read. Exit
// status 0, or 2 with a message on wrong use.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The pidfd calls, made directly: the C library's header of this version
// declares them without C linkage for a C++ program.
int pidfd_open(pid_t pid, unsigned banderas) { return int(::syscall(SYS_pidfd_open, pid, banderas)); }
int pidfd_send_signal(int pidfd, int senal, siginfo_t* info, unsigned banderas) {
    return int(::syscall(SYS_pidfd_send_signal, pidfd, senal, info, banderas));
}

// A descriptor closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            cerrar();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { cerrar(); }
    int get() const { return fd_; }
    bool valido() const { return fd_ >= 0; }

private:
    void cerrar() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

void uso() {
    std::fputs("uso: baja-procesos programa --programa RUTA [--socios U,...] [--grupos G,...] CARPETA...\n"
               "     baja-procesos terminar [--cuenta U] [--socios U,...] [--grupos G,...] [--programa RUTA] "
               "CARPETA...\n"
               "     baja-procesos escritores [--terminar] ARCHIVO...\n",
               stderr);
    std::exit(2);
}

// What a file of /proc holds, whole: 0, or the errno of the open or of a read.
int leer(int carpeta, const char* nombre, std::string& texto) {
    texto.clear();
    const Fd fd(::openat(carpeta, nombre, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valido()) return errno;
    char bloque[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloque, sizeof bloque);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        texto.append(bloque, size_t(n));
    }
}

std::string motivo(const char* que, int error) { return std::string(que) + " (" + std::strerror(error) + ")"; }

// A whole number in `t` from `desde`, in `base`; none when there is none.
std::optional<unsigned long long> numero(std::string_view t, int base = 10) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    unsigned long long n = 0;
    bool alguno = false;
    for (const char c : t) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else break;
        if (d >= base) break;
        n = n * unsigned(base) + unsigned(d);
        alguno = true;
    }
    return alguno ? std::optional(n) : std::nullopt;
}

// Calls `f` with each line of `texto`, without its end.
template <typename F> void porLinea(std::string_view texto, F&& f) {
    while (!texto.empty()) {
        const size_t fin = texto.find('\n');
        f(texto.substr(0, fin));
        if (fin == std::string_view::npos) break;
        texto.remove_prefix(fin + 1);
    }
}

// The fields of a line, split at each space.
std::vector<std::string_view> campos(std::string_view l) {
    std::vector<std::string_view> r;
    for (;;) {
        const size_t e = l.find(' ');
        r.push_back(l.substr(0, e));
        if (e == std::string_view::npos) return r;
        l.remove_prefix(e + 1);
    }
}

// The numbers of a list "1,2,3".
template <typename T> std::set<T> lista(const char* texto) {
    std::set<T> r;
    std::string_view t(texto);
    while (!t.empty()) {
        const size_t coma = t.find(',');
        const std::string_view uno = t.substr(0, coma);
        if (!uno.empty()) {
            const auto n = numero(uno);
            if (!n) uso();
            r.insert(T(*n));
        }
        if (coma == std::string_view::npos) break;
        t.remove_prefix(coma + 1);
    }
    return r;
}

// The value of line `clave` ("flags:", "Uid:") of a text of /proc, after it.
std::optional<std::string_view> linea(std::string_view texto, std::string_view clave) {
    std::optional<std::string_view> r;
    porLinea(texto, [&](std::string_view l) {
        if (!r && l.substr(0, clave.size()) == clave) r = l.substr(clave.size());
    });
    return r;
}

// The numbers of a line of /proc/<pid>/status ("Uid:\t1\t1\t1\t1").
std::vector<unsigned long long> numeros(std::string_view t) {
    std::vector<unsigned long long> r;
    size_t p = 0;
    while (p < t.size()) {
        while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
        const size_t inicio = p;
        while (p < t.size() && t[p] != ' ' && t[p] != '\t') ++p;
        if (p > inicio)
            if (const auto n = numero(t.substr(inicio, p - inicio))) r.push_back(*n);
    }
    return r;
}

// A file as the kernel's tables name it: the device of its file system (as
// the mount table and /proc/<pid>/maps give it) and its inode.
using Id = std::pair<dev_t, ino_t>;

// The mounts seen so far, by their system-wide number: the device of each
// file system, and its type. A mount of another mount namespace is looked up
// in the table of a process there.
struct Montaje {
    dev_t dispositivo{};
    std::string tipo;
    std::string punto; // where it is mounted, in this process's namespace
};
std::unordered_map<unsigned long long, Montaje> montajes;

// Undoes the mount table's escapes (\040 for a space, \012 for a newline...).
std::string sinEscapes(std::string_view t) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 3 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '3') {
            r += char((t[i + 1] - '0') * 64 + (t[i + 2] - '0') * 8 + (t[i + 3] - '0'));
            i += 3;
        } else {
            r += t[i];
        }
    }
    return r;
}

// Reads the mount table of `carpeta` (/proc/self or /proc/<pid>); false when it
// could not be read. Mount points are kept only for this process's own.
bool cargarMontajes(int carpeta, bool propios) {
    std::string texto;
    if (leer(carpeta, "mountinfo", texto) != 0) return false;
    porLinea(texto, [&](std::string_view l) {
        // "36 35 98:0 /raiz /punto opciones [campos...] - tipo origen opciones"
        const std::vector<std::string_view> c = campos(l);
        if (c.size() < 7) return;
        const auto id = numero(c[0]);
        const size_t dos = c[2].find(':');
        if (!id || dos == std::string_view::npos) return;
        const auto mayor = numero(c[2].substr(0, dos));
        const auto menor = numero(c[2].substr(dos + 1));
        if (!mayor || !menor) return;
        Montaje& m = montajes[*id];
        m.dispositivo = makedev(unsigned(*mayor), unsigned(*menor));
        for (size_t i = 6; i + 1 < c.size(); ++i)
            if (c[i] == "-") {
                m.tipo = std::string(c[i + 1]);
                break;
            }
        if (propios) m.punto = sinEscapes(c[4]);
    });
    return true;
}

const Montaje* montaje(unsigned long long id, int carpetaDelProceso) {
    auto i = montajes.find(id);
    if (i == montajes.end() && carpetaDelProceso >= 0) {
        cargarMontajes(carpetaDelProceso, false);
        i = montajes.find(id);
    }
    return i == montajes.end() ? nullptr : &i->second;
}

// The identity of what `carpeta`/`nombre` names (no link followed), as the
// kernel's tables give it; the device that stat itself shows goes to `real`.
std::optional<Id> identidad(int carpeta, const char* nombre, int banderas, dev_t* real = nullptr,
                            unsigned* tipo = nullptr) {
    struct statx sx {};
    if (::statx(carpeta, nombre, banderas | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    const Montaje* m = (sx.stx_mask & STATX_MNT_ID) ? montaje(sx.stx_mnt_id, -1) : nullptr;
    if (real) *real = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    if (tipo) *tipo = sx.stx_mode & S_IFMT;
    return Id{m ? m->dispositivo : makedev(sx.stx_dev_major, sx.stx_dev_minor), ino_t(sx.stx_ino)};
}

// The office's files: each one's identity, and the device that stat shows,
// which differs from its file system's where one holds several (btrfs).
std::map<Id, dev_t> archivos;
int nombresSinLeer = 0;

bool esPuntoDeMontaje(const std::string& ruta) {
    return std::any_of(montajes.begin(), montajes.end(), [&](const auto& m) { return m.second.punto == ruta; });
}

// Notes every name under the open folder `fd` (at `ruta`) on its own mount:
// a mount inside it is not entered (nor asked anything: another account's
// file system could keep a question waiting for good).
void recorrer(int fd, const std::string& ruta, unsigned long long mnt, int hondura) {
    DIR* d = ::fdopendir(::dup(fd));
    if (!d) {
        ++nombresSinLeer;
        return;
    }
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0) ++nombresSinLeer;
            break;
        }
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        const std::string hija = ruta + "/" + e->d_name;
        if (esPuntoDeMontaje(hija)) continue;
        struct statx sx {};
        if (::statx(fd, e->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID,
                    &sx) != 0) {
            if (errno != ENOENT) ++nombresSinLeer;
            continue;
        }
        if (!(sx.stx_mask & STATX_MNT_ID) || sx.stx_mnt_id != mnt) continue;
        const Montaje* m = montaje(sx.stx_mnt_id, -1);
        if (!m) continue;
        archivos[Id{m->dispositivo, ino_t(sx.stx_ino)}] = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        if (S_ISDIR(sx.stx_mode) && hondura < 64) {
            const Fd hijo(::openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (hijo.valido()) recorrer(hijo.get(), hija, mnt, hondura + 1);
            else if (errno != ENOENT) ++nombresSinLeer;
        }
    }
    ::closedir(d);
}

void notarCarpeta(const char* ruta) {
    const Fd fd(::open(ruta, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valido()) {
        if (errno != ENOENT) ++nombresSinLeer;
        return;
    }
    struct statx sx {};
    if (::statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0 ||
        !(sx.stx_mask & STATX_MNT_ID)) {
        ++nombresSinLeer;
        return;
    }
    if (const Montaje* m = montaje(sx.stx_mnt_id, -1))
        archivos[Id{m->dispositivo, ino_t(sx.stx_ino)}] = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    std::string r(ruta);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    recorrer(fd.get(), r, sx.stx_mnt_id, 0);
}

// One process as this run saw it.
struct Proceso {
    pid_t pid{};
    unsigned long long inicio{}; // its start time: with the pid, one process for good
    char estado{};
    pid_t padre{};
    uid_t uid[3]{};         // real, effective, saved
    std::vector<gid_t> gids; // every group id of its own and its groups
    std::shared_ptr<Fd> pidfd;
    bool leido = false;     // its descriptors were read
    bool escribeAlguno = false;
    bool tieneAlguno = false;
    std::set<size_t> escribe; // the indexes of the files it may write (escritores)
    bool programa = false;
};

struct Listado {
    std::map<pid_t, Proceso> procesos;
    std::map<pid_t, std::string> sinVer;
};

// What a listing looks at in each process: whether its descriptors are read,
// and, for those, whether it runs the office's program.
struct Criterio {
    std::function<bool(const Proceso&)> descriptores;
    bool programa = false;
    // The files whose writers are wanted (escritores), by identity.
    const std::map<Id, size_t>* indices = nullptr;
};

Id programaId{};
std::string programaRuta;

Fd proc;

enum class Lectura { Bien, Ida, Falla };

bool vive(int pidfd) { return pidfd_send_signal(pidfd, 0, nullptr, 0) == 0; }

// Reads what an answer of a process that ended or did not: gone when its
// pidfd says so, else a failure with its reason.
Lectura fallo(const Proceso& p, const char* que, int error, std::string& porque) {
    if (!vive(p.pidfd->get())) return Lectura::Ida;
    porque = motivo(que, error);
    return Lectura::Falla;
}

bool escribe(unsigned long long banderas) {
    if (banderas & O_PATH) return false;
    return (banderas & O_ACCMODE) != O_RDONLY;
}

// Whether the process (its folder in /proc open) maps the office's program, or
// runs one that a new build replaced.
bool correElPrograma(int carpeta) {
    char enlace[4096];
    const ssize_t n = ::readlinkat(carpeta, "exe", enlace, sizeof enlace - 1);
    if (n > 0 && std::string_view(enlace, size_t(n)) == programaRuta + " (deleted)") return true;
    std::string mapas;
    if (leer(carpeta, "maps", mapas) != 0) return false;
    bool corre = false;
    porLinea(mapas, [&](std::string_view l) {
        // "inicio-fin permisos desplazamiento mayor:menor inodo ruta"
        const std::vector<std::string_view> c = campos(l);
        if (corre || c.size() < 5) return;
        const size_t dos = c[3].find(':');
        if (dos == std::string_view::npos) return;
        const auto mayor = numero(c[3].substr(0, dos), 16);
        const auto menor = numero(c[3].substr(dos + 1), 16);
        const auto inodo = numero(c[4]);
        corre = mayor && menor && inodo && *inodo != 0 &&
                Id{makedev(unsigned(*mayor), unsigned(*menor)), ino_t(*inodo)} == programaId;
    });
    return corre;
}

// The identity of the file that descriptor `nombre` of a process holds, from
// its fdinfo; `banderas` gets its flags. Empty id when the kernel's tables do
// not tell it (an older kernel): then the descriptor's target is asked.
Lectura descriptor(const Proceso& p, int carpeta, int fdinfo, const char* nombre, std::optional<Id>& id,
                   unsigned long long& banderas, std::string& porque) {
    std::string info;
    if (const int e = leer(fdinfo, nombre, info); e != 0) {
        // A descriptor closed before its state could be read holds nothing.
        if (e == ENOENT) return Lectura::Bien;
        return fallo(p, "no se pudo leer el estado de un descriptor", e, porque);
    }
    const auto f = linea(info, "flags:");
    const auto m = linea(info, "mnt_id:");
    const auto i = linea(info, "ino:");
    const auto fl = f ? numero(*f, 8) : std::nullopt;
    if (!fl) return fallo(p, "el estado de un descriptor no dice su modo", EIO, porque);
    banderas = *fl;
    const auto mn = m ? numero(*m) : std::nullopt;
    const auto in = i ? numero(*i) : std::nullopt;
    if (mn && in) {
        if (const Montaje* mo = montaje(*mn, carpeta)) {
            id = Id{mo->dispositivo, ino_t(*in)};
            // A file system that holds several (btrfs) numbers the files of
            // each apart: the device that stat shows tells them.
            if (mo->tipo == "btrfs") {
                const auto a = archivos.find(*id);
                struct stat s {};
                if (a != archivos.end() && (::fstatat(carpeta, (std::string("fd/") + nombre).c_str(), &s, 0) != 0 ||
                                            s.st_dev != a->second))
                    id.reset();
            }
            return Lectura::Bien;
        }
    }
    struct stat s {};
    if (::fstatat(carpeta, (std::string("fd/") + nombre).c_str(), &s, 0) != 0) {
        if (errno == ENOENT) return Lectura::Bien;
        return fallo(p, "no se pudo ver el archivo de un descriptor", errno, porque);
    }
    for (const auto& [clave, real] : archivos)
        if (clave.second == s.st_ino && real == s.st_dev) id = clave;
    return Lectura::Bien;
}

// Reads one process: its state, ids and groups, and, when the criterion asks,
// its descriptors.
Lectura leerProceso(pid_t pid, const Criterio& c, Proceso& p, std::string& porque) {
    p = Proceso{};
    p.pid = pid;
    const int pfd = pidfd_open(pid, 0);
    if (pfd < 0) {
        if (errno == ESRCH) return Lectura::Ida;
        porque = motivo("no se pudo abrir", errno);
        return Lectura::Falla;
    }
    p.pidfd = std::make_shared<Fd>(pfd);
    const std::string n = std::to_string(pid);
    const Fd carpeta(::openat(proc.get(), n.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!carpeta.valido()) return fallo(p, "no se pudo abrir su carpeta de /proc", errno, porque);
    // Opened while its pidfd's process lives: the folder is that process's.
    if (!vive(pfd)) return Lectura::Ida;
    std::string texto;
    if (const int e = leer(carpeta.get(), "stat", texto); e != 0)
        return fallo(p, "no se pudo leer su estado", e, porque);
    // "pid (nombre) estado padre ... inicio (22)": the name may hold anything.
    const size_t cierre = texto.rfind(')');
    if (cierre == std::string::npos || cierre + 2 >= texto.size())
        return fallo(p, "su estado no se entiende", EIO, porque);
    {
        const std::vector<std::string_view> c = campos(std::string_view(texto).substr(cierre + 2));
        if (c.size() < 20) return fallo(p, "su estado no se entiende", EIO, porque);
        p.estado = c[0].empty() ? '?' : c[0][0];
        p.padre = pid_t(numero(c[1]).value_or(0));
        p.inicio = numero(c[19]).value_or(0);
    }
    // A zombie has ended: it holds nothing and waits only for its parent.
    if (p.estado == 'Z' || p.estado == 'X') return Lectura::Ida;
    if (const int e = leer(carpeta.get(), "status", texto); e != 0)
        return fallo(p, "no se pudo leer su estado", e, porque);
    const auto u = linea(texto, "Uid:");
    const auto g = linea(texto, "Gid:");
    const auto gs = linea(texto, "Groups:");
    if (!u || !g) return fallo(p, "su estado no dice sus cuentas", EIO, porque);
    const auto us = numeros(*u);
    if (us.size() < 3) return fallo(p, "su estado no dice sus cuentas", EIO, porque);
    for (int i = 0; i < 3; ++i) p.uid[i] = uid_t(us[size_t(i)]);
    for (const auto x : numeros(*g)) p.gids.push_back(gid_t(x));
    if (gs)
        for (const auto x : numeros(*gs)) p.gids.push_back(gid_t(x));
    if (!c.descriptores || !c.descriptores(p)) return Lectura::Bien;
    if (c.programa && !(p.programa = correElPrograma(carpeta.get()))) return Lectura::Bien;
    const Fd fdinfo(::openat(carpeta.get(), "fdinfo", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Fd fds(::openat(carpeta.get(), "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fdinfo.valido() || !fds.valido()) return fallo(p, "no se pudieron leer sus descriptores", errno, porque);
    DIR* d = ::fdopendir(::dup(fds.get()));
    if (!d) return fallo(p, "no se pudieron leer sus descriptores", errno, porque);
    Lectura r = Lectura::Bien;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0) r = fallo(p, "no se pudo leer la lista de sus descriptores", errno, porque);
            break;
        }
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::optional<Id> id;
        unsigned long long banderas = 0;
        r = descriptor(p, carpeta.get(), fdinfo.get(), e->d_name, id, banderas, porque);
        if (r != Lectura::Bien) break;
        if (!id || !archivos.count(*id)) continue;
        p.tieneAlguno = true;
        if (escribe(banderas)) {
            p.escribeAlguno = true;
            if (c.indices)
                if (const auto i = c.indices->find(*id); i != c.indices->end()) p.escribe.insert(i->second);
        }
    }
    ::closedir(d);
    p.leido = r == Lectura::Bien;
    return r;
}

// Every process but this one and its parent (the script), each read up to
// four times; those that could not be read whole are named apart.
Listado listar(const Criterio& c) {
    Listado l;
    std::vector<pid_t> pids;
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        DIR* d = ::fdopendir(::dup(proc.get()));
        if (!d) {
            l.sinVer[0] = motivo("no se pudo leer la lista de procesos", errno);
            continue;
        }
        ::rewinddir(d);
        pids.clear();
        bool entera = true;
        for (;;) {
            errno = 0;
            const dirent* e = ::readdir(d);
            if (!e) {
                if (errno != 0) entera = false;
                break;
            }
            if (const auto n = numero(e->d_name); n && e->d_name[0] != '0') pids.push_back(pid_t(*n));
        }
        ::closedir(d);
        if (entera) {
            l.sinVer.erase(0);
            break;
        }
        l.sinVer[0] = "la lista de procesos no se pudo leer entera";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const pid_t pid : pids) {
        if (pid == ::getpid() || pid == ::getppid()) continue;
        std::string porque;
        for (int vez = 0;; ++vez) {
            Proceso p;
            const Lectura r = leerProceso(pid, c, p, porque);
            if (r == Lectura::Bien) l.procesos[pid] = std::move(p);
            if (r != Lectura::Falla) break;
            if (vez == 3) {
                l.sinVer[pid] = porque;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return l;
}

void imprimirSinVer(const Listado& l) {
    for (const auto& [pid, porque] : l.sinVer) std::printf("sin-ver %d %s\n", int(pid), porque.c_str());
}

bool tieneGrupo(const Proceso& p, const std::set<gid_t>& grupos) {
    return std::any_of(p.gids.begin(), p.gids.end(), [&](gid_t g) { return grupos.count(g) > 0; });
}

// Signals the process through its pidfd; false when it had ended.
bool senal(const Proceso& p, int s) { return pidfd_send_signal(p.pidfd->get(), s, nullptr, 0) == 0; }

// Waits until the processes have ended, up to `ms` milliseconds in all.
void esperarFin(const std::vector<Proceso>& ps, int ms) {
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (const Proceso& p : ps) {
        for (;;) {
            const auto queda =
                std::chrono::duration_cast<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
            if (queda.count() <= 0) return;
            pollfd f{p.pidfd->get(), POLLIN, 0};
            const int r = ::poll(&f, 1, int(queda.count()));
            if (r != 0 && !(r < 0 && errno == EINTR)) break;
        }
    }
}

// Kills every process whose real or saved id is `cuenta` at once: a process
// that acts as that account signals all it may signal (kill(-1) leaves out
// only itself and init), and the kernel lets none of them fork meanwhile. Its
// effective id is the account's, which lets it signal them; its real and
// saved ids are `testigo`'s, a number that no account and no process has, so
// that no process of the account can stop it before it acts.
void matarComo(uid_t cuenta, uid_t testigo) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(testigo, testigo, testigo) != 0 ||
            ::setresuid(testigo, cuenta, testigo) != 0)
            ::_exit(1);
        ::kill(-1, SIGKILL);
        ::_exit(0);
    }
    if (hijo > 0)
        while (::waitpid(hijo, nullptr, 0) < 0 && errno == EINTR) {
        }
}

// A number that no account has and no process listed holds as its real or
// saved id (see matarComo).
uid_t testigoPara(const std::map<pid_t, Proceso>& procesos) {
    for (uid_t n = 2147483646;; --n) {
        if (::getpwuid(n) || ::getgrgid(gid_t(n))) continue;
        if (std::none_of(procesos.begin(), procesos.end(), [n](const auto& p) {
                return p.second.uid[0] == n || p.second.uid[1] == n || p.second.uid[2] == n ||
                       std::find(p.second.gids.begin(), p.second.gids.end(), gid_t(n)) != p.second.gids.end();
            }))
            return n;
    }
}

struct Opciones {
    std::optional<uid_t> cuenta;
    std::set<uid_t> socios;
    std::set<gid_t> grupos;
    std::vector<const char*> rutas;
    bool terminar = false;
};

// What a leaving deals with among the processes listed (see the modes).
enum class Clase { Ninguna, Suyo, Ajeno, Padre };

std::map<pid_t, Clase> clasificar(const Listado& l, const Opciones& o) {
    std::map<pid_t, Clase> r;
    for (const auto& [pid, p] : l.procesos) {
        if (o.cuenta && (p.uid[0] == *o.cuenta || p.uid[1] == *o.cuenta || p.uid[2] == *o.cuenta)) {
            r[pid] = Clase::Suyo;
            continue;
        }
        if (p.uid[0] == 0 || o.socios.count(p.uid[0])) continue;
        if (!tieneGrupo(p, o.grupos) && !p.escribeAlguno) continue;
        r[pid] = Clase::Ajeno;
    }
    // The process of that same account that started one such, and would
    // start it again.
    std::map<pid_t, Clase> padres;
    for (const auto& [pid, clase] : r) {
        if (clase != Clase::Ajeno) continue;
        const Proceso& p = l.procesos.at(pid);
        const auto q = l.procesos.find(p.padre);
        if (p.padre > 1 && q != l.procesos.end() && q->second.uid[0] == p.uid[0] && !r.count(p.padre))
            padres[p.padre] = Clase::Padre;
    }
    r.insert(padres.begin(), padres.end());
    return r;
}

// Whether the descriptors of a process are read to tell whether it is an
// outsider that holds an office file open for writing.
Criterio criterioDeFuera(const Opciones& o) {
    Criterio c;
    c.descriptores = [&o](const Proceso& p) {
        if (o.cuenta && (p.uid[0] == *o.cuenta || p.uid[1] == *o.cuenta || p.uid[2] == *o.cuenta)) return false;
        return p.uid[0] != 0 && !o.socios.count(p.uid[0]);
    };
    return c;
}

int modoPrograma(const Opciones& o) {
    Criterio c;
    c.programa = true;
    c.descriptores = [&o](const Proceso& p) { return o.socios.count(p.uid[0]) > 0; };
    const Listado l = listar(c);
    for (const auto& [pid, p] : l.procesos)
        if (!(o.cuenta && (p.uid[0] == *o.cuenta || p.uid[1] == *o.cuenta || p.uid[2] == *o.cuenta)) && p.programa && (tieneGrupo(p, o.grupos) || p.tieneAlguno)) std::printf("%d %u\n", int(pid), p.uid[0]);
    imprimirSinVer(l);
    return 0;
}

int modoTerminar(const Opciones& o) {
    const Criterio c = criterioDeFuera(o);
    const uid_t testigo = testigoPara(listar(Criterio{}).procesos);
    // Those stopped, by pid and start time.
    std::map<std::pair<pid_t, unsigned long long>, std::pair<Proceso, Clase>> detenidos;
    const auto clave = [](const Proceso& p) { return std::pair(p.pid, p.inicio); };
    // Whether a kill(-1) of the account reaches it: its real or saved id.
    const auto alcanzado = [&o](const Proceso& p) {
        return o.cuenta && (p.uid[0] == *o.cuenta || p.uid[2] == *o.cuenta);
    };
    // Stops what each listing shows (but what the account's kill(-1) ends),
    // until a listing shows nothing new: a stopped process forks or starts
    // nothing more.
    for (int pasada = 0; pasada < 60; ++pasada) {
        if (o.cuenta) matarComo(*o.cuenta, testigo);
        const Listado l = listar(c);
        int nuevos = 0;
        for (const auto& [pid, clase] : clasificar(l, o)) {
            const Proceso& p = l.procesos.at(pid);
            if (alcanzado(p) || detenidos.count(clave(p))) continue;
            if (senal(p, SIGSTOP)) {
                detenidos.emplace(clave(p), std::pair(p, clase));
                ++nuevos;
            }
        }
        if (nuevos == 0) break;
    }
    // With everything stopped, what is this leaving's business is ended; a
    // process stopped that no longer is (it let go of the file meanwhile) goes on.
    std::map<std::pair<pid_t, unsigned long long>, std::pair<Proceso, Clase>> terminados;
    Listado l;
    for (int pasada = 0; pasada < 40; ++pasada) {
        if (o.cuenta) matarComo(*o.cuenta, testigo);
        l = listar(c);
        const auto clases = clasificar(l, o);
        std::vector<Proceso> aMatar;
        for (const auto& [pid, clase] : clases) {
            const Proceso& p = l.procesos.at(pid);
            if (alcanzado(p)) continue;
            aMatar.push_back(p);
            terminados.emplace(clave(p), std::pair(p, clase));
        }
        if (pasada == 0)
            for (auto i = detenidos.begin(); i != detenidos.end();) {
                const auto& [pid, inicio] = i->first;
                const auto en = l.procesos.find(pid);
                const bool sigue = en != l.procesos.end() && en->second.inicio == inicio;
                if (sigue && !clases.count(pid)) {
                    senal(i->second.first, SIGCONT);
                    std::printf("continuado %d %u\n", int(pid), i->second.first.uid[0]);
                    i = detenidos.erase(i);
                    continue;
                }
                // One that the listing did not see whole stays stopped no more
                // than the others: it is ended with them when it was this
                // leaving's business, or else let go.
                if (!sigue && l.sinVer.count(pid)) {
                    aMatar.push_back(i->second.first);
                    terminados.emplace(i->first, i->second);
                }
                ++i;
            }
        if (aMatar.empty() && !std::any_of(l.procesos.begin(), l.procesos.end(),
                                           [&](const auto& x) { return alcanzado(x.second); }))
            break;
        for (const Proceso& p : aMatar) senal(p, SIGKILL);
        if (aMatar.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        esperarFin(aMatar, 2000);
    }
    for (const auto& [k, v] : terminados)
        if (v.second != Clase::Suyo) std::printf("terminado %d %u\n", int(k.first), v.first.uid[0]);
    for (const auto& [pid, clase] : clasificar(l, o)) {
        const Proceso& p = l.procesos.at(pid);
        if (senal(p, 0)) std::printf("queda %d %u\n", int(pid), p.uid[0]);
    }
    // One stopped and never seen again whole: let go rather than left stopped.
    for (const auto& [k, v] : detenidos)
        if (!terminados.count(k) && senal(v.first, 0)) {
            senal(v.first, SIGCONT);
            std::printf("continuado %d %u\n", int(k.first), v.first.uid[0]);
        }
    imprimirSinVer(l);
    return 0;
}

int modoEscritores(const Opciones& o) {
    std::map<Id, size_t> indices;
    for (size_t i = 0; i < o.rutas.size(); ++i) {
        dev_t real{};
        if (const auto id = identidad(AT_FDCWD, o.rutas[i], 0, &real)) {
            archivos[*id] = real;
            indices.emplace(*id, i);
        }
    }
    Criterio c;
    c.indices = &indices;
    c.descriptores = [](const Proceso& p) { return p.uid[0] != 0; };
    Listado l = listar(c);
    std::set<std::pair<size_t, pid_t>> dichos;
    if (o.terminar) {
        // Ended, then looked at again: one that got the descriptor meanwhile
        // (passed on a socket) is ended too.
        for (int pasada = 0; pasada < 5; ++pasada) {
            std::vector<Proceso> aMatar;
            for (const auto& [pid, p] : l.procesos)
                if (!p.escribe.empty()) {
                    aMatar.push_back(p);
                    senal(p, SIGSTOP);
                }
            if (aMatar.empty()) break;
            for (const Proceso& p : aMatar) {
                senal(p, SIGKILL);
                for (const size_t i : p.escribe)
                    if (dichos.emplace(i, p.pid).second) std::printf("terminado %zu %d %u\n", i, int(p.pid), p.uid[0]);
            }
            esperarFin(aMatar, 2000);
            l = listar(c);
        }
        for (const auto& [pid, p] : l.procesos)
            for (const size_t i : p.escribe) std::printf("queda %zu %d %u\n", i, int(pid), p.uid[0]);
    } else {
        for (const auto& [pid, p] : l.procesos)
            for (const size_t i : p.escribe) std::printf("%zu %d %u\n", i, int(pid), p.uid[0]);
    }
    imprimirSinVer(l);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) uso();
    const std::string modo = argv[1];
    Opciones o;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const auto valor = [&]() -> const char* {
            if (i + 1 >= argc) uso();
            return argv[++i];
        };
        if (a == "--cuenta") {
            const auto n = numero(valor());
            if (!n) uso();
            o.cuenta = uid_t(*n);
        } else if (a == "--socios") {
            o.socios = lista<uid_t>(valor());
        } else if (a == "--grupos") {
            o.grupos = lista<gid_t>(valor());
        } else if (a == "--programa") {
            programaRuta = valor();
        } else if (a == "--terminar") {
            o.terminar = true;
        } else if (a == "--") {
            for (++i; i < argc; ++i) o.rutas.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            uso();
        } else {
            o.rutas.push_back(argv[i]);
        }
    }
    if (::geteuid() != 0) {
        std::fputs("baja-procesos: se corre como root\n", stderr);
        return 2;
    }
    // As many descriptors as the system lets root hold: one pidfd for each
    // process stopped.
    if (rlimit r{}; ::getrlimit(RLIMIT_NOFILE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    proc = Fd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    {
        const Fd propio(::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!proc.valido() || !propio.valido() || !cargarMontajes(propio.get(), true)) {
            std::fputs("baja-procesos: no se puede leer /proc\n", stderr);
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (modo == "escritores") return modoEscritores(o);
    if (modo != "programa" && modo != "terminar") uso();
    if (!programaRuta.empty()) {
        dev_t real{};
        if (const auto id = identidad(AT_FDCWD, programaRuta.c_str(), 0, &real)) programaId = *id;
    } else if (modo == "programa") {
        uso();
    }
    for (const char* c : o.rutas) notarCarpeta(c);
    if (nombresSinLeer > 0) std::printf("sin-leer %d\n", nombresSinLeer);
    return modo == "programa" ? modoPrograma(o) : modoTerminar(o);
}
