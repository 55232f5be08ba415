// A benchmark program, not a test: run in the guest of Tests/vm/run.sh --latency (scripts/bench.sh does).
// The time from writing a key event on a "physical" uinput keyboard to reading it from the keyboard the
// forwarder types on, p50 and p99 over many events, for Jumplet, for a bare forwarder of ours (grab, read,
// write to uinput, nothing else: the floor) and for interception-tools with caps2esc, one after the other in
// one boot. Under TCG only the ratios mean anything.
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int eventsPerContender = 10'000;
const std::string physicalName = "Jumplet latency keyboard";
const std::string forwarderName = "Bare forwarder keyboard";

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
class Contender {
public:
    Contender(std::string name, std::string outputName, std::function<void()> start)
        : name(std::move(name)), outputName(std::move(outputName)), m_start(std::move(start))
    {
    }
    void start()
    {
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            m_start();
            _exit(127);
        }
        setpgid(m_pid, m_pid);
    }
    void stop()
    {
        ::kill(-m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        std::this_thread::sleep_for(300ms);
        ::kill(-m_pid, SIGKILL);
    }

    const std::string name;
    const std::string outputName;

private:
    std::function<void()> m_start;
    pid_t m_pid = -1;
};

struct Figures {
    double p50 = 0;
    double p99 = 0;
};

// Alternately presses and releases A, one event in flight at a time, timing each until the reader has it.
std::optional<Figures> measure(UinputKeyboard& keyboard, KeyboardReader& reader)
{
    if (!reader.waitFor([](KeyboardReader& r) { return r.isPresent(); }, 90s))
        return std::nullopt;
    // Until the first tap comes out, the forwarder is still taking the keyboard over.
    bool through = false;
    for (int attempt = 0; attempt < 200 && !through; ++attempt) {
        keyboard.tap(KEY_B);
        through = reader.waitFor([](KeyboardReader& r) { return r.eventCount() >= 2; }, 300ms);
    }
    if (!through)
        return std::nullopt;
    std::this_thread::sleep_for(300ms);
    reader.takeEvents();
    std::vector<double> microseconds;
    microseconds.reserve(eventsPerContender);
    for (int index = 0; index < eventsPerContender; ++index) {
        const auto written = std::chrono::steady_clock::now();
        keyboard.send(KEY_A, index % 2 == 0 ? 1 : 0);
        if (!reader.waitFor([](KeyboardReader& r) { return r.eventCount() >= 1; }, 5s))
            return std::nullopt;
        const auto read = reader.takeEvents().front().readAt;
        microseconds.push_back(std::chrono::duration<double, std::micro>(read - written).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    return Figures{microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 99 / 100]};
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
    UinputKeyboard keyboard(physicalName, 0xc320);
    if (!keyboard.isValid()) {
        std::fprintf(stderr, "no uinput keyboard\n");
        return 1;
    }
    const std::string device = keyboard.eventPath();
    const ScratchHome home(folder / "home", 0);
    std::unique_ptr<JumpletProcess> jumplet;

    std::vector<Contender> contenders;
    contenders.emplace_back("bare forwarder", forwarderName, [&] { forward(device); });
    contenders.emplace_back("Jumplet", "Jumplet virtual keyboard", [&] {
        jumplet =
            std::make_unique<JumpletProcess>(jumpletCommand, home, 0, (folder / "jumplet.log").string());
        pause();
    });
    // caps2esc's output keeps the name of the keyboard it copies.
    const std::string pipeline = "exec interception -g " + device + " | caps2esc | uinput -d " + device;
    contenders.emplace_back("interception-tools + caps2esc", physicalName,
                            [&] { execl("/bin/sh", "sh", "-c", pipeline.c_str(), nullptr); });

    std::vector<std::optional<Figures>> figures;
    for (Contender& contender : contenders) {
        const auto started = std::chrono::steady_clock::now();
        KeyboardReader reader(contender.outputName, device);
        contender.start();
        figures.push_back(measure(keyboard, reader));
        contender.stop();
        std::fprintf(stderr, "%s: measured in %.0f s\n", contender.name.c_str(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }

    std::printf("key event from a uinput keyboard to the forwarder's output, %d events each\n",
                eventsPerContender);
    for (std::size_t index = 0; index < contenders.size(); ++index) {
        if (figures[index])
            std::printf("  %-32s p50 %8.1f us   p99 %8.1f us\n", contenders[index].name.c_str(),
                        figures[index]->p50, figures[index]->p99);
        else
            std::printf("  %-32s no figures: its output never came\n", contenders[index].name.c_str());
    }
    if (figures[0] && figures[1])
        std::printf("  Jumplet against the bare forwarder: p50 %.2fx, p99 %.2fx\n",
                    figures[1]->p50 / figures[0]->p50, figures[1]->p99 / figures[0]->p99);
    if (figures[1] && figures[2])
        std::printf("  Jumplet against caps2esc: p50 %.2fx, p99 %.2fx\n", figures[1]->p50 / figures[2]->p50,
                    figures[1]->p99 / figures[2]->p99);
    return 0;
}
