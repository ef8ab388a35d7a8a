#pragma once
#include "platform/CarpetaSegura.h"
#include "platform/SistemaDeArchivos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Which accounts of the computer can put or change names in a folder of the
// office: its mode, its owner and group, an ACL, the folders on the way to it
// and the mount's own checks. The office's folders (the database folders,
// the folder of the configuration file and of the profile), the server's
// socket folder, and the files and journals in them are judged here, so that
// each rule is written once and every refusal says the same thing the same
// way: one message (Spanish) that names what is refused, says why and what
// to do, fitted to the account that reads it.
namespace QuienEscribe {

// Whether the account database makes account `cuenta` a member of group
// `grupo`: its primary group, or a member that the group database lists.
bool EsMiembro(uid_t cuenta, gid_t grupo);

// Tests: the account database also makes account `cuenta` a member of group
// `grupo` (the tests' accounts are in no account database).
void FijarMiembro(uid_t cuenta, gid_t grupo);

// Tests: the account database also has account `cuenta`, named by its number,
// with primary group `primario` and home folder `casa`.
void FijarCuenta(uid_t cuenta, gid_t primario, const QString& casa);

// Tests: the group database also has group `grupo`, named `nombre`, that
// lists the accounts `miembros` (by name); an empty name forgets it.
void FijarGrupo(gid_t grupo, const QString& nombre, const QStringList& miembros = {});

// Whether this process belongs to group `grupo` (its effective or real
// group, or one of its supplementary groups).
bool EsteProcesoEs(gid_t grupo);

// Whether account `cuenta` may write a file that is `s`: root, its owner
// when the owner may write it, a member of its group when the group may, or
// anyone when others may.
bool PuedeEscribir(uid_t cuenta, const struct stat& s);

// The name of group `grupo`, or its number.
QString NombreDeGrupo(gid_t grupo);

// The group whose old number group `grupo` keeps since an account left the
// office: scripts/baja.sh gives the office's group a new number and leaves
// the old one to a new group, named after it and that number
// ("quenda-1040", or "quenda-1040-2" up to "-9" when that name is taken),
// that lists no member and is no account's primary group. Whatever still
// carries the old number (a setgid copy of the account that left, a folder
// that the leaving line did not name) carries that group. None when `grupo`
// is not such a group: its name is not so made, it has a member, or no
// group of that name with another number is there.
struct Guardian {
    QString nombre;  // the keeper's own name
    QString oficina; // the name of the group whose number it keeps
    gid_t numero{};  // that group's number now (the new one)
};
std::optional<Guardian> GuardaNumeroViejo(gid_t grupo);

// The name of group `grupo`, "\", que puede " `puede`, and how this account
// comes to be of it: the administrator adds it (usermod -aG) and it logs in
// again; when the account database has it in the group already but this
// session began before, the new login alone. For a group that keeps an old
// number (GuardaNumeroViejo), which nobody joins, what root does instead
// with `ruta`, a folder (`esCarpeta`) or a file of that group, for each
// reason it may have kept that number: a leaving not finished, on a network
// file system the file server's own step not done, or a profile that the
// leaving line did not name.
QString AgregarAlGrupo(gid_t grupo, const QString& puede, const QString& ruta, bool esCarpeta);

// Whether group `grupo` is the own group of account `dueno` alone, as
// OpenSSH on Debian tells it: the account's primary group, which no other
// account has as its primary group and which lists no other member, whatever
// its name (usermod -l renames the account, not its group). No office shares
// its folders through such a group.
bool GrupoPropio(gid_t grupo, uid_t dueno);

// What to do about a folder or file `s` at `ruta` of another account, not
// the office's. A folder that is that account's own place (its home or a
// folder inside it, or a folder of its own group in a folder that only root
// or that account changes) stays that account's: the office's folder goes in
// a folder of root's, as the README's set-up makes it. Any other (an
// outsider's, in the office's or a shared folder): its owner or root removes
// it, or root, knowing that what it holds is the office's, gives it to root
// and the office's group without the ACL entries that would keep that
// account in; for a folder, or root makes a new folder of the office's
// group. Ends by saying to start the program again.
QString QueHacerConLoAjeno(const QString& ruta, const struct stat& s);

// Why a folder that lies after `paso` (a folder on the way, which is `s`,
// that this account may not enter: one that only the office enters) is not
// reached: `destino` names it ("a la carpeta de la base de datos /srv/..."),
// and the message gives the group whose accounts may enter. An account's own
// place (a member's home) is named as that account's instead, with the way
// to the office's folder (QueHacerConLoAjeno).
QString SinEntrada(const QString& paso, const QString& destino, const struct stat& s);

// Why folder `ruta` (`que` says what it holds) is not worked in: it lies at
// or below `punto`, a mount point that /etc/fstab names, and nothing is
// mounted there (SistemaDeArchivos::SinMontar). What is there is the bare
// folder of this computer's disk: whatever is made there would be hidden
// once the mount comes back.
QString SinMontar(const QString& ruta, const QString& punto, const QString& que);

// The mount point with nothing mounted (SistemaDeArchivos::SinMontar) that
// the links on the way to `u` lead onto: the last folder that its resolution
// reached lies there (a folder behind it is missing then, as a mount that is
// not there leaves it). None when that folder is on no such point.
std::optional<QString> SinMontarPorEnlaces(const CarpetaSegura::Ubicacion& u);

// A leaving of the office (scripts/baja.sh) that has not finished, as an
// office's folder shows it. From the moment the run writes down what it
// decided until it says "listo" it keeps a mark beside every office folder
// it closes or replaces, in that folder's parent:
// "<folder>.baja-<account>-<YYYYMMDD>-<HHMMSS>", a regular file of root's
// whose one line is root's whole leaving line. Meanwhile it closes each
// office folder (root's, group root, 0700) and moves it aside to
// "<folder>.anterior-<account>-<YYYYMMDD-HHMMSS>" beside it, and a new one,
// closed while it is filled, takes its name; a mount point stays, and the
// folder around it is closed (and marked) instead.
struct Baja {
    QString marcada; // the folder the mark is beside: the office's folder or the folder around it, with a "/"
    QString cerrada; // that folder when it is closed now (root's, group root, no right of any other account),
                     // with a trailing "/"; empty when not
    QString comoCerrada; // then how it is closed ("está cerrada (de root y del grupo root, modo 0700)")
    QString apartada; // the office's folder as this leaving moved it aside, with a "/"; empty when not there
    QString cuenta;   // the account that leaves, from the mark's name (control characters escaped)
    QString inicio; // when its leaving started, as the program shows a date and time ("16/12/2026 10:15:00")
    QString linea;  // root's leaving line, from the mark; empty when it could not be read or is odd
    QString marca;  // the mark, as a path
    bool falta = false; // whether the folder the mark is beside is missing
};

// The unfinished leaving that holds `carpeta`, an office's folder (a
// database folder, the configuration file's folder): a mark beside it or
// beside the folder that holds it (the newest, when several). Only a regular
// file of root's counts; a link is not followed. None when there is no mark,
// whatever state the folder is in: a leaving that finished removed them.
std::optional<Baja> EnUnaBaja(const QString& carpeta);

// Why the office's folder `carpeta`, which `que` says what it holds ("donde
// están los archivos de la base de datos"), is not worked in while a leaving
// holds it (EnUnaBaja), whatever its owner and mode now: which leaving
// (account, when it began), that it is running or was cut short, and root's
// line from its mark that finishes it; or, while it still runs, to wait for
// it; then the program starts again. Nothing is given to the folder by hand:
// the office's files are in what the leaving moved aside. Empty when no
// leaving holds it.
QString PorUnaBaja(const QString& carpeta, const QString& que);

// Why the office's folder `carpeta` (`que` as for PorUnaBaja) is not worked
// in when it is closed as a leaving closes one (root's, group root, no right
// of any other account: 0700, or 2700 as chmod 700 leaves it), or
// is a mount point in /etc/fstab whose folder around it is, with no leaving
// that holds it: nobody knows who closed it or why, and root, who knows that
// it is the office's, opens it to the office's group again. Empty otherwise.
QString Cerrada(const QString& carpeta, const QString& que);

// Whether the kernel checks no rights on mount `m` for the accounts of this
// computer: a FUSE mount (sshfs among them) that lets other accounts in
// (allow_other) without default_permissions, or SMB/CIFS with noperm. There
// every account that reaches the mount acts as the file server's account.
bool SinControles(const SistemaDeArchivos::Montaje& m);

// What a judged folder is for: the office's (its owner counts), or the
// server's socket folder (the server's account owns it).
enum class Uso { Oficina, Servidor };

// Why the folder that `u`, the resolution of `ruta`, reached is not worked
// in: the name itself when `laDelNombre` (a database folder), else the folder
// that holds the name (a profile's, a configuration file's). `que` says what
// it holds ("donde está el perfil /srv/ini/oficina.ini"). Refused, each with
// its message:
// - a folder that every account may write (1777, 0777): any account could
//   put there names that the program would use or that would stop its work;
// - a folder on the way to it that every account may write without the
//   sticky bit: any account could move the folder away and put its own in
//   its place;
// - a folder on a mount that checks no rights (SinControles), unless the way
//   to it passes a folder that no account outside the office may enter (the
//   kernel still checks the folders above the mount);
// - for the office, a folder that is neither this account's nor root's,
//   unless its owner and this account are both in its group: an account
//   outside the office made it, and reads and changes all that is put there;
// - for the office, a folder of a group that keeps an old number
//   (GuardaNumeroViejo), whoever owns it: the account that left reaches it.
// Run by root, a resolution that root's rule refused is looked at as the
// path leads to it, only to fit the message. Empty when none applies, or `u`
// reached no folder.
QString Carpeta(const CarpetaSegura::Ubicacion& u, const QString& ruta, bool laDelNombre, const QString& que,
                Uso uso = Uso::Oficina);

// Why the file that `u` reached (a configuration or database file) is not
// used: every account may write it. Empty when not, or when it is not there.
QString Archivo(const CarpetaSegura::Ubicacion& u, const QString& que);

// Why the engine's journal `diario`, beside the database file `base`, is not
// opened, rolled in, read or written: it is another account's, and that
// account could not write the database file itself, so a database changed
// through it would be changed by an account that may not. Empty when it may
// be used. The text, which follows the journal's name ("es de la cuenta
// ..."), names its owner, says why and what to do.
QString Diario(const struct stat& diario, const struct stat& base);

} // namespace QuienEscribe
