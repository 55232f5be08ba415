#pragma once

#include <QtGlobal>

// The keyboard the engine types through: uinput on a real system, a recording sink in tests.
class VirtualKeyboard {
public:
    virtual ~VirtualKeyboard() = default;

    // One key event followed by its SYN report.
    virtual void write(quint16 code, qint32 value) = 0;
    // Becomes readable when the session sets an LED of this keyboard; -1 when it never does.
    virtual int descriptor() const = 0;
    // The next LED change the session asked for, without blocking; false when there is none.
    virtual bool readLed(quint16& led, bool& on) = 0;
};
