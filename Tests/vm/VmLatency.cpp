// A benchmark program, not a test: run in the guest of Tests/vm/run.sh --latency (scripts/bench.sh does).
// The time from writing a key event on a "physical" uinput keyboard to reading it from the keyboard the
// forwarder types on, p50 and p99 over many events, for Jumplet (its keyboard service, run as root, serving
// jumplet run as the user at the seat), for a bare forwarder of ours (grab, read,
// write to uinput, nothing else: the floor) and for interception-tools with caps2esc, all running at once,
// each on a keyboard of its own, taking turns. Then, with jumplet gone, the time from a bound key's key-down
// under the held hyper key to the service's "perform" reaching a client of the user at the seat, against the
// same keyboard's typing through the service. Under TCG only the ratios mean anything.
//
//     jumplet_vm_latency SCRATCH_FOLDER JUMPLET [JUMPLET_ARGUMENT...]
#include "JumpletProcess.h"
#include "KeyboardReader.h"
#include "ScratchHome.h"
#include "UinputKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int eventsPerContender = 10'000;
constexpr int chords = 1'000;
const std::string forwarderName = "Bare forwarder keyboard";
const std::string serviceSocket = "/run/jumplet/keyboard.socket";

// Grabs the keyboard and copies every event it reads to a uinput keyboard; runs until killed.
[[noreturn]] void forward(const std::string& eventPath)
{
    const int input = ::open(eventPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int output = ::open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0 || ioctl(input, EVIOCGRAB, 1) != 0)
        _exit(1);
    ioctl(output, UI_SET_EVBIT, EV_KEY);
    ioctl(output, UI_SET_EVBIT, EV_MSC);
    ioctl(output, UI_SET_MSCBIT, MSC_SCAN);
    for (int code = KEY_ESC; code <= KEY_MICMUTE; ++code)
        ioctl(output, UI_SET_KEYBIT, code);
    uinput_setup setup{};
    setup.id = {BUS_VIRTUAL, 0x1, 0x1, 1};
    std::strncpy(setup.name, forwarderName.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(output, UI_DEV_SETUP, &setup) != 0 || ioctl(output, UI_DEV_CREATE) != 0)
        _exit(1);
    input_event events[64];
    for (;;) {
        const ssize_t size = ::read(input, events, sizeof events);
        if (size <= 0)
            _exit(size == 0 ? 0 : 1);
        if (::write(output, events, std::size_t(size)) != size)
            _exit(1);
    }
}

// A contender runs in a process group of its own, so that ending it ends every process of its pipeline.
struct Figures {
    double p50 = 0;
    double p99 = 0;
};

// Runs the function in a child process in a process group of its own, so that ending the group ends every
// process of a pipeline.
pid_t startGroup(const std::function<void()>& run)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        run();
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

void endGroup(pid_t group)
{
    ::kill(-group, SIGTERM);
    waitpid(group, nullptr, 0);
    std::this_thread::sleep_for(300ms);
    ::kill(-group, SIGKILL);
}

struct Contender {
    std::string name;
    std::unique_ptr<UinputKeyboard> keyboard;
    std::unique_ptr<KeyboardReader> reader;
    std::vector<double> microseconds;
};

// Its output is there and a tap comes through it.
bool isThrough(Contender& contender)
{
    if (!contender.reader->waitFor([](KeyboardReader& r) { return r.isPresent(); }, 90s))
        return false;
    for (int attempt = 0; attempt < 200; ++attempt) {
        contender.keyboard->tap(KEY_B);
        if (contender.reader->waitFor([](KeyboardReader& r) { return r.eventCount() >= 2; }, 300ms)) {
            std::this_thread::sleep_for(300ms);
            contender.reader->takeEvents();
            return true;
        }
    }
    return false;
}

// Presses or releases A on the contender's keyboard and times it until its reader has the event.
bool time(Contender& contender, int value)
{
    const auto written = std::chrono::steady_clock::now();
    contender.keyboard->send(KEY_A, value);
    if (!contender.reader->waitFor([](KeyboardReader& r) { return r.eventCount() >= 1; }, 5s))
        return false;
    const auto read = contender.reader->takeEvents().front().readAt;
    contender.microseconds.push_back(std::chrono::duration<double, std::micro>(read - written).count());
    return true;
}

