/*
 * Shares state between a test and the engine through shared_ptr-held structs; each fake device,
 * virtual keyboard and monitor is a thin view onto state the test keeps and inspects. Events
 * travel through real pipes, so polling descriptor() wakes as with real devices. The written,
 * consumed and settledAt counters let a test wait until a keyboard's input is fully handled.
 * FakeInputSystem hands out the views through open, createVirtualKeyboard and monitor, and its
 * flags make opening or creating fail.
 */
#pragma once

// Fakes of the Linux input edge: keyboards whose events a test writes into pipes, a virtual keyboard that
// records what the engine types, and a keyboard monitor the test tells about plugged and unplugged devices.
// The engine's own reading, translation, state machine and write path run over them unchanged.

#include "Evdev/InputSystem.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

// A pipe whose read end the engine polls; the write end blocks, so a test that outruns the engine waits.
class FakePipe {
public:
    FakePipe()
    {
        // O_CLOEXEC keeps both ends out of child processes; only the read end is then made
        // non-blocking, so a drained read gives EAGAIN while writes still wait for room.
        if (::pipe2(m_ends, O_CLOEXEC) != 0)
            qFatal("pipe2 failed");
        ::fcntl(m_ends[0], F_SETFL, O_NONBLOCK);
    }
    ~FakePipe()
    {
        ::close(m_ends[0]);
        // closeWriteEnd skips an end that unplug already closed, so it is closed once.
        closeWriteEnd();
    }
    FakePipe(const FakePipe&) = delete;
    FakePipe& operator=(const FakePipe&) = delete;

    int readEnd() const { return m_ends[0]; }
    void write(const void* data, std::size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = ::write(m_ends[1], bytes, size);
            // A write interrupted by a signal is retried, and a short write continues from where
            // it stopped.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                qFatal("writing to a fake device failed");
            bytes += written;
            size -= std::size_t(written);
        }
    }
    void closeWriteEnd()
    {
        if (m_ends[1] >= 0)
            ::close(m_ends[1]);
        m_ends[1] = -1;
    }

private:
    int m_ends[2] = {-1, -1};
};

// One physical keyboard as the test drives it.
class FakeKeyboard {
public:
    explicit FakeKeyboard(QString deviceName = QStringLiteral("Fake keyboard")) : name(std::move(deviceName))
    {
        // Every code from KEY_ESC to KEY_MICMUTE is reported present, so capability checks pass by
        // default.
        for (quint16 code = KEY_ESC; code <= KEY_MICMUTE; ++code)
            keys.set(code);
    }

    void send(quint16 code, qint32 value) { sendAll({{code, value}}); }
    void press(quint16 code) { send(code, 1); }
    void release(quint16 code) { send(code, 0); }
    // Key events, each followed by a SYN report and preceded by a scan code, as a real keyboard reports.
    void sendAll(std::initializer_list<std::pair<quint16, qint32>> keyEvents)
    {
        for (const auto& [code, value] : keyEvents)
            sendKeyEvent(code, value);
    }
    void sendKeyEvent(quint16 code, qint32 value)
    {
        // Three events per key, MSC_SCAN, EV_KEY and SYN_REPORT; written counts events, matching
        // consumed, which counts one per read.
        const input_event events[] = {
            {{}, EV_MSC, MSC_SCAN, code}, {{}, EV_KEY, code, value}, {{}, EV_SYN, SYN_REPORT, 0}};
        pipe.write(events, sizeof events);
        written.fetch_add(3);
    }
    // The engine then reads end of file, which FakeInputDevice::read reports as gone.
    void unplug() { pipe.closeWriteEnd(); }
    // The engine has read everything sent and looked for more, so it has handled all of it.
    bool isSettled() const { return settledAt.load() == written.load(); }

    QString name;
    quint16 vendor = 0x1234;
    quint16 product = 0x5678;
    std::bitset<KEY_CNT> keys;
    // Keys the device reports as held when opened; plugIn sets them.
    std::bitset<KEY_CNT> downAtOpen;
    bool hasPointerAxes = false;

    FakePipe pipe;
    std::atomic<long> written = 0;
    std::atomic<long> consumed = 0;
    std::atomic<long> settledAt = 0;
    std::atomic<bool> isGrabbed = false;
    // grabs only rises, counting each setGrabbed(true), while isGrabbed holds the latest state.
    std::atomic<int> grabs = 0;
    std::mutex ledMutex;
    QList<std::pair<quint16, bool>> leds;
};

class FakeInputDevice : public InputDevice {
public:
    explicit FakeInputDevice(std::shared_ptr<FakeKeyboard> keyboard) : m_keyboard(std::move(keyboard)) {}

