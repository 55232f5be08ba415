/*
 * Tests WindowSwitchingChoice::forSession, which picks a way of switching windows from the
 * session's environment and from the compositor found on the session bus. Each row turns
 * NAME=value strings into a QProcessEnvironment. The test then checks the chosen mechanism and
 * that a socket path is set only for swayIpc. It also checks that the explanatory text names every
 * non-empty variable and the bus finding. The rows fix the precedence: a sway or i3 socket beats
 * the bus, a bus compositor beats the display variables, X11 without Wayland gives EWMH, and a
 * Wayland session without a compositor on the bus only launches.
 */
#include "Desktop/WindowSwitchingChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Mechanism = WindowSwitchingChoice::Mechanism;
// Both enums are registered with the metatype system so that they can be QTest columns.
Q_DECLARE_METATYPE(WindowSwitchingChoice::Mechanism)
using BusCompositor = WindowSwitchingChoice::BusCompositor;
Q_DECLARE_METATYPE(WindowSwitchingChoice::BusCompositor)

class TestWindowSwitchingChoice : public QObject {
    Q_OBJECT

private slots:
    void sessionDecides_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<BusCompositor>("onBus");
        QTest::addColumn<Mechanism>("mechanism");

        QTest::newRow("startx: no session type")
            << QStringList{u"DISPLAY=:0"_s} << BusCompositor::none << Mechanism::ewmh;
        // A tty session type still gives EWMH, because DISPLAY is set and nothing points at
        // Wayland.
        QTest::newRow("startx from a console: tty") << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=tty"_s}
                                                    << BusCompositor::none << Mechanism::ewmh;
        QTest::newRow("display manager: x11") << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s}
                                              << BusCompositor::none << Mechanism::ewmh;
        // A Wayland display wins over the Xwayland DISPLAY, so EWMH is not used.
        QTest::newRow("Wayland with Xwayland") << QStringList{u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=wayland-0"_s}
                                               << BusCompositor::none << Mechanism::launchOnly;
        // The wayland session type alone is enough, even without WAYLAND_DISPLAY.
        QTest::newRow("Wayland by session type only")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=wayland"_s} << BusCompositor::none
            << Mechanism::launchOnly;
        QTest::newRow("sway") << QStringList{u"WAYLAND_DISPLAY=wayland-1"_s,
                                             u"SWAYSOCK=/run/user/1000/sway.sock"_s, u"DISPLAY=:0"_s}
                              << BusCompositor::none << Mechanism::swayIpc;
        // I3SOCK also selects swayIpc, on an X11 session too.
        QTest::newRow("i3 started with startx")
            << QStringList{u"DISPLAY=:0"_s, u"I3SOCK=/run/user/1000/i3/ipc"_s} << BusCompositor::none
            << Mechanism::swayIpc;
        QTest::newRow("Plasma on Wayland")
            << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s, u"XDG_SESSION_TYPE=wayland"_s}
            << BusCompositor::kwin << Mechanism::kwinScripting;
        // KWin on the bus wins over EWMH even on X11.
        QTest::newRow("Plasma on X11") << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s}
                                       << BusCompositor::kwin << Mechanism::kwinScripting;
        QTest::newRow("GNOME on Wayland")
            << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s, u"XDG_SESSION_TYPE=wayland"_s, u"DISPLAY=:0"_s}
            << BusCompositor::gnomeShell << Mechanism::gnomeShellExtension;
        QTest::newRow("GNOME on X11, not EWMH")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s} << BusCompositor::gnomeShell
            << Mechanism::gnomeShellExtension;
        // The sway socket wins even though GNOME Shell answers on the bus.
        QTest::newRow("sway started from GNOME's session keeps its socket")
            << QStringList{u"WAYLAND_DISPLAY=wayland-1"_s, u"SWAYSOCK=/run/user/1000/sway.sock"_s}
            << BusCompositor::gnomeShell << Mechanism::swayIpc;
        // Empty values count as unset, so nothing selects a mechanism.
        QTest::newRow("empty variables count as unset")
            << QStringList{u"DISPLAY="_s, u"WAYLAND_DISPLAY="_s, u"SWAYSOCK="_s} << BusCompositor::none
            << Mechanism::launchOnly;
        // An x11 session type without DISPLAY cannot use EWMH.
        QTest::newRow("no display at all")
            << QStringList{u"XDG_SESSION_TYPE=x11"_s} << BusCompositor::none << Mechanism::launchOnly;
    }

    void sessionDecides()
    {
        QFETCH(QStringList, variables);
        QFETCH(BusCompositor, onBus);
        QFETCH(Mechanism, mechanism);

        QProcessEnvironment environment;
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));

        const WindowSwitchingChoice choice = WindowSwitchingChoice::forSession(environment, onBus);

        QCOMPARE(choice.mechanism, mechanism);
        // The socket path is non-empty exactly when the mechanism is swayIpc.
        QCOMPARE(choice.socketPath.isEmpty(), mechanism != Mechanism::swayIpc);
        // The log line names every variable looked at, set or not.
        for (const QString& variable : variables)
            QVERIFY2(choice.because.contains(variable) || variable.endsWith(u'='),
                     qPrintable(choice.because));
        // The bus part of the explanation expected for each bus finding.
        const QString busPart = onBus == BusCompositor::kwin         ? u"KWin on the session bus"_s
                                : onBus == BusCompositor::gnomeShell ? u"GNOME Shell on the session bus"_s
                                                                     : u"neither KWin nor GNOME Shell"_s;
        QVERIFY2(choice.because.contains(busPart), qPrintable(choice.because));
    }
};

QTEST_MAIN(TestWindowSwitchingChoice)
#include "tst_windowswitchingchoice.moc"
