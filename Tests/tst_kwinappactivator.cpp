/*
 * Tests KWinAppActivatorAdapter against a fake KWin on a private D-Bus session bus. The adapter
 * writes a script under a runtime folder, has the Scripting object load it, runs it and serves an
 * endpoint. When run, the fake reads the endpoint's service, path and interface from the script
 * text. It then calls request with its window description and calls answer with a prepared kind
 * and reason. The tests compare the positions the adapter replied with, the outcome in its future
 * and the desktop IDs passed to the launcher; each test makes its own FakeKWin, and cleanup drops
 * all connections so the next test can take the KWin name.
 */
#include "KWin/KWinAppActivatorAdapter.h"
#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = ActivationOutcome::Kind;

namespace {

// Every jump asks for dolphin; installed is passed with it to WindowOwnership.
const AppIdentity dolphin{u"org.kde.dolphin"_s, {}, u"dolphin"_s};
const QList<AppIdentity> installed = {dolphin, {u"org.kde.konsole"_s, {}, u"konsole"_s}};

} // namespace

// A loaded script of the fake KWin: run plays what the real script would send back.
class FakeScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

public:
    // The plugin name the script was loaded under; unloadScript and liveNames match scripts by it.
    QString name;
    // For a foreign script this only counts runs, while for the adapter's script it plays the
    // loaded text.
    std::function<void()> play;

public slots:
    // Exported on the bus, so a run call to the object path the script was registered at lands
    // here.
    void run() { play(); }
};

// KWin's scripting interface as far as the adapter uses it: numbers a script by how many are loaded and
// exports it under that number unless the number is taken, records each script it is asked to load and,
// when the script runs, fetches the request from the script's endpoint and gives the prepared answer.
class FakeKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

public:
    QDBusConnection bus;
    // When set, scripts are registered at /N instead of /Scripting/ScriptN.
    bool plasma5Paths = false;
    // An empty answerKind makes play send no answer, which leaves the jump pending.
    QString answerKind;
    QString answerReason;
    // What the script describes: [resourceClass, resourceName, desktopFileName, pid] per window.
    QString windows =
        uR"([["konsole","konsole","org.kde.konsole",0],["dolphin","dolphin","org.kde.dolphin",0]])"_s;
    // loadedPaths and scripts grow together, one entry for each successful loadScript.
    QStringList loadedPaths;
    QStringList scripts;
    // Each entry is the string list the adapter's request method returned for one play.
    QList<QStringList> requests;
    // The scripts currently loaded. A script leaves only once it is destroyed, and its size sets
    // the next number add hands out.
    QList<FakeScript*> live;
    // Counts runs of foreign scripts; the tests expect it to stay 0.
    int foreignRuns = 0;

    explicit FakeKWin(const QDBusConnection& connection) : bus(connection)
    {
        // The object and the service name are both held by this connection, so disconnecting it
        // frees org.kde.KWin for the next test.
        bus.registerObject(u"/Scripting"_s, this, QDBusConnection::ExportAllSlots);
        bus.registerService(u"org.kde.KWin"_s);
    }

    // Another program's script, loaded under the next number.
    void loadForeignScript(const QString& name)
    {
        add(name, [this] { ++foreignRuns; });
    }

    QStringList liveNames() const
    {
        QStringList names;
        for (const FakeScript* script : live)
            names.append(script->name);
        return names;
    }

public slots:
    // Returns -1 for a plugin name already loaded, an unreadable path or an empty name. Otherwise
    // it keeps the path and text and returns the number add assigns.
    int loadScript(const QString& path, const QString& plugin)
    {
        QFile file(path);
        if (liveNames().contains(plugin) || !file.open(QIODevice::ReadOnly) || plugin.isEmpty())
            return -1;
        loadedPaths.append(path);
        scripts.append(QString::fromUtf8(file.readAll()));
        // The lambda copies the text, so later loads cannot change what this script plays.
        return add(plugin, [this, text = scripts.last()] { play(text); });
    }

    // Like KWin, the script goes only once the event loop deletes it.
    bool unloadScript(const QString& plugin)
    {
        // live is left untouched here; the destroyed handler that edits it runs later, from the
        // event loop.
        for (FakeScript* script : std::as_const(live)) {
            if (script->name == plugin) {
                script->deleteLater();
                return true;
            }
        }
        return false;
    }

