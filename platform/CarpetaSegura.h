#pragma once
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Names in folders that other accounts may write (a group's shared folder, an
// office's program folder) are a boundary between accounts: another account
// can put a link or a folder there at any moment. This is how the program
// works on them, as the kernel does for shared folders and coreutils do:
// - a link is followed only where no other account can have put it: one of
//   this account or of root always; another account's only in a folder that
//   only its owner writes, or that is shared and the link its owner's, and
//   in either case a folder that no other account could have put there (a
//   folder of another account inside a shared folder is that account's
//   doing, and so is all it holds);
// - a path is resolved once, into an open folder and a name in it, and every
//   later step works through that descriptor, never by path after a check;
// - what the program makes there follows its folder: the folder's group and
//   the group's right to write, never the right of others, set on the
//   descriptor of what was made, before it takes its name.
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
    bool valida() const { return error.isEmpty(); }
    // Refused, rather than merely not there: a folder on the way is missing or
    // is a file (the path leads nowhere) is not a refusal.
    bool rechazada() const { return !valida() && codigo != ENOENT && codigo != ENOTDIR; }
    bool esCarpeta() const { return existe && S_ISDIR(datos.st_mode); }
};

// Resolves `ruta` (relative to the working folder unless it starts with "/").
// A folder on the way that is missing or not a folder, too many links, or a
// link that the rule does not let be followed end it with `error` set. The
// last name may be missing: the place where it would be made is resolved.
Ubicacion Resolver(const QString& ruta, bool seguirUltimo = true);

// Reads a regular file `nombre` of `carpeta` without following a link and
// without waiting on what is not a file (a pipe); none when it is not there
// or is not a regular file.
std::optional<QByteArray> Leer(int carpeta, const QByteArray& nombre, qint64 maximo = 1 << 20);

// Gives `fd`, just made in `carpeta`, what the folder asks of what is made in
// it: in a folder that its group can write, the
// folder's group, where this account may, and then the group's right to read
// and write it (a folder: also to enter it, and the setgid bit); never the
// right of others to write.
void SeguirCarpeta(int fd, const struct stat& carpeta);

// Writes all of `contenido` to `fd`; false (errno set) when it could not.
bool EscribirTodo(int fd, const QByteArray& contenido);

enum class Creacion { Creado, Existe, Error };

// Makes file `nombre` in `carpeta`, holding `contenido`, never over a name that
// is there (a link included): it is written whole under a name of its own in
// `temporal` (a folder on the same file system) and then linked in one step,
// so the name never holds a half-made file. Where the file system has no
// links, the file is made exclusively and then written. With `seguir`, it
// first gets what `carpeta` asks (SeguirCarpeta).
Creacion CrearArchivo(int carpeta, const QByteArray& nombre, const QByteArray& contenido, int temporal,
                      mode_t modo, bool seguir);

// Makes folder `nombre` in `carpeta`, complete before it takes its name: made
// under a name of its own, given what `carpeta` asks (SeguirCarpeta) through
// its descriptor, then renamed into place without replacing anything. The new
// folder, open for reading; invalid with errno EEXIST when the name was taken
// meanwhile, or another errno on failure.
Descriptor CrearCarpeta(int carpeta, const QByteArray& nombre);

// Moves folder (or anything) `nombre` of `carpeta` aside, to a name of its own
// beside it, so that the name is free at once even where this account cannot
// remove what it holds.
bool Apartar(int carpeta, const QByteArray& nombre);

// A name of a writer's own, beside `nombre`, for what it makes before it takes
// its name: "<nombre>.<clase>.<pid>.<n>".
QByteArray NombrePropio(const QByteArray& nombre, const char* clase);

// Tests: called in CrearCarpeta once the folder is made and set up, before
// it takes its name.
void FijarAntesDeNombrar(std::function<void()> accion);

// Removes, in `carpeta`, the folders made for `nombre` that were left behind:
// those that CrearCarpeta made and a writer that stopped never named (once
// empty and older than `edadMs`), and those that Apartar moved aside (their
// names first, where this account may).
void QuitarCarpetasAbandonadas(int carpeta, const QByteArray& nombre, qint64 edadMs);

// Removes, in `carpeta`, the regular files whose names start with `prefijo`
// and that are older than `edadMs`: what writers that were stopped left of
// the files they were making.
void QuitarArchivosAbandonados(int carpeta, const QByteArray& prefijo, qint64 edadMs);

// The names in folder `carpeta` ("." and ".." left out).
std::vector<QByteArray> Nombres(int carpeta);

// A failed system call's reason, in words for the user.
QString Motivo(int codigo);

// For a program run by root: why the file or folder at `ruta` (resolved), or
// a folder above it, may be changed by an account other than root: one that
// another account owns, or that others may write (a folder with the sticky
// bit excepted, where others cannot move what is not theirs). Empty when only
// root can change them. Such a file would decide where root writes.
QString MotivoNoConfiable(const QString& ruta);

} // namespace CarpetaSegura
