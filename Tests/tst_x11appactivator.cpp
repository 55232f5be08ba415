/*
 * Drives X11AppActivatorAdapter against the X server and window manager that X11TestDesktop
 * starts. Tests open windows with chosen WM_CLASS names, desktops and processes. They then build
 * an activator whose lookup returns a WindowOwnership only for the jumped-to ID and whose launcher
 * records that ID. Each test calls jump and compares both the outcome name and the window the
 * desktop reports as active. cleanup drops the activator, closes every opened window and shows
 * desktop 0 again, so each test starts from the same state; the whole case is skipped when start
 * reports the desktop unavailable.
 */
#include "X11/X11AppActivatorAdapter.h"
#include "X11TestDesktop.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Jumps against a real X server and window manager: which window comes forward, in which order, on which
// desktop, and when the application is launched instead.
class TestX11AppActivator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void bringsTheMostRecentWindowForward();
    void cyclesByAscendingIdAndWraps();
    void cyclesOnTheCurrentDesktopUnlessAllDesktops_data();
    void cyclesOnTheCurrentDesktopUnlessAllDesktops();
    void restoresAMinimisedWindow();
    void matchesWindowsLikeDesktopShells_data();
    void matchesWindowsLikeDesktopShells();
    void programsSharedByEntries_data();
    void programsSharedByEntries();
    void failsWithoutAnXServer();
    void givesUpOnAServerThatDoesNotAnswer();

private:
    // Opens a window whose instance name is given and whose class is that name in upper case,
    // optionally on a given desktop, and records it for cleanup.
    xcb_window_t open(const QByteArray& instanceName, std::optional<std::uint32_t> desktop = {});
    X11AppActivatorAdapter& activator(const AppIdentity& identity, const QList<AppIdentity>& installed = {});
    // The outcome's case, with the reason of a failure.
    QString jump(const QString& bundleIdentifier, bool allDesktops = false);

    // The test X server and window manager, kept for the whole run.
    std::unique_ptr<X11TestDesktop> m_desktop;
    // Every window a test opened; cleanup closes each of them.
    QList<xcb_window_t> m_windows;
    // The adapter in use, replaced by activator() and dropped in cleanup so each test sets up its
    // own lookup.
    std::unique_ptr<X11AppActivatorAdapter> m_activator;
    // The IDs the launch callback received, in order.
    QStringList m_launched;
    // Whether the latest launch callback ran on the thread that owns the test object.
    bool m_launchedOnMainThread = false;
};

void TestX11AppActivator::initTestCase()
{
    m_desktop = std::make_unique<X11TestDesktop>();
    // An empty result means the desktop is ready; any other text is the reason to skip.
    const QString unavailable = m_desktop->start(2);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(u"X11 window switching not tested: "_s + unavailable));
}

void TestX11AppActivator::cleanup()
{
    // With no adapter left, the next test's first jump builds one for its own bundle identifier.
    m_activator.reset();
    m_launched.clear();
    for (const xcb_window_t window : std::as_const(m_windows))
        QVERIFY(m_desktop->close(window));
    m_windows.clear();
    // A test that switched desktops may leave desktop 1 current, so the next test starts back on
    // desktop 0.
    m_desktop->showDesktop(0);
}

xcb_window_t TestX11AppActivator::open(const QByteArray& instanceName, std::optional<std::uint32_t> desktop)
{
    X11TestDesktop::Window window;
    window.instanceName = instanceName;
    // For example, the instance "alpha" gets the class "ALPHA".
    window.className = instanceName.toUpper();
    window.desktop = desktop;
    const xcb_window_t id = m_desktop->open(window);
    m_windows.append(id);
    return id;
}

X11AppActivatorAdapter& TestX11AppActivator::activator(const AppIdentity& identity,
                                                       const QList<AppIdentity>& installed)
{
    m_activator = std::make_unique<X11AppActivatorAdapter>(
        [identity, installed](const QString& bundleIdentifier) -> std::optional<WindowOwnership> {
            if (bundleIdentifier == identity.desktopId)
                return WindowOwnership(identity, installed);
            return std::nullopt;
        },
        [this](const QString& bundleIdentifier) {
            m_launched.append(bundleIdentifier);
            // matchesWindowsLikeDesktopShells checks this to require that launches run on the test
            // object's thread.
            m_launchedOnMainThread = QThread::currentThread() == thread();
            return ActivationOutcome::launched();
        });
    return *m_activator;
}

