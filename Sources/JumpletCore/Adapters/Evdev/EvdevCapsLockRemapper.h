#pragma once

#include "Ports/CapsLockRemapperPort.h"

#include <QStringList>

#include <functional>
#include <memory>

class EvdevHyperKeyEngine;

// On Linux the engine reads the keyboards below the keyboard layout, so making Caps Lock the trigger is a
// matter of how the engine reads the key; the lock state is toggled through its virtual keyboard.
class EvdevCapsLockRemapper : public CapsLockRemapperPort {
public:
    // The XKB options in effect for the session ("caps:escape", "ctrl:nocaps", ...).
    using KeyboardOptions = std::function<QStringList()>;

    EvdevCapsLockRemapper(std::shared_ptr<EvdevHyperKeyEngine> engine, KeyboardOptions keyboardOptions);

    bool apply() override;
    bool remove() override;
    bool isApplied() const override { return m_isApplied; }
    bool isCapsLockRemappedBySystem() override;
    bool toggleCapsLock() override;

    // Whether one of these options gives the Caps Lock key another meaning.
    static bool remapsCapsLock(const QStringList& options);

private:
    std::shared_ptr<EvdevHyperKeyEngine> m_engine;
    KeyboardOptions m_keyboardOptions;
    bool m_isApplied = false;
};
