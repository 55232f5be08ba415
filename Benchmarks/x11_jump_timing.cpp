// A jump to a running application under a private X server and openbox, timed from the request to
// _NET_ACTIVE_WINDOW naming the application's window. Prints the median of 50 jumps that alternate between
// two applications, after one jump that opens the connection.
#include "X11/X11AppActivatorAdapter.h"
#include "X11TestDesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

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
            return std::optional(AppIdentity{id, {}, {}});
        },
        [](const QString&) { return ActivationOutcome::failed(u"not running"_s); });

    constexpr int jumps = 50;
    QList<double> milliseconds;
    double first = 0;
    for (int jump = 0; jump <= jumps; ++jump) {
        const xcb_window_t target = windows[jump % 2];
        QElapsedTimer timer;
        timer.start();
        QFuture<ActivationOutcome> outcome = activator.activateOrCycle(applications[jump % 2], false);
        while (desktop.publishedActiveWindow() != target) {
            QCoreApplication::processEvents();
            if (timer.hasExpired(5000)) {
                std::fprintf(stderr, "jump %d: the window never became active\n", jump);
                return 1;
            }
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        while (!outcome.isFinished())
            QCoreApplication::processEvents();
        if (jump == 0)
            first = elapsed;
        else
            milliseconds.append(elapsed);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("jump to a running application, request to _NET_ACTIVE_WINDOW, %d jumps: median %.2f ms "
                "(min %.2f, max %.2f); the first jump, which connects, %.2f ms\n",
                jumps, (milliseconds[jumps / 2 - 1] + milliseconds[jumps / 2]) / 2, milliseconds.first(),
                milliseconds.last(), first);
    return 0;
}