QString TestX11AppActivator::jump(const QString& bundleIdentifier, bool allDesktops)
{
    // The default identity has only a desktop ID, equal to the bundle identifier, so it owns
    // windows opened with that instance name.
    if (!m_activator)
        activator(AppIdentity{bundleIdentifier, {}, {}});
    QFuture<ActivationOutcome> future = m_activator->activateOrCycle(bundleIdentifier, allDesktops);
    // qWaitFor runs the event loop until the future finishes or its default timeout passes; a
    // timeout or a cancelled future gives "no outcome".
    if (!QTest::qWaitFor([&] { return future.isFinished(); }) || future.isCanceled())
        return u"no outcome"_s;
    const ActivationOutcome outcome = future.result();
    // A success gives only the case name, such as "activated"; a failure appends its reason, such
    // as "failed: the X server did not answer in time".
    return outcome.isSuccess() ? outcome.caseName() : outcome.caseName() + u": "_s + outcome.reason;
}

void TestX11AppActivator::bringsTheMostRecentWindowForward()
{
    const xcb_window_t older = open("alpha");
    const xcb_window_t recent = open("alpha");
    const xcb_window_t other = open("beta");
    QVERIFY(m_desktop->activate(recent));
    // After activating recent, then older, then other, older is the most recently active alpha
    // window though it was opened first.
    QVERIFY(m_desktop->activate(older)); // now the most recent of the two, though not the newest
    QVERIFY(m_desktop->activate(other));

    QCOMPARE(jump(u"alpha"_s), u"activated"_s);
    // QTRY polls because the window manager applies the activation after the jump's result
    // arrives.
    QTRY_COMPARE(m_desktop->activeWindow(), older);
    QVERIFY(m_launched.isEmpty());
}

void TestX11AppActivator::cyclesByAscendingIdAndWraps()
{
    const xcb_window_t first = open("alpha");
    const xcb_window_t second = open("alpha");
    const xcb_window_t third = open("alpha");
    const xcb_window_t only = open("beta");
    // The cycle order depends on the server handing out ascending IDs to windows opened one after
    // another.
    QVERIFY(first < second && second < third);
    // From second, the cycle goes to third, wraps round to first, then comes back to second.
    QVERIFY(m_desktop->activate(second));

    QCOMPARE(jump(u"alpha"_s), u"cycledToNextWindow"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), third);
    QCOMPARE(jump(u"alpha"_s), u"cycledToNextWindow"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), first);
    QCOMPARE(jump(u"alpha"_s), u"cycledToNextWindow"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), second);

    // Presses quicker than the window manager: each starts from where the previous one moved the focus.
    QFuture<ActivationOutcome> quick = m_activator->activateOrCycle(u"alpha"_s, false);
    QCOMPARE(jump(u"alpha"_s), u"cycledToNextWindow"_s);
    // Once the later jump has finished, the earlier one has too.
    QVERIFY(quick.isFinished());
    QTRY_COMPARE(m_desktop->activeWindow(), first);

    // A single window has nothing to cycle to: it is brought forward again.
    QVERIFY(m_desktop->activate(only));
    // The old adapter only knows alpha, so it is dropped and jump builds one for beta.
    m_activator.reset();
    // The only beta window is already active, so the outcome is "activated", not a cycle.
    QCOMPARE(jump(u"beta"_s), u"activated"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), only);
}

void TestX11AppActivator::cyclesOnTheCurrentDesktopUnlessAllDesktops_data()
{
    QTest::addColumn<bool>("allDesktops");
    QTest::addColumn<QList<int>>("visits");   // indexes of the windows below, in the order they come forward
    QTest::addColumn<QList<int>>("desktops"); // the current desktop after each jump

    // From window 0 on desktop 0, only windows 0 and 2 count, so the jump goes to 2 and wraps to 0
    // with desktop 0 kept; across all desktops it goes to window 1, switching to desktop 1, then
    // to window 2 back on desktop 0.
    QTest::newRow("current desktop only") << false << QList{2, 0} << QList{0, 0};
    QTest::newRow("all desktops") << true << QList{1, 2} << QList{1, 0};
}

