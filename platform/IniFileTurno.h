#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

#include "platform/CarpetaSegura.h"

namespace IniFile {

// One writer's turn at a configuration file, shared by the processes of this
// and other workstations through files beside it:
// - the queue folder "<file>.cola" holds one ticket per waiting writer, named
//   by its number (the highest present plus one, created without overwriting),
//   so writers are served in the order they asked;
// - the lock file "<file>.lock", created without overwriting by the writer at
//   the head of the queue, lets one writer in at a time whatever happens to
//   the queue.
// Tickets and the lock name their writer (workstation, boot, pid, the
// process's start time, a number of the writer's own). Other accounts may
// write in these folders: what they hold is read as data, checked before use.
// A ticket or lock that names exactly a process of this workstation that no
// longer runs is removed at once; any other by its age, measured against the
// waiter's own ticket (both stamped by the same file server): a ticket not
// renewed for `kTurnoAjenoMs`, a lock older than `kBloqueoAjenoMs`. Writers
// remove only what writers make: a queue folder that holds anything else is
// set aside, and a lock that holds no writer's text is moved aside beside the
// file once it is old.
class Turno {
public:
    // The file `nombre` of the open folder `carpeta`, which the caller keeps
    // open while the turn lives; the queue folder and the lock are its names
    // there, worked on through descriptors only.
    Turno(int carpeta, const QByteArray& nombre);
    ~Turno(); // gives the lock and the ticket back

    // Waits for the turn, at most `ms`; true when the lock is this writer's.
    bool Esperar(int ms);
    // Whether the lock is still this writer's (none took it over as left behind).
    bool Vigente() const;
    // Why the wait ended without the turn when something other than the time
    // did it (a queue folder that cannot be used); empty otherwise.
    QString Motivo() const;

private:
    bool abrirCola(const QDeadlineTimer& plazo);
    bool tomarNumero(const QDeadlineTimer& plazo);
    bool renovarNumero();
    bool vencido(qint64 momento, qint64 edad);
    std::optional<int> anteriores(qint64 propio);
    bool tomarBloqueo();
    bool devolverBloqueo(int carpeta, const QByteArray& aparte) const;
    void apartarCola();
    bool esPropio(int carpeta, const QByteArray& nombre) const;
    void quitarSiEsPropio(int carpeta, const QByteArray& nombre) const;

    int carpeta_;
    QByteArray nombreCola_, nombreBloqueo_;
    CarpetaSegura::Descriptor cola_; // the queue folder, once open
    QByteArray firma_;  // what this writer's ticket and lock hold
    QByteArray numero_; // the ticket's name in the queue folder, empty without one
    qint64 referencia_ = -1; // the time of this writer's ticket, as its file server stamped it
    bool bloqueado_ = false;
    QString motivo_;
};

} // namespace IniFile
