#include "Desktop/WindowSwitchingChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Mechanism = WindowSwitchingChoice::Mechanism;
Q_DECLARE_METATYPE(WindowSwitchingChoice::Mechanism)

class TestWindowSwitchingChoice : public QObject {
    Q_OBJECT

private slots:
    void sessionDecides_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<bool>("kwinIsRunning");
        QTest::addColumn<Mechanism>("mechanism");

        QTest::newRow("startx: no session type") << QStringList{u"DISPLAY=:0"_s} << false << Mechanism::ewmh;
        QTest::newRow("startx from a console: tty")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=tty"_s} << false << Mechanism::ewmh;
        QTest::newRow("display manager: x11")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s} << false << Mechanism::ewmh;
        QTest::newRow("Wayland with Xwayland")
            << QStringList{u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=wayland-0"_s} << false << Mechanism::launchOnly;
        QTest::newRow("Wayland by session type only")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=wayland"_s} << false << Mechanism::launchOnly;
        QTest::newRow("sway") << QStringList{u"WAYLAND_DISPLAY=wayland-1"_s,
                                             u"SWAYSOCK=/run/user/1000/sway.sock"_s, u"DISPLAY=:0"_s}
                              << false << Mechanism::swayIpc;
        QTest::newRow("i3 started with startx")
            << QStringList{u"DISPLAY=:0"_s, u"I3SOCK=/run/user/1000/i3/ipc"_s} << false << Mechanism::swayIpc;
        QTest::newRow("Plasma on Wayland")
            << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s, u"XDG_SESSION_TYPE=wayland"_s} << true
            << Mechanism::kwinScripting;
        QTest::newRow("Plasma on X11")
            << QStringList{u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s} << true << Mechanism::kwinScripting;
        QTest::newRow("empty variables count as unset")
            << QStringList{u"DISPLAY="_s, u"WAYLAND_DISPLAY="_s, u"SWAYSOCK="_s} << false
            << Mechanism::launchOnly;
        QTest::newRow("no display at all")
            << QStringList{u"XDG_SESSION_TYPE=x11"_s} << false << Mechanism::launchOnly;
    }

    void sessionDecides()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, kwinIsRunning);
        QFETCH(Mechanism, mechanism);

        QProcessEnvironment environment;
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));

        const WindowSwitchingChoice choice = WindowSwitchingChoice::forSession(environment, kwinIsRunning);

        QCOMPARE(choice.mechanism, mechanism);
        QCOMPARE(choice.socketPath.isEmpty(), mechanism != Mechanism::swayIpc);
        // The log line names every variable looked at, set or not.
        for (const QString& variable : variables)
            QVERIFY2(choice.because.contains(variable) || variable.endsWith(u'='),
                     qPrintable(choice.because));
        QVERIFY(choice.because.contains(kwinIsRunning ? u"KWin on the session bus"_s : u"no KWin"_s));
    }
};

QTEST_MAIN(TestWindowSwitchingChoice)
#include "tst_windowswitchingchoice.moc"
