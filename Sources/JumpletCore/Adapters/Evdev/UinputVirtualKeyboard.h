#pragma once

#include "InputSystem.h"
#include "VirtualKeyboard.h"

#include <memory>

struct libevdev_uinput;

// The virtual keyboard made through /dev/uinput with libevdev.
class UinputVirtualKeyboard : public VirtualKeyboard {
public:
    // Null when the uinput device cannot be opened or refuses the keyboard.
    static std::unique_ptr<UinputVirtualKeyboard> create(const QString& uinputPath, const QString& name,
                                                         quint16 vendor, quint16 product,
                                                         const InputSystem::KeySet& keys);
    ~UinputVirtualKeyboard() override;

    void write(quint16 code, qint32 value) override;
    int descriptor() const override { return m_descriptor; }
    bool readLed(quint16& led, bool& on) override;

private:
    UinputVirtualKeyboard(int descriptor, libevdev_uinput* device);

    int m_descriptor;
    libevdev_uinput* m_device;
};
