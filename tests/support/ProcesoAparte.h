#pragma once
// Work that a test runs in a process of its own (a copy of the test program
// made with fork): the ending of the program that ends the process, or an
// account of the computer other than the one that made the test's files.
#include <QByteArray>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

struct ProcesoTerminado {
    int estado = -1;   // the exit status; -1 when the process did not end normally
    QByteArray salida; // what the work wrote to the descriptor it was given
};

// Runs `trabajo` in a child process and waits for it. The work writes what
// the test should read to the descriptor it receives; its return value is the
// exit status, unless it ends the process itself. With `otraCuenta` the child
// first becomes an account that owns nothing of the test and has no special
// rights ("nobody") when the tests run as root, who may write anywhere; when
// they run as an ordinary account the child stays that account, and the test
// takes the owner's rights away too with the modes it sets.
ProcesoTerminado EnProcesoAparte(const std::function<int(int salida)>& trabajo, bool otraCuenta = false);

// Runs `trabajo` in `procesos` child processes that all start it at the same
// moment (each waits until every one is made), and waits for them; the work
// gets its process's number (from 0) and its descriptor.
std::vector<ProcesoTerminado> ALaVez(int procesos, const std::function<int(int numero, int salida)>& trabajo);

// Writes a text to a descriptor, whole.
void Escribir(int salida, const QByteArray& texto);

// In a child run as root: becomes the account `uid`, whose primary group is
// nobody's and which also belongs to `grupo` (the group of a shared folder),
// with the usual umask 022. False when it could not.
// `otro`, when given, is one more group of the account (one that accounts
// outside the office share with it, as Debian's "users").
bool SerCuentaDelGrupo(uid_t uid, gid_t grupo, std::optional<gid_t> otro = std::nullopt);
