#pragma once

#include "InputSystem.h"

// The real input system: event devices through libevdev, the virtual keyboard through /dev/uinput, and
// keyboards found and watched through udev.
class LinuxInputSystem : public InputSystem {
public:
    explicit LinuxInputSystem(QString uinputPath = QStringLiteral("/dev/uinput"));

    std::unique_ptr<InputDevice> open(const QString& devicePath) override;
    std::unique_ptr<VirtualKeyboard> createVirtualKeyboard(const KeySet& keys) override;
    std::unique_ptr<KeyboardMonitor> monitor() override;

private:
    QString m_uinputPath;
};
