#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Sizes of controls taken from what they must show, so that a window laid out
// with them fits the main window and shows its values whole.
namespace Medidas {

// The width a text box needs to show `muestra` whole, in its own font and style.
int AnchoParaTexto(const QLineEdit* caja, const QString& muestra);

// The box is exactly as wide as it needs to show `muestra` whole: for codes,
// numbers and dates, whose longest value is known.
void AnchoFijoPara(QLineEdit* caja, const QString& muestra);

// The width a window needs for the desktop's title bar to show its caption
// whole: the caption in a usual title font (sans, bold, 9 points) and room for
// the bar's icon and buttons. The bar is drawn by the window manager, so the
// window makes room for it.
int AnchoParaTitulo(const QWidget* ventana);

// The height a box of several lines needs to show `lineas` lines of its font
// whole and nothing of the next one, with its frame and its document's margin.
int AltoParaLineas(const QPlainTextEdit* caja, int lineas);

// The caption is shown and hidden with its box, whoever shows or hides the box.
void LeyendaDe(QWidget* leyenda, QWidget* caja);

} // namespace Medidas
