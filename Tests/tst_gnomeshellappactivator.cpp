/*
 * Tests the GNOME Shell app activator adapter and its extension setup against fakes on a private
 * D-Bus session bus. FakeExtension stands in for the extension's object: it lists windows and
 * records ActivateOrCycle calls, and it answers as the test asks, with an error, with a wrong type
 * or not at all. FakeGnomeShell serves the extension info and records enable calls, and
 * FakeGSettings answers gsettings reads from a table and records writes. Each test registers its
 * fakes on connections of their own and builds the setup and adapter on another. It then waits for
 * the outcome future or the setup's window-raising state, and cleanup disconnects the bus between
 * tests.
 */
#include "GnomeShell/GnomeShellAppActivatorAdapter.h"
#include "GnomeShell/GnomeShellExtensionSetup.h"
#include "PrivateSessionBus.h"
#include "ProcessRunner.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = ActivationOutcome::Kind;
using WindowRaising = AppActivatorPort::WindowRaising;
// Lets WindowRaising serve as a QTest data column and be compared through QVariant.
Q_DECLARE_METATYPE(AppActivatorPort::WindowRaising)

namespace {

// The application every activation asks for; its id and its program name each pick out windows in
// FakeExtension's list.
const AppIdentity editor{u"org.gnome.TextEditor"_s, {}, u"gnome-text-editor"_s};
// Handed to WindowOwnership beside the editor, so the editor's windows can be told apart from
// Nautilus's.
const QList<AppIdentity> installed = {editor, {u"org.gnome.Nautilus"_s, {}, u"nautilus"_s}};

// gsettings as far as the setup runs it: lists read from a table, every set recorded.
class FakeGSettings : public ProcessRunner {
public:
    // Answers to gsettings get, keyed by setting name; the extension starts on the disabled list,
    // so setup has it to take off.
    QHash<QString, QByteArray> values{{u"enabled-extensions"_s, "@as []\n"_ba},
                                      {u"disabled-extensions"_s, "['jumplet@jumplet.github.io']\n"_ba}};
    // For each call that is not a get, the arguments from the third on, e.g. {key, value}, in call
    // order.
    QList<QStringList> sets;

    // A program other than gsettings reports not started; a get returns the table's value for
    // arguments[2], or empty if absent; anything else is recorded as a set, and the exit status is
    // 0 either way.
    Result run(const QString& program, const QStringList& arguments, Output) override
    {
        Result result;
        result.started = program == u"gsettings"_s;
        result.exitStatus = 0;
        if (arguments.value(0) == u"get"_s)
            result.standardOutput = values.value(arguments.value(2));
        else
            sets.append(arguments.mid(2));
        return result;
    }
};

} // namespace

// A window as the extension describes it.
struct DescribedWindow {
    uint id = 0;
    QString appId, windowClass, instance, gtkApplicationId, title;
    uint pid = 0;
};
Q_DECLARE_METATYPE(DescribedWindow)

QDBusArgument& operator<<(QDBusArgument& argument, const DescribedWindow& window)
{
    // The field order here and in operator>> fixes the struct signature (usssssu); the two must
    // stay in step.
    argument.beginStructure();
    argument << window.id << window.appId << window.windowClass << window.instance << window.gtkApplicationId
             << window.title << window.pid;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DescribedWindow& window)
{
    argument.beginStructure();
    argument >> window.id >> window.appId >> window.windowClass >> window.instance >>
        window.gtkApplicationId >> window.title >> window.pid;
    argument.endStructure();
    return argument;
}

// Jumplet's extension as the adapter reaches it: the windows it describes and the outcome it answers are
// set by the test, or it answers in a way the adapter must not trust, or not at all.
class FakeExtension : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.jumplet.Shell")

public:
    // asked sends the configured value, error sends a D-Bus error, wrongSignature sends an int,
    // and none leaves the call unanswered so the caller's time-out decides.
    enum class Reply { asked, error, wrongSignature, none };

    Reply windowsReply = Reply::asked;
    Reply activateReply = Reply::asked;
    QString outcome = u"activated"_s;
    // Window 1 is Nautilus's; 7 matches the editor by app id and 9 only by class and instance, so
    // both 7 and 9 are expected in an activation.
    QList<DescribedWindow> windows = {
        {1, u"org.gnome.Nautilus"_s, {}, {}, {}, u"Files"_s, 0},
        {7, u"org.gnome.TextEditor"_s, {}, {}, {}, u"notes"_s, 0},
        {9, {}, u"gnome-text-editor"_s, u"gnome-text-editor"_s, {}, u"old"_s, 0}};
    // Each ActivateOrCycle call's ids and all-workspaces flag, recorded before any reply.
    QList<std::pair<QList<uint>, bool>> activations;

    // Registering both types lets a QVariant of the list marshal as an array of structs.
    FakeExtension()
    {
        qDBusRegisterMetaType<DescribedWindow>();
        qDBusRegisterMetaType<QList<DescribedWindow>>();
    }