void TestX11AppActivator::cyclesOnTheCurrentDesktopUnlessAllDesktops()
{
    QFETCH(bool, allDesktops);
    QFETCH(QList<int>, visits);
    QFETCH(QList<int>, desktops);

    // Opened in this order on desktops 0, 1 and 0, so their IDs ascend with the index.
    const QList<xcb_window_t> windows = {open("alpha", 0), open("alpha", 1), open("alpha", 0)};
    QVERIFY(m_desktop->activate(windows[0]));

    for (qsizetype step = 0; step < visits.size(); ++step) {
        QCOMPARE(jump(u"alpha"_s, allDesktops), u"cycledToNextWindow"_s);
        QTRY_COMPARE(m_desktop->activeWindow(), windows[visits[step]]);
        QTRY_COMPARE(m_desktop->currentDesktop(), std::uint32_t(desktops[step]));
    }
}

void TestX11AppActivator::restoresAMinimisedWindow()
{
    const xcb_window_t shown = open("alpha");
    const xcb_window_t minimised = open("alpha");
    QVERIFY(m_desktop->activate(shown));
    QVERIFY(m_desktop->minimise(minimised));
    // shown is activated again after the minimise so the cycle starts from it.
    QVERIFY(m_desktop->activate(shown));

    QCOMPARE(jump(u"alpha"_s), u"cycledToNextWindow"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), minimised);
    // Cycling to a minimised window also restores it.
    QVERIFY(!m_desktop->isMinimised(minimised));
}

void TestX11AppActivator::matchesWindowsLikeDesktopShells_data()
{
    QTest::addColumn<QByteArray>("instanceName");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QByteArray>("gtkApplicationId");
    QTest::addColumn<bool>("runsSleep"); // the window's _NET_WM_PID is a running `sleep`
    QTest::addColumn<QString>("desktopId");
    QTest::addColumn<QString>("startupWmClass");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("outcome");

    // Here the entry's startup WM class matches the window's instance name rather than its class.
    QTest::newRow("StartupWMClass against the instance")
        << "crx_abcdef"_ba
        << "Google-chrome"_ba
        << ""_ba << false << u"chrome-abcdef-Default"_s << u"crx_abcdef"_s << u""_s << u"activated"_s;
    // main matches nothing, but the class Inkscape equals the desktop ID inkscape when case is
    // ignored.
    QTest::newRow("desktop-file ID against the class, ignoring case")
        << "main"_ba
        << "Inkscape"_ba
        << ""_ba << false << u"inkscape"_s << u""_s << u""_s << u"activated"_s;
    QTest::newRow("last part of a reverse-DNS ID")
        << "nautilus"_ba
        << "Nautilus"_ba
        << ""_ba << false << u"org.gnome.Nautilus"_s << u""_s << u""_s << u"activated"_s;
    QTest::newRow("GTK application ID")
        << "gnome-terminal-server"_ba
        << "Gnome-terminal"_ba
        << "org.gnome.Terminal"_ba << false << u"org.gnome.Terminal"_s << u""_s << u""_s << u"activated"_s;
    // No name matches, but the process behind the window runs sleep, the entry's executable.
    QTest::newRow("program of the window's process")
        << "main"_ba
        << "Main"_ba
        << ""_ba << true << u"org.example.Sleeper"_s << u""_s << u"sleep"_s << u"activated"_s;
    // The window's process runs sleep while the entry expects stranger, so nothing matches and the
    // entry is launched.
    QTest::newRow("another program's process: launched")
        << "main"_ba
        << "Main"_ba
        << ""_ba << true << u"org.example.Stranger"_s << u""_s << u"stranger"_s << u"launched"_s;
    QTest::newRow("a prefix of the class is no match: launched")
        << "alphabet"_ba
        << "Alphabet"_ba
        << ""_ba << false << u"alpha"_s << u""_s << u""_s << u"launched"_s;
}

void TestX11AppActivator::matchesWindowsLikeDesktopShells()
{
    QFETCH(QByteArray, instanceName);
    QFETCH(QByteArray, className);
    QFETCH(QByteArray, gtkApplicationId);
    QFETCH(bool, runsSleep);
    QFETCH(QString, desktopId);
    QFETCH(QString, startupWmClass);
    QFETCH(QString, executable);
    QFETCH(QString, outcome);

    QProcess sleeper;
    // The process ID stays empty unless a sleep process is started for the row.
    X11TestDesktop::Window window{instanceName, className, gtkApplicationId, {}, {}};
    if (runsSleep) {
        sleeper.start(u"sleep"_s, {u"60"_s});
        QVERIFY(sleeper.waitForStarted());
        window.pid = std::uint32_t(sleeper.processId());
    }
    const xcb_window_t target = m_desktop->open(window);
    m_windows.append(target);
    // Another window is made active first, so bringing the target forward can be seen.
    QVERIFY(m_desktop->activate(open("elsewhere")));

    activator(AppIdentity{desktopId, startupWmClass, executable});
    QCOMPARE(jump(desktopId), outcome);
    if (outcome == u"activated"_s) {
        QTRY_COMPARE(m_desktop->activeWindow(), target);
        QVERIFY(m_launched.isEmpty());
    } else {
        QCOMPARE(m_launched, QStringList{desktopId});
        // The launch callback must run on the thread that owns the test object.
        QVERIFY(m_launchedOnMainThread);
    }
    sleeper.kill();
    sleeper.waitForFinished();
}