private:
    int add(const QString& name, std::function<void()> play)
    {
        // The number is the count of loaded scripts. With foreign-0 at 0 and foreign-1 at 1,
        // unloading foreign-0 makes the next number 1. Path 1 still belongs to foreign-1, so
        // registerObject fails there, and a run call on that path reaches foreign-1.
        const int id = int(live.size());
        auto* script = new FakeScript;
        // Parented to the fake, so any scripts still loaded are deleted with it.
        script->setParent(this);
        script->name = name;
        script->play = std::move(play);
        // The pointer is captured only to be compared and removed from live.
        connect(script, &QObject::destroyed, this, [this, script] { live.removeAll(script); });
        live.append(script);
        bus.registerObject(plasma5Paths ? u"/%1"_s.arg(id) : u"/Scripting/Script%1"_s.arg(id), script,
                           QDBusConnection::ExportAllSlots);
        return id;
    }

    void play(const QString& script)
    {
        // Captures the first service, path and iface literals that appear in the script text.
        static const QRegularExpression endpoint(
            u"service = \"([^\"]*)\", path = \"([^\"]*)\", iface = \"([^\"]*)\""_s);
        const QRegularExpressionMatch match = endpoint.match(script);
        const auto call = [this, match](const QString& method) {
            return QDBusMessage::createMethodCall(match.captured(1), match.captured(2), match.captured(3),
                                                  method);
        };
        // The request call carries the window description; its reply is recorded before any answer
        // is sent.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call(u"request"_s) << windows), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, call] {
            watcher->deleteLater();
            requests.append(watcher->reply().arguments().value(0).toStringList());
            // An empty answerKind sends nothing, so the adapter waits for an answer that never
            // comes.
            if (!answerKind.isEmpty())
                bus.asyncCall(call(u"answer"_s) << answerKind << answerReason);
        });
    }
};

class TestKWinAppActivator : public QObject {
    Q_OBJECT

    PrivateSessionBus bus;

    // Each call opens a new connection to the private bus, so the fake, the adapter and the
    // intruder appear on the bus as different senders.
    QDBusConnection connect() { return bus.connect(); }

    struct Jump {
        ActivationOutcome outcome;
        QStringList launched;
    };

    // Waits up to ten seconds for the future. On timeout it returns a failed outcome naming the
    // wait, so a hung adapter fails the kind check instead of blocking.
    static Jump jump(KWinAppActivatorAdapter& adapter, QStringList& launched, bool allDesktops = false)
    {
        QFuture<ActivationOutcome> future = adapter.activateOrCycle(dolphin.desktopId, allDesktops);
        if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 10000))
            return {ActivationOutcome::failed(u"the test gave up waiting"_s), launched};
        return {future.result(), launched};
    }

    // The first callback maps only dolphin's desktop ID to a WindowOwnership. The second appends
    // each ID to launched, which is captured by reference, so every test declares launched before
    // the adapter.
    static std::unique_ptr<KWinAppActivatorAdapter> makeAdapter(const QDBusConnection& bus,
                                                                const QString& runtime, QStringList& launched)
    {
        return std::make_unique<KWinAppActivatorAdapter>(
            bus, runtime,
            [](const QString& id) {
                return id == dolphin.desktopId ? std::optional(WindowOwnership(dolphin, installed))
                                               : std::nullopt;
            },
            [&launched](const QString& id) {
                launched.append(id);
                return ActivationOutcome::launched();
            });
    }

