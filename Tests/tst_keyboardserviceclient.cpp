#include "AppCopy.h"
#include "KeyboardService/KeyboardServiceCapsLockRemapper.h"
#include "KeyboardService/KeyboardServiceClient.h"
#include "KeyboardService/KeyboardServiceEventTap.h"
#include "KeyboardService/KeyboardServicePermissions.h"
#include "KeyboardServiceFixture.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace KeyboardServiceProtocol;

namespace {

const QString editor = u"org.example.Editor"_s;
constexpr PhysicalKeyCode jKey = 38;
constexpr PhysicalKeyCode kKey = 40;

// The application's side as the model wires it: the tap, the remapper and the permission over one client,
// with the model's own state machine and lookup table behind the tap's handler.
class Application {
public:
    explicit Application(const QString& socketPath)
        : client(std::make_shared<KeyboardServiceClient>(socketPath)), tap(client),
          remapper(client, [] { return QStringList(); })
    {
        client->setSettings(TapSettings{false, true, true, 400});
        bind({{jKey, HyperKeyAction::activate(editor)}});
    }

    void bind(const QHash<PhysicalKeyCode, HyperKeyAction>& bindings)
    {
        table = bindings;
        BoundKeys bound;
        bound.keyCodes = table.keys();
        std::sort(bound.keyCodes.begin(), bound.keyCodes.end());
        client->setBoundKeys(bound);
    }

    bool start()
    {
        remapper.apply();
        machine = std::make_shared<HyperKeyStateMachine>(
            HyperKeyTrigger::virtualKeyCode, [] { return true; }, [] { return true; }, 0.4,
            [this](bool held) { heldChanges.append(held); },
            [this](PhysicalKeyCode keyCode) -> std::optional<HyperKeyAction> {
                const auto entry = table.constFind(keyCode);
                return entry == table.cend() ? std::nullopt : std::optional(*entry);
            });
        return tap.start([this](const RawKeyEvent& event) {
            const HyperKeyDisposition disposition = machine->handle(event);
            if (disposition.kind == HyperKeyDisposition::Kind::perform) {
                performed.append(disposition.action);
                if (disposition.action.kind == HyperKeyAction::Kind::toggleCapsLock)
                    remapper.toggleCapsLock();
            }
            return disposition;
        });
    }

    std::shared_ptr<KeyboardServiceClient> client;
    KeyboardServiceEventTap tap;
    KeyboardServiceCapsLockRemapper remapper;
    QHash<PhysicalKeyCode, HyperKeyAction> table;
    std::shared_ptr<HyperKeyStateMachine> machine;
    QList<bool> heldChanges;
    QList<HyperKeyAction> performed;
};

QList<std::pair<quint16, qint32>> capsLockTaps(const QList<std::pair<quint16, qint32>>& log)
{
    QList<std::pair<quint16, qint32>> taps;
    for (const auto& event : log) {
        if (event.first == KEY_CAPSLOCK || event.first == KEY_ESC)
            taps.append(event);
    }
    return taps;
}

} // namespace

class KeyboardServiceClientTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (PrivateSystemBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (the dbus-daemon package)");
        QVERIFY(m_fixture.startBus());
        AppCopy::install();
    }

    void init() { QVERIFY(m_fixture.reset()); }

    // The model's own table decides what a chord does: the service only names the key.
    void aChordReachesTheModelAsItsKey()
    {
        QVERIFY(m_fixture.startService(true));
        Application application(m_fixture.socketPath());
        QVERIFY(application.start());
        QVERIFY(m_fixture.keyboard->isGrabbed);

        m_fixture.keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_J, 1}, {KEY_J, 0}, {KEY_CAPSLOCK, 0}});
        QTRY_COMPARE(application.heldChanges, QList<bool>({true, false}));
        QCOMPARE(application.performed, QList<HyperKeyAction>{HyperKeyAction::activate(editor)});

        // A key bound after the start is chorded at once.
        application.bind({{jKey, HyperKeyAction::activate(editor)}, {kKey, HyperKeyAction::showMenu()}});
        // The service reads its client's lines in order: once it carried out a later one, it has the keys.
        QVERIFY(application.remapper.toggleCapsLock());
        QTRY_VERIFY(m_fixture.input->virtualKeyboard->peekLog().contains(
            std::pair<quint16, qint32>(KEY_CAPSLOCK, 0)));
        m_fixture.keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_K, 1}, {KEY_K, 0}, {KEY_CAPSLOCK, 0}});
        QTRY_COMPARE(application.performed.size(), 2);
        QCOMPARE(application.performed.last(), HyperKeyAction::showMenu());
    }

    // The service sends Escape for the first tap and nothing for the second; the model sees the double tap in
    // the holds it is told of and asks for the toggle: one Caps Lock press and release, no second Escape.
    void aDoubleTapTogglesCapsLockOnce()
    {
        QVERIFY(m_fixture.startService(true));
        Application application(m_fixture.socketPath());
        QVERIFY(application.start());
        m_fixture.keyboard->sendAll(
            {{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}, {KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}});
        QTRY_COMPARE(application.performed, QList<HyperKeyAction>{HyperKeyAction::toggleCapsLock()});
        const QList<std::pair<quint16, qint32>> expected = {
            {KEY_ESC, 1}, {KEY_ESC, 0}, {KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}};
        QTRY_COMPARE(capsLockTaps(m_fixture.input->virtualKeyboard->peekLog()), expected);
    }

    // A service restarted or upgraded under a running application: the permission shows missing while it is
    // away, and the keyboards come back without the user doing anything.
    void aLostServiceIsConnectedAgain()
    {
        QVERIFY(m_fixture.startService(true));
        Application application(m_fixture.socketPath());
        KeyboardServicePermissions permissions(application.client, {}, [](const QString&) {});
        QVERIFY(application.start());
        QSignalSpy connected(application.client.get(), &KeyboardServiceClient::connectedChanged);
        m_fixture.keyboard->sendAll({{KEY_CAPSLOCK, 1}});
        QTRY_COMPARE(application.heldChanges, QList<bool>{true});

        m_fixture.stopService();
        QTRY_COMPARE(connected.size(), 1);
        QCOMPARE(connected.first().first().toBool(), false);
        // The hold ends with the connection, so the model does not stay held.
        QCOMPARE(application.heldChanges, QList<bool>({true, false}));
        QVERIFY(!m_fixture.keyboard->isGrabbed);
        QCOMPARE(permissions.currentStatus().accessibilityGranted, false);
        QVERIFY(application.tap.isRunning());

        m_fixture.keyboard->sendAll({{KEY_CAPSLOCK, 0}});
        QVERIFY(m_fixture.startService(true));
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.keyboard->isGrabbed, 5000);
        QCOMPARE(permissions.currentStatus().accessibilityGranted, true);
        m_fixture.keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_J, 1}, {KEY_J, 0}, {KEY_CAPSLOCK, 0}});
        QTRY_COMPARE(application.performed, QList<HyperKeyAction>{HyperKeyAction::activate(editor)});
    }

    void refusedWhereTheSeatIsSomeoneElses()
    {
        m_fixture.login1->activate(KeyboardServiceFixture::someoneElses);
        QVERIFY(m_fixture.startService(true));
        Application application(m_fixture.socketPath());
        KeyboardServicePermissions permissions(application.client, {}, [](const QString&) {});
        QCOMPARE(permissions.currentStatus().accessibilityGranted, false);
        QVERIFY(!application.start());
        QVERIFY(!application.tap.isRunning());
        QVERIFY(!m_fixture.keyboard->isGrabbed);
    }

    // The fix installs the service built beside the program through pkexec by its absolute path, and says
    // why when that fails.
    void theFixInstallsTheServiceThroughPkexec_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("report");
        QTest::newRow("installed") << 0 << QString();
        QTest::newRow("prompt dismissed") << 126 << u"keyboardService.installCancelled"_s;
        QTest::newRow("no authentication agent") << 127 << u"keyboardService.installNoAgent"_s;
        QTest::newRow("installer failed") << 1 << u"keyboardService.installFailed"_s;
        QTest::newRow("pkexec missing") << -1 << u"keyboardService.installFailed"_s;
    }
    void theFixInstallsTheServiceThroughPkexec()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, report);
        QTemporaryDir programDir;
        const KeyboardServicePermissions::Paths paths =
            KeyboardServicePermissions::besideProgram(programDir.path());
        for (const QString& path : {paths.installer, paths.service}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        auto client = std::make_shared<KeyboardServiceClient>(m_fixture.socketPath());
        QStringList commands;
        std::function<void(int)> finish;
        QStringList reports;
        QList<QUrl> opened;
        KeyboardServicePermissions permissions(
            client, paths, [&](const QString& message) { reports.append(message); },
            [&](const QString& program, const QStringList& arguments, std::function<void(int)> finished) {
                commands.append(QStringList{program} + arguments);
                finish = std::move(finished);
            },
            [&](const QUrl& url) { opened.append(url); });

        permissions.requestAccessibility();
        permissions.openAccessibilitySettings();
        // Pressed again while the prompt is up: one prompt only.
        permissions.requestAccessibility();
        const QStringList expected = {u"/usr/bin/pkexec"_s, paths.installer, u"--service"_s, paths.service};
        QCOMPARE(commands, expected);
        QCOMPARE(opened, QList<QUrl>());
        finish(exitCode);
        QCOMPARE(reports.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QVERIFY2(reports.first().startsWith(qtTrId(report.toUtf8().constData()).section(u'%', 0, 0)),
                     qPrintable(reports.first()));
    }

    // An installed service that refuses this user is not installed again: the help page says why.
    void theFixOfAnInstalledServiceOpensTheHelp()
    {
        m_fixture.login1->activate(KeyboardServiceFixture::someoneElses);
        QVERIFY(m_fixture.startService(true));
        auto client = std::make_shared<KeyboardServiceClient>(m_fixture.socketPath());
        int runs = 0;
        QList<QUrl> opened;
        KeyboardServicePermissions permissions(
            client, KeyboardServicePermissions::besideProgram(u"/nonexistent"_s), [](const QString&) {},
            [&](const QString&, const QStringList&, std::function<void(int)>) { ++runs; },
            [&](const QUrl& url) { opened.append(url); });
        permissions.requestAccessibility();
        permissions.openAccessibilitySettings();
        QCOMPARE(runs, 0);
        QCOMPARE(opened, QList<QUrl>{KeyboardServicePermissions::helpUrl()});
    }

private:
    KeyboardServiceFixture m_fixture;
};

QTEST_GUILESS_MAIN(KeyboardServiceClientTest)
#include "tst_keyboardserviceclient.moc"