public slots:
    void Windows()
    {
        // Without a delayed reply, QtDBus would answer at once with the void slot's empty return,
        // and the none and wrongSignature cases could not happen.
        setDelayedReply(true);
        answer(windowsReply, QVariant::fromValue(windows));
    }

    void ActivateOrCycle(const QList<uint>& ids, bool allWorkspaces)
    {
        // Recorded before answering, so calls left unanswered still count.
        activations.append({ids, allWorkspaces});
        setDelayedReply(true);
        answer(activateReply, outcome);
    }

private:
    void answer(Reply reply, const QVariant& asked)
    {
        switch (reply) {
        case Reply::none:
            return;
        case Reply::error:
            connection().send(message().createErrorReply(QDBusError::Failed, u"JS ERROR"_s));
            return;
        case Reply::wrongSignature:
            // An int reply has signature i, which is neither the window array nor the string
            // outcome.
            connection().send(message().createReply(QVariant(42)));
            return;
        case Reply::asked:
            connection().send(message().createReply(asked));
            return;
        }
    }
};

Q_DECLARE_METATYPE(FakeExtension::Reply)

// GNOME Shell's extension service: what it tells of Jumplet's extension and of the user's extensions, and
// the calls that switch them on.
class FakeGnomeShell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
    Q_PROPERTY(bool UserExtensionsEnabled MEMBER userExtensionsEnabled)
    Q_PROPERTY(QString ShellVersion MEMBER shellVersion)

public:
    bool userExtensionsEnabled = true;
    // The default 43.9 picks the legacy extension style in the install test.
    QString shellVersion = u"43.9"_s;
    QVariantMap info;
    QStringList enabled;

    // On a connection of its own, as the shell is another process.
    bool publishOn(QDBusConnection connection)
    {
        // Only the service registration's result is returned; a failed object registration goes
        // unreported.
        connection.registerObject(u"/org/gnome/Shell"_s, this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        return connection.registerService(u"org.gnome.Shell"_s);
    }

public slots:
    QVariantMap GetExtensionInfo(const QString& uuid)
    {
        // Only Jumplet's uuid gets the configured info; any other uuid gets an empty map.
        return uuid == u"jumplet@jumplet.github.io"_s ? info : QVariantMap();
    }
    bool EnableExtension(const QString& uuid)
    {
        enabled.append(uuid);
        return true;
    }
};

class TestGnomeShellAppActivator : public QObject {
    Q_OBJECT

    PrivateSessionBus bus;
    FakeGSettings gsettings;
    // Counts launcher calls, so a test can tell a launch from an activation; cleanup resets it.
    int launches = 0;

    // The setup is started before the adapter takes ownership of it. The window lookup knows only
    // the editor's id, and the launcher always reports launched after counting.
    std::unique_ptr<GnomeShellAppActivatorAdapter> adapter(const QDBusConnection& connection)
    {
        auto setup = std::make_unique<GnomeShellExtensionSetup>(
            connection, GnomeShellExtensionSetup::Folders{}, gsettings);
        setup->start();
        return std::make_unique<GnomeShellAppActivatorAdapter>(
            connection, std::move(setup),
            [](const QString& id) -> std::optional<WindowOwnership> {
                if (id != editor.desktopId)
                    return std::nullopt;
                return WindowOwnership(editor, installed);
            },
            [this](const QString&) {
                ++launches;
                return ActivationOutcome::launched();
            });
    }

    // Parented to the test object so it is freed at teardown; it claims the extension's object
    // path and service name on the given connection.
    FakeExtension* extension(QDBusConnection connection)
    {
        auto* fake = new FakeExtension;
        fake->setParent(this);
        connection.registerObject(u"/io/github/jumplet/Shell"_s, fake, QDBusConnection::ExportAllSlots);
        connection.registerService(GnomeShellExtensionSetup::extensionService);
        return fake;
    }

