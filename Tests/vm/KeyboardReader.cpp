/*
 * A background thread finds the input device with the given name through sysfs, opens it and reads
 * its key events. Each event goes into a shared log with the time it was read, and a bitset tracks
 * the keys currently down. When the device disappears, the thread searches for it again. All state
 * shared with callers sits under one mutex, and a condition variable is notified after each change
 * so that waitFor wakes early. An eventfd lets the destructor interrupt the thread's polls.
 */
#include "KeyboardReader.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Walks /sys/class/input, taking only eventN entries; device/name must match whole, and the node
// must be readable. When the sysfs folder is missing, error is set and the loop sees no entries,
// so the result is empty.
std::string findEventDevice(const std::string& name, const std::string& excludedPath)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input", error)) {
        const std::string node = entry.path().filename().string();
        if (node.rfind("event", 0) != 0 || "/dev/input/" + node == excludedPath)
            continue;
        std::ifstream nameFile(entry.path() / "device/name");
        std::string deviceName;
        std::getline(nameFile, deviceName);
        if (deviceName == name && ::access(("/dev/input/" + node).c_str(), R_OK) == 0)
            return "/dev/input/" + node;
    }
    return {};
}

bool isGrabbedByAnother(const std::string& eventPath)
{
    const int descriptor = ::open(eventPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Only EBUSY counts as held by someone else; any other failure counts as free. A grab that
    // succeeded is given back before closing.
    const bool isBusy = ioctl(descriptor, EVIOCGRAB, 1) != 0 && errno == EBUSY;
    if (!isBusy)
        ioctl(descriptor, EVIOCGRAB, 0);
    ::close(descriptor);
    return isBusy;
}

KeyboardReader::KeyboardReader(std::string name, std::string excludedPath)
    : m_name(std::move(name)), m_excludedPath(std::move(excludedPath))
{
    m_stopDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread starts last, once every member it reads is set.
    m_thread = std::thread([this] { run(); });
}

KeyboardReader::~KeyboardReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Writing the eventfd wakes whichever poll run is blocked in; join then waits for run to close
    // its device and return.
    eventfd_write(m_stopDescriptor, 1);
    m_thread.join();
    ::close(m_stopDescriptor);
}

void KeyboardReader::run()
{
    for (;;) {
        int descriptor = -1;
        // Retries every 20 ms until a matching device opens, returning as soon as the eventfd is
        // written.
        while (descriptor < 0) {
            const std::string path = findEventDevice(m_name, m_excludedPath);
            if (!path.empty())
                descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0)
                break;
            pollfd stop{m_stopDescriptor, POLLIN, 0};
            if (::poll(&stop, 1, 20) > 0)
                return;
        }
        {
            // A new device starts with nothing down; what the last one held went with it.
            const std::lock_guard lock(m_mutex);
            m_descriptor = descriptor;
            m_down.reset();
        }
        m_changed.notify_all();
        bool isGone = false;
        while (!isGone) {
            pollfd descriptors[] = {{m_stopDescriptor, POLLIN, 0}, {descriptor, POLLIN, 0}};
            // A failed poll, for example one interrupted by a signal, is simply retried.
            if (::poll(descriptors, 2, -1) < 0)
                continue;
            if (descriptors[0].revents != 0) {
                ::close(descriptor);
                return;
            }
            input_event buffer[64];
            const ssize_t size = ::read(descriptor, buffer, sizeof buffer);
            const auto now = std::chrono::steady_clock::now();
            // The descriptor is nonblocking, so a read may find nothing; end of file and every
            // other error are taken as the device having gone.
            if (size < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            const std::lock_guard lock(m_mutex);
            if (size <= 0) {
                isGone = true;
                m_descriptor = -1;
                break;
            }
            // One read yields up to 64 whole events.
            for (std::size_t index = 0; index < std::size_t(size) / sizeof(input_event); ++index) {
                const input_event& event = buffer[index];
                // Only key events are logged, and codes from KEY_CNT up would fall outside the
                // bitset.
                if (event.type != EV_KEY || event.code >= KEY_CNT)
                    continue;
                m_events.push_back({event.code, event.value, now});
                // A value of 2 is an autorepeat: it is logged but leaves m_down unchanged; 1 sets
                // the bit and 0 clears it.
                if (event.value != 2)
                    m_down.set(event.code, event.value != 0);
            }
            m_changed.notify_all();
        }
        ::close(descriptor);
        m_changed.notify_all();
    }
}

bool KeyboardReader::isPresent()
{
    const std::lock_guard lock(m_mutex);
    return m_descriptor >= 0;
}

std::vector<KeyboardReader::KeyEvent> KeyboardReader::events()
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can scan it without holding the lock.
    return m_events;
}

std::vector<KeyboardReader::KeyEvent> KeyboardReader::takeEvents()
{
    const std::lock_guard lock(m_mutex);
    std::vector<KeyEvent> taken;
    // The swap leaves the log empty, so each event is taken only once.
    taken.swap(m_events);
    return taken;
}

std::size_t KeyboardReader::eventCount()
{
    const std::lock_guard lock(m_mutex);
    return m_events.size();
}

std::bitset<KEY_CNT> KeyboardReader::down()
{
    const std::lock_guard lock(m_mutex);
    return m_down;
}

void KeyboardReader::setLed(unsigned short led, bool on)
{
    const std::lock_guard lock(m_mutex);
    // With no device open, the LED request is dropped.
    if (m_descriptor < 0)
        return;
    // An LED change followed by a report; the result of the write is ignored.
    const input_event events[] = {{{}, EV_LED, led, on ? 1 : 0}, {{}, EV_SYN, SYN_REPORT, 0}};
    [[maybe_unused]] const ssize_t written = ::write(m_descriptor, events, sizeof events);
}

bool KeyboardReader::waitFor(const std::function<bool(KeyboardReader&)>& condition,
                             std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition runs without the lock held, because it calls this reader's own locking
        // methods.
        if (condition(*this))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock lock(m_mutex);
        // Each round waits at most 20 ms, so a missed notification costs no more than one round; a
        // 10 s timeout allows about 500 rounds.
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
}
