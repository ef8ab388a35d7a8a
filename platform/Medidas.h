#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Sizes of controls taken from what they must show, so that a window laid out
// with them fits the main window and shows its values whole.
namespace Medidas {

// The width a text box needs to show `muestra` whole, in its own font and style.
int AnchoParaTexto(const QLineEdit* caja, const QString& muestra);

// The box is exactly as wide as it needs to show `muestra` whole: for codes,
// numbers and dates, whose longest value is known.
void AnchoFijoPara(QLineEdit* caja, const QString& muestra);

// The caption is shown and hidden with its box, whoever shows or hides the box.
void LeyendaDe(QWidget* leyenda, QWidget* caja);

} // namespace Medidas
