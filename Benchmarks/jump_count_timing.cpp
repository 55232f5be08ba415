// Prints the main thread's longest stall during 50 jumps while every fsync takes 500 ms, against the same
// jumps with fsync as the disk has it, and the size of jumps.json after 1,000 rebind-and-jump cycles of one
// key. Needs the fsync shim preloaded, as scripts/bench.sh runs it:
//   LD_PRELOAD=build/release/Tests/libSlowFsyncShim.so build/release/Benchmarks/jumplet_jump_count_timing
#include "AppModelFactory.h"
#include "PortDoubles.h"

#include "Storage/JumpCountsJSONStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<AppModel> fileModel(const QString& local)
{
    return AppModelFactory::make(fakeAdapters(), std::make_shared<InMemoryUserDefaults>(),
                                 {{u"JUMPLET_LOCAL_DIR"_s, local}}, Locations::folderName(), u"Default"_s);
}

const AppInfo editor{u"org.example.Editor"_s, u"Editor"_s, {}};
const AppInfo terminal{u"org.example.Terminal"_s, u"Terminal"_s, {}};
const BoundKey keyE{14, u"E"_s};

void jump(AppModel& model, const QString& bundleIdentifier)
{
    const int before = model.lastJump() ? model.lastJump()->number : 0;
    model.activate(bundleIdentifier, true);
    while (!model.lastJump() || model.lastJump()->number == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Spins the event loop for ms milliseconds.
void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The longest gap between ticks of a 5 ms timer while 50 jumps are made, 20 ms apart.
qint64 longestStall(long fsyncDelayMs, void (*setFsyncDelay)(long))
{
    QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = fileModel(dir.path());
    model->setBinding(keyE, editor);
    setFsyncDelay(fsyncDelayMs);
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticks.start(5);
    for (int jumps = 0; jumps < 50; ++jumps) {
        jump(*model, editor.bundleIdentifier);
        spin(20);
    }
    ticks.stop();
    setFsyncDelay(0);
    return longest;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(u"*.info=false"_s);
    const auto setFsyncDelay =
        reinterpret_cast<void (*)(long)>(::dlsym(RTLD_DEFAULT, "jumplet_test_set_fsync_delay_ms"));
    if (setFsyncDelay == nullptr) {
        std::fputs("run with Tests/libSlowFsyncShim.so in LD_PRELOAD\n", stderr);
        return 1;
    }
    const qint64 slow = longestStall(500, setFsyncDelay);
    const qint64 reference = longestStall(0, setFsyncDelay);
    std::printf("longest main-thread stall during 50 jumps: %lld ms with a 500 ms fsync, %lld ms with the "
                "disk's own fsync\n",
                qlonglong(slow), qlonglong(reference));

    QTemporaryDir dir;
    {
        const std::unique_ptr<AppModel> model = fileModel(dir.path());
        for (int cycle = 0; cycle < 1000; ++cycle) {
            const AppInfo& app = cycle % 2 == 0 ? editor : terminal;
            model->setBinding(keyE, app);
            jump(*model, app.bundleIdentifier);
        }
    }
    const QString counts = dir.filePath(u"jumps.json"_s);
    std::printf("jumps.json after 1,000 rebind-and-jump cycles of one key: %lld bytes, %lld entries\n",
                QFileInfo(counts).size(), qlonglong(JumpCountsJSONStore(counts).load().size()));
    return 0;
}
