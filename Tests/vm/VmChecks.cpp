// The checks of the keyboard path on a real kernel, run inside the guest that Tests/vm/run.sh boots:
// "physical" keyboards made with uinput type through the real keyboard service, run as root, for the real
// jumplet, run as an ordinary user, and what the service types is read from its virtual keyboard. The user at
// the seat is whom jumplet_vm_login1 says. Prints one line per check and a closing count; exits non-zero
// when a check failed.
//
//     jumplet_vm_checks plain|udev SCRATCH_FOLDER JUMPLET [JUMPLET_ARGUMENT...]
#include "JumpletProcess.h"
#include "KeyboardReader.h"
#include "ScratchHome.h"
#include "UinputKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string virtualKeyboardName = "Jumplet virtual keyboard";
constexpr unsigned short probeKey = KEY_F13;
constexpr uid_t unprivilegedUser = 65534;
constexpr uid_t anotherUser = 65533;
const std::string serviceSocket = "/run/jumplet/keyboard.socket";
const std::string seatCommands = "/run/jumplet-vm-login1";

// Tells the played logind who is at the seat ("user UID", "none") and whether the session is locked.
void seat(const std::string& command)
{
    const int fifo = ::open(seatCommands.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string line = command + "\n";
    if (fifo >= 0 && ::write(fifo, line.data(), line.size()) == ssize_t(line.size()))
        ::close(fifo);
}

// The first line the service says to a client of this user: its greeting or why it refuses.
std::string firstLineAs(uid_t user)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        ::close(ends[0]);
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(1);
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        serviceSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        char line[128] = {};
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const ssize_t size = ::read(client, line, sizeof line - 1);
            if (size > 0 && ::write(ends[1], line, std::size_t(size)) < 0)
                _exit(1);
        }
        _exit(0);
    }
    ::close(ends[1]);
    char line[128] = {};
    const ssize_t size = ::read(ends[0], line, sizeof line - 1);
    ::close(ends[0]);
    waitpid(child, nullptr, 0);
    std::string text(line, size > 0 ? std::size_t(size) : 0);
    return text.substr(0, text.find('\n'));
}

// A process's memory in kB, from /proc/PID/smaps_rollup: resident (every page it maps, the pages of the
// libraries it shares with other processes among them), proportional (each shared page divided among the
// processes that map it) and its own (the pages no other process maps).
struct Memory {
    long resident = -1;
    long proportional = -1;
    long own = -1;
};

Memory memoryOf(pid_t pid)
{
    Memory memory;
    FILE* rollup = std::fopen(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "r");
    if (rollup == nullptr)
        return memory;
    char line[256];
    long kilobytes = 0;
    long ownClean = -1;
    long ownDirty = -1;
    while (std::fgets(line, sizeof line, rollup) != nullptr) {
        char field[64];
        if (std::sscanf(line, "%63[^:]: %ld kB", field, &kilobytes) != 2)
            continue;
        const std::string name = field;
        if (name == "Rss")
            memory.resident = kilobytes;
        else if (name == "Pss")
            memory.proportional = kilobytes;
        else if (name == "Private_Clean")
            ownClean = kilobytes;
        else if (name == "Private_Dirty")
            ownDirty = kilobytes;
    }
    std::fclose(rollup);
    if (ownClean >= 0 && ownDirty >= 0)
        memory.own = ownClean + ownDirty;
    return memory;
}

void pause(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

class Report {
public:
    bool check(const std::string& name, bool passed, const std::string& detail = {})
    {
        (passed ? m_passed : m_failed)++;
        // What was seen is told only when it was wrong.
        if (passed)
            std::printf("ok     %s\n", name.c_str());
        else
            std::printf("FAILED %s%s%s\n", name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        std::fflush(stdout);
        return passed;
    }
    int finish()
    {
        std::printf("%d passed, %d failed\n", m_passed, m_failed);
        return m_failed == 0 ? 0 : 1;
    }

private:
    int m_passed = 0;
    int m_failed = 0;
};

std::string describe(const std::vector<KeyboardReader::KeyEvent>& events)
{
    std::string text;
    for (const auto& event : events)
        text += std::to_string(event.code) + "=" + std::to_string(event.value) + " ";
    return text.empty() ? "nothing" : text;
}

bool contains(const std::vector<KeyboardReader::KeyEvent>& events, unsigned short code, int value)
{
    return std::find(events.cbegin(), events.cend(), KeyboardReader::KeyEvent{code, value, {}}) !=
           events.cend();
}

// Taps a key no binding uses until it comes out of the virtual keyboard: the keyboard is grabbed and typed
// through Jumplet. Leaves the reader's log empty.
bool forwards(UinputKeyboard& keyboard, KeyboardReader& reader, std::chrono::seconds limit = 60s)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        keyboard.tap(probeKey);
        if (reader.waitFor([](KeyboardReader& r) { return contains(r.events(), probeKey, 0); }, 300ms)) {
            reader.takeEvents();
            return true;
        }
    }
    return false;
}

