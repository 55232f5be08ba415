#pragma once

#include <linux/input-event-codes.h>

#include <bitset>
#include <string>

// A "physical" keyboard made with uinput, as a USB keyboard reports: the full key set, scan codes, LEDs the
// host may set, and the kernel's own autorepeat. Optionally it also moves a pointer, as some wireless
// keyboards with a touchpad do.
class UinputKeyboard {
public:
    enum class Kind { keyboard, keyboardWithPointer };

    UinputKeyboard(const std::string& name, unsigned short product, Kind kind = Kind::keyboard);
    ~UinputKeyboard();
    UinputKeyboard(const UinputKeyboard&) = delete;
    UinputKeyboard& operator=(const UinputKeyboard&) = delete;

    bool isValid() const { return m_descriptor >= 0 && !m_eventPath.empty(); }
    // /dev/input/eventN of this device.
    const std::string& eventPath() const { return m_eventPath; }
    // The folder in /sys/class/input of this device's event node, for udevadm.
    std::string sysPath() const;

    // A scan code, the key event and a report, as a keyboard sends one change.
    void send(unsigned short code, int value);
    void press(unsigned short code) { send(code, 1); }
    void release(unsigned short code) { send(code, 0); }
    void tap(unsigned short code)
    {
        press(code);
        release(code);
    }
    // The LEDs the host set on this keyboard so far.
    std::bitset<LED_CNT> leds();
    // Removes the device, as unplugging it does.
    void unplug();

private:
    int m_descriptor = -1;
    std::string m_eventPath;
    std::bitset<LED_CNT> m_leds;
};
