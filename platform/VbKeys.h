#pragma once
class QKeyEvent;

// Key codes as the windows' handlers receive them (13 Enter, 27 Escape,
// 45 Insert, 46 Delete, 117 F6, 38/40 arrows ...). A handler swallows a key
// by setting its code to 0.
namespace VbKeys {

enum : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48,
    vbKeyA = 65,
    vbKeyNumpad0 = 96,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112,
    vbKeyF2 = 113,
    vbKeyF3 = 114,
    vbKeyF4 = 115,
    vbKeyF5 = 116,
    vbKeyF6 = 117,
    vbKeyF7 = 118,
    vbKeyF8 = 119,
    vbKeyF9 = 120,
    vbKeyF10 = 121,
    vbKeyF11 = 122,
    vbKeyF12 = 123,
};

// Shift argument bits.
enum : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The key code of a key event (0 when it has none).
int KeyCode(const QKeyEvent* e);
// The shift argument of a key event.
int Shift(const QKeyEvent* e);
// The character code of a key press as a KeyPress handler sees it (0 when none).
int KeyAscii(const QKeyEvent* e);

// A key that reaches a dialog itself goes to its KeyDown handler; true when
// the dialog keeps it (the handler zeroed its code, or Enter, which a dialog
// of the system never takes as its default button).
template <class Handler> bool TeclaDelDialogo(const QKeyEvent* e, Handler&& keyDown) {
    int codigo = KeyCode(e);
    keyDown(codigo, Shift(e));
    return codigo == 0 || codigo == vbKeyReturn;
}

} // namespace VbKeys
