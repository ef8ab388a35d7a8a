// The process work of scripts/baja.sh, which root runs when an account leaves
// the office. Read as text lines in the shell, /proc proved steerable (a name
// that reads as a line) and racy (a listing that misses a process that forks,
// a pid reused between a listing and a signal). Here:
//  - /proc is read entry by entry, the newest processes first and then the
//    ones that start while it is read, each entry's errors handled: a process
//    or a descriptor that went away meanwhile holds nothing; one that could not
//    be read is looked at again, and named when it still cannot be (a listing
//    that could not be read whole is never taken for a whole one);
//  - a process lives while any of its threads does (a first thread that ended
//    leaves a zombie entry while the others go on): every thread's ids and
//    groups are read, and every descriptor table (a thread may have one of its
//    own), and a writable shared mapping of a file counts as a descriptor open
//    for writing;
//  - a descriptor or a mapping is matched by the device and inode of the file
//    it holds, read from the kernel's own tables (fdinfo, maps and the mount
//    table), never by a name and without asking the file system, which could
//    hang;
//  - every process of one account ends at once: kill(-1, SIGKILL) from a
//    process of that account reaches each of them, and none forks meanwhile;
//    an account outside the office with a process that holds the office is
//    stopped whole the same way, then looked at while nothing of it moves;
//  - other processes are signalled through pidfds, opened only to act and
//    checked against the start time seen, so a pid reused meanwhile is never
//    hit, and a few hundred at a time: the descriptors this program holds stay
//    few however many processes there are.
//
//   baja-procesos programa --programa RUTA [--socios U,...] [--grupos G,...] [--abierta CARPETA]...
//                          [--registro RUTA] CARPETA...
//       members' processes of the program that hold the office's group or one of
//       its files: "PID UID" a line. Of the other members' processes, those that
//       hold a file of a folder still open to the members (--abierta, given
//       among the folders too) open for writing, and still do a moment later:
//       "escribe PID UID".
//   baja-procesos terminar [--cuenta U] [--socios U,...] [--grupos G,...] [--programa RUTA] [--registro RUTA]
//                          [--terminados RUTA] CARPETA...
//       ends the account's processes (real, effective or saved id U) and those of
//       accounts outside the office (neither root nor a member) that hold one of
//       the group's numbers or an office file open for writing, with the process
//       of the same account that started each. Every process of such an account
//       is stopped at once first (as soon as one such process is seen, before
//       the rest of it is read), and those that then turn out to be none of
//       this are continued. Prints "terminado PID UID" for each other account's
//       process ended, "continuado PID UID" for one stopped and let go, "queda
//       PID UID" for one still alive at the end. With --terminados, the first
//       two are added to that file too: a process to end once it is stopped,
//       before it is ended, and those let go before the accounts stopped go on.
//   baja-procesos escritores [--terminar] [--registro RUTA] ARCHIVO...
//       the processes other than root's that hold each file open for writing:
//       "I PID UID" a line (I, the file's index among the arguments, from 0);
//       with --terminar they are ended ("terminado I PID UID", or "queda I PID
//       UID" for one still alive).
//   baja-procesos copiar [--espera S] [--registro RUTA] -- NOTA VIEJO NUEVO...
//       copies each file of a closed folder (VIEJO) into its new one (NUEVO,
//       made already). One that changed since its state was noted (NOTA) or
//       while it was copied is copied again while it changes, for up to S
//       seconds (30) in all: "cambio I" when it is found changing, after
//       "listado", the listing's "sin-ver" lines and "tiene I PID UID" for each
//       process that holds it open for writing; "quieto I" once it kept still
//       for a second after a whole copy. Those still changing then are ended as
//       escritores --terminar ends them ("listado", "terminado I PID UID",
//       "queda I PID UID", "sin-ver"), then "sigue I" each, and each is copied
//       as it stands ("copiado I"). Last, "estado I STATE" for every file: the
//       state its copy holds, "-" when its copy is not whole. I, the index of
//       the triple, from 0.
//   baja-procesos comparar [--registro RUTA] -- ESTADO ARCHIVO...
//       "cambio I" for each file whose state is not ESTADO (or cannot be read).
// A file's state is "DEV INO SIZE MTIME CTIME", as stat -c '%d %i %s %.9Y
// %.9Z' prints it. Each mode also prints "sin-ver PID REASON" for a process it
// could not read whole after a few looks (PID 0: the list of processes
// itself), and "sin-leer N" when N names of the office's folders could not be
// read. With --registro, a run holds the lock RUTA.cerrojo for its whole life
// (another waits for it), and terminar writes down each account before it
// stops it, the stop's moment right after, and removes the file once they go
// on; a run cut short leaves it, and any mode given it first continues what
// that run stopped ("retomado PID UID"). Exit status 0; 2 with a message on
// wrong use; 3 with a message ("baja-procesos: no pudo ...") when this program
// itself failed (no descriptor or memory left for it, no process of its own
// to act as an account, a file it could not copy or write down): then nothing
// it printed is a whole answer.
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
#include <linux/kcmp.h>
#include <pwd.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/file.h>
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

// The pidfd calls and kcmp, made directly: the C library's header of this
// version declares the first without C linkage for a C++ program, and has no
// call for the other.
int pidfd_open(pid_t pid, unsigned banderas) { return int(::syscall(SYS_pidfd_open, pid, banderas)); }
int pidfd_send_signal(int pidfd, int senal, siginfo_t* info, unsigned banderas) {
    return int(::syscall(SYS_pidfd_send_signal, pidfd, senal, info, banderas));
}

void retomarLoDetenido();

// A failure of this program's own (no descriptor or memory left for it): no
// answer about any process could be trusted after it, so it ends here, saying
// so, once it has let go what it stopped (see retomarLoDetenido).
[[noreturn]] void propia(const std::string& que, int error) {
    std::fflush(stdout);
    std::fprintf(stderr, "baja-procesos: no pudo %s (%s)\n", que.c_str(), std::strerror(error));
    retomarLoDetenido();
    std::exit(3);
}
bool esPropia(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS; }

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
    std::fputs("uso: baja-procesos programa --programa RUTA [--socios U,...] [--grupos G,...] [--abierta CARPETA]... "
               "[--registro RUTA] CARPETA...\n"
               "     baja-procesos terminar [--cuenta U] [--socios U,...] [--grupos G,...] [--programa RUTA] "
               "[--registro RUTA] [--terminados RUTA] CARPETA...\n"
               "     baja-procesos escritores [--terminar] [--registro RUTA] ARCHIVO...\n"
               "     baja-procesos copiar [--espera S] [--registro RUTA] -- NOTA VIEJO NUEVO...\n"
               "     baja-procesos comparar [--registro RUTA] -- ESTADO ARCHIVO...\n",
               stderr);
    std::exit(2);
}

// openat, close-on-exec; a failure of this program's own ends it.
int abrir(int carpeta, const char* nombre, int banderas) {
    const int fd = ::openat(carpeta, nombre, banderas | O_CLOEXEC);
    if (fd < 0 && esPropia(errno)) propia("abrir otro archivo", errno);
    return fd;
}

// What a file of /proc holds, whole: 0, or the errno of the open or of a read.
int leer(int carpeta, const char* nombre, std::string& texto) {
    texto.clear();
    const Fd fd(abrir(carpeta, nombre, O_RDONLY | O_NOFOLLOW));
    if (!fd.valido()) return errno;
    char bloque[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloque, sizeof bloque);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (esPropia(errno)) propia("leer un archivo de /proc", errno);
            return errno;
        }
        texto.append(bloque, size_t(n));
    }
}

// Calls `f` with each name of the open folder `carpeta` (but "." and ".."),
// from its start, until `f` answers false: 0, or the errno of the listing.
template <typename F> int porEntrada(int carpeta, F&& f) {
    const int copia = ::fcntl(carpeta, F_DUPFD_CLOEXEC, 0);
    if (copia < 0) {
        if (esPropia(errno)) propia("abrir una carpeta", errno);
        return errno;
    }
    DIR* d = ::fdopendir(copia);
    if (!d) {
        const int e = errno;
        ::close(copia);
        if (esPropia(e)) propia("abrir una carpeta", e);
        return e;
    }
    ::rewinddir(d);
    int r = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            r = errno;
            break;
        }
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (!f(e->d_name)) break;
    }
    ::closedir(d);
    if (esPropia(r)) propia("leer una carpeta", r);
    return r;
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
// Those of the folders still open to the members (--abierta).
std::set<Id> deAbiertas;
int nombresSinLeer = 0;

