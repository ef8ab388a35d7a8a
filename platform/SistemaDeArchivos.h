#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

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

} // namespace SistemaDeArchivos