// Waits until the reader has seen nothing new for a while.
std::vector<KeyboardReader::KeyEvent> settled(KeyboardReader& reader)
{
    std::size_t count = reader.eventCount();
    for (;;) {
        pause(400ms);
        const std::size_t now = reader.eventCount();
        if (now == count)
            return reader.takeEvents();
        count = now;
    }
}

bool isDown(KeyboardReader& reader, std::initializer_list<unsigned short> codes)
{
    const std::bitset<KEY_CNT> down = reader.down();
    return std::all_of(codes.begin(), codes.end(), [&](unsigned short code) { return down.test(code); });
}

struct Context {
    std::string mode;
    std::vector<std::string> command;
    std::string service;
    std::unique_ptr<ScratchHome> serviceHome;
    std::unique_ptr<JumpletProcess> serviceProcess;
    std::filesystem::path folder;
    Report report;
    std::unique_ptr<UinputKeyboard> keyboard;
    KeyboardReader reader{virtualKeyboardName};
    std::unique_ptr<ScratchHome> home;
    int runs = 0;

    bool isUdev() const { return mode == "udev"; }
    // Each run gets a fresh home: the emergency exit turns the hyper key off in the preferences.
    std::unique_ptr<JumpletProcess> start()
    {
        home = std::make_unique<ScratchHome>(folder / "home", unprivilegedUser);
        return start(*home, unprivilegedUser);
    }
    // The keyboard service as root, listening where jumplet looks for it.
    bool startService()
    {
        serviceHome = std::make_unique<ScratchHome>(folder / "service", 0);
        const std::string log = (folder / ("service-" + mode + ".log")).string();
        serviceProcess = std::make_unique<JumpletProcess>(
            std::vector<std::string>{service, "--listen", serviceSocket}, *serviceHome, 0, log);
        const auto deadline = Clock::now() + 60s;
        while (Clock::now() < deadline && !std::filesystem::exists(serviceSocket))
            pause(100ms);
        return std::filesystem::exists(serviceSocket);
    }
    void stopService()
    {
        serviceProcess.reset();
        std::filesystem::remove(serviceSocket);
    }
    std::unique_ptr<JumpletProcess> start(const ScratchHome& scratch, uid_t user)
    {
        const std::string log =
            (folder / ("jumplet-" + mode + "-" + std::to_string(++runs) + ".log")).string();
        return std::make_unique<JumpletProcess>(command, scratch, user, log);
    }
    // Started, its virtual keyboard there and the keyboard typing through it.
    bool startedAndReady(std::unique_ptr<JumpletProcess>& jumplet, const std::string& what)
    {
        reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); });
        jumplet = start();
        return report.check("jumplet takes the keyboard over (" + what + ")",
                            reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 90s) &&
                                forwards(*keyboard, reader));
    }
    // The three keys alone stop the engine: the keyboard is let go and the virtual keyboard goes.
    void emergencyChord(const std::string& startingState)
    {
        for (const unsigned short code : {KEY_BACKSPACE, KEY_ESC, KEY_ENTER})
            keyboard->press(code);
        const bool released = reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); }, 15s);
        report.check("the emergency chord lets the keyboard go, " + startingState,
                     released && !isGrabbedByAnother(keyboard->eventPath()));
        for (const unsigned short code : {KEY_BACKSPACE, KEY_ESC, KEY_ENTER})
            keyboard->release(code);
    }
    void replugKeyboard() { keyboard = std::make_unique<UinputKeyboard>("Jumplet VM keyboard", 0xc31c); }
};

