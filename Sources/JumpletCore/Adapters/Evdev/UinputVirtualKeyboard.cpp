#include "UinputVirtualKeyboard.h"

#include <QFile>

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

namespace {

struct LibevdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

} // namespace

std::unique_ptr<UinputVirtualKeyboard> UinputVirtualKeyboard::create(const QString& uinputPath,
                                                                     const QString& name, quint16 vendor,
                                                                     quint16 product,
                                                                     const InputSystem::KeySet& keys)
{
    const int descriptor = ::open(QFile::encodeName(uinputPath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;

    const std::unique_ptr<libevdev, LibevdevDeleter> description(libevdev_new());
    libevdev_set_name(description.get(), name.toUtf8().constData());
    libevdev_set_id_bustype(description.get(), BUS_VIRTUAL);
    libevdev_set_id_vendor(description.get(), vendor);
    libevdev_set_id_product(description.get(), product);
    libevdev_enable_event_type(description.get(), EV_KEY);
    for (unsigned int code = 0; code < KEY_CNT; ++code) {
        if (keys.test(code))
            libevdev_enable_event_code(description.get(), EV_KEY, code, nullptr);
    }
    // The session sets these on the virtual keyboard; the engine passes them on to the real ones. No EV_REP:
    // repeats come from the real keyboards, as the user's settings make them.
    libevdev_enable_event_type(description.get(), EV_LED);
    for (unsigned int led : {LED_NUML, LED_CAPSL, LED_SCROLLL, LED_COMPOSE, LED_KANA})
        libevdev_enable_event_code(description.get(), EV_LED, led, nullptr);

    libevdev_uinput* device = nullptr;
    if (libevdev_uinput_create_from_device(description.get(), descriptor, &device) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<UinputVirtualKeyboard>(new UinputVirtualKeyboard(descriptor, device));
}

UinputVirtualKeyboard::UinputVirtualKeyboard(int descriptor, libevdev_uinput* device)
    : m_descriptor(descriptor), m_device(device)
{
}

UinputVirtualKeyboard::~UinputVirtualKeyboard()
{
    libevdev_uinput_destroy(m_device);
    ::close(m_descriptor);
}

void UinputVirtualKeyboard::write(quint16 code, qint32 value)
{
    // The key and its report in one system call: each call costs as much as the rest of the key path.
    // The kernel stamps the time itself.
    input_event events[2]{};
    events[0].type = EV_KEY;
    events[0].code = code;
    events[0].value = value;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    [[maybe_unused]] const ssize_t written = ::write(m_descriptor, events, sizeof events);
}

bool UinputVirtualKeyboard::readLed(quint16& led, bool& on)
{
    input_event event{};
    while (::read(m_descriptor, &event, sizeof event) == ssize_t(sizeof event)) {
        if (event.type != EV_LED)
            continue;
        led = event.code;
        on = event.value != 0;
        return true;
    }
    return false;
}
