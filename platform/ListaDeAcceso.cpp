/*
 * Reads the access ACL of the file a descriptor is open on, through its /proc name, and returns
 * its named account and group entries with their rights cut down by the ACL's mask. A test code
 * set through FijarFallo makes every read fail with that errno before the file is touched.
 */
#include "platform/ListaDeAcceso.h"

#include <QByteArray>
#include <acl/libacl.h>
#include <atomic>
#include <cerrno>
#include <sys/acl.h>

namespace ListaDeAcceso {

namespace {

// Nonzero while a test wants reads to fail; Leer hands it back as errno.
std::atomic<int> falloFijado{0};

// Frees what the ACL library handed out.
struct Liberar {
    void* p;
    ~Liberar() {
        if (p) acl_free(p);
    }
};

quint16 derechosDe(acl_entry_t e) {
    acl_permset_t permisos = nullptr;
    // An entry whose rights cannot be read counts as holding all three, so only the mask then
    // limits it.
    if (acl_get_permset(e, &permisos) != 0) return 07;
    return quint16((acl_get_perm(permisos, ACL_READ) == 1 ? 04 : 0) |
                   (acl_get_perm(permisos, ACL_WRITE) == 1 ? 02 : 0) |
                   (acl_get_perm(permisos, ACL_EXECUTE) == 1 ? 01 : 0));
}

} // namespace

std::optional<std::vector<Entrada>> Leer(int fd) {
    if (const int f = falloFijado.load()) {
        errno = f;
        return std::nullopt;
    }
    // Through the descriptor's name in /proc: a path-only descriptor has no
    // attributes of its own to read, and the name leads to the very file.
    const QByteArray ruta = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    const acl_t acl = acl_get_file(ruta.constData(), ACL_TYPE_ACCESS);
    if (!acl) {
        // A file system that keeps no ACLs yields an empty list, not a failure.
        if (errno == ENOTSUP) return std::vector<Entrada>{};
        return std::nullopt;
    }
    const Liberar liberarAcl{acl};
    std::vector<Entrada> r;
    // Starts at 07 so that, without a mask entry, the named rights stay whole.
    quint16 mascara = 07;
    acl_entry_t e = nullptr;
    for (int hay = acl_get_entry(acl, ACL_FIRST_ENTRY, &e); hay == 1; hay = acl_get_entry(acl, ACL_NEXT_ENTRY, &e)) {
        acl_tag_t etiqueta = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(e, &etiqueta) != 0) return std::nullopt;
        if (etiqueta == ACL_MASK) mascara = derechosDe(e);
        if (etiqueta != ACL_USER && etiqueta != ACL_GROUP) continue;
        void* id = acl_get_qualifier(e);
        if (!id) return std::nullopt;
        const Liberar liberarId{id};
        r.push_back({etiqueta == ACL_USER,
                     etiqueta == ACL_USER ? quint32(*static_cast<uid_t*>(id)) : quint32(*static_cast<gid_t*>(id)),
                     derechosDe(e)});
    }
    // The mask may come after the named entries, so it is applied once the walk ends: an entry
    // with 06 under a mask of 04 keeps 04.
    for (Entrada& x : r) x.derechos &= mascara;
    return r;
}

void FijarFallo(int codigo) {
    falloFijado = codigo;
}

} // namespace ListaDeAcceso
