#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <cerrno>
#include <functional>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Names in folders that other accounts may write (a group's shared folder, an
// office's program folder) are a boundary between accounts: another account
// can put a link, a folder or a file there at any moment. This is how the
// program works on them, as the kernel does for shared folders and
// coreutils and OpenSSH do:
// - a link of this account or of root is followed; one of another account
//   only where that account could not have put it to lead this one astray:
//   in a folder that only its owner writes, or that is shared and the link
//   its owner's, and in either case a folder that no other account could
//   have put there (a folder of another account inside a shared folder is
//   that account's doing, and so is all it holds); and then only to what
//   that same account owns (Apache's SymLinksIfOwnerMatch);
// - run by root, every folder, link and file that a resolution passes
//   through is judged, not only where it ends (OpenSSH's StrictModes): each
//   must be root's and writable by no other account (a folder with the
//   sticky bit excepted, where others cannot move what is not theirs);
// - a path is resolved once, into an open folder and a name in it, and every
//   later step works through that descriptor, never by path after a check;
//   ".." is taken where the kernel takes it (after a link, the parent of the
//   link's target);
// - what the program makes there follows its folder from its first moment:
//   the folder's group and the group's right to write, never the right of
//   others, set on the descriptor of what was made before it takes its one
//   name.
namespace CarpetaSegura {

// An open descriptor, closed with its holder.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& otro) noexcept : fd_(otro.fd_) { otro.fd_ = -1; }
    Descriptor& operator=(Descriptor&& otro) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return fd_; }
    bool valido() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A path resolved: the folder that holds its last name, open, and that name.
// The links on the way (the last name's too, unless asked otherwise) were
// followed where the rule above lets them be; `ruta` is the path that the
// resolution reached, with no link in it.
struct Ubicacion {
    Descriptor carpeta;    // the folder that holds the name (opened as a path only)
    QByteArray nombre;     // the last name; empty when the path is "/"
    QString ruta;          // the whole path reached, with no link in it
    bool existe = false;   // whether the name is there
    struct stat datos {};  // what the name is, when it is there
    int codigo = 0;        // the system's error number of a failed resolution
    QString error;         // why the path could not be resolved (Spanish), empty when it was
    bool porRoot = false;  // refused by the rule that root's program keeps (see above)
    QString queHacer;      // with porRoot: what to do about it (Spanish, a sentence without its capital)
    // Another account's link that leads to the last name itself (followed,
    // since what it leads to is that account's own), and that account: a file
    // that this account puts in the name's place is this account's, and the
    // link then leads where the rule above does not follow it. Empty when none.
    QString enlaceAjeno;
    uid_t duenoDelEnlace = 0;
    // The folders walked to the name, "/" first and the one that holds the
    // name last, each with the path that names it (no link in it) and what
    // it was as it was walked: who may enter or change them (QuienEscribe).
    struct Tramo {
        QString ruta;
        struct stat datos {};
    };
    std::vector<Tramo> camino;
    bool valida() const { return error.isEmpty(); }
    // Refused, rather than merely not there: a folder on the way is missing or
    // is a file (the path leads nowhere) is not a refusal.
    bool rechazada() const { return !valida() && codigo != ENOENT && codigo != ENOTDIR; }
    bool esCarpeta() const { return existe && S_ISDIR(datos.st_mode); }
};

// Resolves `ruta` (relative to the working folder unless it starts with "/").
// A folder on the way that is missing or not a folder, too many links, a link
// that the rules above do not let be followed, or (run by root) a folder,
// link or file that another account may change end it with `error` set. The
// last name may be missing: the place where it would be made is resolved.
// Without `reglaDeRoot`, root's program resolves as any other account does
// (what it reaches is then judged by the caller, as the server's socket
// folder, which the server's account owns, is).
Ubicacion Resolver(const QString& ruta, bool seguirUltimo = true, bool reglaDeRoot = true);

// Reads a regular file `nombre` of `carpeta` without following a link and
// without waiting on what is not a file (a pipe), `maximo` bytes at most;
// none when it is not there or is not a regular file.
std::optional<QByteArray> Leer(int carpeta, const QByteArray& nombre, qint64 maximo = 1 << 20);

// A file of the system (/proc), `maximo` bytes at most, never waiting on it;
// empty when it cannot be read.
QByteArray LeerDelSistema(const QByteArray& ruta, qint64 maximo = 4096);

// Whether `texto` is a whole number written with at most `cifras` digits.
bool SoloCifras(const QByteArray& texto, int cifras);

// Gives `fd`, just made in `carpeta`, what the folder asks of what is made in
// it: in a folder that its group can write, the folder's group, where this
// account may, and then the group's right to read and write it (a folder:
// also to enter it, and the setgid bit) and, unless every account may write
// the folder, no right of others at all; never the right of others to write.
// The other rights are `base` when given, else those it has. Made by root, it
// gets no right of other accounts to write.
void SeguirCarpeta(int fd, const struct stat& carpeta, std::optional<mode_t> base = std::nullopt);