void checkTyping(Context& context)
{
    UinputKeyboard& keyboard = *context.keyboard;
    keyboard.press(KEY_A);
    pause(800ms);
    keyboard.release(KEY_A);
    for (const unsigned short code : {KEY_H, KEY_E, KEY_L, KEY_L, KEY_O})
        keyboard.tap(code);
    const auto events = settled(context.reader);
    std::vector<KeyboardReader::KeyEvent> expected = {{KEY_A, 1, {}}};
    std::size_t repeats = 0;
    while (1 + repeats < events.size() && events[1 + repeats] == KeyboardReader::KeyEvent{KEY_A, 2, {}})
        ++repeats;
    expected.insert(expected.end(), repeats, {KEY_A, 2, {}});
    expected.push_back({KEY_A, 0, {}});
    for (const unsigned short code : {KEY_H, KEY_E, KEY_L, KEY_L, KEY_O}) {
        expected.push_back({code, 1, {}});
        expected.push_back({code, 0, {}});
    }
    context.report.check("typing with the kernel's repeats comes through unchanged",
                         events == expected && repeats >= 3, describe(events));
}

void checkJump(Context& context)
{
    const ScratchHome& scratch = *context.home;
    UinputKeyboard& keyboard = *context.keyboard;
    const int jumpsBefore = scratch.jumps();
    keyboard.press(KEY_CAPSLOCK);
    keyboard.tap(KEY_J);
    keyboard.release(KEY_CAPSLOCK);
    const auto typed = settled(context.reader);
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline &&
           (!std::filesystem::exists(scratch.marker()) || scratch.jumps() <= jumpsBefore))
        pause(100ms);
    context.report.check(
        "Caps Lock + J launches its application and types nothing",
        std::filesystem::exists(scratch.marker()) && scratch.jumps() == jumpsBefore + 1 && typed.empty(),
        "marker " + std::string(std::filesystem::exists(scratch.marker()) ? "written" : "missing") +
            ", jumps " + std::to_string(jumpsBefore) + " -> " + std::to_string(scratch.jumps()) + ", typed " +
            describe(typed));
}

void checkTapAndChords(Context& context)
{
    UinputKeyboard& keyboard = *context.keyboard;
    KeyboardReader& reader = context.reader;
    keyboard.tap(KEY_CAPSLOCK);
    const auto tap = settled(reader);
    context.report.check("a tap of Caps Lock types Escape",
                         tap == std::vector<KeyboardReader::KeyEvent>{{KEY_ESC, 1, {}}, {KEY_ESC, 0, {}}},
                         describe(tap));
    // Past the double-tap interval, so the next Caps Lock starts afresh.
    pause(1s);

    keyboard.press(KEY_CAPSLOCK);
    keyboard.press(KEY_K);
    const bool chordDown = reader.waitFor([](KeyboardReader& r) {
        return r.down() == std::bitset<KEY_CNT>()
                               .set(KEY_LEFTCTRL)
                               .set(KEY_LEFTALT)
                               .set(KEY_LEFTSHIFT)
                               .set(KEY_LEFTMETA)
                               .set(KEY_K);
    });
    keyboard.release(KEY_K);
    keyboard.release(KEY_CAPSLOCK);
    auto events = settled(reader);
    context.report.check("Caps Lock + an unbound key carries Ctrl, Alt, Shift and Super and releases them",
                         chordDown && reader.down().none() && events.size() == 10, describe(events));
    pause(1s);

    // Shift held by the user: only the three missing modifiers are added, and Shift stays the user's.
    keyboard.press(KEY_LEFTSHIFT);
    keyboard.press(KEY_CAPSLOCK);
    keyboard.press(KEY_K);
    const bool withShift = reader.waitFor([](KeyboardReader& r) { return r.down().test(KEY_K); });
    const std::bitset<KEY_CNT> whileHeld = reader.down();
    keyboard.release(KEY_K);
    keyboard.release(KEY_CAPSLOCK);
    const bool shiftStays = reader.waitFor(
        [](KeyboardReader& r) { return r.down() == std::bitset<KEY_CNT>().set(KEY_LEFTSHIFT); });
    keyboard.release(KEY_LEFTSHIFT);
    events = settled(reader);
    const auto shiftPresses =
        std::count(events.cbegin(), events.cend(), KeyboardReader::KeyEvent{KEY_LEFTSHIFT, 1, {}});
    context.report.check("with Shift held, the chord adds only the missing modifiers",
                         withShift && shiftStays && shiftPresses == 1 && reader.down().none() &&
                             whileHeld == std::bitset<KEY_CNT>()
                                              .set(KEY_LEFTCTRL)
                                              .set(KEY_LEFTALT)
                                              .set(KEY_LEFTSHIFT)
                                              .set(KEY_LEFTMETA)
                                              .set(KEY_K),
                         describe(events));
    pause(1s);
}

