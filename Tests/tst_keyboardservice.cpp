/*
 * Drives the keyboard service end to end as its one socket client. Each test gets a reset fixture,
 * starts the service, connects a KeyboardServiceTestClient to the socket path and speaks the line
 * protocol. Meanwhile it steers the session state through m_login1 and types on m_keyboard.
 * Results are read from three places: the lines the service writes back, the grab state and grab
 * count of the keyboard, and the log and live count of the virtual keyboard the service types
 * through. Session changes made before startService are in place by the time the first client
 * connects.
 */
#include "KeyboardServiceFixture.h"
#include "KeyboardServiceTestClient.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Session names from the fixture, passed to activate and setLocked; mine belongs to this process's
// user.
const QString mine = KeyboardServiceFixture::mine;
const QString someoneElses = KeyboardServiceFixture::someoneElses;
// Sent after the service's own hello: version 1, settings with trigger and double tap on, escape
// off and an interval of 500, and a bound line with no menu or layout key ('-') and the one jump
// key 38. Tests append "start\n" to begin being served.
const QByteArray greeting = "hello 1\nsettings 1 0 1 500\nbound - - 38\n";

} // namespace

// The service against logind played on a bus of the test's own and keyboards of the fake input edge; the test
// is its client over the real socket.
class KeyboardServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test needs the private system bus, which is run by the dbus-daemon program;
        // without it the whole case is skipped.
        if (PrivateSystemBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (the dbus-daemon package)");
        // The bus is started once and shared by all tests; only the fixture's contents are reset
        // between them.
        QVERIFY(m_fixture.startBus());
    }

    // Resets sessions, locks, keyboards and the service, so no test sees what an earlier one left
    // behind.
    void init() { QVERIFY(m_fixture.reset()); }

    void servesOnlyChordsOfBoundKeysToTheSeatsUser()
    {
        startService();
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
        // Greeting and start go in one write; the service reads lines in order, so start comes
        // after the settings and the bound key.
        client.send(greeting + "start\n");
        QCOMPARE(client.nextLine(), "started");
        QVERIFY(m_keyboard->isGrabbed);

        // Typing, and a chord of an unbound key, stay inside the service.
        m_keyboard->sendAll({{KEY_A, 1}, {KEY_A, 0}, {KEY_CAPSLOCK, 1}, {KEY_K, 1}, {KEY_K, 0}});
        // The A press and release is plain typing and yields no line. Caps Lock down gives "held
        // 1". K is not in the bound list, so its chord yields nothing either.
        QCOMPARE(client.nextLine(), "held 1");
        m_keyboard->sendAll({{KEY_J, 1}, {KEY_J, 0}, {KEY_CAPSLOCK, 0}});
        // J is the bound key 38: its chord is reported as "perform 38", and the Caps Lock release
        // then gives "held 0".
        QCOMPARE(client.nextLine(), "perform 38");
        QCOMPARE(client.nextLine(), "held 0");
        // Waits until the keyboard has delivered everything, so that any stray line would already
        // be pending when the next check looks.
        QVERIFY(QTest::qWaitFor([&] { return m_keyboard->isSettled(); }));
        QCOMPARE(client.pendingLines(), QList<QByteArray>());
        // Plain typing is passed on through the virtual keyboard, so the A press shows up in its
        // log.
        QVERIFY(m_input->virtualKeyboard->peekLog().contains(std::pair<quint16, qint32>(KEY_A, 1)));
    }

    void refusesWhomTheSeatDoesNotBelongTo_data()
    {
        QTest::addColumn<QString>("activeSession");
        QTest::addColumn<bool>("isRemote");
        // Rows: another user's session is active; no session is active (empty name); or this
        // user's own session c3 is active but remote.
        QTest::newRow("another user's session") << someoneElses << false;
        QTest::newRow("no active session") << QString() << false;
        QTest::newRow("my session, but remote") << u"c3"_s << true;
    }
    void refusesWhomTheSeatDoesNotBelongTo()
    {
        QFETCH(QString, activeSession);
        QFETCH(bool, isRemote);
        // Adds c3 under this process's uid. Activating an empty name leaves the seat with no
        // active session.
        m_login1->addSession(u"c3"_s, ::getuid(), isRemote);
        m_login1->activate(activeSession);
        startService();
        KeyboardServiceTestClient client(socketPath());
        // The refusal takes the place of the hello, the connection then ends, and the keyboard is
        // never grabbed.
        QCOMPARE(client.nextLine(), "error not-the-active-user");
        QVERIFY(client.waitForEnd());
        QVERIFY(!m_keyboard->isGrabbed);
    }

    void refusesEveryoneUntilLogindArrives()
    {
        // Takes logind off the bus. The two critical messages are expected, and ignoreMessage
        // keeps them from failing the test.
        m_login1->unpublish();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^logind does not answer on the system bus"_s));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^refusing a client: logind does not answer"_s));
        startService();
        {
            // Scoped so that the refused client is gone before the next one connects.
            KeyboardServiceTestClient early(socketPath());
            QCOMPARE(early.nextLine(), "error no-session-manager");
            QVERIFY(early.waitForEnd());
        }
        QVERIFY(m_login1->publish());
        // Once the seat sees logind again, a new client is greeted without restarting the service.
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.seat->isAvailable(); }));
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
    }

    // logind's answers come from another process: a session whose properties do not read as logind's is
    // nobody's.
    void refusesWhileTheSessionCannotBeRead_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // Each row gives one property of this user's session the wrong type; an invalid QVariant
        // leaves Remote out entirely.
        QTest::newRow("User as text") << u"User"_s << QVariant(u"0"_s);
        QTest::newRow("Active as a number") << u"Active"_s << QVariant(1u);
        QTest::newRow("Remote left out") << u"Remote"_s << QVariant();
        QTest::newRow("LockedHint as text") << u"LockedHint"_s << QVariant(u"false"_s);
    }
    void refusesWhileTheSessionCannotBeRead()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        // Set before the service starts, so the very first client meets the odd property.
        m_login1->setOddProperty(mine, property, value);
        startService();
        KeyboardServiceTestClient client(socketPath());
        // An unreadable session is refused with the same error as someone else's seat.
        QCOMPARE(client.nextLine(), "error not-the-active-user");
        QVERIFY(client.waitForEnd());
    }

    void servesOneClientAtATime()
    {
        startService();
        KeyboardServiceTestClient first(socketPath());
        QCOMPARE(first.nextLine(), "hello 1");
        KeyboardServiceTestClient second(socketPath());
        // While the first client is connected, a second one is refused right after connecting and
        // then ended.
        QCOMPARE(second.nextLine(), "error another-client-is-served");
        QVERIFY(second.waitForEnd());
        first.close();
        // Waits until the service has dropped the first client; connecting earlier could still
        // meet "another-client-is-served".
        QVERIFY(QTest::qWaitFor([&] { return !m_service->hasClient(); }));
        KeyboardServiceTestClient third(socketPath());
        QCOMPARE(third.nextLine(), "hello 1");
    }

    void endsAClientThatBreaksTheProtocol_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("error");
        // Rows: start before the client's hello, an unknown version, an unknown verb after the
        // hello, and 4096 bytes with no newline.
        QTest::newRow("start before hello") << QByteArray("start\n") << QByteArray("error malformed-message");
        QTest::newRow("another version")
            << QByteArray("hello 2\n") << QByteArray("error unsupported-version");
        QTest::newRow("garbage") << QByteArray("hello 1\ngrab everything\n")
                                 << QByteArray("error malformed-message");
        // No newline ever comes, and the service answers malformed-message instead of waiting for
        // one.
        QTest::newRow("a line without end")
            << QByteArray("hello 1\n") + QByteArray(4096, 'x') << QByteArray("error malformed-message");
    }
    void endsAClientThatBreaksTheProtocol()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, error);
        startService();
        KeyboardServiceTestClient client(socketPath());
        // The service's hello comes first, whatever the client goes on to send.
        QCOMPARE(client.nextLine(), "hello 1");
        client.send(lines);
        QCOMPARE(client.nextLine(), error);
        QVERIFY(client.waitForEnd());
        // After the error the client slot is free again.
        QVERIFY(QTest::qWaitFor([&] { return !m_service->hasClient(); }));
    }

    // Whatever ends the service's duty to the client lets go of everything: held keys and hyper modifiers are
    // released, the keyboard is no longer grabbed and the virtual keyboard is gone.
    void letsGoOfEverything_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QByteArray>("lastLine");
        // Rows: the seat passes to another user, the seat passes to no one, the client closes the
        // socket, or the client sends stop. Only the first two have the service end the client, so
        // only they expect an error line.
        QTest::newRow("the seat passes to another user") << u"switch"_s << QByteArray("error session-ended");
        QTest::newRow("the seat passes to no one") << u"greeter"_s << QByteArray("error session-ended");
        QTest::newRow("the client dies") << u"death"_s << QByteArray();
        QTest::newRow("the client stops") << u"stop"_s << QByteArray();
    }
    void letsGoOfEverything()
    {
        QFETCH(QString, ending);
        QFETCH(QByteArray, lastLine);
        startService();
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
        client.send(greeting + "start\n");
        QCOMPARE(client.nextLine(), "started");
        // Left Shift goes out through the virtual keyboard and stays down, and the Caps Lock hold
        // is reported, so something is down before the ending.
        m_keyboard->sendAll({{KEY_LEFTSHIFT, 1}, {KEY_CAPSLOCK, 1}, {KEY_K, 1}});
        QCOMPARE(client.nextLine(), "held 1");
        QVERIFY(QTest::qWaitFor([&] { return m_keyboard->isSettled(); }));
        QVERIFY(m_input->virtualKeyboard->isAnythingDown());

        if (ending == u"switch")
            m_login1->activate(someoneElses);
        else if (ending == u"greeter")
            m_login1->activate(QString());
        else if (ending == u"death")
            client.close();
        else
            client.send("stop\n");

        // Whichever ending happened, within 1000 ms the grab is gone, nothing is left down on the
        // virtual keyboard, and no virtual keyboard is alive.
        QVERIFY(QTest::qWaitFor([&] { return !m_keyboard->isGrabbed; }, 1000));
        QVERIFY(!m_input->virtualKeyboard->isAnythingDown());
        QCOMPARE(m_input->virtualKeyboard->alive.load(), 0);
        // With an empty lastLine the client ended things itself, and there is no line left to
        // read.
        if (!lastLine.isEmpty()) {
            QCOMPARE(client.nextLine(), lastLine);
            QVERIFY(client.waitForEnd());
        }
    }

    // On the lock screen Caps Lock is plain Caps Lock: the service lets the keyboards go until the unlock.
    void letsGoWhileTheSessionIsLocked()
    {
        startService();
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
        client.send(greeting + "start\n");
        QCOMPARE(client.nextLine(), "started");
        // grabs counts every grab so far; here the start has made exactly one.
        QCOMPARE(m_keyboard->grabs.load(), 1);

        // Locking drops the grab and the virtual keyboard while the client stays connected.
        m_login1->setLocked(mine, true);
        QVERIFY(QTest::qWaitFor([&] { return !m_keyboard->isGrabbed; }, 1000));
        QCOMPARE(m_input->virtualKeyboard->alive.load(), 0);

        m_login1->setLocked(mine, false);
        QVERIFY(QTest::qWaitFor([&] { return m_keyboard->isGrabbed.load(); }, 1000));
        // Unlocking grabs again, making two grabs in all, and chords work again with the settings
        // and bound key sent before the lock.
        QCOMPARE(m_keyboard->grabs.load(), 2);
        m_keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_J, 1}});
        QCOMPARE(client.nextLine(), "held 1");
        QCOMPARE(client.nextLine(), "perform 38");
    }

    // Started while locked, the client is served from the unlock on.
    void startsOnUnlockWhenAskedWhileLocked()
    {
        // Locked before the service starts: start is still answered with "started", but the grab
        // waits for the unlock.
        m_login1->setLocked(mine, true);
        startService();
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
        client.send(greeting + "start\n");
        QCOMPARE(client.nextLine(), "started");
        QVERIFY(!m_keyboard->isGrabbed);
        m_login1->setLocked(mine, false);
        QVERIFY(QTest::qWaitFor([&] { return m_keyboard->isGrabbed.load(); }, 1000));
    }

    void saysSoWithoutKeyboardAccess()
    {
        // Without uinput write access the hello is still given; the error comes only when start
        // asks for the keyboards. The two critical logs are expected.
        m_input->canWriteUinput = false;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"keyboard access is missing"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"cannot be opened"_s));
        startService();
        KeyboardServiceTestClient client(socketPath());
        QCOMPARE(client.nextLine(), "hello 1");
        client.send(greeting + "start\n");
        QCOMPARE(client.nextLine(), "error no-keyboard-access");
        QVERIFY(!m_keyboard->isGrabbed);
    }

private:
    // The socket path as local 8-bit bytes, the form the test client connects with.
    QByteArray socketPath() const { return m_fixture.socketPath().toLocal8Bit(); }
    void startService() { QVERIFY(m_fixture.startService()); }

    KeyboardServiceFixture m_fixture;
    // References to the fixture's own pointers, so they follow whatever objects reset installs for
    // each test.
    std::unique_ptr<FakeLogin1>& m_login1 = m_fixture.login1;
    std::shared_ptr<FakeInputSystem>& m_input = m_fixture.input;
    std::shared_ptr<FakeKeyboard>& m_keyboard = m_fixture.keyboard;
    std::unique_ptr<KeyboardService>& m_service = m_fixture.service;
};

QTEST_GUILESS_MAIN(KeyboardServiceTest)
#include "tst_keyboardservice.moc"
