// A jump to a running application under a private X server and openbox, timed from the request to
// _NET_ACTIVE_WINDOW naming the application's window. Prints the median of 50 jumps that alternate between
// two applications, after one jump that opens the connection; then the same for `xdotool windowactivate`,
// the reference a jump is compared with, when xdotool is installed.
#include "X11/X11AppActivatorAdapter.h"
#include "X11TestDesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int jumps = 50;

struct Timings {
    QList<double> milliseconds; // sorted, without the first jump
    double first = 0;

    double median() const { return (milliseconds[jumps / 2 - 1] + milliseconds[jumps / 2]) / 2; }
};

// Calls jump(w) for the window windows[w] to bring forward, starting with the one that is not active, and
// waits until the window manager names it active; jump gives back a wait for whatever it started, run once
// the window is active.
std::optional<Timings> timeJumps(X11TestDesktop& desktop, const QList<xcb_window_t>& windows,
                                 const std::function<std::function<void()>(int)>& jump)
{
    Timings timings;
    const int first = desktop.activeWindow() == windows[0] ? 1 : 0;
    for (int n = 0; n <= jumps; ++n) {
        const int which = (first + n) % 2;
        const xcb_window_t target = windows[which];
        QElapsedTimer timer;
        timer.start();
        const std::function<void()> finish = jump(which);
        while (desktop.publishedActiveWindow() != target) {
            QCoreApplication::processEvents();
            if (timer.hasExpired(5000)) {
                std::fprintf(stderr, "jump %d: the window never became active\n", n);
                return std::nullopt;
            }
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        finish();
        if (n == 0)
            timings.first = elapsed;
        else
            timings.milliseconds.append(elapsed);
    }
    std::sort(timings.milliseconds.begin(), timings.milliseconds.end());
    return timings;
}

void print(const char* what, const Timings& timings)
{
    std::printf("%s, request to _NET_ACTIVE_WINDOW, %d jumps: median %.2f ms (min %.2f, max %.2f); the first "
                "jump %.2f ms\n",
                what, jumps, timings.median(), timings.milliseconds.first(), timings.milliseconds.last(),
                timings.first);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    X11TestDesktop desktop;
    if (const QString unavailable = desktop.start(1); !unavailable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(unavailable));
        return 1;
    }
    const QList<xcb_window_t> windows = {desktop.open({"alpha", "Alpha", {}, {}, {}}),
                                         desktop.open({"beta", "Beta", {}, {}, {}})};
    const QStringList applications = {u"alpha"_s, u"beta"_s};
    X11AppActivatorAdapter activator(
        [](const QString& id) {
            return std::optional(WindowOwnership(AppIdentity{id, {}, {}}, {}));
        },
        [](const QString&) { return ActivationOutcome::failed(u"not running"_s); });

    const std::optional<Timings> jumplet =
        timeJumps(desktop, windows, [&](int which) -> std::function<void()> {
            QFuture<ActivationOutcome> outcome = activator.activateOrCycle(applications[which], false);
            return [outcome] {
                while (!outcome.isFinished())
                    QCoreApplication::processEvents();
            };
        });
    if (!jumplet)
        return 1;
    print("jump to a running application (Jumplet)", *jumplet);

    const QString xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
    if (xdotool.isEmpty()) {
        std::printf("xdotool windowactivate: skipped: xdotool missing\n");
        return 0;
    }
    // The same jumps as a desktop's shortcut would make them: a process per jump.
    QProcess process;
    const std::optional<Timings> reference =
        timeJumps(desktop, windows, [&](int which) -> std::function<void()> {
            process.start(xdotool, {u"windowactivate"_s, QString::number(windows[which])});
            return [&process] { process.waitForFinished(5000); };
        });
    if (!reference)
        return 1;
    print("xdotool windowactivate", *reference);
    return 0;
}