// Keys typed while the service cannot read overflow the kernel's queue for it: the keys it pressed follow the
// keyboard's true state afterwards, and typing goes on.
void checkOverflow(Context& context)
{
    UinputKeyboard& keyboard = *context.keyboard;
    KeyboardReader& reader = context.reader;
    keyboard.press(KEY_A);
    const bool pressed = reader.waitFor([](KeyboardReader& r) { return isDown(r, {KEY_A}); });
    const pid_t service = context.serviceProcess->pid();
    // The release first, so that the flood after it pushes it out of the queue.
    ::kill(service, SIGSTOP);
    keyboard.release(KEY_A);
    for (int index = 0; index < 200; ++index)
        keyboard.tap(KEY_B);
    ::kill(service, SIGCONT);
    const bool nothingDown = reader.waitFor([](KeyboardReader& r) { return r.down().none(); }, 5s);
    reader.takeEvents();
    context.report.check("keys lost to an overflowing kernel queue leave nothing down, and typing goes on",
                         pressed && nothingDown && forwards(keyboard, reader));
    reader.takeEvents();
}

void checkDoubleTap(Context& context)
{
    UinputKeyboard& keyboard = *context.keyboard;
    KeyboardReader& reader = context.reader;
    keyboard.leds();
    keyboard.tap(KEY_CAPSLOCK);
    keyboard.tap(KEY_CAPSLOCK);
    const bool toggled =
        reader.waitFor([](KeyboardReader& r) { return contains(r.events(), KEY_CAPSLOCK, 0); });
    // As the session does when Caps Lock turns on: light the virtual keyboard's LED.
    reader.setLed(LED_CAPSL, true);
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && !keyboard.leds().test(LED_CAPSL))
        pause(50ms);
    const bool lit = keyboard.leds().test(LED_CAPSL);
    reader.setLed(LED_CAPSL, false);
    const auto events = settled(reader);
    context.report.check("a double tap toggles Caps Lock", toggled, describe(events));
    context.report.check("the Caps Lock LED reaches the physical keyboard", lit);
    pause(1s);
}

void checkPointerKeyboard(Context& context, UinputKeyboard& withPointer)
{
    withPointer.tap(KEY_Z);
    const auto events = settled(context.reader);
    context.report.check("a keyboard that also moves a pointer is left alone",
                         !isGrabbedByAnother(withPointer.eventPath()) && !contains(events, KEY_Z, 1),
                         describe(events));
}

void checkHotplug(Context& context)
{
    KeyboardReader& reader = context.reader;
    auto second = std::make_unique<UinputKeyboard>("Jumplet VM second keyboard", 0xc31d);
    context.report.check("a keyboard plugged in is taken over", forwards(*second, reader));
    second->press(KEY_CAPSLOCK);
    second->press(KEY_K);
    const bool chordDown = reader.waitFor([](KeyboardReader& r) { return isDown(r, {KEY_K, KEY_LEFTMETA}); });
    second->unplug();
    const bool released = reader.waitFor([](KeyboardReader& r) { return r.down().none(); });
    context.report.check("unplugging a keyboard mid-chord releases the chord",
                         chordDown && released && forwards(*context.keyboard, reader, 10s),
                         describe(settled(reader)));
}

// udev replays an add for the keyboard while a key is held: nothing may change.
void checkReAdd(Context& context)
{
    KeyboardReader& reader = context.reader;
    UinputKeyboard& keyboard = *context.keyboard;
    keyboard.press(KEY_A);
    reader.waitFor([](KeyboardReader& r) { return r.down().test(KEY_A); });
    const std::string trigger = "udevadm trigger --action=add " + keyboard.sysPath() + " && udevadm settle";
    const bool triggered = std::system(trigger.c_str()) == 0;
    pause(1500ms);
    const bool stillDown = reader.down().test(KEY_A);
    const bool stillGrabbed = isGrabbedByAnother(keyboard.eventPath());
    keyboard.release(KEY_A);
    auto events = settled(reader);
    // The kernel repeats A while it is held.
    std::erase(events, KeyboardReader::KeyEvent{KEY_A, 2, {}});
    context.report.check("a udev re-add of a keyboard with a key held changes nothing",
                         triggered && stillDown && stillGrabbed &&
                             events == std::vector<KeyboardReader::KeyEvent>{{KEY_A, 1, {}}, {KEY_A, 0, {}}},
                         describe(events));
}

