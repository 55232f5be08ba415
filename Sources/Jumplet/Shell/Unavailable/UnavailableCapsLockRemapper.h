#pragma once

#include "Ports/CapsLockRemapperPort.h"

// The Caps Lock remap where this build has none for the desktop: nothing is remapped, every change reports
// failure, and no conflicting system setting is reported because none can be read.
class UnavailableCapsLockRemapper : public CapsLockRemapperPort {
public:
    bool apply() override { return false; }
    bool remove() override { return false; }
    bool isApplied() const override { return false; }
    bool isCapsLockRemappedBySystem() override { return false; }
    bool toggleCapsLock() override { return false; }
};
