// The cheat sheet from the layout key to its first painted frame: the layout key's action is posted to the
// main loop as the engine posts it, and the clock stops when the event loop turn that painted the panel's
// keyboard returns (the frame is flushed in that turn). Prints the median of 30 openings, each closed
// again, after the first one, which also makes the panel. The drop-in starts fully transparent, so under a
// compositor that frame is the drop's first and invisible; "--reduced-motion" times the panel that appears
// at rest instead. Run it on a display server, e.g.
// xvfb-run -a build/default/Benchmarks/jumplet_cheat_sheet_timing [--reduced-motion]
#include "PortDoubles.h"

#include "AppCopy.h"
#include "AppDelegate.h"
#include "Keyboard/KeyboardView.h"
#include "Logic/KeyboardGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Notes when the keyboard picture it watches is painted.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<KeyboardView*>(watched) != nullptr)
            painted = true;
        return false;
    }

    bool painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AppCopy::install();
    const bool reducedMotion = QCoreApplication::arguments().contains(u"--reduced-motion"_s);

    ModelHarness harness;
    harness.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
    harness.defaults->setBoolean(AppDelegate::hasLaunchedBeforeKey, true);
    AppModel& built = harness.build();
    // Every letter and digit bound, as a well-used set-up has it.
    QList<PhysicalKeyCode> keyCodes = KeyboardGrid::qwertyLabels().keys();
    std::sort(keyCodes.begin(), keyCodes.end());
    for (qsizetype index = 0; index < std::min<qsizetype>(36, keyCodes.size()); ++index) {
        const PhysicalKeyCode keyCode = keyCodes[index];
        built.setBinding(BoundKey{keyCode, KeyboardGrid::qwertyLabels().value(keyCode)},
                         AppInfo{u"org.example.app%1"_s.arg(index), u"Application %1"_s.arg(index), {}});
    }

    AppDelegate delegate(
        std::move(harness.model), harness.defaults,
        AppDelegate::Options{false, [] { return true; }, [reducedMotion] { return reducedMotion; }});
    delegate.launch();
    AppModel& model = delegate.model();

    PaintWatch watch;
    application.installEventFilter(&watch);
    constexpr int openings = 30;
    QList<double> milliseconds;
    double first = 0;
    for (int opening = 0; opening <= openings; ++opening) {
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(
            &model, [&model] { model.perform(HyperKeyAction::toggleLayout()); }, Qt::QueuedConnection);
        while (!watch.painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (timer.hasExpired(5000)) {
                std::fprintf(stderr, "opening %d: the cheat sheet was never painted\n", opening);
                return 1;
            }
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (opening == 0)
            first = elapsed;
        else
            milliseconds.append(elapsed);
        model.perform(HyperKeyAction::toggleLayout());
        QCoreApplication::processEvents();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("cheat sheet, layout key to the first painted frame%s, %d openings on %s: median %.2f ms "
                "(min %.2f, max %.2f); the first opening, which makes the panel, %.2f ms\n",
                reducedMotion ? " (reduced motion)" : "", openings,
                qPrintable(QGuiApplication::platformName()),
                (milliseconds[openings / 2 - 1] + milliseconds[openings / 2]) / 2, milliseconds.first(),
                milliseconds.last(), first);
    return 0;
}
