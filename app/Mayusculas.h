#pragma once

class QKeyEvent;
class QWidget;

namespace Global {

// Letters typed into a code box go in as capitals, the caret where it was:
// when the key types lower-case text, the box gets the same key with that
// text in capitals and the caller swallows the original (returns true).
bool TipearEnMayusculas(QWidget* caja, const QKeyEvent* tecla);

} // namespace Global
