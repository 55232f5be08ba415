#include "EvdevHyperKeyEngine.h"

#include "EvdevKeyCodes.h"
#include "Model/HyperKeyTrigger.h"

#include <QLoggingCategory>

#include <algorithm>

#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcEvdevEngine, "EvdevHyperKeyEngine")

namespace {

// Holding these three together, and nothing else, stops the engine.
constexpr std::array<quint16, 3> emergencyChord = {KEY_BACKSPACE, KEY_ESC, KEY_ENTER};

// Keys every virtual keyboard carries, whatever the grabbed keyboards have: what the engine types itself.
constexpr std::array<quint16, 6> keysTheEngineTypes = {KEY_ESC,     KEY_CAPSLOCK,  KEY_LEFTCTRL,
                                                       KEY_LEFTALT, KEY_LEFTSHIFT, KEY_LEFTMETA};

void drainWakeDescriptor(int descriptor)
{
    eventfd_t value = 0;
    eventfd_read(descriptor, &value);
}

// A device that was unplugged reports a hang-up, even while events it sent are still unread.
bool hasHungUp(int descriptor)
{
    pollfd state{descriptor, 0, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

EvdevHyperKeyEngine::EvdevHyperKeyEngine(std::shared_ptr<InputSystem> system) : m_system(std::move(system)) {}

EvdevHyperKeyEngine::~EvdevHyperKeyEngine()
{
    stop();
}

void EvdevHyperKeyEngine::setEmergencyStopHandler(std::function<void()> handler)
{
    m_emergencyStopHandler = std::move(handler);
}

bool EvdevHyperKeyEngine::start(Handler handler)
{
    stop();

    m_stopSignalsIgnored.emplace();
    m_monitor = m_system->monitor();
    for (const QString& path : m_monitor->keyboards())
        addKeyboard(path);
    for (const quint16 code : keysTheEngineTypes)
        m_virtualKeys.set(code);
    if (!m_keyboards.empty())
        m_virtualKeyboard = m_system->createVirtualKeyboard(m_virtualKeys);
    if (m_keyboards.empty() || m_virtualKeyboard == nullptr) {
        qCCritical(
            lcEvdevEngine,
            "no keyboard could be read or /dev/uinput could not be written — keyboard access is missing");
        releaseAndClose();
        m_stopSignalsIgnored.reset();
        return false;
    }
    m_writer.setKeyboard(m_virtualKeyboard.get());
    for (Keyboard& keyboard : m_keyboards)
        grabIfIdle(keyboard);

    m_handler = std::move(handler);
    m_wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_stopRequested = false;
    m_capsLockToggleRequested = false;
    m_isRunning = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

void EvdevHyperKeyEngine::stop()
{
    if (m_thread.joinable()) {
        m_stopRequested = true;
        eventfd_write(m_wakeDescriptor, 1);
        m_thread.join();
    }
    if (m_wakeDescriptor >= 0) {
        ::close(m_wakeDescriptor);
        m_wakeDescriptor = -1;
    }
    m_handler = nullptr;
    m_stopSignalsIgnored.reset();
}

bool EvdevHyperKeyEngine::toggleCapsLock()
{
    if (!m_isRunning.load())
        return false;
    m_capsLockToggleRequested = true;
    eventfd_write(m_wakeDescriptor, 1);
    return true;
}

bool EvdevHyperKeyEngine::isKeyboard(const InputDevice& device) const
{
    if (device.name() == virtualKeyboardName && device.vendor() == virtualKeyboardVendor &&
        device.product() == virtualKeyboardProduct)
        return false;
    // Grabbing a device that also moves a pointer would take the pointer away.
    if (device.hasPointerAxes())
        return false;
    for (quint16 code = KEY_1; code <= KEY_0; ++code) {
        if (!device.hasKey(code))
            return false;
    }
    for (quint16 code = KEY_Q; code <= KEY_Y; ++code) {
        if (!device.hasKey(code))
            return false;
    }
    return true;
}

void EvdevHyperKeyEngine::addKeyboard(const QString& path)
{
    std::unique_ptr<InputDevice> device = m_system->open(path);
    if (device == nullptr || !isKeyboard(*device))
        return;
    if (m_virtualKeyboard != nullptr && !ensureVirtualKeyboardCovers(*device))
        return;
    if (m_virtualKeyboard == nullptr) {
        for (quint16 code = 0; code < KEY_CNT; ++code) {
            if (device->hasKey(code))
                m_virtualKeys.set(code);
        }
    }
    Keyboard keyboard;
    keyboard.device = std::move(device);
    keyboard.path = path;
    for (quint16 code = 0; code < KEY_CNT; ++code)
        keyboard.down.set(code, keyboard.device->isKeyDown(code));
    m_keyboards.push_back(std::move(keyboard));
}

bool EvdevHyperKeyEngine::ensureVirtualKeyboardCovers(const InputDevice& device)
{
    InputSystem::KeySet keys = m_virtualKeys;
    for (quint16 code = 0; code < KEY_CNT; ++code) {
        if (device.hasKey(code))
            keys.set(code);
    }
    if (keys == m_virtualKeys)
        return true;
    // A new keyboard with keys the virtual one lacks: make a larger one, leaving nothing down on the old.
    m_writer.releaseAll();
    m_writer.setKeyboard(nullptr);
    m_virtualKeyboard.reset();
    m_virtualKeyboard = m_system->createVirtualKeyboard(keys);
    if (m_virtualKeyboard == nullptr) {
        qCCritical(lcEvdevEngine,
                   "could not make a larger virtual keyboard; keeping the keyboards as they are");
        m_virtualKeyboard = m_system->createVirtualKeyboard(m_virtualKeys);
        m_writer.setKeyboard(m_virtualKeyboard.get());
        return false;
    }
    m_virtualKeys = keys;
    m_writer.setKeyboard(m_virtualKeyboard.get());
    return true;
}

void EvdevHyperKeyEngine::grabIfIdle(Keyboard& keyboard)
{
    // Grabbing with a key down would leave that key down for the session, which never sees its release.
    if (keyboard.isGrabbed || keyboard.down.any())
        return;
    if (!keyboard.device->setGrabbed(true))
        return;
    keyboard.isGrabbed = true;
    // What was queued before the grab has already reached the session.
    input_event event{};
    while (keyboard.device->read(event) == InputDevice::ReadResult::event) {
    }
    for (quint16 led = 0; led < LED_CNT; ++led) {
        if (m_leds.test(led))
            keyboard.device->setLed(led, true);
    }
}

void EvdevHyperKeyEngine::removeKeyboard(std::size_t index)
{
    Keyboard& keyboard = m_keyboards[index];
    // Its held keys are released as if the user let go, so no chord or key stays down. One never grabbed
    // typed for the session itself, which releases its keys.
    keyboard.isGone = true;
    for (quint16 code = 0; code < KEY_CNT && keyboard.down.any(); ++code) {
        if (keyboard.down.test(code))
            handleKey(keyboard, code, 0);
    }
    m_keyboards.erase(m_keyboards.begin() + std::ptrdiff_t(index));
}

void EvdevHyperKeyEngine::run()
{
    std::vector<pollfd> descriptors;
    bool emergencyStop = false;
    while (!m_stopRequested.load() && !emergencyStop) {
        descriptors.clear();
        descriptors.push_back({m_wakeDescriptor, POLLIN, 0});
        descriptors.push_back({m_monitor->descriptor(), POLLIN, 0});
        descriptors.push_back({m_virtualKeyboard ? m_virtualKeyboard->descriptor() : -1, POLLIN, 0});
        for (const Keyboard& keyboard : m_keyboards)
            descriptors.push_back({keyboard.device->descriptor(), POLLIN, 0});
        if (::poll(descriptors.data(), descriptors.size(), -1) < 0)
            continue;

        if (descriptors[0].revents != 0)
            handleRequests();
        if (descriptors[2].revents != 0)
            mirrorLeds();
        // From the end, so that removing a keyboard leaves the indices still to visit as they were.
        for (std::size_t index = m_keyboards.size(); index-- > 0;) {
            if (descriptors[3 + index].revents == 0)
                continue;
            if (!drain(m_keyboards[index]))
                removeKeyboard(index);
            if (isEmergencyChord()) {
                emergencyStop = true;
                break;
            }
        }
        // Last, since a change may add or remove keyboards and the indices above refer to the old list.
        if (!emergencyStop && descriptors[1].revents != 0)
            handleKeyboardChanges();
    }
    releaseAndClose();
    m_isRunning = false;
    if (emergencyStop) {
        qCInfo(lcEvdevEngine, "emergency exit: Backspace, Escape and Return held together; stopping");
        if (m_emergencyStopHandler)
            m_emergencyStopHandler();
    }
}

void EvdevHyperKeyEngine::handleRequests()
{
    drainWakeDescriptor(m_wakeDescriptor);
    if (m_capsLockToggleRequested.exchange(false))
        m_writer.tap(KEY_CAPSLOCK);
}

void EvdevHyperKeyEngine::handleKeyboardChanges()
{
    while (std::optional<KeyboardMonitor::Change> change = m_monitor->readChange()) {
        const bool isAdded = change->kind == KeyboardMonitor::Change::Kind::added;
        const auto found =
            std::find_if(m_keyboards.cbegin(), m_keyboards.cend(),
                         [&](const Keyboard& keyboard) { return keyboard.path == change->devicePath; });
        if (found != m_keyboards.cend()) {
            // udev replays an add for a device that is still there (udevadm trigger): keep it as it is, or
            // its held keys would be released early and the keyboard left ungrabbed. A path added again
            // after its device went is a new device (a keyboard that came back).
            if (isAdded && !hasHungUp(found->device->descriptor()))
                continue;
            removeKeyboard(std::size_t(found - m_keyboards.cbegin()));
        }
        if (isAdded) {
            addKeyboard(change->devicePath);
            if (!m_keyboards.empty() && m_keyboards.back().path == change->devicePath)
                grabIfIdle(m_keyboards.back());
        }
    }
}

void EvdevHyperKeyEngine::mirrorLeds()
{
    quint16 led = 0;
    bool on = false;
    while (m_virtualKeyboard->readLed(led, on)) {
        if (led >= LED_CNT)
            continue;
        m_leds.set(led, on);
        for (Keyboard& keyboard : m_keyboards) {
            if (keyboard.isGrabbed)
                keyboard.device->setLed(led, on);
        }
    }
}

bool EvdevHyperKeyEngine::drain(Keyboard& keyboard)
{
    input_event event{};
    for (;;) {
        switch (keyboard.device->read(event)) {
        case InputDevice::ReadResult::empty:
            return true;
        case InputDevice::ReadResult::gone:
            return false;
        case InputDevice::ReadResult::event:
            if (event.type == EV_KEY && event.code < KEY_CNT && event.value >= 0 && event.value <= 2) {
                handleKey(keyboard, event.code, event.value);
                if (isEmergencyChord())
                    return true;
            }
            break;
        }
    }
}

void EvdevHyperKeyEngine::handleKey(Keyboard& keyboard, quint16 code, qint32 value)
{
    if (value != 2)
        keyboard.down.set(code, value == 1);

    // Until it is grabbed, the keyboard types for the session itself; the engine only waits for it to be
    // idle.
    if (!keyboard.isGrabbed) {
        if (value == 0 && !keyboard.isGone)
            grabIfIdle(keyboard);
        return;
    }
    if (isEmergencyChord())
        return;

    const std::optional<PhysicalKeyCode> keyCode = code == KEY_CAPSLOCK && m_capsLockIsTrigger.load()
                                                       ? std::optional(HyperKeyTrigger::virtualKeyCode)
                                                       : EvdevKeyCodes::canonical(code);
    if (!keyCode || !m_handler) {
        m_writer.carryOut(code, value, HyperKeyDisposition::Kind::passThrough);
        return;
    }
    const RawKeyEvent event{*keyCode, value == 0 ? RawKeyEventKind::keyUp : RawKeyEventKind::keyDown,
                            value == 2};
    m_writer.carryOut(code, value, m_handler(event).kind);
}

void EvdevHyperKeyEngine::ungrabAll()
{
    // Each ungrab waits for the kernel's RCU grace periods, tens of milliseconds; side by side the keyboards
    // wait for the same ones, so a seat with several is let go as soon as one with one.
    std::vector<std::thread> others;
    Keyboard* last = nullptr;
    for (Keyboard& keyboard : m_keyboards) {
        if (!keyboard.isGrabbed)
            continue;
        if (last != nullptr)
            others.emplace_back([device = last->device.get()] { device->setGrabbed(false); });
        last = &keyboard;
    }
    if (last != nullptr)
        last->device->setGrabbed(false);
    for (std::thread& other : others)
        other.join();
}

bool EvdevHyperKeyEngine::isEmergencyChord() const
{
    // Counted afresh from what each keyboard holds, so that keys already down when a keyboard was opened
    // count like any other and the count cannot drift.
    std::size_t keysDown = 0;
    std::bitset<KEY_CNT> anyKeyboardDown;
    for (const Keyboard& keyboard : m_keyboards) {
        keysDown += keyboard.down.count();
        anyKeyboardDown |= keyboard.down;
    }
    return keysDown == emergencyChord.size() &&
           std::all_of(emergencyChord.cbegin(), emergencyChord.cend(),
                       [&](quint16 code) { return anyKeyboardDown.test(code); });
}

void EvdevHyperKeyEngine::releaseAndClose()
{
    m_writer.releaseAll();
    m_writer.setKeyboard(nullptr);
    ungrabAll();
    m_keyboards.clear();
    m_virtualKeyboard.reset();
    m_virtualKeys.reset();
    m_monitor.reset();
    m_leds.reset();
}
