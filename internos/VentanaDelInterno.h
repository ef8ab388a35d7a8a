#pragma once

// A window opened from the hub that works on the hub's current interno.
// Before the hub lets go of its interno (Escape, or another interno opened
// from the list) it closes these windows the way their own Escape does, so
// that they save what they would save and none is left working on an
// interno the hub no longer holds.
class VentanaDelInterno {
public:
    virtual ~VentanaDelInterno() = default;
    // Closes the window as its Escape key would; false when it stays open
    // (for example because its data could not be saved).
    virtual bool CerrarComoEscape() = 0;
};
