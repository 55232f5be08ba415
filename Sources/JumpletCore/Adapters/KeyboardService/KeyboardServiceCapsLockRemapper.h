#pragma once

#include "Ports/CapsLockRemapperPort.h"

#include <QStringList>

#include <functional>
#include <memory>

class KeyboardServiceClient;

// Making Caps Lock the trigger is a setting of the keyboard service, which reads the key below the layout;
// the lock state is toggled by its virtual keyboard.
class KeyboardServiceCapsLockRemapper : public CapsLockRemapperPort {
public:
    // The XKB options in effect for the session ("caps:escape", "ctrl:nocaps", ...).
    using KeyboardOptions = std::function<QStringList()>;

    KeyboardServiceCapsLockRemapper(std::shared_ptr<KeyboardServiceClient> client,
                                    KeyboardOptions keyboardOptions);

    bool apply() override;
    bool remove() override;
    bool isApplied() const override { return m_isApplied; }
    bool isCapsLockRemappedBySystem() override;
    bool toggleCapsLock() override;

private:
    void setTrigger(bool isTrigger);

    std::shared_ptr<KeyboardServiceClient> m_client;
    KeyboardOptions m_keyboardOptions;
    bool m_isApplied = false;
};
