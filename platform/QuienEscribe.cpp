#include "platform/QuienEscribe.h"

#include "platform/ListaDeAcceso.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <initializer_list>
#include <mutex>
#include <span>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace QuienEscribe {

namespace {

// Calls the reentrant lookup `buscar` with a buffer that grows while the
// system says it is too small.
template <typename F> bool conBuffer(F buscar) {
    std::vector<char> buf(4096);
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        const int r = buscar(buf);
        if (r != ERANGE) return r == 0;
        buf.resize(buf.size() * 4);
    }
    return false;
}

std::mutex candadoMiembros;
std::vector<std::pair<uid_t, gid_t>> miembrosDePrueba;

// An account as the account database gives it.
struct Cuenta {
    uid_t id = 0;
    QByteArray nombre;
    gid_t primario = 0;
    QString casa; // its home folder (pw_dir)
};
std::vector<Cuenta> cuentasDePrueba;

// A group as the group database gives it.
struct Grupo {
    gid_t id = 0;
    QByteArray nombre;
    std::vector<QByteArray> miembros; // the accounts it lists, by name
};
std::vector<Grupo> gruposDePrueba;

// Group `gid`: the tests' first, then the group database's; none when
// neither knows it. `leido`, when given, says whether the database could be
// read (a group that it does not know was read).
std::optional<Grupo> grupoDe(gid_t gid, bool* leido = nullptr) {
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        for (const Grupo& g : gruposDePrueba)
            if (g.id == gid) {
                if (leido) *leido = true;
                return g;
            }
    }
    struct group gr {};
    struct group* g = nullptr;
    std::optional<Grupo> r;
    const bool bien = conBuffer([&](std::vector<char>& buf) {
        const int e = ::getgrgid_r(gid, &gr, buf.data(), buf.size(), &g);
        if (e == 0 && g) {
            r = Grupo{gid, g->gr_name, {}};
            for (char** m = g->gr_mem; m && *m; ++m) r->miembros.emplace_back(*m);
        }
        return e;
    });
    if (leido) *leido = bien;
    return r;
}

// The number of the group named `nombre`: the tests' first, then the group
// database's.
std::optional<gid_t> numeroDeGrupo(const QByteArray& nombre) {
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        for (const Grupo& g : gruposDePrueba)
            if (g.nombre == nombre) return g.id;
    }
    struct group gr {};
    struct group* g = nullptr;
    std::optional<gid_t> r;
    conBuffer([&](std::vector<char>& buf) {
        const int e = ::getgrnam_r(nombre.constData(), &gr, buf.data(), buf.size(), &g);
        if (e == 0 && g) r = g->gr_gid;
        return e;
    });
    return r;
}

// Account `uid`: the tests' first, then the account database's; none when
// neither knows it.
std::optional<Cuenta> cuentaDe(uid_t uid) {
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        for (const Cuenta& c : cuentasDePrueba)
            if (c.id == uid) return c;
    }
    struct passwd pw {};
    struct passwd* p = nullptr;
    std::optional<Cuenta> r;
    conBuffer([&](std::vector<char>& buf) {
        const int e = ::getpwuid_r(uid, &pw, buf.data(), buf.size(), &p);
        if (e == 0 && p) r = Cuenta{uid, p->pw_name, p->pw_gid, QFile::decodeName(p->pw_dir)};
        return e;
    });
    return r;
}

// Whether an account other than `salvo` has group `grupo` as its primary
// group: the tests' accounts, then every account the database lists.
bool primarioDeOtra(gid_t grupo, uid_t salvo) {
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        for (const Cuenta& c : cuentasDePrueba)
            if (c.primario == grupo && c.id != salvo) return true;
    }
    bool otra = false;
    std::vector<char> buf(1 << 14);
    ::setpwent();
    for (;;) {
        struct passwd pw {};
        struct passwd* p = nullptr;
        const int e = ::getpwent_r(&pw, buf.data(), buf.size(), &p);
        // The same entry again, with room for it.
        if (e == ERANGE && buf.size() < (1u << 22)) {
            buf.resize(buf.size() * 4);
            continue;
        }
        if (e != 0 || !p) break;
        if (p->pw_gid == grupo && p->pw_uid != salvo) {
            otra = true;
            break;
        }
    }
    ::endpwent();
    return otra;
}

// The leaving script as root runs it: this copy's own, in scripts/ beside
// the build/ folder that holds the program (as the README builds it), else
// where the README puts it.
QString scriptDeBaja() {
    const QString junto = QDir::cleanPath(Sistema::CarpetaPrograma() + QStringLiteral("../scripts/baja.sh"));
    return QFileInfo(junto).isFile() ? junto : QStringLiteral("/srv/quenda/programa/scripts/baja.sh");
}

// Root's step for a leaving not finished, of account `cuenta` (empty: not
// known): its same line again, which goes on from what the run wrote down,
// also when the account was removed meanwhile. The line is `linea` as the
// run left it in its mark `marca`, when known.
QString terminarLaBaja(const QString& cuenta, const QString& linea, const QString& marca) {
    return QStringLiteral("Root corre de nuevo la misma línea de la baja, que la termina. La línea es\n\n    ") +
           (linea.isEmpty()
                ? Shell::Citar(scriptDeBaja()) + QLatin1Char(' ') +
                      (cuenta.isEmpty() ? QStringLiteral("CUENTA") : Shell::Citar(cuenta)) +
                      QStringLiteral(" PERFIL...\n\ncon los mismos perfiles que nombró; ")
                : linea + QStringLiteral("\n\n(la baja la dejó escrita al empezar, en ") + marca +
                      QStringLiteral("; ")) +
           QStringLiteral("como root, find /var/lib/quenda/baja -name 'cuenta-*' muestra las bajas sin terminar") +
           (linea.isEmpty() ? QStringLiteral(".") : QStringLiteral(").")) +
           QStringLiteral(
               " La misma línea la termina aunque la cuenta ya no esté en el equipo (si la quitaron mientras "
               "la baja estaba a medias).");
}

// What group `g`, which holds the old number `numero`, is; follows its name.
QString queGuarda(const Guardian& g, gid_t numero) {
    return QStringLiteral(", que guarda el número viejo ") + QString::number(numero) + QStringLiteral(" del grupo \"") +
           g.oficina + QStringLiteral("\" desde que una cuenta dejó la oficina");
}

// Why nobody joins group `g`, and what root does with `ruta`, a folder or a
// file of that group. The program cannot tell why it kept the old number,
// so each reason comes with its own step:
// - a leaving cut short after the renumbering: its same line finishes it;
// - on a network file system, the file server has not given its group the
//   new number yet (its numbers are its own): root does so there, with the
//   README's groupmod and chgrp in the file server's own folder, entered
//   first, so that the line changes nothing on a computer that lacks it;
// - a profile that the leaving line did not name: root gives the folder the
//   office's group, then, while the account that left is still one of the
//   computer's, runs a leaving line with it and every profile (the script
//   refuses the folders of such a group), which renews the folder; once the
//   account is removed, the office's next leaving renews it.
// The last one renumbers the group: taken for a folder that the line named,
// it would bring the same refusal back with the next keeper, so it is given
// only for when the others are ruled out.
QString paraElGuardian(const Guardian& g, const QString& ruta, bool esCarpeta) {
    // A mount point is judged by itself, not by the folder around it: the
    // numbers it shows are the file server's.
    const QString red =
        SistemaDeArchivos::DeRed(SistemaDeArchivos::De(esCarpeta ? ruta : QFileInfo(ruta).absolutePath()));
    const QString cual = esCarpeta ? QStringLiteral("La carpeta") : QStringLiteral("El archivo");
    const QString numero = QString::number(g.numero);
    QString t =
        QStringLiteral("La cuenta que se fue todavía puede llegar con ese número a todo lo que lo lleva (por "
                       "una copia setgid de un programa que dejó, por ejemplo): a ese grupo no se agrega a "
                       "nadie, y la oficina no trabaja en lo que es de él.\n\n") +
        cual +
        QStringLiteral(
            " quedó con el número viejo por alguna de estas causas, que el programa no distingue "
            "(puede ser más de una):\n\n- Una baja que no terminó: se cortó (con Ctrl-C o un corte "
            "de luz, por ejemplo) después de darle al grupo \"") +
        g.oficina + QStringLiteral("\" su número nuevo. ") + terminarLaBaja({}, {}, {}) +
        QStringLiteral("\n\n");
    if (!red.isEmpty())
        t += QStringLiteral("- ") + cual + QStringLiteral(" está en un sistema de archivos de red (") + red +
             QStringLiteral(
                 "), y en el servidor de archivos el grupo todavía no tiene su número nuevo. En el servidor "
                 "de archivos, root le da al grupo \"") +
             g.oficina + QStringLiteral("\" el número ") + numero +
             QStringLiteral(
                 ", y a la carpeta de la oficina y sus archivos ese grupo, como indica el README del "
                 "programa, con una línea que entra antes en esa carpeta del servidor (pegada por error en "
                 "este equipo, no cambia nada aquí):\n\n    cd <carpeta de la oficina en el servidor> && "
                 "groupmod -g ") +
             numero + QLatin1Char(' ') + Shell::Citar(g.oficina) + QStringLiteral(" && chgrp -R ") +
             Shell::Citar(g.oficina) +
             QStringLiteral(" .\n\n");
    t += QStringLiteral("- Si no hay ninguna baja sin terminar") +
         (red.isEmpty() ? QString()
                        : QStringLiteral(" y el servidor de archivos ya le dio al grupo su número nuevo")) +
         (esCarpeta ? QStringLiteral(
                          ", la línea de la baja no nombró el perfil que usa la carpeta: root, si sabe que "
                          "lo que tiene es de la oficina, se la da al grupo de la oficina (chgrp -R ")
                    : QStringLiteral(
                          ", la línea de la baja no nombró el perfil que usa su carpeta, o se lo trajo de "
                          "una carpeta así: root, si sabe que lo que tiene es de la oficina, se lo da al "
                          "grupo de la oficina (chgrp ")) +
         Shell::Citar(g.oficina) + QLatin1Char(' ') + Shell::Citar(ruta) +
         QStringLiteral(
             ") y corre de nuevo la línea de la baja con la cuenta que se fue y con todos los perfiles de la "
             "oficina, también el que usa ") +
         (esCarpeta ? QStringLiteral("esta carpeta") : QStringLiteral("la carpeta de este archivo")) +
         QStringLiteral(" (") + Shell::Citar(scriptDeBaja()) +
         (esCarpeta ? QStringLiteral(
                          " CUENTA PERFIL..., como indica el README del programa), que la renueva para la "
                          "oficina: la baja no toma la carpeta de un grupo que guarda un número viejo.")
                    : QStringLiteral(
                          " CUENTA PERFIL..., como indica el README del programa), que renueva esa carpeta "
                          "para la oficina.")) +
         (red.isEmpty()
              ? QString()
              : QStringLiteral(" Hecho antes del paso del servidor, no sirve: la baja le daría al grupo otro "
                               "número más, y este aviso volvería con otro grupo.")) +
         QStringLiteral(" Es una baja nueva, que solo se corre mientras la cuenta que se fue todavía es una "
                        "cuenta de este equipo: si ya la quitaron (userdel), el paso de root es solo el ") +
         (esCarpeta ? QStringLiteral("chgrp -R") : QStringLiteral("chgrp")) +
         QStringLiteral(", y la carpeta se renueva con la próxima baja de la oficina.") +
         QStringLiteral("\n\nRoot da el paso de la causa que corresponde.");
    return t;
}

} // namespace

