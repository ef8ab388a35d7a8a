#pragma once
#include <QString>

// The official multi-purpose note form (a companion component of another product; a stand-in here).
namespace NoteForm {
class Launcher {
public:
    QString frmdir;
    void IniciaProyecto();
};
} // namespace NoteForm