    int descriptor() const override { return m_keyboard->pipe.readEnd(); }
    QString name() const override { return m_keyboard->name; }
    quint16 vendor() const override { return m_keyboard->vendor; }
    quint16 product() const override { return m_keyboard->product; }
    // Codes at or past KEY_CNT are answered false instead of being looked up in the bitset.
    bool hasKey(quint16 code) const override { return code < KEY_CNT && m_keyboard->keys.test(code); }
    bool hasPointerAxes() const override { return m_keyboard->hasPointerAxes; }
    bool isKeyDown(quint16 code) const override
    {
        return code < KEY_CNT && m_keyboard->downAtOpen.test(code);
    }
    bool setGrabbed(bool grabbed) override
    {
        // Always succeeds; it only records the request.
        m_keyboard->isGrabbed = grabbed;
        if (grabbed)
            m_keyboard->grabs.fetch_add(1);
        return true;
    }
    ReadResult read(input_event& event) override
    {
        // A partial read, zero bytes at end of file, or any other error is reported as gone.
        const ssize_t size = ::read(m_keyboard->pipe.readEnd(), &event, sizeof event);
        if (size == ssize_t(sizeof event)) {
            m_keyboard->consumed.fetch_add(1);
            return ReadResult::event;
        }
        if (size < 0 && (errno == EAGAIN || errno == EINTR)) {
            // An empty pipe marks the point where the engine caught up: settledAt takes the
            // consumed count, which isSettled compares with written. After one press, both are 3
            // once the engine has drained the pipe and read again.
            m_keyboard->settledAt.store(m_keyboard->consumed.load());
            return ReadResult::empty;
        }
        return ReadResult::gone;
    }
    void setLed(quint16 led, bool on) override
    {
        const std::lock_guard lock(m_keyboard->ledMutex);
        // The LED changes the engine sets on the physical keyboard, kept in order under ledMutex
        // because the test reads leds from another thread.
        m_keyboard->leds.append({led, on});
    }

private:
    std::shared_ptr<FakeKeyboard> m_keyboard;
};

// What the engine typed, and what the session asks of the virtual keyboard's LEDs.
class FakeVirtualKeyboardState {
public:
    explicit FakeVirtualKeyboardState(bool recordsEvents = true) : records(recordsEvents)
    {
        // Room for 4096 entries, so write() under the lock rarely reallocates.
        log.reserve(4096);
    }

    QList<std::pair<quint16, qint32>> peekLog()
    {
        const std::lock_guard lock(mutex);
        return QList<std::pair<quint16, qint32>>(log.cbegin(), log.cend());
    }
    QList<std::pair<quint16, qint32>> takeLog()
    {
        const std::lock_guard lock(mutex);
        QList<std::pair<quint16, qint32>> taken(log.cbegin(), log.cend());
        log.clear();
        return taken;
    }
    bool isAnythingDown()
    {
        const std::lock_guard lock(mutex);
        return down.any();
    }
    void requestLed(quint16 led, bool on)
    {
        // Queued as an EV_LED event in ledRequests, whose read end is the virtual keyboard's
        // descriptor, so the engine polls it like an LED request from the session.
        const input_event event{{}, EV_LED, led, on ? 1 : 0};
        ledRequests.write(&event, sizeof event);
    }

    // With records false, log stays empty while down and the counters still update.
    const bool records;
    std::mutex mutex;
    std::vector<std::pair<quint16, qint32>> log;
    std::bitset<KEY_CNT> down;
    long events = 0;
    long reports = 0;
    FakePipe ledRequests;
    // created counts every virtual keyboard made; alive drops as each one is destroyed, so it
    // shows how many exist now.
    std::atomic<int> created = 0;
    std::atomic<int> alive = 0;
    InputSystem::KeySet lastKeys;
};

class FakeVirtualKeyboard : public VirtualKeyboard {
public:
    FakeVirtualKeyboard(std::shared_ptr<FakeVirtualKeyboardState> state, const InputSystem::KeySet& keys)
        : m_state(std::move(state))
    {
        m_state->created.fetch_add(1);
        m_state->alive.fetch_add(1);
        const std::lock_guard lock(m_state->mutex);
        m_state->lastKeys = keys;
    }
    ~FakeVirtualKeyboard() override { m_state->alive.fetch_sub(1); }

    void write(quint16 code, qint32 value) override
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->records)
            m_state->log.emplace_back(code, value);
        // Value 2 is an autorepeat and leaves the held state unchanged; 1 sets the key down and 0
        // clears it.
        if (value != 2)
            m_state->down.set(code, value == 1);
        ++m_state->events;
        ++m_state->reports;
    }
    int descriptor() const override { return m_state->ledRequests.readEnd(); }
    bool readLed(quint16& led, bool& on) override
    {
        input_event event{};
        // A short read or an empty pipe returns false and leaves led and on untouched.
        if (::read(m_state->ledRequests.readEnd(), &event, sizeof event) != ssize_t(sizeof event))
            return false;
        led = event.code;
        on = event.value != 0;
        return true;
    }

private:
    std::shared_ptr<FakeVirtualKeyboardState> m_state;
};

