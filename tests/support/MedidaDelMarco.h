#pragma once
#include "app/FrmPrincipal.h"

#include <QSize>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QLineEdit;
class QWidget;

// Room the main window gives its task windows, and checks that a window
// fits whole in it at 96 dots per inch with the program's fonts.
namespace MedidaDelMarco {

// What a desktop's window manager takes around the main window (title bar
// and borders), as the main window counts it.
inline constexpr int kBordesAncho = FrmPrincipal::BordesAncho;
inline constexpr int kBordesAlto = FrmPrincipal::BordesAlto;

// The main window's inner area below its menu bar: 12000 x 8445 twips, less
// the manager's frame and the menu bar.
QSize AreaUtil();

// The window, shown as a sub-window of an area of that size, fits whole in it
// (the sub-window's own title bar included) and is not smaller than its
// layout needs, so nothing in it is cut.
::testing::AssertionResult CabeEnElMarco(QWidget* ventana);

// A dialog opened outside the frame: with the manager's frame around it, it
// is no larger than the main window, and not smaller than its layout needs.
::testing::AssertionResult CabeComoDialogo(QWidget* dialogo);

// Builds and shows each named dialog in turn and expects it to fit as a dialog.
using Dialogos = std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>>;
void CadaDialogoCabe(const Dialogos& dialogos);

// The box shows the whole text without scrolling it.
::testing::AssertionResult MuestraEntero(const QLineEdit* caja, const QString& texto);

// The box, as it is laid out, shows its own whole text.
::testing::AssertionResult TextoEntero(const QLineEdit* caja);

} // namespace MedidaDelMarco
