/*
 * Creates a virtual input device through /dev/uinput with keys, scan codes, LEDs and kernel
 * autorepeat, plus relative motion and two buttons when a pointer is asked for. It then finds the
 * device's /dev/input/eventN node through sysfs. send writes a scan code, a key event and a
 * report. leds drains the LED events the host wrote back on the same descriptor. unplug destroys
 * the device, and the destructor calls it.
 */
#include "UinputKeyboard.h"

#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Writes one event with a zero timestamp and returns true only when the whole event was written;
// ::write reaches the system call instead of this helper.
bool write(int descriptor, unsigned short type, unsigned short code, int value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return ::write(descriptor, &event, sizeof event) == ssize_t(sizeof event);
}

} // namespace

UinputKeyboard::UinputKeyboard(const std::string& name, unsigned short product, Kind kind)
{
    m_descriptor = ::open("/dev/uinput", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // On failure the object stays invalid: the descriptor is negative and the event path empty.
    if (m_descriptor < 0)
        return;
    ioctl(m_descriptor, UI_SET_EVBIT, EV_KEY);
    ioctl(m_descriptor, UI_SET_EVBIT, EV_MSC);
    ioctl(m_descriptor, UI_SET_EVBIT, EV_LED);
    // With EV_REP and no delay of its own, the kernel repeats held keys, as for a real keyboard.
    ioctl(m_descriptor, UI_SET_EVBIT, EV_REP);
    ioctl(m_descriptor, UI_SET_MSCBIT, MSC_SCAN);
    // Enables every key code from KEY_ESC through KEY_MICMUTE.
    for (int code = KEY_ESC; code <= KEY_MICMUTE; ++code)
        ioctl(m_descriptor, UI_SET_KEYBIT, code);
    for (const int led : {LED_NUML, LED_CAPSL, LED_SCROLLL, LED_COMPOSE, LED_KANA})
        ioctl(m_descriptor, UI_SET_LEDBIT, led);
    // Relative motion and two mouse buttons make the device report as a pointer as well.
    if (kind == Kind::keyboardWithPointer) {
        ioctl(m_descriptor, UI_SET_EVBIT, EV_REL);
        ioctl(m_descriptor, UI_SET_RELBIT, REL_X);
        ioctl(m_descriptor, UI_SET_RELBIT, REL_Y);
        ioctl(m_descriptor, UI_SET_KEYBIT, BTN_LEFT);
        ioctl(m_descriptor, UI_SET_KEYBIT, BTN_RIGHT);
    }
    uinput_setup setup{};
    setup.id = {BUS_USB, 0x046d, product, 0x0111};
    // The setup is zeroed and at most UINPUT_MAX_NAME_SIZE - 1 bytes are copied, so the name stays
    // terminated and a longer one is cut.
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    // unplug closes the descriptor, which leaves isValid false.
    if (ioctl(m_descriptor, UI_DEV_SETUP, &setup) != 0 || ioctl(m_descriptor, UI_DEV_CREATE) != 0) {
        unplug();
        return;
    }
    char sysName[64] = {};
    // Without the sysfs name the event path stays empty, so isValid is false even though the
    // device exists.
    if (ioctl(m_descriptor, UI_GET_SYSNAME(sizeof sysName), sysName) < 0)
        return;
    const std::filesystem::path device = std::filesystem::path("/sys/devices/virtual/input") / sysName;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(device, error)) {
        const std::string node = entry.path().filename().string();
        // Takes the eventN child of the device's sysfs folder as its node.
        if (node.rfind("event", 0) == 0)
            m_eventPath = "/dev/input/" + node;
    }
    // devtmpfs makes the node at once; udev may still be applying its rules.
    for (int attempt = 0; attempt < 500 && ::access(m_eventPath.c_str(), F_OK) != 0; ++attempt)
        usleep(10'000);
}

UinputKeyboard::~UinputKeyboard()
{
    unplug();
}

std::string UinputKeyboard::sysPath() const
{
    // For example, /dev/input/event7 maps to /sys/class/input/event7.
    return "/sys/class/input/" + std::filesystem::path(m_eventPath).filename().string();
}

void UinputKeyboard::send(unsigned short code, int value)
{
    // USB HID usage page 7 scan codes differ from key codes; any stable number shows the path keeps it.
    write(m_descriptor, EV_MSC, MSC_SCAN, 0x70000 + code);
    write(m_descriptor, EV_KEY, code, value);
    // The report closes the change, so readers receive the two events above as one.
    write(m_descriptor, EV_SYN, SYN_REPORT, 0);
}

std::bitset<LED_CNT> UinputKeyboard::leds()
{
    input_event event{};
    // The descriptor is nonblocking, so this loop reads until nothing is left; m_leds keeps the
    // earlier state between calls.
    while (::read(m_descriptor, &event, sizeof event) == ssize_t(sizeof event)) {
        if (event.type == EV_LED && event.code < LED_CNT)
            m_leds.set(event.code, event.value != 0);
    }
    return m_leds;
}

void UinputKeyboard::unplug()
{
    if (m_descriptor < 0)
        return;
    // The device is destroyed before the descriptor closes; setting the descriptor to -1 makes a
    // second unplug return at once.
    ioctl(m_descriptor, UI_DEV_DESTROY);
    ::close(m_descriptor);
    m_descriptor = -1;
}
