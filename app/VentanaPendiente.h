#pragma once
#include <QString>

class QWidget;

// A window whose work is not written yet shows its caption and a line that
// says so; it keeps its established name so that callers already find it.
void PrepararVentanaPendiente(QWidget* ventana, const QString& nombre, const QString& titulo);