void FijarGrupo(gid_t grupo, const QString& nombre, const QStringList& miembros) {
    const std::lock_guard<std::mutex> cerrado(candadoMiembros);
    std::erase_if(gruposDePrueba, [&](const Grupo& g) { return g.id == grupo; });
    if (nombre.isEmpty()) return;
    Grupo g{grupo, nombre.toLocal8Bit(), {}};
    for (const QString& m : miembros) g.miembros.push_back(m.toLocal8Bit());
    gruposDePrueba.push_back(std::move(g));
}

void FijarMiembro(uid_t cuenta, gid_t grupo) {
    const std::lock_guard<std::mutex> cerrado(candadoMiembros);
    miembrosDePrueba.emplace_back(cuenta, grupo);
}

void FijarCuenta(uid_t cuenta, gid_t primario, const QString& casa) {
    const std::lock_guard<std::mutex> cerrado(candadoMiembros);
    cuentasDePrueba.push_back({cuenta, QByteArray::number(cuenta), primario, casa});
}

bool EsMiembro(uid_t cuenta, gid_t grupo) {
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        if (std::find(miembrosDePrueba.begin(), miembrosDePrueba.end(), std::pair{cuenta, grupo}) !=
            miembrosDePrueba.end())
            return true;
    }
    const auto c = cuentaDe(cuenta);
    if (!c) return false;
    if (c->primario == grupo) return true;
    const auto g = grupoDe(grupo);
    return g && std::find(g->miembros.begin(), g->miembros.end(), c->nombre) != g->miembros.end();
}

bool EsteProcesoEs(gid_t grupo) {
    if (::getegid() == grupo || ::getgid() == grupo) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> grupos(static_cast<size_t>(n));
    const int leidos = ::getgroups(n, grupos.data());
    return leidos > 0 && std::find(grupos.begin(), grupos.begin() + leidos, grupo) != grupos.begin() + leidos;
}

bool PuedeEscribir(uid_t cuenta, const struct stat& s) {
    if (cuenta == 0) return true;
    if (cuenta == s.st_uid) return s.st_mode & S_IWUSR;
    if (EsMiembro(cuenta, s.st_gid)) return s.st_mode & S_IWGRP;
    return s.st_mode & S_IWOTH;
}

QString NombreDeGrupo(gid_t grupo) {
    const auto g = grupoDe(grupo);
    return g ? QString::fromLocal8Bit(g->nombre) : QString::number(grupo);
}

std::optional<Guardian> GuardaNumeroViejo(gid_t grupo) {
    const auto g = grupoDe(grupo);
    if (!g || !g->miembros.empty()) return std::nullopt;
    // "<oficina>-<número>", or "<oficina>-<número>-<k>" with k from 2 to 9,
    // the number being this group's own.
    const QString nombre = QString::fromLocal8Bit(g->nombre);
    const QString numero = QLatin1Char('-') + QString::number(grupo);
    QString oficina;
    if (nombre.endsWith(numero))
        oficina = nombre.chopped(numero.size());
    else if (nombre.size() > 2 && nombre.at(nombre.size() - 2) == QLatin1Char('-') &&
             nombre.back() >= QLatin1Char('2') && nombre.back() <= QLatin1Char('9') &&
             nombre.chopped(2).endsWith(numero))
        oficina = nombre.chopped(2 + numero.size());
    if (oficina.isEmpty()) return std::nullopt;
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        if (std::any_of(miembrosDePrueba.begin(), miembrosDePrueba.end(),
                        [&](const auto& m) { return m.second == grupo; }))
            return std::nullopt;
    }
    // The group whose number it keeps has a new one already.
    const auto deLaOficina = numeroDeGrupo(oficina.toLocal8Bit());
    if (!deLaOficina || *deLaOficina == grupo) return std::nullopt;
    if (primarioDeOtra(grupo, static_cast<uid_t>(-1))) return std::nullopt;
    return Guardian{nombre, oficina, *deLaOficina};
}

QString AgregarAlGrupo(gid_t grupo, const QString& puede, const QString& ruta, bool esCarpeta) {
    if (const auto g = GuardaNumeroViejo(grupo))
        return g->nombre + QLatin1Char('"') + queGuarda(*g, grupo) + QStringLiteral(". ") +
               paraElGuardian(*g, ruta, esCarpeta);
    const QString nombre = NombreDeGrupo(grupo);
    if (EsMiembro(::geteuid(), grupo) && !EsteProcesoEs(grupo))
        return nombre + QStringLiteral("\", que puede ") + puede +
               QStringLiteral(
                   "; este usuario ya es de ese grupo, pero su sesión no tiene el grupo tal como es "
                   "ahora, porque empezó antes de que lo agregaran o antes de que el grupo cambiara de "
                   "número: cierre la sesión y vuelva a iniciarla, y el grupo llega con ella.");
    const QString usuario = Sistema::UsuarioDeSesion();
    return nombre + QStringLiteral("\", que puede ") + puede +
           QStringLiteral("; el administrador del equipo agrega este usuario a ese grupo (usermod -aG ") +
           Shell::Citar(nombre) + QLatin1Char(' ') +
           (usuario.isEmpty() ? QStringLiteral("<usuario>") : Shell::Citar(usuario)) +
           QStringLiteral("), como indica el README del programa, y este usuario vuelve a iniciar su sesión.");
}

bool GrupoPropio(gid_t grupo, uid_t dueno) {
    const auto c = cuentaDe(dueno);
    if (!c || c->primario != grupo) return false;
    {
        const std::lock_guard<std::mutex> cerrado(candadoMiembros);
        if (std::any_of(miembrosDePrueba.begin(), miembrosDePrueba.end(),
                        [&](const auto& m) { return m.second == grupo && m.first != dueno; }))
            return false;
    }
    if (primarioDeOtra(grupo, dueno)) return false;
    // The members that the group database lists: the account alone, or none
    // (a group that it does not know lists none). One that cannot be read is
    // not believed.
    bool leido = false;
    const auto g = grupoDe(grupo, &leido);
    return leido && (!g || std::all_of(g->miembros.begin(), g->miembros.end(),
                                       [&](const QByteArray& m) { return m == c->nombre; }));
}

QString SinMontar(const QString& ruta, const QString& punto, const QString& que) {
    QString carpeta = ruta;
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return QStringLiteral("No se usa la carpeta ") + carpeta + QStringLiteral(", ") + que +
           QStringLiteral(": está en ") + punto +
           QStringLiteral(", un punto de montaje que /etc/fstab nombra, y allí no hay nada montado (el servidor de "
                          "archivos no respondía cuando se inició el equipo, o el montaje se cayó). Lo que hay allí es "
                          "la carpeta vacía del disco de este equipo, no la de la oficina: lo que el programa hiciera "
                          "en ella quedaría oculto al volver el montaje. El programa no trabaja ni crea nada "
                          "allí.\n\n") +
           (::geteuid() == 0
                ? QStringLiteral("Monte la carpeta con el comando\n\n    mount ") + Shell::Citar(punto) +
                      QStringLiteral("\n\ny luego vuelva a iniciar el programa.")
                : QStringLiteral("Pida a root, el administrador del equipo, que la monte (mount ") +
                      Shell::Citar(punto) +
                      QStringLiteral("), y luego vuelva a iniciar el programa."));
}

