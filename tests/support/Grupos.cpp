/*
 * Finds accounts and groups by scanning the system's account and group databases, for tests about
 * what a group may write. GrupoConOtraCuenta gathers candidate groups and keeps the first one this
 * process may give its files, CuentaSinUso and GrupoSinUso search upward for ids nobody uses, and
 * AgregarAcl runs setfacl. None of them changes the databases.
 */
#include "Grupos.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Root may give any group; another account only its effective group or one of its supplementary
// groups. getgroups is called once for the count and once to fill, and a failure (-1) becomes an
// empty list.
bool puedeDar(gid_t gid) {
    if (::geteuid() == 0 || gid == ::getegid()) return true;
    std::vector<gid_t> grupos(size_t(std::max(0, ::getgroups(0, nullptr))));
    grupos.resize(size_t(std::max(0, ::getgroups(int(grupos.size()), grupos.data()))));
    return std::find(grupos.begin(), grupos.end(), gid) != grupos.end();
}

// Scans every account, since a primary group need not appear in the group database.
bool esPrimarioDeAlguien(gid_t gid) {
    bool es = false;
    ::setpwent();
    while (const passwd* p = ::getpwent())
        if (p->pw_gid == gid) es = true;
    ::endpwent();
    return es;
}

} // namespace

std::optional<gid_t> GrupoConOtraCuenta(OtroMiembro como, uid_t cuenta) {
    std::vector<gid_t> candidatos;
    if (como == OtroMiembro::Primario) {
        ::setpwent();
        while (const passwd* p = ::getpwent())
            if (p->pw_uid != cuenta && p->pw_gid != 0) candidatos.push_back(p->pw_gid);
        ::endpwent();
    } else {
        ::setgrent();
        while (const group* g = ::getgrent()) {
            for (char** m = g->gr_mem; g->gr_gid != 0 && *m; ++m) {
                const passwd* p = ::getpwnam(*m);
                if (p && p->pw_uid != cuenta) {
                    candidatos.push_back(g->gr_gid);
                    break;
                }
            }
        }
        ::endgrent();
    }
    // Candidates come in database order and may repeat; group 0 is never one.
    for (gid_t g : candidatos)
        if (puedeDar(g)) return g;
    return std::nullopt;
}

uid_t CuentaSinUso() {
    // Starts at 42420 and takes the first id that getpwuid does not know.
    uid_t uid = 42420;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

gid_t GrupoSinUso(gid_t desde) {
    gid_t gid = desde + 1;
    while (::getgrgid(gid) || esPrimarioDeAlguien(gid))
        ++gid;
    return gid;
}

QString AgregarAcl(const QString& ruta, const QString& entrada) {
    const QString setfacl = QStandardPaths::findExecutable(QStringLiteral("setfacl"));
    if (setfacl.isEmpty()) return QStringLiteral("setfacl is not installed (Debian package acl)");
    QProcess p;
    p.start(setfacl, {QStringLiteral("-m"), entrada, ruta});
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("setfacl failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}
