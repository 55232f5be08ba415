#pragma once

#include "DispositionWriter.h"
#include "InputSystem.h"
#include "Ports/HyperKeyEventTapPort.h"
#include "TerminalStopSignalsIgnored.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The keyboard hook of Linux: grabs every keyboard's event device, asks the handler about each key event on
// a thread of its own, and types what passes through a uinput virtual keyboard. It works the same under X11
// and Wayland, since it sits below both. If the process dies, the kernel ends the grabs and the keyboards
// type as before.
class EvdevHyperKeyEngine : public HyperKeyEventTapPort {
public:
    static inline const QString virtualKeyboardName = QStringLiteral("Jumplet virtual keyboard");
    static constexpr quint16 virtualKeyboardVendor = 0x4a70;
    static constexpr quint16 virtualKeyboardProduct = 0x4c74;

    explicit EvdevHyperKeyEngine(std::shared_ptr<InputSystem> system);
    ~EvdevHyperKeyEngine() override;

    // True when the virtual keyboard exists and at least one keyboard is grabbed or waits for its held keys
    // to be released before it is grabbed.
    bool start(Handler handler) override;
    void stop() override;
    bool isRunning() const override { return m_isRunning.load(); }
    void setEmergencyStopHandler(std::function<void()> handler) override;

    // Whether the Caps Lock key reaches the handler as the hyper trigger.
    void setCapsLockIsTrigger(bool isTrigger) { m_capsLockIsTrigger.store(isTrigger); }
    // Presses and releases Caps Lock on the virtual keyboard; false when the engine is not running.
    bool toggleCapsLock();

private:
    struct Keyboard {
        std::unique_ptr<InputDevice> device;
        QString path;
        bool isGrabbed = false;
        bool isGone = false;
        std::bitset<KEY_CNT> down;
    };

    bool isKeyboard(const InputDevice& device) const;
    void addKeyboard(const QString& path);
    void removeKeyboard(std::size_t index);
    void grabIfIdle(Keyboard& keyboard);
    bool ensureVirtualKeyboardCovers(const InputDevice& device);

    void run();
    void handleRequests();
    void handleKeyboardChanges();
    void mirrorLeds();
    // False when the device is gone.
    bool drain(Keyboard& keyboard);
    void handleKey(Keyboard& keyboard, quint16 code, qint32 value);
    bool isEmergencyChord() const;
    void ungrabAll();
    void releaseAndClose();

    std::shared_ptr<InputSystem> m_system;
    Handler m_handler;
    std::function<void()> m_emergencyStopHandler;

    // Owned by the engine's thread while it runs, by the caller otherwise.
    std::unique_ptr<KeyboardMonitor> m_monitor;
    std::unique_ptr<VirtualKeyboard> m_virtualKeyboard;
    InputSystem::KeySet m_virtualKeys;
    std::vector<Keyboard> m_keyboards;
    DispositionWriter m_writer;
    std::bitset<LED_CNT> m_leds;

    // From start to stop, so that no grab is ever held by a stopped process.
    std::optional<TerminalStopSignalsIgnored> m_stopSignalsIgnored;
    std::thread m_thread;
    int m_wakeDescriptor = -1;
    std::atomic<bool> m_isRunning = false;
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_capsLockToggleRequested = false;
    std::atomic<bool> m_capsLockIsTrigger = false;
};
