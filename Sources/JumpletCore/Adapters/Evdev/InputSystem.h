#pragma once

#include "InputDevice.h"
#include "KeyboardMonitor.h"
#include "VirtualKeyboard.h"

#include <bitset>
#include <memory>

#include <linux/input-event-codes.h>

// Where the keyboard engine finds devices and makes its virtual keyboard.
class InputSystem {
public:
    using KeySet = std::bitset<KEY_CNT>;

    virtual ~InputSystem() = default;

    // Null when the device cannot be opened, for lack of permission among other reasons.
    virtual std::unique_ptr<InputDevice> open(const QString& devicePath) = 0;
    // Null when /dev/uinput cannot be written.
    virtual std::unique_ptr<VirtualKeyboard> createVirtualKeyboard(const KeySet& keys) = 0;
    virtual std::unique_ptr<KeyboardMonitor> monitor() = 0;
};
