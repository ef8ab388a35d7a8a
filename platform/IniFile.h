#pragma once
#include "platform/CarpetaSegura.h"

#include <QString>
#include <QStringList>
#include <functional>

// Reading and writing keys of a configuration file in the Windows profile
// format: "[section]" lines open a section, "key=value" lines hold values.
// Sections and keys match without regard to case; a value comes back without
// the blanks around it and without one pair of enclosing quotes. CR LF, LF and
// a CR alone all end a line. The file is single-byte Latin-1 text, unless it
// starts with the UTF-8 byte-order mark: then it is read as UTF-8 and written
// back as UTF-8 with the mark.
namespace IniFile {

// The most characters a value can hold: a read gives back no more.
constexpr int kLargoMaximo = 749;

// How long a writer waits for its turn before giving up.
constexpr int kEsperaMaximaMs = 10000;
// A lock left by a process of this workstation that no longer runs is taken
// over at once; one of another workstation only once it is this old, longer
// than any write holds it.
constexpr int kBloqueoAjenoMs = 30000;
// A waiting writer marks its place in the queue every second; the place of
// another workstation's writer left unmarked this long is given up.
constexpr int kTurnoAjenoMs = 5000;
// The most a save spends on removing what writers that stopped left beside
// the file: what is not removed then is left for a later save.
constexpr int kLimpiezaMs = 250;

// The value of the key, or `porDefecto` when the file, the section or the key
// is missing. At most `tamanoBuffer - 1` characters come back.
QString LeerCadena(const QString& seccion, const QString& clave, const QString& porDefecto,
                   const QString& archivo, int tamanoBuffer = kLargoMaximo + 1);

// A file read once, for a reader of many keys: each key is looked up in the
// text as it was when the reader was made (a write after that is not seen).
class Lector {
public:
    explicit Lector(const QString& archivo);
    // As LeerCadena.
    QString Leer(const QString& seccion, const QString& clave, const QString& porDefecto,
                 int tamanoBuffer = kLargoMaximo + 1) const;

private:
    QStringList lineas_;
};

// Why a value cannot be written into the file (a line break would add lines
// of its own, a character outside Latin-1 would be lost, a value longer than
// `kLargoMaximo` would not be read back whole), or an empty text when it can.
QString MotivoRechazo(const QString& valor);

// Why a file resolved as `u` is not written: another account's link leads to
// the file itself (`Ubicacion::enlaceAjeno`). A save puts a new file of this
// account in the old one's place, and that account's link would then lead to
// a file that is not its own, which no other account's program follows: the
// message says to link the folder instead, which every save leaves as it is.
// Empty when no such link leads there.
QString MotivoEnlaceAlArchivo(const CarpetaSegura::Ubicacion& u);

// Writes the key with the given value. The file and the section are created
// when missing; a key already present (in any case) keeps its spelling and gets
// the new value; every other line is kept. Writers of one file, in this and in
// other processes and workstations, take turns in the order they asked (a
// queue folder "<file>.cola" and a lock file "<file>.lock" beside the file),
// each waiting at most `kEsperaMaximaMs`; each reads the file again under the
// lock, so no writer loses another's key. The new text replaces the file in
// one step: an interrupted write leaves the old file whole. The file keeps its
// owner and group where this account may, and its mode but for the others'
// right to write, which no save leaves; a new file follows its
// folder (the group's, in a folder that its group can write). The path is
// resolved once, and a link that another account put in a folder that others
// may write is not followed, nor is one of another account that leads to the
// file itself (`MotivoEnlaceAlArchivo`). Returns false, writing nothing, for a
// value that `MotivoRechazo` refuses, when this account cannot write the file or its
// folder, when the turn did not come in time, and when the file could not be
// written; `motivo` then says why, in words for the user.
bool EscribirCadena(const QString& seccion, const QString& clave, const QString& valor,
                    const QString& archivo, QString* motivo = nullptr);

// Tests: called once the new text is written beside the file, before it
// replaces the file; returning false abandons the write there.
void FijarAntesDeReemplazar(std::function<bool()> accion);
// Tests: the longest wait for a turn (nullopt-like 0 restores `kEsperaMaximaMs`).
void FijarEsperaMaxima(int ms);
// Tests: called each time a writer finds the queue folder still being set up
// by another writer, and waits for it.
void FijarAlEsperarCola(std::function<void()> accion);

} // namespace IniFile