Figures figuresOf(std::vector<double> microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    return Figures{microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 99 / 100]};
}

// A connection to the keyboard service made by a child running as user, so the service sees that user.
int connectAs(uid_t user)
{
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const pid_t child = fork();
    if (child == 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        serviceSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        _exit(setgid(user) == 0 && setuid(user) == 0 &&
                      ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                  ? 0
                  : 1);
    }
    int status = 1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? client : -1;
}

// The service's next line, or an empty one after five seconds.
std::string nextLine(int client, std::string& pending)
{
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        pollfd state{client, POLLIN, 0};
        char chunk[256];
        if (::poll(&state, 1, 5000) != 1)
            return {};
        const ssize_t size = ::read(client, chunk, sizeof chunk);
        if (size <= 0)
            return {};
        pending.append(chunk, std::size_t(size));
    }
}

// Chords of a bound key through the service, timed from the key-down to "perform" read by the client; and
// the same keyboard's typing through the service, timed as above.
bool timeChords(uid_t user, Contender& typing, std::vector<double>& chordMicroseconds)
{
    const int client = connectAs(user);
    std::string pending;
    const std::string greeting = "hello 1\nsettings 1 0 1 400\nbound - - 38\nstart\n";
    if (client < 0 || nextLine(client, pending) != "hello 1" ||
        ::write(client, greeting.data(), greeting.size()) != ssize_t(greeting.size()) ||
        nextLine(client, pending) != "started" || !isThrough(typing))
        return false;
    for (int index = 0; index < chords; ++index) {
        typing.keyboard->press(KEY_CAPSLOCK);
        if (nextLine(client, pending) != "held 1")
            return false;
        const auto written = std::chrono::steady_clock::now();
        typing.keyboard->press(KEY_J);
        if (nextLine(client, pending) != "perform 38")
            return false;
        chordMicroseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - written).count());
        typing.keyboard->release(KEY_J);
        typing.keyboard->release(KEY_CAPSLOCK);
        if (nextLine(client, pending) != "held 0")
            return false;
        if (!time(typing, 1) || !time(typing, 0))
            return false;
    }
    ::close(client);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCRATCH_FOLDER JUMPLET [JUMPLET_ARGUMENT...]\n", argv[0]);
        return 2;
    }
    // Everything on one CPU, the contenders inheriting it: under TCG, waking another virtual CPU from idle
    // takes milliseconds that depend on the host's load, and would decide the figures instead of the path.
    cpu_set_t firstCpu;
    CPU_ZERO(&firstCpu);
    CPU_SET(0, &firstCpu);
    sched_setaffinity(0, sizeof firstCpu, &firstCpu);
    const std::filesystem::path folder = argv[1];
    const std::vector<std::string> jumpletCommand(argv + 2, argv + argc);
    std::filesystem::create_directories(folder);
    constexpr uid_t userAtTheSeat = 65534;
    const ScratchHome home(folder / "home", userAtTheSeat);
    const ScratchHome serviceHome(folder / "service", 0);
    const std::string service =
        (std::filesystem::path(jumpletCommand.front()).parent_path() / "jumplet-keyboardd").string();

    // Jumplet first, and without a udev daemon, so that it keeps to the one keyboard there when it started
    // and the keyboards made afterwards stay the other contenders'.
    std::vector<Contender> contenders(3);
    contenders[0].name = "Jumplet";
    contenders[0].keyboard = std::make_unique<UinputKeyboard>("Jumplet latency keyboard", 0xc320);
    contenders[0].reader = std::make_unique<KeyboardReader>("Jumplet virtual keyboard");
    const JumpletProcess keyboardService({service, "--listen", "/run/jumplet/keyboard.socket"}, serviceHome,
                                         0, (folder / "service.log").string());
    auto jumplet = std::make_unique<JumpletProcess>(jumpletCommand, home, userAtTheSeat,
                                                    (folder / "jumplet.log").string());
    bool isReady = isThrough(contenders[0]);

    contenders[1].name = "bare forwarder";
    contenders[1].keyboard = std::make_unique<UinputKeyboard>("Forwarder latency keyboard", 0xc321);
    contenders[1].reader = std::make_unique<KeyboardReader>(forwarderName);
    const std::string forwarded = contenders[1].keyboard->eventPath();
    const pid_t forwarder = startGroup([&] { forward(forwarded); });
    isReady = isThrough(contenders[1]) && isReady;

    contenders[2].name = "interception-tools + caps2esc";
    contenders[2].keyboard = std::make_unique<UinputKeyboard>("caps2esc latency keyboard", 0xc322);
    // caps2esc's output keeps the name of the keyboard it copies.
    const std::string intercepted = contenders[2].keyboard->eventPath();
    contenders[2].reader = std::make_unique<KeyboardReader>("caps2esc latency keyboard", intercepted);
    const std::string pipeline =
        "exec interception -g " + intercepted + " | caps2esc | uinput -d " + intercepted;
    const pid_t caps2esc = startGroup([&] { execl("/bin/sh", "sh", "-c", pipeline.c_str(), nullptr); });
    isReady = isThrough(contenders[2]) && isReady;

    // One event at a time, taking turns, so that a slow spell of the host falls on every contender alike; who
    // goes first moves on every round, since the first after another's pipeline pays for the switch.
    const auto started = std::chrono::steady_clock::now();
    bool isComplete = isReady;
    for (int index = 0; index < eventsPerContender && isComplete; ++index) {
        for (std::size_t turn = 0; turn < contenders.size(); ++turn)
            isComplete = isComplete && time(contenders[(std::size_t(index) + turn) % contenders.size()],
                                            index % 2 == 0 ? 1 : 0);
    }
    endGroup(forwarder);
    endGroup(caps2esc);
    std::fprintf(stderr, "measured in %.0f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    std::printf("key event from a uinput keyboard to the forwarder's output, %d events each, taking turns\n",
                eventsPerContender);
    if (!isComplete) {
        for (const Contender& contender : contenders)
            std::printf("  %s: only %zu events came through\n", contender.name.c_str(),
                        contender.microseconds.size());
        return 1;
    }
    for (const Contender& contender : contenders) {
        const Figures figures = figuresOf(contender.microseconds);
        std::printf("  %-32s p50 %8.1f us   p99 %8.1f us\n", contender.name.c_str(), figures.p50,
                    figures.p99);
    }
    const Figures jumpletFigures = figuresOf(contenders[0].microseconds);
    const Figures forwarderFigures = figuresOf(contenders[1].microseconds);
    const Figures caps2escFigures = figuresOf(contenders[2].microseconds);
    std::printf("  Jumplet against the bare forwarder: p50 %.2fx, p99 %.2fx\n",
                jumpletFigures.p50 / forwarderFigures.p50, jumpletFigures.p99 / forwarderFigures.p99);
    std::printf("  Jumplet against caps2esc: p50 %.2fx, p99 %.2fx\n",
                jumpletFigures.p50 / caps2escFigures.p50, jumpletFigures.p99 / caps2escFigures.p99);

    // The other contenders' keyboards are gone, so the service, taking the keyboards afresh for this client,
    // has only Jumplet's.
    jumplet.reset();
    contenders[0].microseconds.clear();
    std::vector<double> chordMicroseconds;
    if (!timeChords(userAtTheSeat, contenders[0], chordMicroseconds)) {
        std::printf("  chords: only %zu came through\n", chordMicroseconds.size());
        return 1;
    }
    const Figures chordFigures = figuresOf(chordMicroseconds);
    const Figures typingFigures = figuresOf(contenders[0].microseconds);
    std::printf("bound key-down under the hyper key to \"perform\" at the client, %d chords\n", chords);
    std::printf("  %-32s p50 %8.1f us   p99 %8.1f us\n", "chord to perform", chordFigures.p50,
                chordFigures.p99);
    std::printf("  %-32s p50 %8.1f us   p99 %8.1f us\n", "typing, same rounds", typingFigures.p50,
                typingFigures.p99);
    std::printf("  chord against typing: p50 %.2fx, p99 %.2fx\n", chordFigures.p50 / typingFigures.p50,
                chordFigures.p99 / typingFigures.p99);
    return 0;
}
