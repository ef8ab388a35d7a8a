#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

// The embedded engine opens its files by path, the database file at each
// connection and its journals (-journal, -wal, -shm, and "-mj…" for a change
// across attached files) at each change. The program resolves and judges a
// database file itself (see CarpetaSegura) and notes it here: the folder
// that the resolution reached, still open, the file's name in it and the
// file that was judged. Every later open, removal or look of that file or of
// one of its journals then goes through that folder's descriptor, never
// through the path again, and what is opened is judged on its descriptor
// before the engine reads or writes it:
// - a regular file, never a link;
// - the database file is the very file that was judged and, when only its
//   owner may write it, has no second name other than a passing one beside
//   it (CarpetaSegura::SoloNombresPasajeros);
// - a journal has no second name;
// - run by root, it is root's and no other account may write it.
// A folder or a file put in place of the judged one after the check is thus
// never used, at the start or at any later change. Paths not noted here (the
// engine's temporary files) are opened as the system's engine opens them;
// a path with a link in it is refused as the engine's no-follow flag refuses
// it. Registered as the engine's default once, before the first file is
// opened.
namespace VfsSinEnlaces {

void Registrar();

// Notes that the engine opens `ruta` as the file `nombre` of the open folder
// `carpeta` (a copy of the descriptor is kept), which was judged to be `datos`;
// false (errno set) when the descriptor could not be copied.
bool Anotar(const QString& ruta, int carpeta, const QByteArray& nombre, const struct stat& datos);

// Why the engine was last refused a file in this thread (Spanish, for the
// user), and forgets it; empty when nothing was refused since.
QString TomarRechazo();

// Tests: called with the path once a file is noted, before the engine opens it.
void FijarAntesDeAbrir(std::function<void(const QString& ruta)> accion);

} // namespace VfsSinEnlaces