// Writes all of `contenido` to `fd`; false (errno set) when it could not.
bool EscribirTodo(int fd, const QByteArray& contenido);

enum class Creacion { Creado, Existe, Error };

// Makes file `nombre` in `carpeta`, holding `contenido`, never over a name that
// is there (a link included), and never under a second name: it is made
// unnamed, written whole and then given its one name, so no one sees it half
// made or under two names. Where the file system has no unnamed files, it is
// written whole under a passing name of its own in `temporal` (a folder on
// the same file system: "<.nombre>.nuevo.<pid>.<n>", see PasajeroDe), linked
// to its name and the passing name removed; where it has no links either, it
// is made exclusively and then written. With `seguir`, it first gets what
// `carpeta` asks (SeguirCarpeta).
Creacion CrearArchivo(int carpeta, const QByteArray& nombre, const QByteArray& contenido, int temporal,
                      mode_t modo, bool seguir);

// Whether `nombre` is a passing name that CrearArchivo gives a file `de`
// while it makes it on a file system without unnamed files.
bool PasajeroDe(const QByteArray& nombre, const QByteArray& de);

// Whether every name of the file `s` (what `nombre` of `carpeta` is) other
// than `nombre` is one of its passing names in the same folder (PasajeroDe):
// a second name that a writer gives for a moment, not one given elsewhere.
// Names that keep changing while they are counted are not believed (false).
bool SoloNombresPasajeros(int carpeta, const QByteArray& nombre, const struct stat& s);

// Tests: called in SoloNombresPasajeros after each count of the passing
// names, before the file's number of names is read again.
void FijarTrasContarPasajeros(std::function<void()> accion);

// Tests: makes CrearArchivo work as on a file system without unnamed files.
void FijarSinArchivosSinNombre(bool sin);

// Makes folder `nombre` in `carpeta`, complete before it takes its name: made
// under a name of its own that only this account may enter, given what
// `carpeta` asks (SeguirCarpeta), the mode that the umask leaves (never
// others' right to write) and, where other accounts may write `carpeta`, the
// mark of a folder that this function made (HechaPorCrearCarpeta), through
// its descriptor, then renamed into place without replacing anything. Where
// the file system cannot rename without replacing (sshfs, some NFS servers),
// it never looks first and then renames: it is made at its name directly,
// sticky and closed to all but this account (EnHechura) until it is set up,
// so that writers tell it from a finished one; the folder then opened at the
// name is taken for the one made when it shows that mode and the owner that
// the file system shows for a folder that this account makes (its own, or
// the mount's one account where every file shows one owner whoever made it:
// sshfs with allow_other, SMB/CIFS mounted with uid=). The new folder, open
// for reading; invalid with errno EEXIST when the name was taken meanwhile
// (or the folder went again at once), or another errno on failure.
Descriptor CrearCarpeta(int carpeta, const QByteArray& nombre);

// Tests: called in CrearCarpeta where it makes the folder at its name
// directly, once it is made there and before it is set up.
void FijarEnHechura(std::function<void()> accion);

// Tests: makes the folders that CrearCarpeta makes show the owner `dueno`,
// as a mount that shows every file as one account's does; none: as they are.
void FijarDuenoVisto(std::optional<uid_t> dueno);

// Tests: makes the folders that CrearCarpeta makes refuse this account when
// it opens them (EACCES), as a mount that shows every file as one account's
// and checks rights by that owner (sshfs with allow_other and
// default_permissions) refuses the other accounts what they make.
void FijarMontajeQueNiega(bool niega);

// Whether folder `s`, found in folder `carpeta`, bears the mark that
// CrearCarpeta gives its folders where other accounts may write `carpeta`:
// the setgid bit, no sticky bit, no right of others to write, and where it
// has the group of `carpeta`, the group's right to read, write and enter it.
// A folder that an account makes in such a folder gets its group and setgid
// bit but, under the usual umask, not the group's right to write; and another
// account cannot change the mode of a folder of this one that it renames
// there. In a folder that no other account writes, any folder is its owner's
// doing, and so counts; run by root, any folder of root's.
bool HechaPorCrearCarpeta(const struct stat& s, const struct stat& carpeta);

// Whether folder `s` is one that CrearCarpeta made at its name directly and
// is still setting up: sticky, with no right of its group or of others.
bool EnHechura(const struct stat& s);

// Moves folder (or anything) `nombre` of `carpeta` aside, to a name of its own
// beside it, so that the name is free at once even where this account cannot
// remove what it holds.
bool Apartar(int carpeta, const QByteArray& nombre);