    // Spins the event loop for up to 5 s so D-Bus replies can arrive; on time-out, the reason
    // names the test, which untrustedRepliesFail rules out.
    static ActivationOutcome outcomeOf(QFuture<ActivationOutcome> future)
    {
        if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 5000))
            return ActivationOutcome::failed(u"the test gave up waiting"_s);
        return future.result();
    }

private slots:
    void initTestCase()
    {
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
    }

    void cleanup()
    {
        bus.disconnectAll();
        launches = 0;
    }

    void answersBecomeOutcomes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("launched");
        QTest::newRow("activated") << u"activated"_s << Kind::activated << 0;
        QTest::newRow("cycled") << u"cycled"_s << Kind::cycledToNextWindow << 0;
        // none: the windows closed before activation, so the adapter launches once.
        QTest::newRow("the windows closed meanwhile") << u"none"_s << Kind::launched << 1;
        // An unrecognised answer fails without falling back to a launch.
        QTest::newRow("an answer unknown here") << u"raised"_s << Kind::failed << 0;
    }

    void answersBecomeOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(Kind, kind);
        QFETCH(int, launched);
        // The fake is on the bus before the setup starts, so the setup can report raising as
        // available.
        FakeExtension* fake = extension(bus.connect());
        fake->outcome = answer;
        auto activator = adapter(bus.connect());
        QCOMPARE(activator->windowRaising(), WindowRaising::available);

        QCOMPARE(outcomeOf(activator->activateOrCycle(editor.desktopId, true)).kind, kind);
        QCOMPARE(launches, launched);
        // Only the editor's windows: its app_id, and its program as an X window's class.
        QCOMPARE(fake->activations.size(), 1);
        QCOMPARE(fake->activations.first().first, (QList<uint>{7, 9}));
        QVERIFY(fake->activations.first().second);
    }

    void anApplicationWithoutWindowsIsLaunched()
    {
        FakeExtension* fake = extension(bus.connect());
        // Drops windows 9 and 7, leaving only Nautilus's window 1.
        fake->windows.removeLast();
        fake->windows.removeLast();
        auto activator = adapter(bus.connect());
        QCOMPARE(outcomeOf(activator->activateOrCycle(editor.desktopId, false)).kind, Kind::launched);
        QCOMPARE(launches, 1);
        // With no matching window, the extension is never asked to activate.
        QVERIFY(fake->activations.isEmpty());
    }

    void withoutTheExtensionJumpsLaunch()
    {
        // No FakeExtension is registered here, so the extension service is absent.
        auto activator = adapter(bus.connect());
        QVERIFY(activator->windowRaising() != WindowRaising::available);
        QCOMPARE(outcomeOf(activator->activateOrCycle(editor.desktopId, false)).kind, Kind::launched);
        QCOMPARE(launches, 1);
    }

    void theShellsViewDecides_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<bool>("userExtensions");
        QTest::addColumn<WindowRaising>("raising");
        // State and type go in as doubles; the last row shows that a value of another type yields
        // unsupported.
        const auto extension = [](int state, int type) {
            return QVariantMap{{u"state"_s, double(state)}, {u"type"_s, double(type)}};
        };
        // No FakeExtension is on the bus in this test, so an enabled extension that is absent from
        // the bus reads as an older copy.
        QTest::newRow("enabled, but not on the bus: an older copy")
            << extension(1, 2) << true << WindowRaising::needsNewLogin;
        QTest::newRow("disabled") << extension(2, 2) << true << WindowRaising::switchedOff;
        QTest::newRow("known, never enabled") << extension(6, 2) << true << WindowRaising::switchedOff;
        QTest::newRow("user extensions off") << extension(1, 2) << false << WindowRaising::switchedOff;
        QTest::newRow("system-wide: user extensions do not matter")
            << extension(1, 1) << false << WindowRaising::needsNewLogin;
        QTest::newRow("error") << extension(3, 2) << true << WindowRaising::unsupported;
        QTest::newRow("too new a shell") << extension(4, 2) << true << WindowRaising::unsupported;
        QTest::newRow("state of another type")
            << QVariantMap{{u"state"_s, u"enabled"_s}} << true << WindowRaising::unsupported;
    }

    void theShellsViewDecides()
    {
        QFETCH(QVariantMap, info);
        QFETCH(bool, userExtensions);
        QFETCH(WindowRaising, raising);
        FakeGnomeShell shell;
        shell.info = info;
        shell.userExtensionsEnabled = userExtensions;
        QVERIFY(shell.publishOn(bus.connect()));
        QTemporaryDir home;
        GnomeShellExtensionSetup setup(bus.connect(), {home.path(), {}}, gsettings);
        setup.start();
        QTRY_COMPARE(setup.windowRaising(), raising);

        // Only the switchedOff rows go on to exercise switchOn.
        if (raising != WindowRaising::switchedOff)
            return;
        setup.switchOn();
        QTRY_COMPARE(shell.enabled, QStringList{u"jumplet@jumplet.github.io"_s});
        // In the user extensions off row, this holds only if switchOn set the property over D-Bus.
        QVERIFY(shell.userExtensionsEnabled);
    }

    void anUnknownExtensionIsInstalledForTheNextLogin_data()
    {
        QTest::addColumn<QString>("shellVersion");
        QTest::addColumn<bool>("modules");
        QTest::newRow("GNOME 43: legacy") << u"43.9"_s << false;
        QTest::newRow("GNOME 46: ES modules") << u"46.2"_s << true;
    }

    void anUnknownExtensionIsInstalledForTheNextLogin()
    {
        QFETCH(QString, shellVersion);
        QFETCH(bool, modules);
        FakeGnomeShell shell;
        // info stays empty, so the shell does not know the extension and setup installs it.
        shell.shellVersion = shellVersion;
        QVERIFY(shell.publishOn(bus.connect()));
        QTemporaryDir home;
        FakeGSettings settings;
        GnomeShellExtensionSetup setup(bus.connect(), {home.path(), {}}, settings);
        setup.start();
        QTRY_COMPARE(setup.windowRaising(), WindowRaising::needsNewLogin);

        const QDir folder(home.filePath(u"gnome-shell/extensions/jumplet@jumplet.github.io"_s));
        QFile entry(folder.filePath(u"extension.js"_s));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // Both generated files are checked for ES module syntax by a text marker.
        QCOMPARE(entry.readAll().contains("export default class"), modules);
        QFile shared(folder.filePath(u"jumplet.js"_s));
        QVERIFY(shared.open(QIODevice::ReadOnly));
        QCOMPARE(shared.readAll().contains("\nexport var "), modules);
        QVERIFY(QFile::exists(folder.filePath(u"icons/jumplet-symbolic.svg"_s)));
        // Enabled for the next login, and taken off the list the user switched it off with.
        QCOMPARE(settings.sets,
                 (QList<QStringList>{{u"enabled-extensions"_s, u"['jumplet@jumplet.github.io']"_s},
                                     {u"disabled-extensions"_s, u"[]"_s}}));
    }

    void untrustedRepliesFail_data()
    {
        using Reply = FakeExtension::Reply;
        QTest::addColumn<Reply>("windows");
        QTest::addColumn<Reply>("activate");
        QTest::newRow("windows: error") << Reply::error << Reply::asked;
        QTest::newRow("windows: another type") << Reply::wrongSignature << Reply::asked;
        QTest::newRow("windows: no answer") << Reply::none << Reply::asked;
        QTest::newRow("activate: error") << Reply::asked << Reply::error;
        QTest::newRow("activate: a number") << Reply::asked << Reply::wrongSignature;
        QTest::newRow("activate: no answer") << Reply::asked << Reply::none;
    }

    void untrustedRepliesFail()
    {
        QFETCH(FakeExtension::Reply, windows);
        QFETCH(FakeExtension::Reply, activate);
        FakeExtension* fake = extension(bus.connect());
        fake->windowsReply = windows;
        fake->activateReply = activate;
        auto activator = adapter(bus.connect());

        QElapsedTimer clock;
        clock.start();
        // Both time-outs must come from the adapter, not from outcomeOf's 5 s limit.
        const ActivationOutcome outcome = outcomeOf(activator->activateOrCycle(editor.desktopId, false));
        QCOMPARE(outcome.kind, Kind::failed);
        // A non-empty reason that is not outcomeOf's own proves the adapter produced the failure.
        QVERIFY2(!outcome.reason.isEmpty() && !outcome.reason.contains(u"gave up"_s),
                 qPrintable(outcome.reason));
        // An untrusted reply fails outright; it never falls back to launching.
        QCOMPARE(launches, 0);
        // A shell that does not answer costs at most the two calls' time-outs.
        QVERIFY(clock.elapsed() < 2 * GnomeShellAppActivatorAdapter::callTimeoutMs + 500);
    }
};

QTEST_MAIN(TestGnomeShellAppActivator)
#include "tst_gnomeshellappactivator.moc"