private slots:
    void initTestCase()
    {
        // Without a dbus-daemon program the whole test case is skipped rather than failed.
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
    }

    // Each test's fake KWin leaves the bus with its connection, so the next one can take the name.
    void cleanup() { bus.disconnectAll(); }

    void answersBecomeOutcomes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("allDesktops");
        QTest::addColumn<bool>("plasma5Paths");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("failure");

        // Each row sets the fake's answer and path style, then names the expected kind and a piece
        // of the reason; an empty failure matches any reason.
        QTest::newRow("activated") << u"activated"_s << QString() << false << false << Kind::activated
                                   << QString();
        QTest::newRow("cycled across desktops")
            << u"cycled"_s << QString() << true << false << Kind::cycledToNextWindow << QString();
        QTest::newRow("no window launches")
            << u"none"_s << QString() << false << false << Kind::launched << QString();
        QTest::newRow("script error") << u"failed"_s << u"TypeError: workspace.windowList is not a function"_s
                                      << false << false << Kind::failed << u"TypeError"_s;
        QTest::newRow("unknown answer")
            << u"raised"_s << QString() << false << false << Kind::failed << u"unknown answer"_s;
        QTest::newRow("Plasma 5 object paths")
            << u"activated"_s << QString() << false << true << Kind::activated << QString();
    }

    void answersBecomeOutcomes()
    {
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        QFETCH(bool, allDesktops);
        QFETCH(bool, plasma5Paths);
        QFETCH(Kind, kind);
        QFETCH(QString, failure);

        FakeKWin kwin(connect());
        kwin.plasma5Paths = plasma5Paths;
        kwin.answerKind = answer;
        kwin.answerReason = reason;
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        const Jump result = jump(*adapter, launched, allDesktops);

        QCOMPARE(result.outcome.kind, kind);
        QVERIFY2(result.outcome.reason.contains(failure), qPrintable(result.outcome.reason));
        // Exactly one request is seen. It holds the all-desktops flag as 1 or 0, then 1, which is
        // dolphin's position in the fake's default window list.
        QCOMPARE(kwin.requests, (QList<QStringList>{{allDesktops ? u"1"_s : u"0"_s, u"1"_s}}));
        // The launcher is called with dolphin only for the none answer.
        QCOMPARE(result.launched, kind == Kind::launched ? QStringList{dolphin.desktopId} : QStringList());
    }

    // A press while KWin still runs the previous jump waits for it instead of being dropped.
    void quickPressesAreNotLost()
    {
        FakeKWin kwin(connect());
        kwin.answerKind = u"cycled"_s;
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        // The second call is made before the first has finished. Both must end cycled, and the
        // fake must see two requests.
        QFuture<ActivationOutcome> first = adapter->activateOrCycle(dolphin.desktopId, false);
        QFuture<ActivationOutcome> second = adapter->activateOrCycle(dolphin.desktopId, false);
        QVERIFY(QTest::qWaitFor([&second] { return second.isFinished(); }, 10000));

        QCOMPARE(first.result().kind, Kind::cycledToNextWindow);
        QCOMPARE(second.result().kind, Kind::cycledToNextWindow);
        QCOMPARE(kwin.requests.size(), 2);
    }

    // KWin runs whatever the file says: it lies in a folder only the user can enter, and is written once.
    void scriptIsPrivateAndReused()
    {
        FakeKWin kwin(connect());
        kwin.answerKind = u"activated"_s;
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        QCOMPARE(jump(*adapter, launched).outcome.kind, Kind::activated);
        // The path loaded first; the second jump must load this same file without rewriting it.
        const QFileInfo written(kwin.loadedPaths.value(0));
        const QDateTime writtenAt = written.lastModified();
        QCOMPARE(jump(*adapter, launched).outcome.kind, Kind::activated);

        QCOMPARE(kwin.loadedPaths.size(), 2);
        // Each script is unloaded after its jump, through deleteLater, hence the polling.
        QTRY_VERIFY(kwin.live.isEmpty());
        QCOMPARE(kwin.loadedPaths.at(1), written.filePath());
        QCOMPARE(QFileInfo(written.filePath()).lastModified(), writtenAt);
        QVERIFY(written.filePath().startsWith(runtime.path()));
        // Masking off the user bits and comparing with the owner bits checks that the folder
        // grants the owner read, write and enter, and nothing to group or others.
        QCOMPARE(QFileInfo(written.path()).permissions() &
                     ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(kwin.scripts.at(0).contains(u"desktopFileName"_s));
    }

    // KWin's description of its windows comes from outside: the answer holds only valid positions.
    void describedWindowsAreChecked_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QStringList>("reply");

        // Text that is not a JSON array is refused as a whole, and the request replies with this
        // single message.
        const QStringList refused{u"the windows are not a JSON array"_s};
        QTest::newRow("not JSON") << u"[["_s << refused;
        QTest::newRow("an object") << uR"({"0":["dolphin"]})"_s << refused;
        // The leading 0 is the all-desktops flag. Of the five entries only the arrays at positions
        // 3 and 4 are kept: the short one, and the one with nulls and a string pid. The number,
        // the bare string and null are dropped.
        QTest::newRow("odd entries are nobody's")
            << uR"([42,"dolphin",null,["dolphin"],[null,null,"org.kde.dolphin","x"]])"_s
            << QStringList{u"0"_s, u"3"_s, u"4"_s};
        // The entry's resource class names konsole and only its resource name names dolphin; the
        // reply holds no position, only the flag.
        QTest::newRow("a window claimed by a stronger entry")
            << uR"([["org.kde.konsole","dolphin","",0]])"_s << QStringList{u"0"_s};
    }

    void describedWindowsAreChecked()
    {
        QFETCH(QString, windows);
        QFETCH(QStringList, reply);

        FakeKWin kwin(connect());
        kwin.windows = windows;
        kwin.answerKind = u"none"_s;
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        jump(*adapter, launched);

        QCOMPARE(kwin.requests, QList<QStringList>{reply});
    }

    // Another program on the bus can neither read the pending jump nor answer in KWin's place.
    void onlyKWinReachesTheEndpoint()
    {
        FakeKWin kwin(connect()); // answers nothing, so the jump stays pending
        QTemporaryDir runtime;
        QStringList launched;
        QDBusConnection bus = connect();
        auto adapter = makeAdapter(bus, runtime.path(), launched);
        QFuture<ActivationOutcome> future = adapter->activateOrCycle(dolphin.desktopId, false);
        QTRY_COMPARE(kwin.requests.size(), 1);

        // A separate connection calls the adapter's endpoint directly, at the adapter's unique bus
        // name.
        QDBusConnection intruder = connect();
        for (const QString& method : {u"request"_s, u"answer"_s}) {
            QDBusMessage call = QDBusMessage::createMethodCall(bus.baseService(), u"/KWinActivator"_s,
                                                               u"jumplet.KWinActivator"_s, method);
            if (method == u"answer"_s)
                call << u"activated"_s << QString();
            else
                call << kwin.windows;
            const QDBusPendingCall reply = intruder.asyncCall(call);
            QTRY_VERIFY(reply.isFinished());
            // Both methods must be refused with AccessDenied, so neither reading nor answering
            // works from a connection other than the fake's.
            QCOMPARE(reply.error().name(), u"org.freedesktop.DBus.Error.AccessDenied"_s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 10000);
        // With no answer, the adapter ends the jump as failed on its own.
        QCOMPARE(future.result().kind, Kind::failed);
        QVERIFY(future.result().reason.contains(u"did not answer"_s));
    }

    // KWin numbers a new script by how many are loaded: after a script below another one went, the next
    // number is taken, and running the object there would run the other program's script instead of ours.
    void takenNumbersAreSkipped_data()
    {
        QTest::addColumn<int>("foreignLoaded");
        QTest::addColumn<int>("foreignUnloaded");
        QTest::addColumn<bool>("plasma5Paths");
        QTest::addColumn<Kind>("kind");

        // Loading n scripts and unloading the lowest m leaves numbers m to n-1 in use, while the
        // next number is n-m. With 2 and 1, number 1 is taken; with 6 and 3, numbers 3, 4 and 5
        // are taken. With twice attempts and attempts, that many numbers are taken in a row and
        // the jump fails.
        QTest::newRow("one taken number") << 2 << 1 << false << Kind::activated;
        QTest::newRow("one taken number, Plasma 5 paths") << 2 << 1 << true << Kind::activated;
        QTest::newRow("three taken numbers") << 6 << 3 << false << Kind::activated;
        QTest::newRow("more taken numbers than attempts")
            << 2 * KWinScriptLoader::attempts << KWinScriptLoader::attempts << false << Kind::failed;
    }

    void takenNumbersAreSkipped()
    {
        QFETCH(int, foreignLoaded);
        QFETCH(int, foreignUnloaded);
        QFETCH(bool, plasma5Paths);
        QFETCH(Kind, kind);

        FakeKWin kwin(connect());
        kwin.plasma5Paths = plasma5Paths;
        kwin.answerKind = u"activated"_s;
        for (int index = 0; index < foreignLoaded; ++index)
            kwin.loadForeignScript(u"foreign-%1"_s.arg(index));
        for (int index = 0; index < foreignUnloaded; ++index)
            kwin.unloadScript(u"foreign-%1"_s.arg(index));
        // Unloading completes only in the event loop, so the count is polled.
        QTRY_COMPARE(kwin.live.size(), foreignLoaded - foreignUnloaded);
        const QStringList foreign = kwin.liveNames();
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        const Jump result = jump(*adapter, launched);

        QCOMPARE(result.outcome.kind, kind);
        if (kind == Kind::failed)
            QVERIFY2(result.outcome.reason.contains(u"number of another script"_s),
                     qPrintable(result.outcome.reason));
        // No foreign script ran, and afterwards the loaded scripts are exactly the foreign ones,
        // so none of the adapter's scripts remain.
        QCOMPARE(kwin.foreignRuns, 0);
        QTRY_COMPARE(kwin.liveNames(), foreign);
    }

    // No fake registers org.kde.KWin here, so loading fails and nothing is launched.
    void withoutKWinFails()
    {
        QTemporaryDir runtime;
        QStringList launched;
        auto adapter = makeAdapter(connect(), runtime.path(), launched);

        const Jump result = jump(*adapter, launched);

        QCOMPARE(result.outcome.kind, Kind::failed);
        QVERIFY2(result.outcome.reason.contains(u"did not load"_s), qPrintable(result.outcome.reason));
        QVERIFY(result.launched.isEmpty());
    }
};

QTEST_MAIN(TestKWinAppActivator)
#include "tst_kwinappactivator.moc"
