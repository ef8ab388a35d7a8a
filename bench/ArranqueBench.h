#pragma once
class QApplication;

// The start benchmark starts copies of the benchmark program: one runs the
// program's start to its main window, the other shows a bare Qt window.
namespace ArranqueBench {

// Whether this process is one of those copies.
bool EsHijo();
// Its work; returns the process's exit code.
int CorrerHijo(QApplication& app);

} // namespace ArranqueBench