// Renames as renameat2 with RENAME_NOREPLACE, and as renameat (`reemplazar`);
// swaps two names of one folder as renameat2 with RENAME_EXCHANGE. Through
// these the test switch below reaches the writers.
int RenombrarSinReemplazar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo);
int Renombrar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo);
int Intercambiar(int carpeta, const QByteArray& uno, const QByteArray& otro);
// Moves `nombre` of `de` to `nuevo` of `a` without replacing what is there:
// where the file system cannot rename so (EINVAL: NFS, sshfs), a file gets
// the new name as a second name, and then loses the old one. 0, or -1 with
// errno set (EEXIST when the name is taken).
int MoverSinReemplazar(int de, const QByteArray& nombre, int a, const QByteArray& nuevo);

// Whether this account may write folder `carpeta` (and enter it); false with
// errno set otherwise: ESTALE on a network file system means the folder was
// removed or replaced under the descriptor, not that this account may not.
bool PuedeEscribir(int carpeta);

// Whether `codigo` tells that a name or descriptor changed under the caller
// (gone, taken, replaced: ENOENT, EEXIST, ENOTEMPTY, ESTALE), which means
// "look again", not "cannot".
bool CambioAlMirar(int codigo);

// Whether `nombre` is a name that a network file system gives for a moment to
// a file removed while a process still has it open (FUSE's
// ".fuse_hidden<16 hex digits>", the NFS client's ".nfs<24 hex digits>"): no
// account's doing, and gone once the file is closed.
bool NombreDeRed(const QByteArray& nombre);

// Tests: makes the calls above answer as a network file system does:
// RENAME_NOREPLACE and RENAME_EXCHANGE give EINVAL, a rename onto a folder
// that holds anything EPERM, a folder removed under its descriptor ESTALE, and every reading of a
// folder shows a FUSE passing name.
void FijarComoRed(bool como);

// A name of a writer's own, beside `nombre`, for what it makes before it takes
// its name: "<nombre>.<clase>.<pid>.<n>".
QByteArray NombrePropio(const QByteArray& nombre, const char* clase);

// Tests: called in CrearCarpeta once the folder is made and set up, before
// it takes its name.
void FijarAntesDeNombrar(std::function<void()> accion);

// Removes, in `carpeta`, the folders made for `nombre` that were left behind:
// those that CrearCarpeta made and a writer that stopped never named (once
// empty and older than `edadMs`, see Vencido), and those that Apartar moved
// aside, once empty. Only a folder set aside that bears CrearCarpeta's mark
// (or is one that it left half made) is emptied, and there only of the names
// for which `quitable` holds (what writers make there), where this account
// may: a folder that holds anything else, or that writers did not make (another
// account may have given a folder of this one such a name), stays as it is.
// It stops when `plazo` expires, leaving the rest to a later call.
void QuitarCarpetasAbandonadas(int carpeta, const QByteArray& nombre, qint64 edadMs,
                               const std::function<bool(int carpeta, const QByteArray& nombre)>& quitable,
                               const QDeadlineTimer& plazo);

// Removes, in `carpeta`, the regular files whose names start with `prefijo`
// and that are older than `edadMs` (see Vencido): what writers that were
// stopped left of the files they were making. It stops when `plazo` expires.
void QuitarArchivosAbandonados(int carpeta, const QByteArray& prefijo, qint64 edadMs, const QDeadlineTimer& plazo);

// How a reading of a folder's names ended.
enum class Recorrido { Completo, Cortado, Fallido };

// Calls `cada` with each name in folder `carpeta` ("." and ".." left out),
// read from the system in batches, until `cada` returns false or `plazo`
// expires (Cortado), or the folder cannot be read (Fallido, errno set): a
// folder of a million names costs a caller no more than its own bound.
Recorrido Recorrer(int carpeta, const std::function<bool(const QByteArray&)>& cada,
                   const QDeadlineTimer& plazo = QDeadlineTimer(QDeadlineTimer::Forever));

// The names in folder `carpeta` ("." and ".." left out).
std::vector<QByteArray> Nombres(int carpeta);

// A failed system call's reason, in words for the user: Spanish for the usual
// ones, else the system's own text for the error.
QString Motivo(int codigo);

// The name of the account `uid`, or its number.
QString NombreDeCuenta(uid_t uid);

// The process's umask, read without changing it (022 when it cannot be read).
mode_t Mascara();

// Milliseconds since the epoch of a time of the file system, and now.
qint64 EnMs(const struct timespec& t);
qint64 AhoraMs();

// How far ahead of the time it is judged against a time of the file system
// may be before it counts as old: against a time that the same file server
// stamped, a few seconds; against this workstation's clock, from which a
// file server's may be off, a day. No writer stamps a time ahead (`touch -d
// 2099` or a file server whose clock runs ahead does), and one so would
// otherwise hold its place for ever.
constexpr qint64 kAdelantoMaximoMs = 5000;
constexpr qint64 kAdelantoDelRelojMs = 24LL * 3600 * 1000;

// Whether the time `momento` is older than `edadMs` against `referencia`, or
// more than `adelantoMs` ahead of it.
bool Vencido(qint64 momento, qint64 referencia, qint64 edadMs, qint64 adelantoMs);

} // namespace CarpetaSegura