class FakeKeyboardMonitor : public KeyboardMonitor {
public:
    struct State {
        std::mutex mutex;
        QStringList present;
        QList<Change> changes;
        FakePipe wake;

        // The change is queued under the lock first, then a byte wakes the monitor's descriptor.
        void announce(Change change)
        {
            {
                const std::lock_guard lock(mutex);
                changes.append(std::move(change));
            }
            const char byte = 1;
            wake.write(&byte, 1);
        }
    };

    explicit FakeKeyboardMonitor(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QStringList keyboards() override
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->present;
    }
    int descriptor() const override { return m_state->wake.readEnd(); }
    std::optional<Change> readChange() override
    {
        char byte = 0;
        // Every pending byte is drained, so several announcements may give one wakeup while
        // changes still holds several entries; each call takes only the oldest.
        while (::read(m_state->wake.readEnd(), &byte, 1) == 1) {
        }
        const std::lock_guard lock(m_state->mutex);
        if (m_state->changes.isEmpty())
            return std::nullopt;
        return m_state->changes.takeFirst();
    }

private:
    std::shared_ptr<State> m_state;
};

class FakeInputSystem : public InputSystem {
public:
    explicit FakeInputSystem(bool recordsEvents = true)
        : virtualKeyboard(std::make_shared<FakeVirtualKeyboardState>(recordsEvents)),
          monitorState(std::make_shared<FakeKeyboardMonitor::State>())
    {
    }

    // A keyboard present from the start.
    std::shared_ptr<FakeKeyboard> addKeyboard(const QString& path)
    {
        // Listed in present under the monitor's mutex, so keyboards() reports it without any
        // change being announced.
        auto keyboard = std::make_shared<FakeKeyboard>();
        {
            const std::lock_guard lock(keyboardsMutex);
            keyboards.insert(path, keyboard);
        }
        const std::lock_guard lock(monitorState->mutex);
        monitorState->present.append(path);
        return keyboard;
    }
    // A keyboard plugged in while the engine runs, possibly with keys already held.
    std::shared_ptr<FakeKeyboard> plugIn(const QString& path, std::initializer_list<quint16> heldKeys = {})
    {
        auto keyboard = std::make_shared<FakeKeyboard>();
        // The held keys show up through isKeyDown once the engine opens the device.
        for (const quint16 code : heldKeys)
            keyboard->downAtOpen.set(code);
        {
            const std::lock_guard lock(keyboardsMutex);
            keyboards.insert(path, keyboard);
        }
        // Stored in keyboards before the announcement, so an open() made on seeing the change
        // finds it.
        monitorState->announce({KeyboardMonitor::Change::Kind::added, path});
        return keyboard;
    }
    void unplug(const QString& path)
    {
        // The open device reaches end of file first, then the monitor reports the removal; the
        // entry stays in keyboards and present.
        keyboard(path)->unplug();
        monitorState->announce({KeyboardMonitor::Change::Kind::removed, path});
    }
    // udev replaying an add for a device that is still there (udevadm trigger --action=add).
    void announceAgain(const QString& path)
    {
        // The keyboard is not recreated, so the engine gets an added change for a path it may
        // already hold open.
        monitorState->announce({KeyboardMonitor::Change::Kind::added, path});
    }
    bool areChangesTaken()
    {
        const std::lock_guard lock(monitorState->mutex);
        // True once every announced change has been taken through readChange.
        return monitorState->changes.isEmpty();
    }

    std::unique_ptr<InputDevice> open(const QString& devicePath) override
    {
        const std::shared_ptr<FakeKeyboard> found = keyboard(devicePath);
        // An unknown path, or a test that cleared canReadDevices, gives nullptr as a failed open
        // would.
        if (found == nullptr || !canReadDevices)
            return nullptr;
        return std::make_unique<FakeInputDevice>(found);
    }
    std::unique_ptr<VirtualKeyboard> createVirtualKeyboard(const KeySet& keys) override
    {
        // Clearing canWriteUinput makes creation fail, as without write access to uinput.
        if (!canWriteUinput)
            return nullptr;
        return std::make_unique<FakeVirtualKeyboard>(virtualKeyboard, keys);
    }
    std::unique_ptr<KeyboardMonitor> monitor() override
    {
        // Every monitor made shares monitorState, so all of them take from one queue of changes.
        return std::make_unique<FakeKeyboardMonitor>(monitorState);
    }

    std::shared_ptr<FakeKeyboard> keyboard(const QString& path)
    {
        const std::lock_guard lock(keyboardsMutex);
        return keyboards.value(path);
    }

    std::mutex keyboardsMutex;
    QHash<QString, std::shared_ptr<FakeKeyboard>> keyboards;
    // Set by the test before the engine starts.
    bool canReadDevices = true;
    bool canWriteUinput = true;
    std::shared_ptr<FakeVirtualKeyboardState> virtualKeyboard;
    std::shared_ptr<FakeKeyboardMonitor::State> monitorState;
};
