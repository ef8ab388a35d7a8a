#pragma once
#include <QByteArray>
#include <optional>

// A process named in a file that other processes read, as the holder of a
// turn or a lock beside a file: the text that names it, that text read back
// as data (another account may have put anything there), and whether the
// process still runs.
namespace Titular {

// A new text naming this process: five lines, the workstation (its name and
// the system's own id, so that two machines of one name, or two copies of one
// system image, are not taken for one), its start (the system's boot id), the
// pid, the process's start (clock ticks since the system started: with the
// pid it names one process, even once the pid is given to another; empty
// where the system does not tell it) and a number of this text's own, so that
// two holders in one process are not taken for one. Taken anew after a fork.
QByteArray Nuevo();

struct Firma {
    QByteArray maquina, arranque, pid, inicio;
};

// The holder that `texto` names, when it is such a text: the workstation not
// empty, a pid from 1 to the kernel's largest, the process's start a number
// or empty, and the text's own number.
std::optional<Firma> Leer(const QByteArray& texto);

enum class Estado {
    Vivo,         // it runs, as far as this process can tell
    Ido,          // ended: gone, a zombie, its pid given to a later process, or of an earlier start
    DeOtraCuenta, // its pid is a process that this one may neither look at nor signal
    EnOtroEquipo, // of another workstation, whose processes cannot be looked at from here
};

// How the holder named by `f` stands. Its /proc entry tells, where this
// process may read it; where it may not (/proc mounted with hidepid hides a
// process of another account, and one of this account's that runs with
// another group or cannot be read, such as one of an execute-only program),
// whether this process may signal it (kill(pid, 0)) does: a process of this
// account may be, whatever its group; one of another account may not.
Estado EstadoDe(const Firma& f);

} // namespace Titular