void checkEndMidChord(Context& context, int signal, const std::string& how)
{
    std::unique_ptr<JumpletProcess> jumplet;
    if (!context.startedAndReady(jumplet, "before " + how))
        return;
    UinputKeyboard& keyboard = *context.keyboard;
    keyboard.press(KEY_CAPSLOCK);
    keyboard.press(KEY_K);
    const bool chordDown = context.reader.waitFor([](KeyboardReader& r) {
        return isDown(r, {KEY_K, KEY_LEFTCTRL});
    });
    const bool ended = jumplet->end(signal);
    const bool gone = context.reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); });
    // After SIGKILL the kernel releases what the destroyed virtual keyboard held; after SIGTERM Jumplet does.
    const bool nothingDown = signal == SIGKILL || context.reader.down().none();
    const bool grabbable = !isGrabbedByAnother(keyboard.eventPath());
    keyboard.release(KEY_K);
    keyboard.release(KEY_CAPSLOCK);
    context.report.check(how + " mid-chord leaves nothing down and the keyboard free",
                         chordDown && ended && gone && nothingDown && grabbable);
    context.reader.takeEvents();
}

// The keyboard service installed while Jumplet runs: the permission poll finds it and the keyboards follow.
void checkServiceArriving(Context& context)
{
    context.stopService();
    auto jumplet = context.start();
    pause(5s);
    const bool waitedWithout = !context.reader.isPresent();
    const bool started = context.startService();
    const bool pickedUp = context.reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 60s) &&
                          forwards(*context.keyboard, context.reader);
    context.report.check("the keyboard service installed while Jumplet runs is picked up",
                         waitedWithout && started && pickedUp);
    jumplet->end(SIGTERM);
    context.reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); });
    context.reader.takeEvents();
}

