#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <sys/types.h>

// The kind of file system that holds a folder, as the system tells it: the
// embedded database files are safe only where the file locks reach every
// program that writes them, which a network file system may not ensure
// across computers.
namespace SistemaDeArchivos {

struct Tipo {
    quint32 magico = 0; // the file system's number as statfs gives it (0: not known)
    QString montaje;    // the mount's type as the system lists it ("nfs4", "fuse.sshfs"), when it was read
};

// The file system of the folder (or of the nearest folder above it that exists).
Tipo De(const QString& carpeta);

// The kind of network file system ("NFS", "SMB/CIFS", "sshfs", ...), empty for a local one.
QString DeRed(const Tipo& tipo);

// Tests replace how a folder's file system is read; an empty function goes back to the system.
void FijarLectura(std::function<Tipo(const QString& carpeta)> lectura);

// A mount, as the system lists it.
struct Montaje {
    QString punto;        // the folder where it is mounted
    QString tipo;         // "ext4", "fuse.sshfs", ...
    QStringList opciones; // the file system's own options ("default_permissions", "allow_other", ...)
};

// The mount of device `dispositivo` (st_dev of what lies on it): the one that
// shows its whole file system where others show only a folder of it; none
// when the system lists none.
std::optional<Montaje> MontajeDe(dev_t dispositivo);

// Whether mount `m` is a FUSE one that checks rights itself by the owner and
// mode it shows (default_permissions): where it shows every file as one
// account's (sshfs with allow_other), it refuses the other accounts what they
// make there, which shows that account as its owner.
bool RevisaPorUnDueno(const Montaje& m);

// Tests: the text read in place of /proc/self/mountinfo; none: the system's.
void FijarMontajes(std::optional<QByteArray> texto);

// The absolute path `ruta` where the kernel's mount takes it, as realpath -m
// gives it: its links followed, "." and ".." taken where they lead, no
// trailing slash nor "//"; a name on the way that is not there is kept as
// written.
QString Resuelta(const QString& ruta);

// The mount point that /etc/fstab names at or above the absolute path `ruta`
// and where nothing is mounted now (the file server was down at boot, or the
// mount fell): what lies there is the bare folder of this computer's disk,
// not the mounted one. The points and `ruta` are compared where the kernel's
// mount puts them (Resuelta: a point named through a link, with a trailing
// slash), and the point is given so, as `mount` takes it. The outermost such
// point; none when every point named above `ruta` has its mount.
std::optional<QString> SinMontar(const QString& ruta);

// Whether /etc/fstab names the absolute path `ruta` as a mount point, however
// either spells it (compared as Resuelta gives them).
bool EnLaTabla(const QString& ruta);

// Tests: the text read in place of /etc/fstab; none: the system's.
void FijarTablaDeMontajes(std::optional<QByteArray> texto);

} // namespace SistemaDeArchivos
