/*
 * Joins the client's settings and bindings to the evdev engine and a hyper key state machine. The
 * main thread writes tap flags and key roles into atomics. start builds a fresh state machine
 * whose callbacks read those atomics, and the engine calls handle on its own thread for each raw
 * key event. handle, the machine's hold callback and the engine's emergency stop turn what happens
 * into service messages given to the report function.
 */
#include "ServedKeyboard.h"

#include "Model/HyperKeyTrigger.h"

using namespace KeyboardServiceProtocol;

ServedKeyboard::ServedKeyboard(std::shared_ptr<InputSystem> system, Report report)
    : m_engine(std::move(system)), m_report(std::move(report))
{
    // The handler captures this; the destructor calls stop before any member is destroyed.
    m_engine.setEmergencyStopHandler(
        [this] { m_report(ServiceMessage::ofKind(ServiceMessage::Kind::emergencyStop)); });
}

ServedKeyboard::~ServedKeyboard()
{
    stop();
}

void ServedKeyboard::setSettings(const TapSettings& settings)
{
    m_engine.setCapsLockIsTrigger(settings.capsLockIsTrigger);
    m_sendsEscapeWhenTapped = settings.sendsEscapeWhenTapped;
    m_togglesCapsLockOnDoubleTap = settings.togglesCapsLockOnDoubleTap;
    m_doubleTapIntervalMs = settings.doubleTapIntervalMs;
}

void ServedKeyboard::setBoundKeys(const BoundKeys& bound)
{
    // Every role is cleared and then set afresh, and later roles win. For example, a code listed
    // in keyCodes that is also menuKeyCode ends up as menu.
    for (std::atomic<Role>& role : m_roles)
        role.store(Role::none, std::memory_order_relaxed);
    for (const PhysicalKeyCode code : bound.keyCodes)
        m_roles[code].store(Role::jump, std::memory_order_relaxed);
    if (bound.menuKeyCode)
        m_roles[*bound.menuKeyCode].store(Role::menu, std::memory_order_relaxed);
    if (bound.layoutKeyCode)
        m_roles[*bound.layoutKeyCode].store(Role::layout, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
}

bool ServedKeyboard::start()
{
    // Stopping first means a new machine replaces the old one only while the engine is not
    // running.
    stop();
    // The interval is read once here, in seconds, so 500 ms becomes 0.5. The two tap flags are
    // read through atomics at each use, so they can change while running.
    m_machine = std::make_unique<HyperKeyStateMachine>(
        HyperKeyTrigger::virtualKeyCode, [this] { return m_sendsEscapeWhenTapped.load(); },
        [this] { return m_togglesCapsLockOnDoubleTap.load(); }, m_doubleTapIntervalMs / 1000.0,
        [this](bool held) {
            ServiceMessage message = ServiceMessage::ofKind(ServiceMessage::Kind::held);
            message.isHeld = held;
            m_report(message);
        },
        [this](PhysicalKeyCode keyCode) { return resolve(keyCode); });
    return m_engine.start([this](const RawKeyEvent& event) { return handle(event); });
}

void ServedKeyboard::stop()
{
    m_engine.stop();
}

std::optional<HyperKeyAction> ServedKeyboard::resolve(PhysicalKeyCode keyCode) const
{
    // The action's details stay with the client, which looks the key up in its own table; here only its kind
    // matters, and an empty identifier allocates nothing.
    switch (m_roles[keyCode].load(std::memory_order_acquire)) {
    case Role::none:
        return std::nullopt;
    case Role::jump:
        return HyperKeyAction::activate(QString());
    case Role::menu:
        return HyperKeyAction::showMenu();
    case Role::layout:
        return HyperKeyAction::toggleLayout();
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

HyperKeyDisposition ServedKeyboard::handle(const RawKeyEvent& event)
{
    HyperKeyDisposition disposition = m_machine->handle(event);
    // A double tap is seen by the client in the hold it is told about, and it asks for the toggle itself.
    if (disposition.kind == HyperKeyDisposition::Kind::perform &&
        disposition.action.kind != HyperKeyAction::Kind::toggleCapsLock) {
        ServiceMessage message = ServiceMessage::ofKind(ServiceMessage::Kind::perform);
        message.keyCode = event.keyCode;
        m_report(message);
    }
    return disposition;
}