void notar(const Id& id, dev_t real, bool abierta) {
    archivos[id] = real;
    if (abierta) deAbiertas.insert(id);
}

bool esPuntoDeMontaje(const std::string& ruta) {
    return std::any_of(montajes.begin(), montajes.end(), [&](const auto& m) { return m.second.punto == ruta; });
}

// Notes every name under the open folder `fd` (at `ruta`) on its own mount:
// a mount inside it is not entered (nor asked anything: another account's
// file system could keep a question waiting for good).
void recorrer(int fd, const std::string& ruta, unsigned long long mnt, int hondura, bool abierta) {
    const int r = porEntrada(fd, [&](const char* nombre) {
        const std::string hija = ruta + "/" + nombre;
        if (esPuntoDeMontaje(hija)) return true;
        struct statx sx {};
        if (::statx(fd, nombre, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) !=
            0) {
            if (esPropia(errno)) propia("ver un nombre de las carpetas de la oficina", errno);
            if (errno != ENOENT) ++nombresSinLeer;
            return true;
        }
        if (!(sx.stx_mask & STATX_MNT_ID) || sx.stx_mnt_id != mnt) return true;
        const Montaje* m = montaje(sx.stx_mnt_id, -1);
        if (!m) return true;
        notar(Id{m->dispositivo, ino_t(sx.stx_ino)}, makedev(sx.stx_dev_major, sx.stx_dev_minor), abierta);
        if (S_ISDIR(sx.stx_mode) && hondura < 64) {
            const Fd hijo(abrir(fd, nombre, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            if (hijo.valido()) recorrer(hijo.get(), hija, mnt, hondura + 1, abierta);
            else if (errno != ENOENT) ++nombresSinLeer;
        }
        return true;
    });
    if (r != 0) ++nombresSinLeer;
}

void notarCarpeta(const char* ruta, bool abierta) {
    const Fd fd(abrir(AT_FDCWD, ruta, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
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
        notar(Id{m->dispositivo, ino_t(sx.stx_ino)}, makedev(sx.stx_dev_major, sx.stx_dev_minor), abierta);
    std::string r(ruta);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    recorrer(fd.get(), r, sx.stx_mnt_id, 0, abierta);
}

// The office's folders (given, and --abierta ones among them), walked anew:
// what they hold now.
std::vector<std::pair<std::string, bool>> carpetasDeLaOficina;
void notarLaOficina() {
    archivos.clear();
    deAbiertas.clear();
    for (const auto& [ruta, abierta] : carpetasDeLaOficina) notarCarpeta(ruta.c_str(), abierta);
}

// Whether one of the files that a process was seen writing (of the folders
// still open, with `abiertas`) is still the office's, its folders walked
// again now: an office file deleted since the last walk may have left its
// inode to another program's new file on the same disk (a database server's),
// which is no business of the leaving.
bool sigueEscribiendo(const std::vector<Id>& ids, bool abiertas) {
    if (ids.empty()) return false;
    const int sinLeer = nombresSinLeer;
    notarLaOficina();
    nombresSinLeer = sinLeer;
    const auto deLaOficina = [abiertas](const Id& id) { return abiertas ? deAbiertas.count(id) > 0 : archivos.count(id) > 0; };
    return std::any_of(ids.begin(), ids.end(), deLaOficina);
}

// One process as this run saw it: what its threads, together, are and hold.
struct Proceso {
    pid_t pid{};
    unsigned long long inicio{}; // its start time: with the pid, one process for good
    pid_t padre{};
    uid_t uid[3]{};          // real, effective, saved: its first thread's, which signals go by
    std::vector<uid_t> uids; // every id of its first thread and of each thread alive
    std::vector<gid_t> gids; // every group id of each thread alive, its own and its groups
    bool detenido = false;   // every thread alive is stopped
    bool escribeAlguno = false;
    bool tieneAlguno = false;
    std::set<size_t> escribe; // the indexes of the files it may write (escritores)
    bool escribeAbierta = false; // it may write a file of a folder still open (programa)
    std::vector<Id> escritos;    // the office's files it may write
    bool programa = false;
};
using Clave = std::pair<pid_t, unsigned long long>;
Clave clave(const Proceso& p) { return {p.pid, p.inicio}; }

struct Listado {
    std::map<pid_t, Proceso> procesos;
    std::map<pid_t, std::string> sinVer;
};

// What a listing looks at in each process: whether its descriptors are read,
// and, for those, whether it runs the office's program.
struct Criterio {
    std::function<bool(const Proceso&)> descriptores;
    bool programa = false;
    // The files of the folders still open to the members: with them, the
    // descriptors are read whether the process runs the program or not.
    const std::set<Id>* abiertos = nullptr;
    // The files whose writers are wanted (escritores), by identity.
    const std::map<Id, size_t>* indices = nullptr;
    // Called as soon as what was read of a process may show that it holds the
    // office (its ids and groups, a file open for writing), before the rest of
    // it is read (terminar).
    std::function<void(const Proceso&)> alVer;
};
void avisar(const Proceso& p, const Criterio& c) {
    if (c.alVer) c.alVer(p);
}

Id programaId{};
std::string programaRuta;

Fd proc;

enum class Lectura { Bien, Ida, Falla };

bool vive(int pidfd) { return pidfd_send_signal(pidfd, 0, nullptr, 0) == 0; }

// Whether every thread of the process has ended: its pidfd reads so once the
// last one has, not when only the first has.
bool termino(int pidfd) {
    pollfd f{pidfd, POLLIN, 0};
    return ::poll(&f, 1, 0) > 0;
}

// A pidfd of the process that has number `pid` now.
Fd pidfdDe(pid_t pid) {
    const int fd = pidfd_open(pid, 0);
    if (fd < 0 && esPropia(errno)) propia("abrir un pidfd del proceso " + std::to_string(pid), errno);
    return Fd(fd);
}

// Reads what an answer of a process that ended or did not: gone when its
// pidfd says so, else a failure with its reason.
Lectura fallo(int pidfd, const char* que, int error, std::string& porque) {
    if (!vive(pidfd) || termino(pidfd)) return Lectura::Ida;
    porque = motivo(que, error);
    return Lectura::Falla;
}

bool escribe(unsigned long long banderas) {
    if (banderas & O_PATH) return false;
    return (banderas & O_ACCMODE) != O_RDONLY;
}

// The state, parent and start time of /proc/<pid>/stat's text.
struct Estado {
    char estado{};
    pid_t padre{};
    unsigned long long inicio{};
};
std::optional<Estado> estadoDe(const std::string& texto) {
    // "pid (nombre) estado padre ... inicio (22)": the name may hold anything.
    const size_t cierre = texto.rfind(')');
    if (cierre == std::string::npos || cierre + 2 >= texto.size()) return std::nullopt;
    const std::vector<std::string_view> c = campos(std::string_view(texto).substr(cierre + 2));
    if (c.size() < 20 || c[0].empty()) return std::nullopt;
    return Estado{c[0][0], pid_t(numero(c[1]).value_or(0)), numero(c[19]).value_or(0)};
}

// A pidfd of the process seen, while it is still that process (the same start
// time: not another that got its number); none once it has ended.
Fd pidfdDelMismo(const Proceso& p) {
    Fd fd = pidfdDe(p.pid);
    if (!fd.valido()) return fd;
    std::string texto;
    const std::string ruta = std::to_string(p.pid) + "/stat";
    const auto e = leer(proc.get(), ruta.c_str(), texto) == 0 ? estadoDe(texto) : std::nullopt;
    // Read while its pidfd's process lives: the entry was that process's.
    if (!e || e->inicio != p.inicio || !vive(fd.get())) return Fd();
    return fd;
}

// Each mapping of a file in a process's memory (its maps text): its range
// ("inicio-fin"), its permissions ("rw-s") and the file.
template <typename F> void porMapeo(std::string_view mapas, F&& f) {
    porLinea(mapas, [&](std::string_view l) {
        // "inicio-fin permisos desplazamiento mayor:menor inodo ruta"
        const std::vector<std::string_view> c = campos(l);
        if (c.size() < 5) return;
        const size_t dos = c[3].find(':');
        if (dos == std::string_view::npos) return;
        const auto mayor = numero(c[3].substr(0, dos), 16);
        const auto menor = numero(c[3].substr(dos + 1), 16);
        const auto inodo = numero(c[4]);
        if (mayor && menor && inodo && *inodo != 0)
            f(c[0], c[1], Id{makedev(unsigned(*mayor), unsigned(*menor)), ino_t(*inodo)});
    });
}

// Whether the process (a thread's folder in /proc open, and its maps) maps the
// office's program, or runs one that a new build replaced.
bool correElPrograma(int carpeta, std::string_view mapas) {
    char enlace[4096];
    const ssize_t n = ::readlinkat(carpeta, "exe", enlace, sizeof enlace - 1);
    if (n > 0 && std::string_view(enlace, size_t(n)) == programaRuta + " (deleted)") return true;
    bool corre = false;
    porMapeo(mapas, [&](std::string_view, std::string_view, const Id& id) { corre = corre || id == programaId; });
    return corre;
}

// Whether what a name of a thread's folder leads to (a descriptor, a mapping)
// lies on the device that stat shows for the office's file: a file system
// that holds several (btrfs) numbers the files of each apart.
bool enSuDispositivo(int carpeta, const std::string& nombre, dev_t real) {
    struct stat s {};
    return ::fstatat(carpeta, nombre.c_str(), &s, 0) == 0 && s.st_dev == real;
}

// An office file that the process holds, open for writing or not.
void notarArchivo(Proceso& p, const Id& id, bool paraEscribir, const Criterio& c) {
    p.tieneAlguno = true;
    if (!paraEscribir) return;
    if (std::find(p.escritos.begin(), p.escritos.end(), id) == p.escritos.end()) p.escritos.push_back(id);
    if (c.abiertos && c.abiertos->count(id)) p.escribeAbierta = true;
    if (c.indices)
        if (const auto i = c.indices->find(id); i != c.indices->end()) p.escribe.insert(i->second);
    if (!std::exchange(p.escribeAlguno, true)) avisar(p, c);
}

// The identity of the file that descriptor `nombre` of a thread holds, from
// its fdinfo; `banderas` gets its flags. Empty id when the kernel's tables do
// not tell it (an older kernel): then the descriptor's target is asked.
Lectura descriptor(int pidfd, int carpeta, int fdinfo, const char* nombre, std::optional<Id>& id,
                   unsigned long long& banderas, std::string& porque) {
    std::string info;
    if (const int e = leer(fdinfo, nombre, info); e != 0) {
        // A descriptor closed before its state could be read holds nothing.
        if (e == ENOENT) return Lectura::Bien;
        return fallo(pidfd, "no se pudo leer el estado de un descriptor", e, porque);
    }
    const auto f = linea(info, "flags:");
    const auto m = linea(info, "mnt_id:");
    const auto i = linea(info, "ino:");
    const auto fl = f ? numero(*f, 8) : std::nullopt;
    if (!fl) return fallo(pidfd, "el estado de un descriptor no dice su modo", EIO, porque);
    banderas = *fl;
    const auto mn = m ? numero(*m) : std::nullopt;
    const auto in = i ? numero(*i) : std::nullopt;
    if (mn && in) {
        if (const Montaje* mo = montaje(*mn, carpeta)) {
            id = Id{mo->dispositivo, ino_t(*in)};
            const auto a = archivos.find(*id);
            if (a != archivos.end() && a->second != id->first &&
                !enSuDispositivo(carpeta, std::string("fd/") + nombre, a->second))
                id.reset();
            return Lectura::Bien;
        }
    }
    struct stat s {};
    if (::fstatat(carpeta, (std::string("fd/") + nombre).c_str(), &s, 0) != 0) {
        if (errno == ENOENT) return Lectura::Bien;
        return fallo(pidfd, "no se pudo ver el archivo de un descriptor", errno, porque);
    }
    for (const auto& [clave, real] : archivos)
        if (clave.second == s.st_ino && real == s.st_dev) id = clave;
    return Lectura::Bien;
}

// Reads the descriptor table of a thread (its folder open). A thread that
// ended meanwhile holds nothing.
Lectura leerDescriptores(int pidfd, int carpeta, Proceso& p, const Criterio& c, std::string& porque) {
    const Fd fdinfo(abrir(carpeta, "fdinfo", O_RDONLY | O_DIRECTORY));
    const Fd fds(fdinfo.valido() ? abrir(carpeta, "fd", O_RDONLY | O_DIRECTORY) : -1);
    if (!fds.valido())
        return errno == ENOENT ? Lectura::Bien : fallo(pidfd, "no se pudieron leer sus descriptores", errno, porque);
    Lectura r = Lectura::Bien;
    const int e = porEntrada(fds.get(), [&](const char* nombre) {
        if (nombre[0] < '0' || nombre[0] > '9') return true;
        std::optional<Id> id;
        unsigned long long banderas = 0;
        r = descriptor(pidfd, carpeta, fdinfo.get(), nombre, id, banderas, porque);
        if (r == Lectura::Bien && id && archivos.count(*id)) notarArchivo(p, *id, escribe(banderas), c);
        return r == Lectura::Bien;
    });
    if (r == Lectura::Bien && e != 0 && e != ENOENT)
        r = fallo(pidfd, "no se pudo leer la lista de sus descriptores", e, porque);
    return r;
}

// The office's files in a process's memory (its maps text, read from the
// thread whose folder is open). A shared mapping writes the file: one mapped
// writable now, or one that may be made so (its descriptor was open for
// writing: "mw" among the flags of smaps, read only when there is one).
Lectura leerMapeos(int pidfd, int carpeta, const std::string& mapas, Proceso& p, const Criterio& c,
                   std::string& porque) {
    std::map<std::string, Id, std::less<>> dudosos;
    porMapeo(mapas, [&](std::string_view rango, std::string_view permisos, const Id& id) {
        const auto a = archivos.find(id);
        if (a == archivos.end()) return;
        if (a->second != id.first && !enSuDispositivo(carpeta, "map_files/" + std::string(rango), a->second)) return;
        const bool compartido = permisos.size() > 3 && permisos[3] == 's';
        if (compartido && permisos[1] != 'w') dudosos.emplace(rango, id);
        else notarArchivo(p, id, compartido, c);
    });
    if (dudosos.empty()) return Lectura::Bien;
    std::string detalle;
    if (const int e = leer(carpeta, "smaps", detalle); e != 0)
        return e == ENOENT ? Lectura::Bien : fallo(pidfd, "no se pudieron leer sus mapeos", e, porque);
    const Id* actual = nullptr;
    porLinea(detalle, [&](std::string_view l) {
        if (l.substr(0, 8) == "VmFlags:") {
            if (actual) notarArchivo(p, *actual, (std::string(l.substr(8)) + " ").find(" mw ") != std::string::npos, c);
            actual = nullptr;
        } else if (const size_t guion = l.find('-'); guion != std::string_view::npos && guion < l.find(' ')) {
            const auto d = dudosos.find(l.substr(0, l.find(' ')));
            actual = d == dudosos.end() ? nullptr : &d->second;
        }
    });
    return Lectura::Bien;
}

// The ids (and, for a thread alive, the groups) of a thread's status text.
bool notarIds(const std::string& texto, Proceso& p, bool grupos, uid_t* propios) {
    const auto u = linea(texto, "Uid:");
    const auto g = linea(texto, "Gid:");
    const auto gs = linea(texto, "Groups:");
    if (!u || !g) return false;
    const auto us = numeros(*u);
    if (us.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        p.uids.push_back(uid_t(us[i]));
        if (propios) propios[i] = uid_t(us[i]);
    }
    if (grupos) {
        for (const auto x : numeros(*g)) p.gids.push_back(gid_t(x));
        if (gs)
            for (const auto x : numeros(*gs)) p.gids.push_back(gid_t(x));
    }
    return true;
}

// Reads one process: its state, the ids and groups of its threads, and, when
// the criterion asks, the descriptors of each table and its mappings.
Lectura leerProceso(pid_t pid, const Criterio& c, Proceso& p, std::string& porque) {
    p = Proceso{};
    p.pid = pid;
    const Fd pidfd = pidfdDe(pid);
    if (!pidfd.valido()) {
        if (errno == ESRCH) return Lectura::Ida;
        porque = motivo("no se pudo abrir", errno);
        return Lectura::Falla;
    }
    const int pfd = pidfd.get();
    const std::string n = std::to_string(pid);
    const Fd carpeta(abrir(proc.get(), n.c_str(), O_RDONLY | O_DIRECTORY));
    if (!carpeta.valido()) return fallo(pfd, "no se pudo abrir su carpeta de /proc", errno, porque);
    // Opened while its pidfd's process lives: the folder is that process's.
    if (!vive(pfd)) return Lectura::Ida;
    std::string texto;
    if (const int e = leer(carpeta.get(), "stat", texto); e != 0) return fallo(pfd, "no se pudo leer su estado", e, porque);
    const auto primero = estadoDe(texto);
    if (!primero) return fallo(pfd, "su estado no se entiende", EIO, porque);
    p.padre = primero->padre;
    p.inicio = primero->inicio;
    // Ended once every thread has: a first thread that ended (a zombie entry)
    // while others go on is no end.
    if (termino(pfd)) return Lectura::Ida;
    std::string suyo;
    if (const int e = leer(carpeta.get(), "status", suyo); e != 0) return fallo(pfd, "no se pudo leer su estado", e, porque);
    const bool primeroVive = primero->estado != 'Z' && primero->estado != 'X';
    if (!notarIds(suyo, p, primeroVive, p.uid)) return fallo(pfd, "su estado no dice sus cuentas", EIO, porque);
    avisar(p, c);
    // Every other thread: its ids and groups; those that ended hold nothing.
    const Fd tareas(abrir(carpeta.get(), "task", O_RDONLY | O_DIRECTORY));
    if (!tareas.valido()) return fallo(pfd, "no se pudieron leer sus hilos", errno, porque);
    // The threads alive: only their numbers are kept (a process may have
    // thousands), each folder opened again when it is read.
    std::vector<pid_t> hilos;
    p.detenido = true;
    Lectura r = Lectura::Bien;
    const int e = porEntrada(tareas.get(), [&](const char* nombre) {
        const auto tid = numero(nombre);
        if (!tid) return true;
        char estado = primero->estado;
        if (pid_t(*tid) != pid) {
            const Fd t(abrir(tareas.get(), nombre, O_RDONLY | O_DIRECTORY));
            std::string st, estatus;
            int error = t.valido() ? leer(t.get(), "stat", st) : errno;
            const auto es = error == 0 ? estadoDe(st) : std::nullopt;
            if (error == 0 && !es) error = EIO;
            if (error == 0 && es->estado != 'Z' && es->estado != 'X') {
                error = leer(t.get(), "status", estatus);
                if (error == 0 && !notarIds(estatus, p, true, nullptr)) error = EIO;
            }
            // A thread that ended meanwhile holds nothing.
            if (error == ENOENT || error == ESRCH) return true;
            if (error != 0) {
                r = fallo(pfd, "no se pudo leer el estado de un hilo", error, porque);
                return r == Lectura::Bien;
            }
            estado = es->estado;
        }
        if (estado == 'Z' || estado == 'X') return true;
        if (estado != 'T' && estado != 't') p.detenido = false;
        hilos.push_back(pid_t(*tid));
        return true;
    });
    if (r != Lectura::Bien) return r;
    if (e != 0) return fallo(pfd, "no se pudieron leer sus hilos", e, porque);
    if (hilos.size() > 1) avisar(p, c);
    // None alive in the listing, but the process has not ended: its threads
    // changed while they were read.
    if (hilos.empty()) return fallo(pfd, "sus hilos cambiaban mientras se leían", EAGAIN, porque);
    if (!c.descriptores || !c.descriptores(p)) return Lectura::Bien;
    // The memory is one for every thread: read from the first that answers.
    std::string mapas;
    Fd deMapas;
    for (const pid_t h : hilos) {
        deMapas = Fd(abrir(tareas.get(), std::to_string(h).c_str(), O_RDONLY | O_DIRECTORY));
        const int em = deMapas.valido() ? leer(deMapas.get(), "maps", mapas) : errno;
        if (em == 0) break;
        deMapas = Fd();
        if (em != ENOENT && em != ESRCH) return fallo(pfd, "no se pudieron leer sus mapeos", em, porque);
    }
    if (!deMapas.valido()) return fallo(pfd, "sus hilos cambiaban mientras se leían", EAGAIN, porque);
    if (c.programa && !(p.programa = correElPrograma(deMapas.get(), mapas)) && !c.abiertos) return Lectura::Bien;
    // Each descriptor table once, whichever threads share it: those read are
    // kept in the kernel's order of them (kcmp), where a thread is compared
    // with a few. A comparison that fails answers nothing more, and what its
    // search added goes: a thread that ended meanwhile holds nothing, kept
    // ones that ended go, and on any other failure the table is read anyway
    // (read twice is harmless, missed is not).
    int falla = 0;
    auto orden = [&falla](pid_t a, pid_t b) {
        const long r = falla ? 0 : ::syscall(SYS_kcmp, a, b, KCMP_FILES, 0, 0);
        if (r < 0 || r > 2) falla = r < 0 ? errno : EINVAL;
        return r == 1;
    };
    std::set<pid_t, decltype(orden)> tablas(orden);
    const auto acabo = [pid](pid_t t) { return ::syscall(SYS_tgkill, pid, t, 0) != 0 && errno == ESRCH; };
    for (const pid_t h : hilos) {
        bool leerla;
        for (;;) {
            falla = 0;
            const auto [i, nueva] = tablas.insert(h);
            leerla = nueva || falla;
            if (falla && nueva) tablas.erase(i);
            if (falla != ESRCH) break;
            leerla = !acabo(h);
            if (!leerla || std::erase_if(tablas, acabo) == 0) break;
        }
        if (!leerla) continue;
        const Fd t(abrir(tareas.get(), std::to_string(h).c_str(), O_RDONLY | O_DIRECTORY));
        if (!t.valido()) {
            if (errno == ENOENT) continue;
            return fallo(pfd, "no se pudo abrir la carpeta de un hilo", errno, porque);
        }
        if (const Lectura rd = leerDescriptores(pfd, t.get(), p, c, porque); rd != Lectura::Bien) return rd;
    }
    return leerMapeos(pfd, deMapas.get(), mapas, p, c, porque);
}

// The numbers in /proc: 0, or the errno of its listing.
int numerosDeProc(std::vector<pid_t>& pids) {
    pids.clear();
    return porEntrada(proc.get(), [&](const char* nombre) {
        if (const auto n = numero(nombre); n && nombre[0] != '0') pids.push_back(pid_t(*n));
        return true;
    });
}

// Reads one process into the listing, up to four times.
void leerEn(Listado& l, pid_t pid, const Criterio& c) {
    if (pid == ::getpid() || pid == ::getppid()) return;
    std::string porque;
    for (int vez = 0;; ++vez) {
        Proceso p;
        const Lectura r = leerProceso(pid, c, p, porque);
        if (r == Lectura::Bien) l.procesos[pid] = std::move(p);
        if (r != Lectura::Falla) {
            l.sinVer.erase(pid);
            return;
        }
        if (vez == 3) {
            l.sinVer[pid] = porque;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Every process but this one and its parent (the script), each read up to
// four times; those that could not be read whole are named apart. The
// newest first, then, for a while, each one that starts meanwhile as soon as
// it shows: a process that forks and ends every few milliseconds is never
// in the list for as long as the list takes to read, but it is always new.
Listado listar(const Criterio& c) {
    Listado l;
    std::vector<pid_t> pids;
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        if (const int e = numerosDeProc(pids); e == 0) {
            l.sinVer.erase(0);
            break;
        } else {
            l.sinVer[0] = motivo("la lista de procesos no se pudo leer entera", e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::set<pid_t> vistos(pids.begin(), pids.end());
    for (auto i = pids.rbegin(); i != pids.rend(); ++i) leerEn(l, *i, c);
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < hasta) {
        bool alguno = false;
        if (numerosDeProc(pids) != 0) pids.clear();
        for (auto i = pids.rbegin(); i != pids.rend(); ++i)
            if (vistos.insert(*i).second) {
                leerEn(l, *i, c);
                alguno = true;
            }
        if (!alguno) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return l;
}

void imprimirSinVer(const Listado& l) {
    for (const auto& [pid, porque] : l.sinVer) std::printf("sin-ver %d %s\n", int(pid), porque.c_str());
}

bool tieneGrupo(const Proceso& p, const std::set<gid_t>& grupos) {
    return std::any_of(p.gids.begin(), p.gids.end(), [&](gid_t g) { return grupos.count(g) > 0; });
}

// Waits until the processes of those pidfds have ended, up to `hasta`.
void esperarFin(const std::vector<Fd>& fds, std::chrono::steady_clock::time_point hasta) {
    std::vector<pollfd> quedan;
    for (const Fd& fd : fds) quedan.push_back({fd.get(), POLLIN, 0});
    while (!quedan.empty()) {
        const auto falta =
            std::chrono::duration_cast<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now()).count();
        if (falta <= 0) return;
        const int r = ::poll(quedan.data(), quedan.size(), int(falta));
        if (r < 0 && errno != EINTR) return;
        quedan.erase(std::remove_if(quedan.begin(), quedan.end(), [](const pollfd& f) { return f.revents != 0; }),
                     quedan.end());
        for (pollfd& f : quedan) f.revents = 0;
    }
}

// Sends `s` to each process seen that is still that process, through a pidfd
// opened for it then, a few hundred at a time; with `esperaMs`, waits that
// long in all for them to end. The processes it reached.
std::vector<Proceso> senalar(const std::vector<Proceso>& ps, int s, int esperaMs = 0) {
    std::vector<Proceso> alcanzados;
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs);
    constexpr size_t tanda = 256;
    for (size_t i = 0; i < ps.size(); i += tanda) {
        std::vector<Fd> fds;
        for (size_t j = i; j < std::min(ps.size(), i + tanda); ++j) {
            Fd fd = pidfdDelMismo(ps[j]);
            if (!fd.valido() || pidfd_send_signal(fd.get(), s, nullptr, 0) != 0) continue;
            alcanzados.push_back(ps[j]);
            if (esperaMs > 0) fds.push_back(std::move(fd));
        }
        esperarFin(fds, hasta);
    }
    return alcanzados;
}

// Whether the process seen is still alive.
bool sigue(const Proceso& p) {
    const Fd fd = pidfdDelMismo(p);
    return fd.valido() && !termino(fd.get());
}

// Sends `s` to every process whose real or saved id is `cuenta`, at once: a
// process that acts as that account signals all it may signal (kill(-1)
// leaves out only itself and init), and the kernel lets none of them fork
// meanwhile. Its effective id is the account's, which lets it signal them; its
// real and saved ids are `testigo`'s, a number that no account and no process
// has, so that no process of the account can stop it before it acts.
void senalComo(uid_t cuenta, int s, uid_t testigo) {
    const pid_t hijo = ::fork();
    if (hijo < 0) propia("crear un proceso que actúe como la cuenta " + std::to_string(cuenta), errno);
    if (hijo == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(testigo, testigo, testigo) != 0 ||
            ::setresuid(testigo, cuenta, testigo) != 0)
            ::_exit(1);
        ::kill(-1, s);
        ::_exit(0);
    }
    int estado = 0;
    while (::waitpid(hijo, &estado, 0) < 0)
        if (errno != EINTR) propia("esperar al proceso que actúa como la cuenta " + std::to_string(cuenta), errno);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        propia("actuar como la cuenta " + std::to_string(cuenta), EPERM);
}

// A number that no account has and no process listed holds as an id or a
// group (see senalComo).
uid_t testigoPara(const std::map<pid_t, Proceso>& procesos) {
    for (uid_t n = 2147483646;; --n) {
        if (::getpwuid(n) || ::getgrgid(gid_t(n))) continue;
        if (std::none_of(procesos.begin(), procesos.end(), [n](const auto& p) {
                return std::find(p.second.uids.begin(), p.second.uids.end(), n) != p.second.uids.end() ||
                       std::find(p.second.gids.begin(), p.second.gids.end(), gid_t(n)) != p.second.gids.end();
            }))
            return n;
    }
}

// An account outside the office stopped whole (terminar): the time of the
// stop, in clock ticks since boot as /proc/<pid>/stat counts a start (none
// while the stop may be in force but its time is not written down yet), and
// its processes seen stopped already then (left so).
struct Detenida {
    std::optional<unsigned long long> cuando;
    std::set<Clave> ya;
};
// The accounts stopped, until they go on, as the record (--registro) says them.
std::map<uid_t, Detenida> detenidas;
std::string registro;

std::string arranque() {
    std::string t;
    if (const int e = leer(proc.get(), "sys/kernel/random/boot_id", t); e != 0) propia("leer el arranque", e);
    return t.substr(0, t.find('\n'));
}

// Whether the signals that end a run from a terminal wait (while the accounts
// stopped wait to go on): one that came meanwhile ends it once they have.
void senalesEnEspera(int como) {
    sigset_t s;
    sigemptyset(&s);
    for (const int x : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&s, x);
    ::sigprocmask(como, &s, nullptr);
}

// The record's folder (its "."), written down after a name in it changed.
void asentarCarpeta() {
    const Fd fd(abrir(AT_FDCWD, registro.substr(0, registro.rfind('/') + 1).append(".").c_str(), O_RDONLY));
    if (!fd.valido() || ::fsync(fd.get()) != 0) propia("asentar la carpeta del registro " + registro, errno);
}

// The record's text, a line each: "baja-procesos detenidas", "arranque
// BOOT_ID", for each account "cuenta UID TICKS" ("cuenta UID -" before the
// time of its stop is known) followed by "ya PID INICIO" for each of its
// processes stopped already, and "fin".
std::string textoDelRegistro(std::string_view deArranque, const std::map<uid_t, Detenida>& ds) {
    std::string t = "baja-procesos detenidas\narranque " + std::string(deArranque) + "\n";
    for (const auto& [u, d] : ds) {
        t += "cuenta " + std::to_string(u) + " " + (d.cuando ? std::to_string(*d.cuando) : std::string("-")) + "\n";
        for (const auto& [pid, inicio] : d.ya) t += "ya " + std::to_string(pid) + " " + std::to_string(inicio) + "\n";
    }
    return t + "fin\n";
}

// Writes the record whole: under a new name in its folder, then put in place.
void escribirRegistro(const std::map<uid_t, Detenida>& ds) {
    if (registro.empty()) return;
    const std::string t = textoDelRegistro(arranque(), ds);
    const std::string nuevo = registro + ".nuevo";
    const Fd fd(::open(nuevo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    errno = EIO; // a short write sets none
    if (!fd.valido() || ::write(fd.get(), t.data(), t.size()) != ssize_t(t.size()) || ::fsync(fd.get()) != 0 ||
        ::rename(nuevo.c_str(), registro.c_str()) != 0)
        propia("escribir el registro " + registro, errno);
    asentarCarpeta();
}

void quitarRegistro() {
    if (registro.empty()) return;
    if (::unlink(registro.c_str()) == 0) asentarCarpeta();
    else if (errno != ENOENT) propia("quitar el registro " + registro, errno);
}

// For the tests (QUENDA_BAJA_CORTE, points separated by commas, as the
// script reads it): with "point:PAUSA" the run puts a file of the point's
// name in the folder QUENDA_BAJA_PAUSA and waits there while it is there
// (only a hang takes five minutes).
void punto(std::string_view nombre) {
    const char* v = std::getenv("QUENDA_BAJA_CORTE");
    const char* carpeta = std::getenv("QUENDA_BAJA_PAUSA");
    std::string_view t(v ? v : "");
    const std::string pausa = std::string(nombre) + ":PAUSA";
    for (;;) {
        const size_t coma = t.find(',');
        if (t.substr(0, coma) == pausa) {
            const std::string marca = std::string(carpeta ? carpeta : "/nonexistent") + "/" + std::string(nombre);
            const int fd = ::open(marca.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) propia("dejar la marca de la pausa " + marca, errno);
            ::close(fd);
            const auto hasta = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (::access(marca.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < hasta)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (coma == std::string_view::npos) break;
        t.remove_prefix(coma + 1);
    }
}

// Stops the account whole, written down first, without a time: until the
// time is written down too, a run that continues it lets go every process of
// the account stopped but those stopped already. The time is taken once the
// stop is done, so it is later than the start of every process it reached.
// The signals that end a run wait from the first stop until the accounts go
// on (seguirDetenidas).
void detener(uid_t cuenta, std::set<Clave> ya, uid_t testigo) {
    if (detenidas.empty()) senalesEnEspera(SIG_BLOCK);
    auto con = detenidas;
    con[cuenta] = {std::nullopt, std::move(ya)};
    escribirRegistro(con);
    detenidas = std::move(con);
    punto("registrada");
    senalComo(cuenta, SIGSTOP, testigo);
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    const unsigned long long hz = ::sysconf(_SC_CLK_TCK);
    detenidas[cuenta].cuando = t.tv_sec * hz + t.tv_nsec * hz / 1000000000;
    escribirRegistro(detenidas);
}

void seguirDetenidas() {
    if (detenidas.empty()) return;
    detenidas.clear();
    quitarRegistro();
    senalesEnEspera(SIG_UNBLOCK);
}

// Continues what the stops of `ds` stopped and left so: each process of those
// accounts (real or saved id) started by the stop (any, for a stop whose time
// was not written down) and not stopped already then; the newest first. One
// that does not show stopped gets it too: on a busy machine a stop may still
// wait to take effect in a process that has not run since, and a continue
// drops it. "retomado PID UID" for each that showed stopped.
void retomar(const std::map<uid_t, Detenida>& ds) {
    std::set<Clave> ya;
    for (const auto& [u, d] : ds) ya.insert(d.ya.begin(), d.ya.end());
    std::vector<Proceso> seguir;
    for (const auto& [pid, p] : listar(Criterio{}).procesos) {
        if (ya.count(clave(p))) continue;
        for (const uid_t u : {p.uid[0], p.uid[2]})
            if (const auto d = ds.find(u); d != ds.end() && (!d->second.cuando || p.inicio <= *d->second.cuando)) {
                seguir.push_back(p);
                break;
            }
    }
    std::sort(seguir.begin(), seguir.end(), [](const Proceso& a, const Proceso& b) { return a.inicio > b.inicio; });
    for (const Proceso& p : senalar(seguir, SIGCONT))
        if (p.detenido) std::printf("retomado %d %u\n", int(p.pid), p.uid[0]);
}

// After a failure of its own while a stop is in force, what it stopped goes
// on; should that fail too, the record stays for the next run.
void retomarLoDetenido() {
    static bool retomando = false;
    if (detenidas.empty() || std::exchange(retomando, true)) return;
    try {
        retomar(detenidas);
        seguirDetenidas();
    } catch (const std::bad_alloc&) {
    }
}

// A record left by a run cut short: what it stopped goes on, unless the
// machine started again since. One that is not, to the letter, what this
// program writes stays, and this run ends as failed itself.
void retomarRegistro() {
    std::string texto;
    if (const int e = leer(AT_FDCWD, registro.c_str(), texto); e != 0) {
        if (e == ENOENT) return;
        propia("leer el registro " + registro, e);
    }
    std::string_view deArranque;
    std::map<uid_t, Detenida> ds;
    Detenida* actual = nullptr;
    porLinea(texto, [&](std::string_view l) {
        const std::vector<std::string_view> c = campos(l);
        const auto a = numero(c.size() == 3 ? c[1] : ""), b = numero(c.size() == 3 ? c[2] : "");
        const bool sinCuando = c.size() == 3 && c[2] == "-";
        if (c.size() == 2 && c[0] == "arranque") deArranque = c[1];
        else if (a && (b || sinCuando) && c[0] == "cuenta") actual = &(ds[uid_t(*a)] = {b, {}});
        else if (a && b && c[0] == "ya" && actual) actual->ya.emplace(pid_t(*a), *b);
    });
    if (deArranque.empty() || textoDelRegistro(deArranque, ds) != texto)
        propia("entender el registro " + registro, EINVAL);
    if (deArranque == arranque()) retomar(ds);
    quitarRegistro();
}

// This run's own lock, beside the record: a run left going alone (its
// script cut short) ends its work while the next one waits for it. Held until
// this program ends: its descriptor is never closed.
void tomarCerrojo() {
    const std::string ruta = registro + ".cerrojo";
    const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) propia("tomar el cerrojo " + ruta, errno);
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) propia("tomar el cerrojo " + ruta, errno);
}

// Adds `lineas` to the file at `ruta` in one write, written down before this
// goes on: a run cut short leaves there what it had done.
void anotarEn(const char* ruta, const std::string& lineas) {
    if (!ruta || lineas.empty()) return;
    const Fd fd(::open(ruta, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    errno = EIO; // a short write sets none
    if (!fd.valido() || ::write(fd.get(), lineas.data(), lineas.size()) != ssize_t(lineas.size()) ||
        ::fsync(fd.get()) != 0)
        propia("anotar en " + std::string(ruta), errno);
}

struct Opciones {
    std::optional<uid_t> cuenta;
    std::set<uid_t> socios;
    std::set<gid_t> grupos;
    std::vector<const char*> rutas;
    std::vector<std::string> abiertas; // folders still open to the members (programa)
    const char* terminados = nullptr;  // the file where terminar adds what it ended
    unsigned long long espera = 30;    // seconds (copiar)
    bool terminar = false;
};

// Whether any thread of the process acts as the leaving account.
bool esSuyo(const Proceso& p, const Opciones& o) {
    return o.cuenta && std::find(p.uids.begin(), p.uids.end(), *o.cuenta) != p.uids.end();
}

// What a leaving deals with among the processes listed (see the modes).
enum class Clase { Ninguna, Suyo, Ajeno, Padre };

// Whether a process holds the office: one of the group's numbers, or one of
// its files open for writing.
bool sostiene(const Proceso& p, const Opciones& o) {
    return tieneGrupo(p, o.grupos) || (p.escribeAlguno && sigueEscribiendo(p.escritos, false));
}

std::map<pid_t, Clase> clasificar(const Listado& l, const Opciones& o) {
    std::map<pid_t, Clase> r;
    for (const auto& [pid, p] : l.procesos) {
        if (esSuyo(p, o)) {
            r[pid] = Clase::Suyo;
            continue;
        }
        if (p.uid[0] == 0 || o.socios.count(p.uid[0])) continue;
        if (!sostiene(p, o)) continue;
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
    c.descriptores = [&o](const Proceso& p) { return !esSuyo(p, o) && p.uid[0] != 0 && !o.socios.count(p.uid[0]); };
    return c;
}

int modoPrograma(const Opciones& o) {
    Criterio c;
    c.programa = true;
    c.descriptores = [&o](const Proceso& p) { return o.socios.count(p.uid[0]) > 0; };
    if (!o.abiertas.empty()) c.abiertos = &deAbiertas;
    Listado l = listar(c);
    std::vector<Proceso> escriben;
    for (const auto& [pid, p] : l.procesos) {
        if (esSuyo(p, o) || !o.socios.count(p.uid[0])) continue;
        if (p.programa && (tieneGrupo(p, o.grupos) || p.tieneAlguno)) std::printf("%d %u\n", int(pid), p.uid[0]);
        else if (p.escribeAbierta) escriben.push_back(p);
    }
    // A writer of an open folder's file is one that keeps it open: read again
    // a moment later, the same process still holds it so (a shell that wrote
    // a file for an instant does not).
    if (!escriben.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const Proceso& p : escriben) {
        Listado otra;
        leerEn(otra, p.pid, c);
        if (const auto q = otra.procesos.find(p.pid);
            q != otra.procesos.end() && q->second.inicio == p.inicio && q->second.escribeAbierta &&
            !esSuyo(q->second, o) && sigueEscribiendo(q->second.escritos, true))
            std::printf("escribe %d %u\n", int(p.pid), q->second.uid[0]);
        else if (const auto sv = otra.sinVer.find(p.pid); sv != otra.sinVer.end())
            l.sinVer.insert_or_assign(sv->first, sv->second);
    }
    imprimirSinVer(l);
    return 0;
}

int modoTerminar(const Opciones& o) {
    Criterio c = criterioDeFuera(o);
    const uid_t testigo = testigoPara(listar(c).procesos);
    // Whether a kill(-1) of the leaving account reaches it: its real or saved id.
    const auto alcanzado = [&o](const Proceso& p) {
        return o.cuenta && (p.uid[0] == *o.cuenta || p.uid[2] == *o.cuenta);
    };
    // Whether the stop of an account outside the office reached a process.
    const auto deDetenida = [&](const Proceso& p) { return detenidas.count(p.uid[0]) || detenidas.count(p.uid[2]); };
    const auto deFuera = [&o](uid_t u) { return u != 0 && !o.socios.count(u) && !(o.cuenta && u == *o.cuenta); };
    // Their processes that were stopped already (left so), and every one of
    // theirs seen, to let go at the end.
    std::set<Clave> yaDetenidos;
    std::map<Clave, Proceso> deDetenidas;
    std::map<Clave, std::pair<Proceso, Clase>> terminados;
    // Those ended already added to --terminados.
    std::set<Clave> anotados;
    // Stops the accounts, each with its processes stopped by their own (not
    // by a stop of this run's), read afresh: the listing may be half read.
    const auto detenerCuentas = [&](const std::set<uid_t>& cuentas) {
        for (const uid_t u : cuentas) {
            std::set<Clave> ya;
            std::vector<pid_t> pids;
            numerosDeProc(pids);
            for (const pid_t pid : pids) {
                Proceso p;
                std::string porque;
                if (leerProceso(pid, Criterio{}, p, porque) == Lectura::Bien && p.detenido && !deDetenida(p) &&
                    (p.uid[0] == u || p.uid[2] == u))
                    ya.insert(clave(p));
            }
            yaDetenidos.insert(ya.begin(), ya.end());
            detener(u, std::move(ya), testigo);
        }
    };
    // An outsider's process seen holding the office stops its account at
    // once, before the rest of it is read: a process that forks and ends at
    // once is never there long enough to be read whole, but its account then
    // stays still until the next pass reads it.
    bool detuvoAlVer = false;
    c.alVer = [&](const Proceso& p) {
        if (alcanzado(p) || deDetenida(p) || !deFuera(p.uid[0]) || !sostiene(p, o)) return;
        detenerCuentas({p.uid[0]});
        detuvoAlVer = true;
    };
    Listado l;
    // Each pass ends every process of the account at once, then looks: an
    // outsider's process that holds the office stops its whole account at
    // once (its processes then neither fork nor pass anything on) and the
    // pass looks again; with those stopped, what holds the office is ended.
    for (int pasada = 0; pasada < 60; ++pasada) {
        if (o.cuenta) senalComo(*o.cuenta, SIGKILL, testigo);
        detuvoAlVer = false;
        l = listar(c);
        for (const auto& [pid, p] : l.procesos)
            if (deDetenida(p)) deDetenidas.insert_or_assign(clave(p), p);
        const auto clases = clasificar(l, o);
        std::set<uid_t> cuentas;
        for (const auto& [pid, clase] : clases) {
            const Proceso& p = l.procesos.at(pid);
            if (!alcanzado(p) && !deDetenida(p) && deFuera(p.uid[0])) cuentas.insert(p.uid[0]);
        }
        if (!cuentas.empty() || detuvoAlVer) {
            detenerCuentas(cuentas);
            continue;
        }
        std::vector<Proceso> aMatar;
        for (const auto& [pid, clase] : clases) {
            const Proceso& p = l.procesos.at(pid);
            if (alcanzado(p)) continue;
            aMatar.push_back(p);
            terminados.emplace(clave(p), std::pair(p, clase));
        }
        if (aMatar.empty() && !std::any_of(l.procesos.begin(), l.procesos.end(),
                                           [&](const auto& x) { return alcanzado(x.second); }))
            break;
        // Stopped first, all of them, so that none passes anything on to
        // another meanwhile.
        senalar(aMatar, SIGSTOP);
        // Written down before they end: stopped, none lets go of what it
        // holds, and a run cut meanwhile leaves their names for the next.
        std::string lineas;
        for (const Proceso& p : aMatar)
            if (clases.at(p.pid) != Clase::Suyo && anotados.insert(clave(p)).second)
                lineas += "terminado " + std::to_string(p.pid) + " " + std::to_string(p.uid[0]) + "\n";
        anotarEn(o.terminados, lineas);
        senalar(aMatar, SIGKILL, 2000);
        if (aMatar.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const auto& [k, v] : terminados)
        if (v.second != Clase::Suyo) std::printf("terminado %d %u\n", int(k.first), v.first.uid[0]);
    const auto clases = clasificar(l, o);
    for (const auto& [pid, clase] : clases)
        if (sigue(l.procesos.at(pid))) std::printf("queda %d %u\n", int(pid), l.procesos.at(pid).uid[0]);
    // The rest of the accounts stopped go on, the newest first, so that a
    // parent (a shell) wakes to its children going on already. One that the
    // last listing did not see whole is let go too.
    std::vector<Proceso> seguir;
    for (const auto& [k, p] : deDetenidas)
        if (!yaDetenidos.count(k) && !terminados.count(k) && !clases.count(k.first) &&
            (l.procesos.count(k.first) || l.sinVer.count(k.first)))
            seguir.push_back(p);
    std::sort(seguir.begin(), seguir.end(), [](const Proceso& a, const Proceso& b) { return a.inicio > b.inicio; });
    const std::vector<Proceso> siguen = senalar(seguir, SIGCONT);
    std::string lineas;
    for (const Proceso& p : siguen) lineas += "continuado " + std::to_string(p.pid) + " " + std::to_string(p.uid[0]) + "\n";
    // Written down while the signals that end a run still wait.
    anotarEn(o.terminados, lineas);
    for (const Proceso& p : siguen) std::printf("continuado %d %u\n", int(p.pid), p.uid[0]);
    seguirDetenidas();
    imprimirSinVer(l);
    return 0;
}

// The processes other than root's that hold the files at `rutas` open for
// writing, each file known in their `escribe` by its number in `numeros`;
// with "listado" printed once they are first listed, when `conListado`. With
// `terminar` they are ended, pass after pass ("terminado N PID UID"), and
// those still alive at the end are named ("queda N PID UID"). The last
// listing, whose "sin-ver" lines the caller prints.
Listado escritoresDe(const std::vector<const char*>& rutas, const std::vector<size_t>& numeros, bool terminar,
                     bool conListado) {
    // Only these files are looked for: those of a listing before go.
    archivos.clear();
    std::map<Id, size_t> indices;
    for (size_t i = 0; i < rutas.size(); ++i) {
        dev_t real{};
        if (const auto id = identidad(AT_FDCWD, rutas[i], 0, &real)) {
            archivos[*id] = real;
            indices.emplace(*id, numeros[i]);
        }
    }
    Criterio c;
    c.indices = &indices;
    c.descriptores = [](const Proceso& p) { return p.uid[0] != 0; };
    Listado l = listar(c);
    if (conListado) std::puts("listado");
    if (!terminar) return l;
    // Ended, then looked at again: one that got the descriptor meanwhile
    // (passed on a socket) is ended too.
    std::set<std::pair<size_t, pid_t>> dichos;
    for (int pasada = 0; pasada < 5; ++pasada) {
        std::vector<Proceso> aMatar;
        for (const auto& [pid, p] : l.procesos)
            if (!p.escribe.empty()) aMatar.push_back(p);
        if (aMatar.empty()) break;
        senalar(aMatar, SIGSTOP);
        for (const Proceso& p : senalar(aMatar, SIGKILL, 2000))
            for (const size_t i : p.escribe)
                if (dichos.emplace(i, p.pid).second) std::printf("terminado %zu %d %u\n", i, int(p.pid), p.uid[0]);
        l = listar(c);
    }
    for (const auto& [pid, p] : l.procesos)
        for (const size_t i : p.escribe) std::printf("queda %zu %d %u\n", i, int(pid), p.uid[0]);
    return l;
}

int modoEscritores(const Opciones& o) {
    std::vector<size_t> numeros(o.rutas.size());
    for (size_t i = 0; i < numeros.size(); ++i) numeros[i] = i;
    const Listado l = escritoresDe(o.rutas, numeros, o.terminar, false);
    if (!o.terminar)
        for (const auto& [pid, p] : l.procesos)
            for (const size_t i : p.escribe) std::printf("%zu %d %u\n", i, int(pid), p.uid[0]);
    imprimirSinVer(l);
    return 0;
}

// A file's state as the script notes it (stat -c '%d %i %s %.9Y %.9Z'): its
// device, inode, size, and times of change of its content and of its inode.
std::string estadoDeArchivo(const struct stat& s) {
    char t[128];
    std::snprintf(t, sizeof t, "%llu %llu %lld %lld.%09ld %lld.%09ld", (unsigned long long)s.st_dev,
                  (unsigned long long)s.st_ino, (long long)s.st_size, (long long)s.st_mtim.tv_sec,
                  long(s.st_mtim.tv_nsec), (long long)s.st_ctim.tv_sec, long(s.st_ctim.tv_nsec));
    return t;
}

// The state of what `ruta` names now (no link followed); empty when it cannot
// be read.
std::string estadoActual(const char* ruta) {
    struct stat s {};
    if (::lstat(ruta, &s) == 0) return estadoDeArchivo(s);
    if (esPropia(errno)) propia(std::string("ver ") + ruta, errno);
    return {};
}

// Copies what `de` holds, from where it is, to `a`: within the kernel where
// the file systems allow it, else read and written here.
void volcar(int de, int a, const std::string& que) {
    bool porPartes = false;
    std::vector<char> bloque;
    for (;;) {
        if (!porPartes) {
            const ssize_t n = ::copy_file_range(de, nullptr, a, nullptr, size_t(1) << 30, 0);
            if (n == 0) return;
            if (n > 0) continue;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) propia(que, errno);
            porPartes = true;
            bloque.resize(size_t(1) << 16);
        }
        const ssize_t n = ::read(de, bloque.data(), bloque.size());
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR) continue;
            propia(que, errno);
        }
        for (ssize_t hecho = 0; hecho < n;) {
            const ssize_t m = ::write(a, bloque.data() + hecho, size_t(n - hecho));
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) propia(que, m < 0 ? errno : EIO);
            hecho += m;
        }
    }
}

using Reloj = std::chrono::steady_clock;

// A file of a closed folder (viejo) and its copy in the new one (nuevo): its
// state noted at the close, that of its last whole copy (empty: it changed
// while it was copied) and when that copy was made.
struct Copia {
    const char* nota;
    const char* viejo;
    const char* nuevo;
    std::string ultima;
    Reloj::time_point desde;
};

// Copies the file whole into its copy, made empty first; the copy is whole
// when the file kept the same state from before it to after it.
void copiarUna(Copia& c) {
    const std::string que = std::string("copiar ") + c.viejo + " en " + c.nuevo;
    const Fd de(::open(c.viejo, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat s {};
    if (!de.valido() || ::fstat(de.get(), &s) != 0) propia(que, errno);
    const std::string antes = estadoDeArchivo(s);
    const Fd a(::open(c.nuevo, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (!a.valido()) propia(que, errno);
    volcar(de.get(), a.get(), que);
    if (::fsync(a.get()) != 0) propia(que, errno);
    c.ultima = estadoActual(c.viejo) == antes ? antes : std::string();
    c.desde = Reloj::now();
}

// Each file of the closed folders copied into the new ones, and the one wait
// for those written after the close through a descriptor held from before
// (see the usage above).
int modoCopiar(const Opciones& o) {
    std::vector<Copia> cs;
    for (size_t i = 0; i + 2 < o.rutas.size(); i += 3) cs.push_back({o.rutas[i], o.rutas[i + 1], o.rutas[i + 2], {}, {}});
    // The files `is` named as changed after the close, each with who holds it
    // open for writing.
    const auto anunciar = [&cs](const std::vector<size_t>& is) {
        std::vector<const char*> rutas;
        for (const size_t i : is) rutas.push_back(cs[i].viejo);
        const Listado l = escritoresDe(rutas, is, false, true);
        imprimirSinVer(l);
        for (const size_t i : is)
            for (const auto& [pid, p] : l.procesos)
                if (p.escribe.count(i)) std::printf("tiene %zu %d %u\n", i, int(pid), p.uid[0]);
        for (const size_t i : is) std::printf("cambio %zu\n", i);
    };
    // The files whose copies no longer are what they hold now (written since
    // their copy), copied again.
    const auto cambiadas = [&cs]() {
        std::vector<size_t> nuevas;
        for (size_t j = 0; j < cs.size(); ++j)
            if (estadoActual(cs[j].viejo) != cs[j].ultima) {
                copiarUna(cs[j]);
                nuevas.push_back(j);
            }
        return nuevas;
    };
    std::vector<size_t> esperan;
    for (size_t i = 0; i < cs.size(); ++i) {
        copiarUna(cs[i]);
        if (cs[i].ultima.empty() || cs[i].ultima != cs[i].nota) esperan.push_back(i);
    }
    const auto hasta = Reloj::now() + std::chrono::seconds(o.espera);
    if (!esperan.empty()) anunciar(esperan);
    // Each one is copied again while it changes, done once still for a second
    // after a whole copy; one written since its copy waits too.
    std::vector<size_t> quedan;
    bool vencida = false;
    for (;;) {
        quedan.clear();
        for (const size_t i : esperan) {
            const std::string m = estadoActual(cs[i].viejo);
            if (!cs[i].ultima.empty() && m == cs[i].ultima && Reloj::now() - cs[i].desde >= std::chrono::seconds(1)) {
                std::printf("quieto %zu\n", i);
                continue;
            }
            if (m != cs[i].ultima) copiarUna(cs[i]);
            quedan.push_back(i);
        }
        const auto t = Reloj::now();
        if (quedan.empty() || t >= hasta) {
            const std::vector<size_t> nuevas = cambiadas();
            for (const size_t j : nuevas)
                if (std::find(quedan.begin(), quedan.end(), j) == quedan.end()) quedan.push_back(j);
            if (quedan.empty()) break;
            if (t >= hasta) {
                vencida = true;
                break;
            }
            if (!nuevas.empty()) anunciar(nuevas);
        }
        esperan = quedan;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (vencida) {
        // The wait is over: their writers seen are ended, and each file is
        // copied as it stands.
        std::vector<const char*> rutas;
        for (const size_t i : quedan) rutas.push_back(cs[i].viejo);
        imprimirSinVer(escritoresDe(rutas, quedan, true, true));
        for (const size_t i : quedan) std::printf("sigue %zu\n", i);
        for (const size_t i : quedan) {
            copiarUna(cs[i]);
            cs[i].ultima.clear();
            std::printf("copiado %zu\n", i);
        }
    }
    for (size_t i = 0; i < cs.size(); ++i)
        std::printf("estado %zu %s\n", i, cs[i].ultima.empty() ? "-" : cs[i].ultima.c_str());
    return 0;
}

// The files whose state is not the one given (or cannot be read).
int modoComparar(const Opciones& o) {
    for (size_t i = 0; i + 1 < o.rutas.size(); i += 2) {
        const std::string m = estadoActual(o.rutas[i + 1]);
        if (m.empty() || m != o.rutas[i]) std::printf("cambio %zu\n", i / 2);
    }
    return 0;
}

int correr(const std::string& modo, const Opciones& o) {
    if (modo != "programa" && modo != "terminar" && modo != "escritores" && modo != "copiar" && modo != "comparar")
        uso();
    if (modo == "programa" && programaRuta.empty()) uso();
    if (modo == "copiar" && o.rutas.size() % 3 != 0) uso();
    if (modo == "comparar" && o.rutas.size() % 2 != 0) uso();
    if (!registro.empty()) {
        tomarCerrojo();
        retomarRegistro();
    }
    if (modo == "escritores") return modoEscritores(o);
    if (modo == "copiar") return modoCopiar(o);
    if (modo == "comparar") return modoComparar(o);
    if (!programaRuta.empty()) {
        dev_t real{};
        if (const auto id = identidad(AT_FDCWD, programaRuta.c_str(), 0, &real)) programaId = *id;
    }
    // The folders still open to the members are office folders too.
    for (const char* c : o.rutas)
        carpetasDeLaOficina.emplace_back(c, std::find(o.abiertas.begin(), o.abiertas.end(), c) != o.abiertas.end());
    for (const std::string& a : o.abiertas)
        if (std::none_of(o.rutas.begin(), o.rutas.end(), [&a](const char* c) { return a == c; }))
            carpetasDeLaOficina.emplace_back(a, true);
    notarLaOficina();
    punto("notada");
    if (nombresSinLeer > 0) std::printf("sin-leer %d\n", nombresSinLeer);
    return modo == "programa" ? modoPrograma(o) : modoTerminar(o);
}

} // namespace

int main(int argc, char** argv) {
    // Its output's reader gone (the script ended with root's terminal), a
    // line that cannot be written fails; the work goes on to its end.
    std::signal(SIGPIPE, SIG_IGN);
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
        } else if (a == "--abierta") {
            o.abiertas.push_back(valor());
        } else if (a == "--terminados") {
            o.terminados = valor();
        } else if (a == "--espera") {
            const std::string_view v = valor();
            const auto n = numero(v);
            if (!n || v.find_first_not_of("0123456789") != std::string_view::npos) uso();
            o.espera = *n;
        } else if (a == "--registro") {
            registro = valor();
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
    // The descriptors held stay few (one process's folder and files at a
    // time, pidfds a batch at a time); room beyond the usual limit is taken
    // where the system gives it.
    if (rlimit r{}; ::getrlimit(RLIMIT_NOFILE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
    proc = Fd(abrir(AT_FDCWD, "/proc", O_RDONLY | O_DIRECTORY));
    {
        const Fd propio(abrir(AT_FDCWD, "/proc/self", O_RDONLY | O_DIRECTORY));
        if (!proc.valido() || !propio.valido() || !cargarMontajes(propio.get(), true)) {
            std::fputs("baja-procesos: no se puede leer /proc\n", stderr);
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return correr(modo, o);
    } catch (const std::bad_alloc&) {
        propia("reservar memoria", ENOMEM);
    }
}
