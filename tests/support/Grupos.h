#pragma once
// Accounts and groups of the account database, looked up at run time, for
// tests of what a group may write: the tests cannot change /etc/group.
#include <QString>
#include <optional>
#include <sys/types.h>

// How a group has a member other than a given account.
enum class OtroMiembro {
    Primario, // it is another account's primary group
    Listado,  // the group database lists another account as its member
};

// A group, other than root's, with a member other than `cuenta` in the way
// asked, that this process may give what it makes (root: any; another
// account: one of its own groups); none when the computer has none.
std::optional<gid_t> GrupoConOtraCuenta(OtroMiembro como, uid_t cuenta);

// A user id that no account has, and a group id above `desde` that no
// account has as its primary group and that the group database does not know.
uid_t CuentaSinUso();
gid_t GrupoSinUso(gid_t desde = 42420);

// Adds the entry `entrada` ("g:4242:rwx", "u:4245:rwx") to the ACL of `ruta`
// with setfacl (Debian package acl): empty when done, else why not.
QString AgregarAcl(const QString& ruta, const QString& entrada);