// When the keyboard open at probe could first be grabbed, tried every millisecond until the deadline; it is
// let go again at once.
std::optional<Clock::time_point> firstGrabbable(int probe, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        if (ioctl(probe, EVIOCGRAB, 1) == 0) {
            const Clock::time_point grabbed = Clock::now();
            ioctl(probe, EVIOCGRAB, 0);
            return grabbed;
        }
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// Only the user at the seat is served; the keyboards follow the seat to another user and to the lock screen.
void checkSeat(Context& context)
{
    context.report.check("a client of another user is refused",
                         firstLineAs(anotherUser) == "error not-the-active-user", firstLineAs(anotherUser));
    KeyboardReader& reader = context.reader;
    UinputKeyboard& keyboard = *context.keyboard;

    keyboard.press(KEY_CAPSLOCK);
    keyboard.press(KEY_K);
    const bool chordDown = reader.waitFor([](KeyboardReader& r) { return isDown(r, {KEY_K, KEY_LEFTMETA}); });
    // Opened beforehand: opening and closing an event device each wait for a kernel RCU grace period, which
    // under emulation would take longer than letting go.
    const int probe = ::open(keyboard.eventPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const auto switched = Clock::now();
    seat("user " + std::to_string(anotherUser));
    // Let go: the keyboard free for the session, with what the service held released before it let go.
    const std::optional<Clock::time_point> freed = firstGrabbable(probe, switched + 5s);
    const bool free = freed.has_value();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(freed.value_or(Clock::now()) - switched);
    ::close(probe);
    const bool nothingDown = reader.waitFor([](KeyboardReader& r) { return r.down().none(); }, 1s);
    const bool gone = reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); }, 5s);
    keyboard.release(KEY_K);
    keyboard.release(KEY_CAPSLOCK);
    // Emulated, the kernel's RCU grace periods that an ungrab waits for and every wake-up on the way (logind,
    // the bus, the service) take several times as long as on hardware, and vary with the host's load.
    const char* accel = std::getenv("JUMPLET_ACCEL");
    const bool isEmulated = accel == nullptr || std::string(accel) != "kvm";
    const auto limit = isEmulated ? 300ms : 100ms;
    context.report.check(
        "a switch to another user's session lets go within " + std::to_string(limit.count()) + " ms" +
            (isEmulated ? " (emulated; 100 ms on KVM)" : "") + ", nothing left down",
        chordDown && gone && took <= limit && nothingDown && free, std::to_string(took.count()) + " ms");
    std::printf("       let go %lld ms after the switch\n", static_cast<long long>(took.count()));
    reader.takeEvents();
    seat("user " + std::to_string(unprivilegedUser));
    context.report.check("back at the seat, Jumplet has the keyboards again",
                         reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 30s) &&
                             forwards(keyboard, reader));

    seat("lock");
    const bool letGo = reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); }, 5s);
    context.report.check("on the lock screen Caps Lock is the keyboard's own",
                         letGo && !isGrabbedByAnother(keyboard.eventPath()));
    seat("unlock");
    context.report.check("after the unlock the keyboards are grabbed again",
                         reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 30s) &&
                             forwards(keyboard, reader));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s plain|udev SCRATCH_FOLDER JUMPLET [JUMPLET_ARGUMENT...]\n", argv[0]);
        return 2;
    }
    Context context;
    context.mode = argv[1];
    context.folder = argv[2];
    context.command.assign(argv + 3, argv + argc);
    context.service = (std::filesystem::path(argv[3]).parent_path() / "jumplet-keyboardd").string();
    std::filesystem::create_directories(context.folder);
    context.replugKeyboard();
    if (!context.report.check("a uinput keyboard is made", context.keyboard->isValid()) ||
        !context.report.check("the keyboard service starts", context.startService()))
        return context.report.finish();
    const Memory idle = memoryOf(context.serviceProcess->pid());

    // Without udev nothing tells Jumplet of a new device: the keyboard with a pointer is there from the
    // start.
    std::unique_ptr<UinputKeyboard> withPointer;
    if (!context.isUdev()) {
        withPointer = std::make_unique<UinputKeyboard>("Jumplet VM keyboard with touchpad", 0xc31e,
                                                       UinputKeyboard::Kind::keyboardWithPointer);
        checkServiceArriving(context);
    }

    std::unique_ptr<JumpletProcess> jumplet;
    if (context.startedAndReady(jumplet, "nothing held")) {
        checkTyping(context);
        checkJump(context);
        checkTapAndChords(context);
        checkDoubleTap(context);
        checkOverflow(context);
        const Memory serving = memoryOf(context.serviceProcess->pid());
        // Its own pages: the rest are the pages of the shared libraries it maps, Qt's among them, and how
        // many of those count as its resident ones depends on what other processes have read of them.
        context.report.check("the service's own memory stays under 10 MB",
                             idle.own > 0 && idle.own < 10240 && serving.own > 0 && serving.own < 10240);
        for (const auto& [state, memory] : {std::pair("idle", idle), std::pair("serving", serving)})
            std::printf("       service memory %s: resident %ld kB, proportional %ld kB, own %ld kB\n", state,
                        memory.resident, memory.proportional, memory.own);
        checkSeat(context);
        if (context.isUdev())
            withPointer = std::make_unique<UinputKeyboard>("Jumplet VM keyboard with touchpad", 0xc31e,
                                                           UinputKeyboard::Kind::keyboardWithPointer);
        pause(1s);
        checkPointerKeyboard(context, *withPointer);
        if (context.isUdev()) {
            checkHotplug(context);
            checkReAdd(context);
            context.emergencyChord("after a key held at a udev re-add");
        } else {
            context.emergencyChord("from nothing held");
        }
    }
    jumplet.reset();

    // Jumplet starting while a key is held takes the keyboard over once it is let go.
    context.keyboard->press(KEY_A);
    context.reader.waitFor([](KeyboardReader& r) { return !r.isPresent(); });
    jumplet = context.start();
    context.reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 90s);
    pause(1s);
    context.keyboard->release(KEY_A);
    if (context.report.check("jumplet takes over a keyboard once its held key is released",
                             forwards(*context.keyboard, context.reader)))
        context.emergencyChord("after a key held at take-over");
    jumplet.reset();

    if (context.isUdev() && context.startedAndReady(jumplet, "before the keyboard comes back")) {
        // Suspend and resume, or a flaky cable: the keyboard goes with a key down and comes back with one
        // down.
        context.keyboard->press(KEY_A);
        context.reader.waitFor([](KeyboardReader& r) { return r.down().test(KEY_A); });
        context.keyboard->unplug();
        context.replugKeyboard();
        context.keyboard->press(KEY_A);
        pause(1s);
        context.keyboard->release(KEY_A);
        if (context.report.check("a keyboard that came back is taken over again",
                                 forwards(*context.keyboard, context.reader)))
            context.emergencyChord("on a keyboard that came back with a key held");
        jumplet.reset();
    }

    checkEndMidChord(context, SIGKILL, "kill -9");
    checkEndMidChord(context, SIGTERM, "SIGTERM");
    return context.report.finish();
}
