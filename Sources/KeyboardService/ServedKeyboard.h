#pragma once

#include "Evdev/EvdevHyperKeyEngine.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Logic/KeyboardServiceProtocol.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The keyboards as the service runs them for its client: the engine's grab and virtual keyboard, the hyper
// key state machine with the client's tap settings, and the client's bound keys. Only chords of bound keys,
// the hyper key's hold and an emergency stop reach the client, through the messages given to report.
class ServedKeyboard {
public:
    // Called on the keyboard's thread with fixed-size messages; it must not block.
    using Report = std::function<void(const KeyboardServiceProtocol::ServiceMessage&)>;

    ServedKeyboard(std::shared_ptr<InputSystem> system, Report report);
    ~ServedKeyboard();

    // Take effect at once, also while running, except the double-tap interval, which takes effect at start.
    void setSettings(const KeyboardServiceProtocol::TapSettings& settings);
    void setBoundKeys(const KeyboardServiceProtocol::BoundKeys& bound);

    // Grabs the keyboards; false without access to them or to /dev/uinput.
    bool start();
    // Releases every key the virtual keyboard holds, lets the keyboards go and removes the virtual keyboard.
    void stop();
    bool isRunning() const { return m_engine.isRunning(); }
    bool toggleCapsLock() { return m_engine.toggleCapsLock(); }

private:
    enum class Role : std::uint8_t { none, jump, menu, layout };

    std::optional<HyperKeyAction> resolve(PhysicalKeyCode keyCode) const;
    HyperKeyDisposition handle(const RawKeyEvent& event);

    EvdevHyperKeyEngine m_engine;
    Report m_report;
    std::unique_ptr<HyperKeyStateMachine> m_machine;
    int m_doubleTapIntervalMs = 500;
    std::atomic<bool> m_sendsEscapeWhenTapped = false;
    std::atomic<bool> m_togglesCapsLockOnDoubleTap = false;
    // One role per key code, so the keyboard's thread looks a key up without a lock and without allocating
    // while the main thread changes the bindings.
    std::array<std::atomic<Role>, 65536> m_roles{};
};
