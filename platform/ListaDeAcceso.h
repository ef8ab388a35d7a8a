#pragma once
#include <QtGlobal>
#include <optional>
#include <vector>

// The access ACL of a file or folder, read whole with the system's ACL
// library (libacl), however many entries it has: the rules on who may write
// the office's files and enter its folders read ACLs only here.
namespace ListaDeAcceso {

// An entry that names an account or a group, with the rights that the ACL's
// mask leaves it.
struct Entrada {
    bool cuenta = false; // a named account, else a named group
    quint32 id = 0;
    quint16 derechos = 0; // 04 read, 02 write, 01 enter or run
};

// The named entries of the access ACL of what `fd` is open on (a path-only
// descriptor will do): none at all when it has no ACL, or its file system
// keeps none; nothing, with errno set, when it cannot be read.
std::optional<std::vector<Entrada>> Leer(int fd);

// Tests: every reading fails with `codigo` until it is 0 again.
void FijarFallo(int codigo);

} // namespace ListaDeAcceso
