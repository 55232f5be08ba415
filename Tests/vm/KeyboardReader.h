#pragma once

#include <linux/input-event-codes.h>

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads the keyboard named so on a thread of its own, as a session would, so that the kernel's buffer of a
// few dozen events never overflows while the test is busy. Follows the device when it goes and comes back.
class KeyboardReader {
public:
    struct KeyEvent {
        unsigned short code;
        int value;
        std::chrono::steady_clock::time_point readAt;
        bool operator==(const KeyEvent& other) const { return code == other.code && value == other.value; }
    };

    // Devices at excludedPath are not taken even when their name matches (a clone that keeps the name).
    explicit KeyboardReader(std::string name, std::string excludedPath = {});
    ~KeyboardReader();
    KeyboardReader(const KeyboardReader&) = delete;
    KeyboardReader& operator=(const KeyboardReader&) = delete;

    bool isPresent();
    std::vector<KeyEvent> events();
    std::vector<KeyEvent> takeEvents();
    std::size_t eventCount();
    std::bitset<KEY_CNT> down();
    // Sets an LED on the device, as the session does when Caps Lock turns on.
    void setLed(unsigned short led, bool on);
    // Waits until the condition holds for this reader, or the time is up.
    bool waitFor(const std::function<bool(KeyboardReader&)>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void run();

    const std::string m_name;
    const std::string m_excludedPath;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<KeyEvent> m_events;
    std::bitset<KEY_CNT> m_down;
    int m_descriptor = -1;
    bool m_stopping = false;
    int m_stopDescriptor = -1;
    std::thread m_thread;
};

// /dev/input/eventN of the first device with this name, other than excludedPath; empty when there is none.
std::string findEventDevice(const std::string& name, const std::string& excludedPath = {});
// Whether some process holds the device's grab: tries to take it, and lets go at once.
bool isGrabbedByAnother(const std::string& eventPath);