std::optional<QString> SinMontarPorEnlaces(const CarpetaSegura::Ubicacion& u) {
    if (u.camino.empty()) return std::nullopt;
    return SistemaDeArchivos::SinMontar(u.camino.back().ruta);
}

bool SinControles(const SistemaDeArchivos::Montaje& m) {
    if (m.tipo == QStringLiteral("fuse") || m.tipo.startsWith(QStringLiteral("fuse.")) ||
        m.tipo == QStringLiteral("fuseblk"))
        return m.opciones.contains(QStringLiteral("allow_other")) &&
               !m.opciones.contains(QStringLiteral("default_permissions"));
    if (m.tipo == QStringLiteral("cifs") || m.tipo == QStringLiteral("smb3"))
        return m.opciones.contains(QStringLiteral("noperm"));
    return false;
}

namespace {

const QString kDelReadme =
    QStringLiteral("la sección \"Several accounts of one computer\" del README del programa");

QString modo(const struct stat& s) {
    return QStringLiteral("modo %1").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

QString cuenta(uid_t uid) {
    return QStringLiteral("la cuenta \"") + CarpetaSegura::NombreDeCuenta(uid) + QLatin1Char('"');
}

QString conBarra(QString ruta) {
    if (!ruta.endsWith(QLatin1Char('/'))) ruta += QLatin1Char('/');
    return ruta;
}

// The way on that fits every account: the office's folder as the set-up
// makes it, or a folder of its own.
QString carpetaDeLaOficina() {
    return QStringLiteral("Use la carpeta del grupo de la oficina, hecha por root como indica ") +
           kDelReadme +
           QStringLiteral(
               " (install -d -g quenda -m 2770 ...), o una carpeta propia, y vuelva a iniciar el programa.");
}

// What to do about another account's folder at `ruta` that is not the
// office's: making the office's folder over it would leave it that
// account's, so it is removed or given to root first, with the ACL entries
// that would keep that account in it and in every file made there.
QString carpetaAjena(const QString& ruta) {
    const QString palabra = Shell::Citar(ruta);
    return QStringLiteral("Esa carpeta no es de la oficina: su dueño o root la quitan (rm -r ") + palabra +
           QStringLiteral("), o root, si sabe que lo que tiene es de la oficina, se la da a root y al grupo de la oficina "
                          "con todo lo que tiene, sin las entradas de ACL que dejarían entrar a esa cuenta (chown -R "
                          "root:quenda ") +
           palabra + QStringLiteral(" y setfacl -R -b ") + palabra +
           QStringLiteral("). O root hace una carpeta nueva del grupo de la oficina dentro de una carpeta de root, como "
                          "indica ") +
           kDelReadme +
           QStringLiteral(" (install -d -g quenda -m 2770 /srv/quenda/nueva, con un nombre que no exista), y se nombra "
                          "esa carpeta en lugar de esta (la de la base de datos, en la clave CARPETA del perfil, que "
                          "cambia quien cuida el perfil); o use una carpeta propia. Luego vuelva a iniciar el "
                          "programa.");
}

// Where folder `s` at `ruta` (no link in it), of another account than this
// one and root, lies for that account.
enum class Lugar {
    Ajeno,    // none of the below: an outsider may have made it to catch the office's data
    Casa,     // its home folder (pw_dir)
    EnLaCasa, // a folder inside its home
    Propio,   // a folder of its own group in a folder that only root or that account changes
};
struct DeLaCuenta {
    Lugar lugar = Lugar::Ajeno;
    QString casa; // the home, with Casa and EnLaCasa
};
DeLaCuenta lugarDe(const QString& ruta, const struct stat& s) {
    if (!S_ISDIR(s.st_mode) || s.st_uid == 0 || s.st_uid == ::geteuid()) return {};
    const QString limpia = QDir::cleanPath(ruta);
    if (const auto c = cuentaDe(s.st_uid)) {
        // A home of "/" (some system accounts') would hold every folder.
        const QString casa = QFileInfo(c->casa).canonicalFilePath();
        struct stat h {};
        if (!casa.isEmpty() && casa != QStringLiteral("/") &&
            ::stat(QFile::encodeName(casa).constData(), &h) == 0 && S_ISDIR(h.st_mode)) {
            if (h.st_dev == s.st_dev && h.st_ino == s.st_ino) return {Lugar::Casa, conBarra(limpia)};
            if (limpia.startsWith(conBarra(casa))) return {Lugar::EnLaCasa, conBarra(casa)};
        }
    }
    // Where only root (or that account) makes names, no outsider made it:
    // root gave it to that account, as it gives each account its home.
    struct stat arriba {};
    if (limpia != QStringLiteral("/") && GrupoPropio(s.st_gid, s.st_uid) &&
        ::stat(QFile::encodeName(QFileInfo(limpia).absolutePath()).constData(), &arriba) == 0 &&
        !(arriba.st_mode & (S_IWGRP | S_IWOTH)) && (arriba.st_uid == 0 || arriba.st_uid == s.st_uid))
        return {Lugar::Propio, {}};
    return {};
}

// What to do about folder `s` at `ruta`, an account's own place (`d`): it
// stays that account's, and the office's folder goes in a folder of root's.
// Removing it or giving it to root would take from a member (or from any
// account) its home or what it keeps there.
QString carpetaDeLaCuenta(const QString& ruta, const struct stat& s, const DeLaCuenta& d) {
    const QString carpeta = conBarra(QDir::cleanPath(ruta));
    const QString deQuien = cuenta(s.st_uid);
    QString texto =
        d.lugar == Lugar::Casa
            ? QStringLiteral("La carpeta ") + carpeta + QStringLiteral(" es la carpeta personal de ") + deQuien +
                  QStringLiteral(" (su carpeta de inicio)")
        : d.lugar == Lugar::EnLaCasa
            ? QStringLiteral("La carpeta ") + carpeta + QStringLiteral(" está dentro de ") + d.casa +
                  QStringLiteral(", la carpeta personal de ") + deQuien
            : QStringLiteral("La carpeta ") + carpeta + QStringLiteral(" es una carpeta propia de ") + deQuien +
                  QStringLiteral(", de su grupo propio \"") + NombreDeGrupo(s.st_gid) +
                  QStringLiteral("\", en una carpeta en la que solo root o esa cuenta hacen nombres");
    return texto +
           QStringLiteral(": es de esa cuenta y no de la oficina, y esa cuenta decide quién entra en ella y puede leer o "
                          "cambiar todo lo que tiene. La carpeta de la oficina no va dentro de la de una cuenta sino "
                          "dentro de una carpeta de root: root la hace del grupo de la oficina, como indica ") +
           kDelReadme +
           QStringLiteral(" (install -d -g quenda -m 2770 /srv/quenda/datos, o con otro nombre que no exista), lleva "
                          "allí lo que la oficina tenga en ") +
           carpeta +
           QStringLiteral(", y se nombra la carpeta nueva en lugar de esta (la de la base de datos, en la clave CARPETA "
                          "del perfil, que cambia quien cuida el perfil). La carpeta ") +
           carpeta + QStringLiteral(" queda como está, de ") + deQuien +
           QStringLiteral(". Luego vuelva a iniciar el programa.");
}

// What to do about folder `s` at `ruta`, which taking the others' right to
// write away would put right: the account that owns it does so; root is told
// to use a folder of root's that no other account may write, as root's
// program asks; any other account is told who may change it, and the way on.
QString consejo(const struct stat& s, const QString& ruta, Uso uso, bool enElCamino = false) {
    const QString palabra = Shell::Citar(ruta);
    // Root may take the others' right away from a folder of its own on the
    // way to the socket folder, as from one on the way to the office's.
    if (uso == Uso::Servidor && enElCamino && ::geteuid() == 0 && s.st_uid == 0)
        return QStringLiteral("Root quita a las demás cuentas el permiso de escribir en esa carpeta con el "
                              "comando\n\n    chmod go-w ") +
               palabra +
               QStringLiteral("\n\no nombra en la clave SERVIDOR del perfil la carpeta del socket del servidor por "
                              "otro camino (/var/run/postgresql en Debian), y vuelve a iniciar el programa.");
    if (uso == Uso::Servidor)
        return QStringLiteral(
            "Cualquier cuenta podría poner allí un socket que responda en lugar del servidor y "
            "recibir la contraseña. Nombre en la clave SERVIDOR del perfil la carpeta del socket del "
            "servidor, en la que solo la cuenta del servidor hace su socket (/var/run/postgresql en "
            "Debian), y vuelva a iniciar el programa.");
    if (::geteuid() == 0) {
        if (s.st_uid == 0 && S_ISDIR(s.st_mode))
            return QStringLiteral(
                       "El programa iniciado por root trabaja solo en carpetas de root en las que ninguna "
                       "otra "
                       "cuenta puede escribir: quíteles ese permiso con el comando\n\n    chmod go-w ") +
                   palabra +
                   QStringLiteral("\n\no use otra carpeta de root así, y vuelva a iniciar el programa.");
        return QStringLiteral(
            "El programa iniciado por root trabaja solo en carpetas de root en las que ninguna otra "
            "cuenta puede escribir: use una así (install -d -m 755 /ruta/de/la/carpeta), o inicie el "
            "programa con una de las cuentas de la oficina, y vuelva a iniciarlo.");
    }
    if (s.st_uid == ::geteuid())
        return QStringLiteral(
                   "La carpeta es de este usuario: quite a las demás cuentas el permiso de escribir en ella "
                   "con el comando\n\n    chmod o-w ") +
               palabra + QStringLiteral("\n\ny vuelva a iniciar el programa.");
    return (s.st_uid == 0
                ? QStringLiteral("Solo root puede")
                : QStringLiteral("Solo su dueño, ") + cuenta(s.st_uid) + QStringLiteral(", o root pueden")) +
           QStringLiteral(" quitar a las demás cuentas el permiso de escribir en ella (chmod o-w ") +
           palabra +
           QStringLiteral("). ") + carpetaDeLaOficina();
}

// A folder that every account may write.
QString abiertaATodos(const struct stat& s, const QString& ruta, const QString& que, Uso uso) {
    return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(" (") + modo(s) + QStringLiteral("), ") +
           que +
           QStringLiteral(": todas las cuentas de este equipo pueden escribir en ella, también las que no son de la "
                          "oficina. ") +
           (uso == Uso::Servidor
                ? QString()
                : QStringLiteral("Cualquiera de ellas puede poner allí, antes o mientras el programa trabaja, archivos "
                                 "que el programa usaría (una base de datos, su archivo temporal, un archivo de "
                                 "configuración) o que detendrían su trabajo. ")) +
           QStringLiteral("El programa no trabaja en una carpeta así.\n\n") + consejo(s, ruta, uso);
}

// Whether ACL entry `e` lets in someone outside group `grupo`, the group
// that shares the folder or file: an account that is not of it (other than
// those of `propias`), or another group.
bool ajenaAlGrupo(const ListaDeAcceso::Entrada& e, gid_t grupo, std::initializer_list<uid_t> propias) {
    if (!e.cuenta) return e.id != grupo;
    return std::find(propias.begin(), propias.end(), e.id) == propias.end() && !EsMiembro(e.id, grupo);
}

// Whether the folder at `t` is one that no account outside the office may
// enter: others may not, its group is one of this account's (or has no
// right to enter), its owner is of the office, and no ACL lets another
// account or group in.
bool cerradaAOtros(const CarpetaSegura::Ubicacion::Tramo& t) {
    const struct stat& s = t.datos;
    if (s.st_mode & S_IXOTH) return false;
    const uid_t yo = ::geteuid();
    if (s.st_uid != yo && s.st_uid != 0 && !EsMiembro(s.st_uid, s.st_gid)) return false;
    if ((s.st_mode & S_IXGRP) && !EsteProcesoEs(s.st_gid)) return false;
    // The ACL of the folder that the walk judged, read through a descriptor
    // of it: a folder put in its place since is not the one judged.
    const CarpetaSegura::Descriptor d(
        ::open(QFile::encodeName(t.ruta).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat ahora {};
    if (!d.valido() || ::fstat(d.get(), &ahora) != 0 || ahora.st_dev != s.st_dev || ahora.st_ino != s.st_ino)
        return false;
    const auto acl = ListaDeAcceso::Leer(d.get());
    return acl && std::none_of(acl->begin(), acl->end(), [&](const ListaDeAcceso::Entrada& e) {
               return (e.derechos & 01) && ajenaAlGrupo(e, s.st_gid, {yo, 0});
           });
}

// Whether the account database knows account `uid`.
bool existe(uid_t uid) {
    return cuentaDe(uid).has_value();
}

// Why `s`, a folder or file of another account than this one and root, is
// not the office's, and what to do; empty when it is. `carpeta`, for a file,
// is the folder that holds it, whose group every file made there gets (the
// setgid bit of the office's folder): one that carries another group was
// given it by its owner. Else its owner and this account must both be in
// its group, the group through which the office shares it. `deQue` names
// the group's holder ("de la carpeta"); `donde` is the folder whose files
// root gives back when their owner left the office.
struct Ajeno {
    QString motivo, consejo;
    // Why such a folder or file is not used; empty: the usual reason (another
    // account could have made it, and reads and changes what it holds).
    QString porque;
};
std::optional<Ajeno> deOtraCuenta(const struct stat& s, const QString& ruta, const QString& deQue,
                                  const struct stat* carpeta, const QString& donde) {
    const bool esCarpeta = S_ISDIR(s.st_mode);
    // Whoever owns it, what carries the old number of the office's group is
    // reached by the account that left, and not the office's until root
    // gives it back.
    if (const auto g = GuardaNumeroViejo(s.st_gid))
        return Ajeno{QStringLiteral("es de ") + cuenta(s.st_uid) + QStringLiteral(" y del grupo \"") + g->nombre +
                         QLatin1Char('"') + queGuarda(*g, s.st_gid),
                     paraElGuardian(*g, ruta, esCarpeta) + QStringLiteral(" Luego vuelva a iniciar el programa."),
                     QStringLiteral(".\n\n")};
    if (s.st_uid == ::geteuid() || s.st_uid == 0) return std::nullopt;
    const QString grupo = QStringLiteral("\"") + NombreDeGrupo(s.st_gid) + QLatin1Char('"');
    const QChar ao = esCarpeta ? QLatin1Char('a') : QLatin1Char('o');
    if (carpeta && s.st_gid != carpeta->st_gid) {
        const QString delGrupo = QStringLiteral("\"") + NombreDeGrupo(carpeta->st_gid) + QLatin1Char('"');
        const QString delDueno = QStringLiteral("es de ") + cuenta(s.st_uid) + QStringLiteral(" y del grupo ") +
                                 grupo + QStringLiteral(", no del grupo ") + delGrupo +
                                 QStringLiteral(" de la carpeta ") + donde + QStringLiteral(" que lo tiene");
        if (!(carpeta->st_mode & S_ISGID))
            return Ajeno{delDueno,
                         QStringLiteral("La carpeta ") + donde +
                             QStringLiteral(" no tiene el bit setgid, que da a cada archivo hecho en ella el grupo de la "
                                            "carpeta: sin él cada cuenta deja sus archivos en su propio grupo, y solo "
                                            "la primera trabaja allí. Root le da el grupo de la oficina y ese bit, "
                                            "y a sus archivos ese grupo y su permiso de escribir, como indica ") +
                             kDelReadme + QStringLiteral(":\n\n    chgrp -R quenda ") + Shell::Citar(donde) +
                             QStringLiteral("\n    chmod -R g+w ") + Shell::Citar(donde) +
                             QStringLiteral("\n    chmod g+s ") + Shell::Citar(donde) +
                             QStringLiteral("\n\ny luego vuelva a iniciar el programa."),
                         {}};
        // An account outside the folder's group put it there: the folder's
        // group would leave it that account's, and its next start would say so.
        if (!EsMiembro(s.st_uid, carpeta->st_gid))
            return Ajeno{delDueno + QStringLiteral(", y esa cuenta no es del grupo ") + delGrupo,
                         QStringLiteral("Si no es de la oficina, su dueño o root lo quitan con el comando\n\n    rm ") +
                             Shell::Citar(ruta) +
                             QStringLiteral("\n\nSi root sabe que es de la oficina, se lo da a root y al grupo de la "
                                            "carpeta, que puede escribirlo, con los comandos\n\n    chown ") +
                             Shell::Citar(QStringLiteral("root:") + NombreDeGrupo(carpeta->st_gid)) +
                             QLatin1Char(' ') + Shell::Citar(ruta) + QStringLiteral("\n    chmod g+w ") +
                             Shell::Citar(ruta) +
                             QStringLiteral("\n\nLuego vuelva a iniciar el programa."),
                         {}};
        return Ajeno{delDueno + QStringLiteral(": en la carpeta de la oficina cada archivo recibe el grupo de la carpeta "
                                              "(el bit setgid), y uno con otro grupo se lo dio su dueño"),
                     // The group's right to write comes with it, where the file lacks it.
                     (s.st_mode & S_IWGRP
                          ? QStringLiteral("Si el archivo es de la oficina, su dueño o root le dan el grupo de la "
                                           "carpeta con el comando\n\n    chgrp ") +
                                Shell::Citar(NombreDeGrupo(carpeta->st_gid)) + QLatin1Char(' ') +
                                Shell::Citar(ruta)
                          : QStringLiteral("Si el archivo es de la oficina, su dueño o root le dan el grupo de la "
                                           "carpeta, y al grupo el permiso de escribirlo, con los comandos\n\n    chgrp ") +
                                Shell::Citar(NombreDeGrupo(carpeta->st_gid)) + QLatin1Char(' ') +
                                Shell::Citar(ruta) + QStringLiteral("\n    chmod g+w ") +
                                Shell::Citar(ruta)) +
                         QStringLiteral("\n\ny luego vuelva a iniciar el programa; si no, quítelo, o pida a quien "
                                        "cuida la carpeta que lo revise."),
                     {}};
    }
    if (!EsMiembro(s.st_uid, s.st_gid)) {
        // Most often an account that left the office (or was removed): it
        // still owns, and could change, what its starts made.
        const QString quien =
            existe(s.st_uid)
                ? QStringLiteral("es de ") + cuenta(s.st_uid) + QStringLiteral(", que no es (o ya no es) del grupo ") +
                      grupo + QLatin1Char(' ') + deQue
                : QStringLiteral("es de la cuenta número ") + QString::number(s.st_uid) +
                      QStringLiteral(", que no existe en este equipo (se borró, o vino de otro equipo)");
        return Ajeno{quien,
                     QStringLiteral("Si es de una cuenta que dejó la oficina, esa cuenta todavía puede leer y cambiar "
                                    "lo que hay allí: root da a root lo que ella hizo, sin cambiarle el grupo, como "
                                    "indica ") +
                         kDelReadme + QStringLiteral(":\n\n    chown -R root ") + Shell::Citar(donde) +
                         QStringLiteral("\n\ny luego vuelva a iniciar el programa. Si no sabe de dónde salió, quítel") +
                         ao + QStringLiteral(", o pida a quien cuida la carpeta que l") + ao +
                         QStringLiteral(" revise."),
                     {}};
    }
    if (EsteProcesoEs(s.st_gid)) return std::nullopt;
    // An account's own group shares nothing: an account outside the office
    // may have made it so that the office, once let into that group, works
    // where it reads everything; or it is that account's own place (a
    // member's home), which stays its own.
    if (GrupoPropio(s.st_gid, s.st_uid))
        return Ajeno{QStringLiteral("es de ") + cuenta(s.st_uid) + QStringLiteral(" y de su grupo propio ") + grupo +
                         QStringLiteral(", que no se comparte con otras cuentas"),
                     QueHacerConLoAjeno(ruta, s),
                     esCarpeta && lugarDe(ruta, s).lugar != Lugar::Ajeno
                         ? QStringLiteral(". Lo de la oficina se comparte por un grupo de la oficina, y esa cuenta "
                                          "leería o cambiaría todo lo que el programa pone en ella.\n\n")
                         : QStringLiteral(". Lo de la oficina se comparte por un grupo de la oficina: ") +
                               (esCarpeta ? QStringLiteral("esa carpeta pudo hacerla")
                                          : QStringLiteral("ese archivo pudo ponerlo")) +
                               QStringLiteral(" una cuenta que no es de la oficina, que leería o cambiaría todo lo "
                                              "que el programa pone en ") +
                               (esCarpeta ? QStringLiteral("ella") : QStringLiteral("él")) +
                               QStringLiteral(".\n\n")};
    // Everything else holds: its owner is of its group, the group that
    // shares it. This account is not of it, or not in this session.
    const bool sinSesion = EsMiembro(::geteuid(), s.st_gid);
    return Ajeno{QStringLiteral("es de ") + cuenta(s.st_uid) + QStringLiteral(" y de su grupo ") + grupo +
                     (sinSesion ? QStringLiteral(", del que este usuario es, pero no en esta sesión")
                                : QStringLiteral(", al que este usuario no pertenece")),
                 (esCarpeta ? QStringLiteral("La carpeta es del grupo \"") : QStringLiteral("El archivo es del grupo \"")) +
                     AgregarAlGrupo(s.st_gid,
                                    esCarpeta ? QStringLiteral("escribir en ella") : QStringLiteral("escribirlo"), ruta,
                                    esCarpeta) +
                     QStringLiteral(" Luego vuelva a iniciar el programa."),
                 QStringLiteral(". El programa usa ") + (esCarpeta ? QStringLiteral("una carpeta") : QStringLiteral("un archivo")) +
                     QStringLiteral(" de otra cuenta solo cuando este usuario también es, en su sesión, del grupo "
                                    "que ") +
                     (esCarpeta ? QStringLiteral("la") : QStringLiteral("lo")) + QStringLiteral(" comparte.\n\n")};
}

// Who may change the ACL of file `s`, and the verb `imperativo` (this
// account's own file: "quite"), `singular` (root: "quita") or `plural` (its
// owner or root: "quitan") that fits them.
QString quienCambiaLaAcl(const struct stat& s, const QString& imperativo, const QString& singular,
                         const QString& plural) {
    if (s.st_uid == ::geteuid()) return QStringLiteral("El archivo es de este usuario: ") + imperativo;
    if (s.st_uid == 0) return QStringLiteral("Root ") + singular;
    return QStringLiteral("Su dueño, ") + cuenta(s.st_uid) + QStringLiteral(", o root ") + plural;
}

// Why file `u` is not used: its ACL lets an account or a group outside the
// office write it (an account that is not of the file's group, or another
// group), which changes what the program reads and where it writes as a file
// that every account may write does; or its ACL cannot be read, so who may
// write it is not known. An entry for the group or its members is the
// office's own. Empty when none; a file put in its place since it was
// judged is judged again at its next use.
QString aclAjena(const CarpetaSegura::Ubicacion& u, const QString& que,
                 const CarpetaSegura::Ubicacion::Tramo* carpeta) {
    const struct stat& s = u.datos;
    const CarpetaSegura::Descriptor d(
        ::openat(u.carpeta.get(), u.nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat ahora {};
    if (!d.valido() || ::fstat(d.get(), &ahora) != 0 || ahora.st_dev != s.st_dev || ahora.st_ino != s.st_ino)
        return {};
    const auto acl = ListaDeAcceso::Leer(d.get());
    const int codigo = errno;
    if (!acl)
        return QStringLiteral("No se usa el archivo ") + u.ruta + QStringLiteral(", ") + que +
               QStringLiteral(": no se pudo leer su lista de control de acceso (ACL) (") +
               CarpetaSegura::Motivo(codigo) +
               QStringLiteral("), y sin ella no se sabe qué otras cuentas pueden escribirlo. El programa no usa un "
                              "archivo así.\n\n") +
               quienCambiaLaAcl(s, QStringLiteral("mírela"), QStringLiteral("la mira"), QStringLiteral("la miran")) +
               QStringLiteral(" con el comando\n\n    getfacl ") + Shell::Citar(u.ruta) +
               QStringLiteral("\n\ny, si deja escribirlo a cuentas o grupos que no son de la oficina, sus entradas se "
                              "quitan con el comando\n\n    setfacl -b ") +
               Shell::Citar(u.ruta) +
               QStringLiteral("\n\nLuego vuelva a iniciar el programa. Si tampoco getfacl puede leerla, pida a quien "
                              "cuida la carpeta que revise el disco o el montaje donde está.");
    QStringList quienes;
    int cuentas = 0;
    for (const ListaDeAcceso::Entrada& e : *acl) {
        if (!(e.derechos & 02) || !ajenaAlGrupo(e, s.st_gid, {s.st_uid, 0})) continue;
        cuentas += e.cuenta;
        quienes << (e.cuenta ? QStringLiteral("a ") + cuenta(e.id) + QStringLiteral(", que no es del grupo \"") +
                                   NombreDeGrupo(s.st_gid) + QStringLiteral("\" del archivo")
                             : QStringLiteral("al grupo \"") + NombreDeGrupo(e.id) +
                                   QStringLiteral("\", que no es el del archivo"));
    }
    if (quienes.isEmpty()) return {};
    const QString donde = carpeta ? conBarra(carpeta->ruta) : QFileInfo(u.ruta).absolutePath();
    // Said of accounts, of groups, or of both.
    const bool uno = quienes.size() == 1;
    const QString ajenos =
        cuentas == 0 ? (uno ? QStringLiteral("Ese grupo puede") : QStringLiteral("Esos grupos pueden")) +
                           QStringLiteral(" tener cuentas que no son de la oficina (o ya no lo son)")
        : cuentas == quienes.size()
            ? (uno ? QStringLiteral("Esa cuenta puede") : QStringLiteral("Esas cuentas pueden")) +
                  QStringLiteral(" no ser de la oficina (o ya no serlo)")
            : QStringLiteral("Esas cuentas y grupos pueden no ser de la oficina (o ya no serlo)");
    return QStringLiteral("No se usa el archivo ") + u.ruta + QStringLiteral(", ") + que +
           QStringLiteral(": su lista de control de acceso (ACL) deja escribirlo ") +
           quienes.join(QStringLiteral("; y ")) + QStringLiteral(". ") + ajenos +
           QStringLiteral(" y cambiar así lo que el programa lee y dónde escribe. El programa no usa un archivo "
                          "así.\n\n") +
           quienCambiaLaAcl(s, QStringLiteral("quite"), QStringLiteral("quita"), QStringLiteral("quitan")) +
           QStringLiteral(" esas entradas con el comando\n\n    setfacl -b ") + Shell::Citar(u.ruta) +
           QStringLiteral("\n\n(para todos los archivos de la carpeta, y las entradas que ella da a los archivos "
                          "nuevos, root usa el comando setfacl -R -b ") +
           Shell::Citar(donde) + QStringLiteral(") y luego vuelva a iniciar el programa.");
}

} // namespace

QString QueHacerConLoAjeno(const QString& ruta, const struct stat& s) {
    if (S_ISDIR(s.st_mode)) {
        const DeLaCuenta d = lugarDe(ruta, s);
        return d.lugar == Lugar::Ajeno ? carpetaAjena(ruta) : carpetaDeLaCuenta(ruta, s, d);
    }
    const QString palabra = Shell::Citar(ruta);
    return QStringLiteral("Ese archivo no es de la oficina: su dueño o root lo quitan (rm ") + palabra +
           QStringLiteral("), o root, si sabe que lo que tiene es de la oficina, se lo da a root y al grupo de la oficina, "
                          "que puede escribirlo, sin las entradas de ACL que dejarían escribirlo a esa cuenta (chown "
                          "root:quenda ") +
           palabra + QStringLiteral(", chmod g+w ") + palabra + QStringLiteral(" y setfacl -b ") + palabra +
           QStringLiteral("). Luego vuelva a iniciar el programa.");
}

QString SinEntrada(const QString& paso, const QString& destino, const struct stat& s) {
    const QString usuario = Sistema::UsuarioDeSesion();
    QString texto = (usuario.isEmpty()
                         ? QStringLiteral("Este usuario del equipo")
                         : QStringLiteral("El usuario \"") + usuario + QStringLiteral("\" de este equipo")) +
                    QStringLiteral(" no puede entrar en la carpeta ") + paso +
                    QStringLiteral(" (modo %1), en el camino ").arg(s.st_mode & 07777, 4, 8, QLatin1Char('0')) +
                    destino + QStringLiteral(".\n\n");
    // An account's own place (a member's home on the way, say) stays its
    // own, whatever its mode and group.
    if (const DeLaCuenta d = lugarDe(paso, s); d.lugar != Lugar::Ajeno)
        return texto + carpetaDeLaCuenta(paso, s, d);
    if ((s.st_mode & S_IXGRP) && s.st_gid != 0 && GrupoPropio(s.st_gid, s.st_uid))
        return texto + QStringLiteral("Solo entran en ella su dueño, ") + QStringLiteral("la cuenta \"") +
               CarpetaSegura::NombreDeCuenta(s.st_uid) + QStringLiteral("\", y su grupo propio \"") +
               NombreDeGrupo(s.st_gid) + QStringLiteral("\", que no se comparte con otras cuentas. ") +
               QueHacerConLoAjeno(paso, s);
    if ((s.st_mode & S_IXGRP) && s.st_gid != 0)
        texto += QStringLiteral("Solo entran en ella su dueño y las cuentas de su grupo: la carpeta es del grupo \"") +
                 AgregarAlGrupo(s.st_gid, QStringLiteral("entrar en ella"), paso, true);
    else
        texto += QStringLiteral("Pida al administrador del equipo que le dé ese permiso, como indica el README del "
                                "programa.");
    return texto + QStringLiteral(" Luego vuelva a iniciar el programa.");
}

namespace {

// Whether folder `s` is closed as a leaving closes the office's folders:
// root's, of group root, with no right of any other account (0700, or 2700
// as chmod 700 leaves a folder that had the setgid bit).
bool cerradaARoot(const struct stat& s) {
    return S_ISDIR(s.st_mode) && s.st_uid == 0 && s.st_gid == 0 && !(s.st_mode & 077);
}

// Folder `ruta` when it is closed so; none otherwise.
std::optional<struct stat> cerradaARoot(const QString& ruta) {
    struct stat s {};
    if (::stat(QFile::encodeName(ruta).constData(), &s) != 0 || !cerradaARoot(s)) return std::nullopt;
    return s;
}

// `texto` with its control characters, and those that change how the text
// around them reads without being seen (a change of direction), written as
// \xHH or \u{HHHH}: what is shown is all that is there.
QString aLaVista(const QString& texto) {
    QString r;
    for (const char32_t c : texto.toUcs4()) {
        const QChar::Category tipo = QChar::category(c);
        if (tipo == QChar::Other_Control || tipo == QChar::Other_Format)
            r += (c < 0x100 ? QStringLiteral("\\x%1") : QStringLiteral("\\u{%1}"))
                     .arg(QString::number(uint(c), 16).toUpper().rightJustified(c < 0x100 ? 2 : 4, QLatin1Char('0')));
        else
            r += QString::fromUcs4(&c, 1);
    }
    return r;
}

// The longest a mark's line may be, its line end included.
constexpr qint64 kLargoDeLaMarca = 4096;

// Root's leaving line as mark `nombre` of folder `carpeta` holds it, which
// is `vista` as it was listed: one line, at most kLargoDeLaMarca bytes with
// its end, in UTF-8. Empty when it cannot be read, the file is no longer
// that one of root's, or it holds anything else.
QString lineaDeLaMarca(int carpeta, const QByteArray& nombre, const struct stat& vista) {
    const CarpetaSegura::Descriptor fd(
        ::openat(carpeta, nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat s {};
    if (!fd.valido() || ::fstat(fd.get(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != 0 ||
        s.st_dev != vista.st_dev || s.st_ino != vista.st_ino)
        return {};
    QByteArray texto(kLargoDeLaMarca + 1, '\0');
    qint64 leidos = 0;
    while (leidos < texto.size()) {
        const ssize_t n = ::read(fd.get(), texto.data() + leidos, size_t(texto.size() - leidos));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        leidos += n;
    }
    texto.truncate(leidos);
    if (texto.size() > kLargoDeLaMarca || !texto.endsWith('\n') || texto.count('\n') != 1) return {};
    texto.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString linea = utf8.decode(texto);
    if (utf8.hasError() || linea.trimmed().isEmpty()) return {};
    return aLaVista(linea);
}

// A mark of a leaving as it was found.
struct Marca {
    QString marcada; // the folder it is beside, cleaned
    QString ruta;    // the mark itself
    QString cuenta;  // as its name gives it
    QString sello;   // "YYYYMMDD-HHMMSS", as its name gives it
    QString linea;   // aLaVista, or empty (lineaDeLaMarca)
};

// The marks beside folder `marcada` (a clean absolute path other than "/"),
// in the folder that holds it: "<name>.baja-<account>-<YYYYMMDD>-<HHMMSS>",
// a regular file of root's, a link not followed. The
// newest of them and `masNueva` goes to `masNueva`; on the same start, the
// one there already stays.
void buscarMarcas(const QString& marcada, std::optional<Marca>& masNueva) {
    const QFileInfo info(marcada);
    const CarpetaSegura::Descriptor arriba(
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!arriba.valido()) return;
    const int otro = ::fcntl(arriba.get(), F_DUPFD_CLOEXEC, 0);
    DIR* dir = otro < 0 ? nullptr : ::fdopendir(otro);
    if (!dir) {
        if (otro >= 0) ::close(otro);
        return;
    }
    const QRegularExpression marca(QStringLiteral("^") + QRegularExpression::escape(info.fileName()) +
                                   QStringLiteral("\\.baja-(.+)-([0-9]{8}-[0-9]{6})$"),
                                   QRegularExpression::DotMatchesEverythingOption);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray nombre(e->d_name);
        const QRegularExpressionMatch m = marca.match(QFile::decodeName(nombre));
        struct stat s {};
        if (!m.hasMatch() || ::fstatat(arriba.get(), nombre.constData(), &s, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(s.st_mode) || s.st_uid != 0)
            continue;
        if (masNueva && m.captured(2) <= masNueva->sello) continue;
        masNueva = Marca{marcada, conBarra(info.path()) + QFile::decodeName(nombre), m.captured(1), m.captured(2),
                         lineaDeLaMarca(arriba.get(), nombre, s)};
    }
    ::closedir(dir);
}

// The path `limpia` (clean, absolute) with the links of the folders above it
// followed, as the leaving names the folders (realpath -m); its last name as
// written.
QString sinEnlaces(const QString& limpia) {
    if (limpia == QStringLiteral("/")) return limpia;
    const QFileInfo info(limpia);
    return QDir::cleanPath(SistemaDeArchivos::Resuelta(info.path()) + QLatin1Char('/') + info.fileName());
}

// How folder `s`, closed so (cerradaARoot), is said to be.
QString textoDeCerrada(const struct stat& s) {
    return QStringLiteral("está cerrada (de root y del grupo root, ") + modo(s) + QLatin1Char(')');
}

// The start of a message about the office's folder `ruta` (with a "/"),
// which `que` says what it holds.
QString noSeUsa(const QString& ruta, const QString& que) {
    return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que + QStringLiteral(": ");
}

// "la carpeta <around>, en la que está montada, " for the office's folder
// `limpia` inside folder `alrededor` ("en la que está" when it is no mount
// point).
QString laDeAlrededor(const QString& limpia, const QString& alrededor) {
    return QStringLiteral("la carpeta ") + alrededor +
           (SistemaDeArchivos::EnLaTabla(limpia) ? QStringLiteral(", en la que está montada, ")
                                                 : QStringLiteral(", en la que está, "));
}

} // namespace

std::optional<Baja> EnUnaBaja(const QString& carpeta) {
    const QString limpia = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    if (limpia == QStringLiteral("/")) return std::nullopt;
    // Beside the folder and beside the one that holds it, as the path is
    // written and as the leaving resolved it.
    std::optional<Marca> m;
    QStringList vistas{limpia};
    if (const QString real = sinEnlaces(limpia); real != limpia) vistas << real;
    for (const QString& f : vistas) {
        buscarMarcas(f, m);
        if (const QString arriba = QFileInfo(f).path(); arriba != QStringLiteral("/")) buscarMarcas(arriba, m);
    }
    if (!m) return std::nullopt;
    Baja b;
    b.marcada = conBarra(m->marcada);
    b.marca = aLaVista(m->ruta);
    b.cuenta = aLaVista(m->cuenta);
    b.linea = m->linea;
    // As the run's clock wrote it, whatever the time zone says of it now.
    const QDate dia = QDate::fromString(m->sello.left(8), QStringLiteral("yyyyMMdd"));
    const QTime hora = QTime::fromString(m->sello.mid(9), QStringLiteral("HHmmss"));
    b.inicio = dia.isValid() && hora.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                                                     hora.toString(QStringLiteral("HH:mm:ss"))
                                               : m->sello;
    struct stat s {};
    if (::stat(QFile::encodeName(m->marcada).constData(), &s) == 0) {
        if (cerradaARoot(s)) b.cerrada = b.marcada, b.comoCerrada = textoDeCerrada(s);
    } else {
        b.falta = errno == ENOENT;
    }
    // What the leaving moved aside is named after the same start.
    const QString apartada = m->marcada + QStringLiteral(".anterior-") + m->cuenta + QLatin1Char('-') + m->sello;
    if (::lstat(QFile::encodeName(apartada).constData(), &s) == 0 && S_ISDIR(s.st_mode))
        b.apartada = conBarra(apartada);
    return b;
}

QString PorUnaBaja(const QString& carpeta, const QString& que) {
    const auto b = EnUnaBaja(carpeta);
    if (!b) return {};
    const QString ruta = conBarra(QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()));
    const QString& cerrada = b->comoCerrada;
    const QString cual = QStringLiteral("la baja de la cuenta \"") + b->cuenta +
                         QStringLiteral("\" de la oficina, empezada el ") + b->inicio;
    // The folder itself, or the folder around it (a mount's), as the mark says.
    const bool propia = b->marcada == ruta || b->marcada == conBarra(sinEnlaces(QDir::cleanPath(ruta)));
    QString t = noSeUsa(ruta, que) +
                (propia ? QString() : laDeAlrededor(QDir::cleanPath(ruta), b->marcada));
    if (b->falta && propia && !b->apartada.isEmpty())
        t += QStringLiteral("no está, porque ") + cual + QStringLiteral(", la apartó a ") + b->apartada +
             QStringLiteral(" y todavía no hizo la nueva.");
    else if (b->falta)
        t += QStringLiteral("no está, y ") + cual + QStringLiteral(", no terminó.");
    else if (!b->cerrada.isEmpty() && propia && !b->apartada.isEmpty())
        t += cerrada + QStringLiteral(", y a su lado está ") + b->apartada + QStringLiteral(", donde ") + cual +
             QStringLiteral(", apartó la carpeta de antes.");
    else if (!b->cerrada.isEmpty())
        t += cerrada + QStringLiteral(" por ") + cual + QLatin1Char('.');
    else
        t += QStringLiteral("está abierta, pero ") + cual + QStringLiteral(", no terminó") +
             (propia && !b->apartada.isEmpty()
                  ? QStringLiteral(", y a su lado está ") + b->apartada +
                        QStringLiteral(", donde esa baja apartó la carpeta de antes.")
                  : QStringLiteral("."));
    return t +
           QStringLiteral(
               "\n\nEsa baja (root saca a una cuenta de la oficina con scripts/baja.sh) está corriendo, o se "
               "cortó (con Ctrl-C o un corte de luz, por ejemplo) y no terminó: mientras corre, las carpetas "
               "de la oficina están cerradas y nadie trabaja en ellas, y así quedan, si se corta, hasta que "
               "root la termina.\n\n") +
           terminarLaBaja(b->cuenta, b->linea, b->marca) +
           QStringLiteral(
               " Si la baja todavía corre, espere a que termine. Luego vuelva a iniciar el programa.\n\n") +
           (b->falta ? QStringLiteral("No se hace a mano la carpeta ") + b->marcada +
                           QStringLiteral(
                               ", ni se cambian el dueño, el grupo o los permisos de lo que la baja cerró")
            : !b->cerrada.isEmpty()
                ? QStringLiteral("No se le cambian a mano a la carpeta ") + b->cerrada +
                      QStringLiteral(" el dueño, el grupo ni los permisos, ni se hace otra en su lugar")
                : QStringLiteral("Aunque esté abierta, no se trabaja en la carpeta ") + b->marcada +
                      QStringLiteral(
                          " hasta que la baja termine, ni se abre o se hace de nuevo a mano (si ya se hizo, la "
                          "misma línea aparta lo que tenga, sin perderlo)")) +
           QStringLiteral(
               ": el programa trabajaría allí sin los archivos de la oficina, que la baja apartó y copia "
               "de nuevo a la carpeta de la oficina al terminar.");
}

QString Cerrada(const QString& carpeta, const QString& que) {
    const QString limpia = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    if (limpia == QStringLiteral("/") || EnUnaBaja(limpia)) return {};
    // The folder around a mount point is opened as the README makes it.
    QString cerrada = limpia;
    QString abierta = QStringLiteral("2770");
    QString t = noSeUsa(conBarra(limpia), que);
    std::optional<struct stat> s = cerradaARoot(limpia);
    if (!s) {
        // The folder around the mount point: where the kernel mounts it when
        // the office's folder is a link to the point.
        const QFileInfo info(limpia);
        cerrada = (info.isSymLink() ? QFileInfo(SistemaDeArchivos::Resuelta(limpia)) : info).path();
        if (!SistemaDeArchivos::EnLaTabla(limpia) || cerrada == QStringLiteral("/") ||
            !(s = cerradaARoot(cerrada)))
            return {};
        abierta = QStringLiteral("0750");
        t += laDeAlrededor(limpia, conBarra(cerrada));
    }
    return t + textoDeCerrada(*s) +
           QStringLiteral(", y no por una baja de la oficina: mientras una baja no termina, deja a su lado una "
                          "marca de root (") +
           QFileInfo(cerrada).fileName() +
           QStringLiteral(".baja-CUENTA-FECHA), y no hay ninguna. El programa no sabe quién la cerró ni por "
                          "qué.\n\nRoot, si sabe que es de la oficina y que ya no tiene que estar cerrada, y "
                          "find /var/lib/quenda/baja -name 'cuenta-*' no le muestra ninguna baja sin terminar, la abre de "
                          "nuevo al grupo de la oficina, como la hace ") +
           kDelReadme + QStringLiteral(" (allí, el grupo quenda):\n\n    chgrp quenda ") +
           Shell::Citar(cerrada) + QStringLiteral(" && chmod ") + abierta + QLatin1Char(' ') +
           Shell::Citar(cerrada) +
           QStringLiteral("\n\nLuego vuelva a iniciar el programa.");
}

QString Carpeta(const CarpetaSegura::Ubicacion& u, const QString& rutaPedida, bool laDelNombre,
                const QString& que, Uso uso) {
    struct stat s {};
    QString ruta;
    if (u.porRoot) {
        // Refused already: which message fits is all that is decided here,
        // so the folder is looked at as the path leads to it.
        ruta = laDelNombre ? QDir::cleanPath(rutaPedida) : QFileInfo(rutaPedida).absolutePath();
        if (::stat(QFile::encodeName(ruta).constData(), &s) != 0 || !S_ISDIR(s.st_mode) ||
            !(s.st_mode & S_IWOTH))
            return {};
        return abiertaATodos(s, conBarra(ruta), que, uso);
    }
    if (!u.valida() || !u.carpeta.valido()) return {};
    // The folders on the way to the one judged.
    auto fin = u.camino.end();
    if (laDelNombre) {
        if (!u.esCarpeta()) return {};
        s = u.datos;
        ruta = u.ruta;
    } else {
        if (u.camino.empty()) return {};
        --fin;
        s = fin->datos;
        ruta = fin->ruta;
    }
    const std::span<const CarpetaSegura::Ubicacion::Tramo> camino(u.camino.begin(), fin);
    if (!S_ISDIR(s.st_mode)) return {};
    ruta = conBarra(ruta);
    if (s.st_mode & S_IWOTH) return abiertaATodos(s, ruta, que, uso);
    for (const auto& t : camino)
        if ((t.datos.st_mode & S_IWOTH) && !(t.datos.st_mode & S_ISVTX))
            return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que +
                   QStringLiteral(": está dentro de la carpeta ") + conBarra(t.ruta) + QStringLiteral(" (") +
                   modo(t.datos) +
                   QStringLiteral(
                       "), en la que todas las cuentas de este equipo pueden escribir, también las que no "
                       "son de la oficina, y que no tiene el bit sticky: cualquiera de ellas puede cambiarle "
                       "el nombre a ") +
                   (uso == Uso::Servidor ? QStringLiteral("la carpeta del socket y poner en su lugar una suya, que el "
                                                          "programa tomaría por la del servidor.\n\n")
                                         : QStringLiteral("la carpeta de la oficina y poner en su lugar una suya, que "
                                                          "el programa tomaría por la de la oficina.\n\n")) +
                   consejo(t.datos, conBarra(t.ruta), uso, true);
    // Directly in a folder that every account may write (sticky or not, as
    // /tmp), a name is whoever made it first's: a folder there, the judged
    // one or one on the way to it, is taken only when it is root's or this
    // account's. No group proves that another account is of the office.
    for (size_t i = 1; i <= camino.size(); ++i) {
        const struct stat& arriba = camino[i - 1].datos;
        const struct stat& aqui = i < camino.size() ? camino[i].datos : s;
        if (!(arriba.st_mode & S_IWOTH) || aqui.st_uid == ::geteuid() || aqui.st_uid == 0) continue;
        const QString esta = i < camino.size() ? conBarra(camino[i].ruta) : ruta;
        return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que + QStringLiteral(": ") +
               (esta == ruta ? QStringLiteral("es de ") : QStringLiteral("está dentro de la carpeta ") + esta +
                                                              QStringLiteral(", que es de ")) +
               cuenta(aqui.st_uid) + QStringLiteral(" y del grupo \"") + NombreDeGrupo(aqui.st_gid) +
               QStringLiteral("\", y está directamente en la carpeta ") + conBarra(camino[i - 1].ruta) +
               QStringLiteral(" (") + modo(arriba) +
               QStringLiteral("), en la que todas las cuentas de este equipo pueden escribir. Allí un nombre es de "
                              "quien lo hace primero (también después de un reinicio), y ningún grupo prueba que esa "
                              "cuenta sea de la oficina: ") +
               (uso == Uso::Servidor
                    ? QStringLiteral("pudo hacer la carpeta antes que el servidor. El programa usa allí solo una "
                                     "carpeta de root o de este usuario.\n\n") +
                          consejo(aqui, esta, uso)
                    : QStringLiteral("leería o cambiaría todo lo que el programa pone en ella. El programa usa allí "
                                     "solo una carpeta de root o de este usuario.\n\n") +
                          carpetaAjena(esta));
    }
    if (const auto m = SistemaDeArchivos::MontajeDe(s.st_dev); m && SinControles(*m)) {
        // The kernel still checks the folders above the mount.
        const bool cerrado = std::any_of(camino.begin(), camino.end(), [&](const auto& t) {
            return t.datos.st_dev != s.st_dev && cerradaAOtros(t);
        });
        // Root's program: a folder above the mount that only the office
        // enters is there, and its accounts change whatever the mount holds.
        const auto cerradaAlGrupo = std::find_if(camino.begin(), camino.end(), [&](const auto& t) {
            return t.datos.st_dev != s.st_dev && !(t.datos.st_mode & S_IXOTH) && (t.datos.st_mode & S_IXGRP);
        });
        if (!cerrado && ::geteuid() == 0 && cerradaAlGrupo != camino.end())
            return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que +
                   QStringLiteral(": está en el montaje ") + m->punto + QStringLiteral(" (") + m->tipo +
                   QStringLiteral("), donde el sistema no controla los permisos de las cuentas de este equipo, dentro "
                                  "de la carpeta ") +
                   conBarra(cerradaAlGrupo->ruta) + QStringLiteral(" (") + modo(cerradaAlGrupo->datos) +
                   QStringLiteral("), en la que entran las cuentas del grupo \"") +
                   NombreDeGrupo(cerradaAlGrupo->datos.st_gid) +
                   QStringLiteral("\": cada una de ellas puede leer, cambiar o poner allí cualquier archivo. El "
                                  "programa iniciado por root no trabaja donde otras cuentas pueden cambiar lo que "
                                  "usa.\n\nInicie el programa con una de las cuentas de ese grupo, que es como "
                                  "trabaja la oficina.");
        if (!cerrado) {
            const bool cifs = !m->tipo.startsWith(QStringLiteral("fuse"));
            return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que +
                   QStringLiteral(": está en el montaje ") + m->punto + QStringLiteral(" (") + m->tipo +
                   QStringLiteral(", ") +
                   (cifs ? QStringLiteral("con la opción noperm")
                         : QStringLiteral("con la opción allow_other y sin default_permissions")) +
                   QStringLiteral(
                       "), donde el sistema no controla los permisos de las cuentas de este equipo: cada "
                       "cuenta que llega a ") +
                   m->punto +
                   QStringLiteral(
                       " actúa allí como la cuenta del servidor de archivos, también las que no son de la "
                       "oficina, y puede leer, cambiar o poner cualquier archivo. Es una carpeta en la que "
                       "todas las cuentas pueden escribir, y el programa no trabaja en ella.\n\nMonte la "
                       "carpeta de red dentro de una carpeta en la que solo entran las cuentas de la oficina "
                       "(el sistema sí controla las carpetas de encima del montaje), por ejemplo, como "
                       "root:\n\n    install -d -o root -g quenda -m 0750 /srv/quenda-red\n\ncon el montaje "
                       "en /srv/quenda-red/datos, como indica ") +
                   kDelReadme + QStringLiteral(", y vuelva a iniciar el programa.");
        }
    }
    if (const auto a = uso == Uso::Oficina ? deOtraCuenta(s, ruta, QStringLiteral("de la carpeta"), nullptr, ruta)
                                           : std::nullopt)
        return QStringLiteral("No se usa la carpeta ") + ruta + QStringLiteral(", ") + que + QStringLiteral(": ") +
               a->motivo +
               (!a->porque.isEmpty()
                    ? a->porque
                    : QStringLiteral(". Una carpeta de la oficina es de root, de este usuario o de una cuenta del grupo "
                                     "de la oficina que la comparte con él: otra cuenta pudo hacerla y leería o "
                                     "cambiaría todo lo que el programa pone en ella.\n\n")) +
               a->consejo;
    return {};
}

QString Archivo(const CarpetaSegura::Ubicacion& u, const QString& que) {
    if (!u.valida() || !u.existe || !S_ISREG(u.datos.st_mode)) return {};
    const struct stat& s = u.datos;
    const uid_t yo = ::geteuid();
    if (s.st_mode & S_IWOTH) {
        const QString comando = yo == 0 ? QStringLiteral("chmod go-w ") : QStringLiteral("chmod o-w ");
        return QStringLiteral("No se usa el archivo ") + u.ruta + QStringLiteral(" (") + modo(s) + QStringLiteral("), ") +
               que +
               QStringLiteral(": todas las cuentas de este equipo pueden escribirlo, también las que no son de la "
                              "oficina, y cambiar así lo que el programa lee y dónde escribe. El programa no usa un "
                              "archivo así.\n\n") +
               (s.st_uid == yo ? QStringLiteral("El archivo es de este usuario: quite a las demás cuentas el permiso de "
                                                "escribirlo con el comando")
                : s.st_uid == 0
                    ? QStringLiteral("Root quita a las demás cuentas el permiso de escribirlo con el comando")
                    : QStringLiteral("Su dueño, ") + cuenta(s.st_uid) +
                          QStringLiteral(", o root quitan a las demás cuentas el permiso de escribirlo con el "
                                         "comando")) +
               QStringLiteral("\n\n    ") + comando + Shell::Citar(u.ruta) +
               QStringLiteral("\n\ny luego vuelva a iniciar el programa.");
    }
    const CarpetaSegura::Ubicacion::Tramo* carpeta = u.camino.empty() ? nullptr : &u.camino.back();
    if (const QString r = aclAjena(u, que, carpeta); !r.isEmpty()) return r;
    if (const auto a = deOtraCuenta(s, u.ruta, QStringLiteral("del archivo"), carpeta ? &carpeta->datos : nullptr,
                                    carpeta ? conBarra(carpeta->ruta) : QFileInfo(u.ruta).absolutePath()))
        return QStringLiteral("No se usa el archivo ") + u.ruta + QStringLiteral(", ") + que + QStringLiteral(": ") +
               a->motivo +
               (!a->porque.isEmpty()
                    ? a->porque
                    : QStringLiteral(". Un archivo de la oficina es de root, de este usuario o de una cuenta del grupo "
                                     "de la oficina que lo comparte con él: otra cuenta pudo ponerlo allí y leería o "
                                     "cambiaría lo que el programa lee y escribe en él.\n\n")) +
               a->consejo;
    return {};
}

QString Diario(const struct stat& diario, const struct stat& base) {
    if (diario.st_uid == ::geteuid() || PuedeEscribir(diario.st_uid, base)) return {};
    return QStringLiteral("es de ") + cuenta(diario.st_uid) +
           QStringLiteral(", que no puede escribir el archivo de la base de datos (") + modo(base) +
           QStringLiteral(", de ") + cuenta(base.st_uid) + QStringLiteral(" y del grupo \"") +
           NombreDeGrupo(base.st_gid) +
           QStringLiteral(
               "\"): el motor lo copiaría sobre la base de datos o escribiría en él lo que cambia, y esa "
               "cuenta cambiaría o leería así los datos de la oficina. El programa no lo usa, y la base de "
               "datos queda como estaba. Si ningún programa está usando la base de datos, quite ese archivo "
               "(puede hacerlo una cuenta que escriba en la carpeta) y vuelva a iniciar el programa; si no "
               "sabe de dónde salió, pida a quien cuida la carpeta que la revise.");
}

} // namespace QuienEscribe