void TestX11AppActivator::programsSharedByEntries_data()
{
    QTest::addColumn<QByteArray>("runningClass"); // of the one xterm window open
    QTest::addColumn<int>("jumpTo");              // the position of the entry in the list below
    QTest::addColumn<QString>("outcome");

    // Entries by position: 0 plain xterm, 1 epsilon-term, 2 delta-term. An EpsilonTerm window
    // belongs to epsilon-term, so the plain entry launches.
    QTest::newRow("plain entry, profile running: launched") << "EpsilonTerm"_ba << 0 << u"launched"_s;
    QTest::newRow("profile, plain xterm running: launched") << "XTerm"_ba << 1 << u"launched"_s;
    // delta-term does not take epsilon-term's window, so it launches.
    QTest::newRow("profile, another profile running: launched") << "EpsilonTerm"_ba << 2 << u"launched"_s;
    QTest::newRow("profile running") << "DeltaTerm"_ba << 2 << u"activated"_s;
    QTest::newRow("plain xterm running") << "XTerm"_ba << 0 << u"activated"_s;
}

// Three entries run xterm, two of them under a class of their own: each takes only its own windows.
void TestX11AppActivator::programsSharedByEntries()
{
    QFETCH(QByteArray, runningClass);
    QFETCH(int, jumpTo);
    QFETCH(QString, outcome);

    const QList<AppIdentity> terminals = {{u"xterm"_s, {}, u"xterm"_s},
                                          {u"epsilon-term"_s, u"EpsilonTerm"_s, u"xterm"_s},
                                          {u"delta-term"_s, u"DeltaTerm"_s, u"xterm"_s}};
    // Every row's window has the instance xterm; only its class changes.
    const xcb_window_t running = m_desktop->open(X11TestDesktop::Window{"xterm", runningClass, {}, {}, {}});
    m_windows.append(running);
    QVERIFY(m_desktop->activate(open("elsewhere")));

    // The full list is passed so the chosen entry competes with the other two for the window.
    activator(terminals.at(jumpTo), terminals);
    const QString desktopId = terminals.at(jumpTo).desktopId;
    QCOMPARE(jump(desktopId), outcome);
    if (outcome == u"activated"_s)
        QTRY_COMPARE(m_desktop->activeWindow(), running);
    else
        QCOMPARE(m_launched, QStringList{desktopId});
}

void TestX11AppActivator::failsWithoutAnXServer()
{
    const QByteArray display = qgetenv("DISPLAY");
    // No X server is expected on display 32123; DISPLAY is restored before the comparison so a
    // failing check cannot leave it changed for later tests.
    qputenv("DISPLAY", ":32123");
    const QString outcome = jump(u"alpha"_s);
    qputenv("DISPLAY", display);

    QCOMPARE(outcome, u"failed: cannot connect to the X server on :32123"_s);
    // A failed connection does not fall back to launching.
    QVERIFY(m_launched.isEmpty());
}

void TestX11AppActivator::givesUpOnAServerThatDoesNotAnswer()
{
    const xcb_window_t window = open("alpha");
    QVERIFY(m_desktop->activate(open("elsewhere")));
    QCOMPARE(jump(u"alpha"_s), u"activated"_s);
    QTRY_COMPARE(m_desktop->activeWindow(), window);

    // The server is thawed before the comparison so a failing check cannot leave it frozen.
    m_desktop->freezeServer(true);
    const QString outcome = jump(u"alpha"_s);
    m_desktop->freezeServer(false);
    QCOMPARE(outcome, u"failed: the X server did not answer in time"_s);

    // The next jump starts over on a new connection.
    QCOMPARE(jump(u"alpha"_s), u"activated"_s);
    // No jump here reached the launcher, including the one that timed out.
    QVERIFY(m_launched.isEmpty());
}

QTEST_GUILESS_MAIN(TestX11AppActivator)
#include "tst_x11appactivator.moc"
