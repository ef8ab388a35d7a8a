#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The per-user settings store: text values addressed by application,
// section and key, matched without regard to case. Section and key names
// may come from data (an interno number can hold "/" or "\"), so they are
// stored encoded and never create nested groups. Each application's store is
// an INI file in the format of QSettings' IniFormat ("<application>.ini").
// Values are read from the file at its first use; every write takes the
// store's lock (flock() on a lock file of the account's own in the store's
// folder, which the kernel lets go when its holder ends, however it ends),
// reads the file again whole, changes it and replaces it, so that what
// another start of the account wrote meanwhile is kept.
namespace UserSettings {

QString GetSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                   const QString& porDefecto = QString());
// Returns false when the store could not be written; its values are then
// kept in memory (and read back from there) for the rest of the run, and
// nothing more is written to it. A value equal to the stored one writes
// nothing.
bool SaveSetting(const QString& aplicacion, const QString& seccion, const QString& clave,
                 const QString& valor);
// Several values of one application in one write of its store (each write
// replaces the file and reaches the disk); the values are compared with the
// file as read under the store's lock, and the ones that differ are written
// (none when all agree), so that two starts that write theirs at once leave
// the values of one of them, never a mix.
struct Valor {
    QString seccion, clave, valor;
};
bool SaveSettings(const QString& aplicacion, const std::vector<Valor>& valores);

// How many times a store was written since the program started.
long Escrituras();
// Deletes one key; an empty key deletes the whole section.
void DeleteSetting(const QString& aplicacion, const QString& seccion, const QString& clave = QString());
// The keys of a section, with the case they were first written in.
QStringList Claves(const QString& aplicacion, const QString& seccion);

// A section kept as a list, one value a line under a number ("1=/srv/red/"):
// whether the value is among its values (compared exactly; a value that an
// older layout wrote as the key counts too).
bool Anotado(const QString& aplicacion, const QString& seccion, const QString& valor);
// Adds the value to such a list under the next number unless it is there
// already; true when it is noted, before or now. The list is read and the
// number written under the store's lock, so two programs that note a value
// each at the same moment keep both. While writes are held, the value is
// held as well, and noted on the file, after the numbers there, when they
// are written.
bool Anotar(const QString& aplicacion, const QString& seccion, const QString& valor);
// How long a write waits for another process of the account that holds the
// store's lock (a write holds it for milliseconds); past that, the write
// fails as one that cannot be written.
constexpr int kEsperaMs = 15000;
// The store's lock file, in the store's folder. It is a regular file of this
// account's, 0600, with no other name, made since the folder was last open to
// others: when what stands at that name is anything else (a file open to
// others, a link, a fifo, a folder, another account's file, a second name of
// a file elsewhere), or stood there while the folder was open to others, or
// the system tells that its lock is held by a process that is no start of
// this account (another account's, or one that has ended; a process that this
// account may signal is one of its starts, however /proc hides it), a new one
// is made beside it under a passing name ("<this name>.XXXXXX") and takes its
// place, and what it replaced is removed by that name (a folder that holds
// something is left under the passing name), so that no other account can
// hold the lock through a file that it opened while it could. Only one start
// at a time replaces it: the one that holds the file "<this name>.turno"
// beside it, which it makes exclusively, naming itself, and removes; one that
// names a start that has ended, or that is anything else, or stood there
// while the folder was open to others, is removed. The lock file is never
// removed otherwise. Its name is no store's file ("<application>.ini"), none
// of their copies ("<file>.XXXXXX") and none of the lock files of older
// versions ("<file>.lock", "<file>.anotar.lock"), which are removed.
constexpr char kArchivoDelCerrojo[] = ".cerrojo";

// How many values were read since the program started (performance checks count them).
long Lecturas();

// Writes held back while the program starts: from Retener on, values saved
// and deleted are kept in memory (and read back from there), and nothing of
// the store is written, its folder included; Soltar(true) writes them in
// their order, Soltar(false) drops them, so that a start that ends before the
// main window leaves the account's files as they were.
void Retener();
void Soltar(bool escribir);
bool Reteniendo();

// The folder that holds the store (the user's configuration folder unless
// changed); tests point it at a temporary folder.
QString Carpeta();
void UsarCarpeta(const QString& carpeta);

// The store is this account's alone: the folders that the program makes for
// it are 0700 and its files 0600, whatever the umask (an existing folder on
// the way, such as the user's own ~/.config, is left as it is). A store that
// another account may change is not believed, since it would steer this
// account's program (the profile, the database folders): when the folder, a
// folder or link on its way, or a store's file is another account's, or
// others may write it, or its group may and has a member other than this
// account, nothing of that store is read or written for the rest of the run;
// values saved there are kept in memory only, and the saving functions answer
// false. A group of this account's own (Debian's group of each account, which
// a folder made under umask 002 may write) is fine. It is judged once for a
// folder, at its first use, walking the path name by name, and the store is
// then read and written through the folders that were judged: a name that
// changes afterwards (a link put where a folder was missing) is refused, not
// followed, and the write answers false. The text says what is not believed
// and what to do (Spanish, for the user); empty when everything is this
// account's alone.
QString NoCreido();

// Tests: called before each write of a store, once it was judged and before
// its missing folders are made and its lock taken.
void FijarAntesDeEscribir(std::function<void()> accion);
// Tests: called each time a store's file was read, before what it read is taken.
void FijarAlLeer(std::function<void()> accion);
// Tests: called each time a start took the turn to replace the store's lock
// file, before it replaces it.
void FijarConElTurno(std::function<void()> accion);

} // namespace UserSettings
