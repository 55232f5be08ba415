/*
 * Tests the single-instance mechanism: the one-line request and answer protocol, a primary that
 * listens on a socket and answers through a responder, the command handler acting on the model,
 * and the lock that keeps a second start from becoming primary. Unit tests parse and build
 * protocol lines directly. Later tests run SingleInstance in a temporary folder and exchange lines
 * over its socket, and the last ones start real processes in a Sandbox and read their output. A
 * request is a fixed first word, a version, a command and, for jump, one key. An answer is ok with
 * optional lines, or error and a message.
 */
#include "InstanceCommandHandler.h"
#include "InstanceProtocol.h"
#include "PortDoubles.h"
#include "ProgramSandbox.h"
#include "SingleInstance.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

using Command = InstanceProtocol::Command;
using OptionalCommand = std::optional<InstanceProtocol::Command>;
// Registers the optional command as a metatype so QTest can hold it in a data column.
Q_DECLARE_METATYPE(OptionalCommand)

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void requestLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<OptionalCommand>("command");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("error");

        // Rows with a command expect an empty error, failing rows expect no command, and only jump
        // carries a key.
        QTest::newRow("show") << QByteArray("jumplet 1 show") << OptionalCommand(Command::show)
                              << QByteArray() << QByteArray();
        // A trailing carriage return is tolerated.
        QTest::newRow("show with a carriage return")
            << QByteArray("jumplet 1 show\r") << OptionalCommand(Command::show) << QByteArray()
            << QByteArray();
        QTest::newRow("jump by caption") << QByteArray("jumplet 1 jump J") << OptionalCommand(Command::jump)
                                         << QByteArray("J") << QByteArray();
        // Keys are raw bytes, and multibyte UTF-8 is accepted as is.
        QTest::newRow("jump by a caption outside ASCII")
            << QByteArray("jumplet 1 jump \xc3\x89") << OptionalCommand(Command::jump)
            << QByteArray("\xc3\x89") << QByteArray();
        QTest::newRow("jump by key code") << QByteArray("jumplet 1 jump 38") << OptionalCommand(Command::jump)
                                          << QByteArray("38") << QByteArray();
        QTest::newRow("onboarding") << QByteArray("jumplet 1 onboarding")
                                    << OptionalCommand(Command::onboarding) << QByteArray() << QByteArray();
        QTest::newRow("What's New") << QByteArray("jumplet 1 whats-new") << OptionalCommand(Command::whatsNew)
                                    << QByteArray() << QByteArray();
        QTest::newRow("list") << QByteArray("jumplet 1 list") << OptionalCommand(Command::list)
                              << QByteArray() << QByteArray();
        QTest::newRow("unknown command") << QByteArray("jumplet 1 dance") << OptionalCommand() << QByteArray()
                                         << QByteArray("unknown command");
        // The version is checked before the command: a later or non-numeric version is
        // unsupported, while a different first word makes the request malformed.
        QTest::newRow("later version") << QByteArray("jumplet 2 show") << OptionalCommand() << QByteArray()
                                       << QByteArray("unsupported version");
        QTest::newRow("version not a number") << QByteArray("jumplet one show") << OptionalCommand()
                                              << QByteArray() << QByteArray("unsupported version");
        QTest::newRow("another product") << QByteArray("other 1 show") << OptionalCommand() << QByteArray()
                                         << QByteArray("malformed request");
        QTest::newRow("empty") << QByteArray() << OptionalCommand() << QByteArray()
                               << QByteArray("malformed request");
        QTest::newRow("arguments to show") << QByteArray("jumplet 1 show now") << OptionalCommand()
                                           << QByteArray() << QByteArray("unexpected arguments");
        QTest::newRow("arguments to list") << QByteArray("jumplet 1 list all") << OptionalCommand()
                                           << QByteArray() << QByteArray("unexpected arguments");
        QTest::newRow("jump without a key") << QByteArray("jumplet 1 jump") << OptionalCommand()
                                            << QByteArray() << QByteArray("unexpected arguments");
        QTest::newRow("jump with two keys") << QByteArray("jumplet 1 jump J K") << OptionalCommand()
                                            << QByteArray() << QByteArray("unexpected arguments");
        // The double space splits into an empty field and J, which is two arguments for jump.
        QTest::newRow("jump with an empty key") << QByteArray("jumplet 1 jump  J") << OptionalCommand()
                                                << QByteArray() << QByteArray("unexpected arguments");
        // Control characters, invalid UTF-8 and keys over maximumKeyLength bytes are all malformed
        // keys.
        QTest::newRow("key with a control character")
            << QByteArray("jumplet 1 jump J\x1b[2J") << OptionalCommand() << QByteArray()
            << QByteArray("malformed key");
        QTest::newRow("key that is not UTF-8") << QByteArray("jumplet 1 jump \xff\xfe") << OptionalCommand()
                                               << QByteArray() << QByteArray("malformed key");
        QTest::newRow("key too long")
            << "jumplet 1 jump " + QByteArray(InstanceProtocol::maximumKeyLength + 1, 'K')
            << OptionalCommand() << QByteArray() << QByteArray("malformed key");
    }

    void requestLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(OptionalCommand, command);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, error);

        const InstanceProtocol::Request request = InstanceProtocol::parse(line);
        QCOMPARE(request.command, command);
        QCOMPARE(request.key, key);
        QCOMPARE(request.error, error);
    }

    void requestLineRoundTrips()
    {
        QCOMPARE(InstanceProtocol::requestLine(Command::show), QByteArray("jumplet 1 show\n"));
        // requestLine ends the line with a newline, which parse does not expect, so the newline is
        // chopped before parsing.
        const QByteArray jump = InstanceProtocol::requestLine(Command::jump, "J");
        QCOMPARE(jump, QByteArray("jumplet 1 jump J\n"));
        QCOMPARE(InstanceProtocol::parse(jump.chopped(1)).key, QByteArray("J"));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QList<QByteArray>>("lines");

        QTest::newRow("ok") << QByteArray("ok\n") << QByteArray() << QList<QByteArray>();
        // After ok, each further line becomes one entry without its newline.
        QTest::newRow("ok with lines") << QByteArray("ok\nJ\tJulia\tjulia\nK\tKate\tkate\n") << QByteArray()
                                       << QList<QByteArray>{"J\tJulia\tjulia", "K\tKate\tkate"};
        QTest::newRow("error") << QByteArray("error the key Q is not bound\n")
                               << QByteArray("the key Q is not bound") << QList<QByteArray>();
        // Empty input and a first line that is neither ok nor error are reported with different
        // errors.
        QTest::newRow("nothing") << QByteArray() << QByteArray("no answer") << QList<QByteArray>();
        QTest::newRow("something else")
            << QByteArray("HTTP/1.1 200 OK\n") << QByteArray("unexpected answer") << QList<QByteArray>();
    }

    void answers()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, error);
        QFETCH(QList<QByteArray>, lines);

        const InstanceProtocol::Answer answer = InstanceProtocol::parseAnswer(text);
        QCOMPARE(answer.error, error);
        QCOMPARE(answer.lines, lines);
    }

    void primaryAnswersEachRequest_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("commands");

        // commands counts responder calls, and requests that the primary rejects itself never
        // reach the responder.
        QTest::newRow("show") << QByteArray("jumplet 1 show\n") << QByteArray("ok\n") << 1;
        QTest::newRow("list") << QByteArray("jumplet 1 list\n") << QByteArray("ok\nJ\tJulia\tjulia\n") << 1;
        QTest::newRow("refused by the responder")
            << QByteArray("jumplet 1 jump Q\n") << QByteArray("error the key Q is not bound\n") << 1;
        QTest::newRow("unknown") << QByteArray("jumplet 1 dance\n") << QByteArray("error unknown command\n")
                                 << 0;
        // maximumLineLength + 1 bytes with no newline are refused with their own error.
        QTest::newRow("too long without a line end")
            << QByteArray(InstanceProtocol::maximumLineLength + 1, 'x')
            << QByteArray("error request too long\n") << 0;
    }

    void primaryAnswersEachRequest()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, answer);
        QFETCH(int, commands);

        QTemporaryDir dir;
        SingleInstance primary(dir.path());
        QVERIFY(primary.becomePrimary());
        int received = 0;
        // The responder answers list with one line, refuses every jump with the key in the
        // message, and returns an empty answer, which reads as ok, for anything else.
        primary.setResponder(
            [&received](const InstanceProtocol::Request& request) -> InstanceProtocol::Answer {
                ++received;
                if (request.command == Command::list)
                    return {{}, {"J\tJulia\tjulia"}};
                if (request.command == Command::jump)
                    return {"the key " + request.key + " is not bound", {}};
                return {};
            });

        QCOMPARE(exchange(primary.socketPath(), line), answer);
        QCOMPARE(received, commands);
    }

    // A jump by caption or key code goes the chord's way and is counted; a listing never breaks a line.
    void commandsActOnTheModel()
    {
        ModelHarness harness;
        AppModel& model = harness.build();
        // The name holds a newline, and the listing must flatten it to a space so each binding
        // stays one tab-separated line.
        model.setBinding({38, u"J"_s}, {u"com.example.julia"_s, u"Julia\nNightly"_s, {}});
        bool shown = false;
        InstanceCommandHandler handler(model, [&shown] { shown = true; });
        const auto answer = [&handler](const QByteArray& line) {
            return handler.answer(InstanceProtocol::parse(line));
        };

        QCOMPARE(answer("jumplet 1 list").lines, QList<QByteArray>{"J\tJulia Nightly\tcom.example.julia"});
        // Lowercase j finds caption J, and 38 finds the same binding by key code, so both jumps
        // succeed.
        QCOMPARE(answer("jumplet 1 jump j").error, QByteArray());
        QCOMPARE(answer("jumplet 1 jump 38").error, QByteArray());
        // An unbound key is named in the error as typed.
        QCOMPARE(answer("jumplet 1 jump Q").error, QByteArray("the key Q is not bound"));
        QCOMPARE(answer("jumplet 1 jump 12").error, QByteArray("the key 12 is not bound"));
        // The jump count is checked with retries because it may update later, and both jumps
        // reached the activator with the bound bundle identifier.
        QTRY_COMPARE(model.bindings().value(0).jumps, 2);
        QCOMPARE(harness.activator->requests.size(), 2);
        QCOMPARE(harness.activator->requests.at(0).first, u"com.example.julia"_s);

        QCOMPARE(answer("jumplet 1 show").error, QByteArray());
        QVERIFY(shown);

        // Asked of a second start, shown by the running one.
        shown = false;
        // whats-new turns the highlight back on and onboarding clears completion, and each also
        // calls the show callback.
        model.setWhatsNewHighlighted(false);
        QCOMPARE(answer("jumplet 1 whats-new").error, QByteArray());
        QVERIFY(shown && model.isWhatsNewHighlighted());
        shown = false;
        model.completeOnboarding({});
        QCOMPARE(answer("jumplet 1 onboarding").error, QByteArray());
        QVERIFY(shown && !model.hasCompletedOnboarding());
    }

    void secondInstanceFindsTheLockHeld()
    {
        QTemporaryDir dir;
        SingleInstance primary(dir.path());
        QVERIFY(primary.becomePrimary());

        SingleInstance second(dir.path());
        // The first instance holds the lock, so the second fails with an error naming the running
        // instance.
        QVERIFY(!second.becomePrimary());
        QVERIFY(second.error().contains(u"another Jumplet"_s));
    }

    void socketFileOfAKilledPrimaryIsReplaced()
    {
        QTemporaryDir dir;
        SingleInstance primary(dir.path());
        // An empty file sits where the socket goes, as after a killed primary, and becomePrimary
        // must replace it and answer requests.
        QFile leftOver(primary.socketPath());
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.close();

        QVERIFY(primary.becomePrimary());
        QCOMPARE(exchange(primary.socketPath(), "jumplet 1 show\n"), QByteArray("ok\n"));
    }

    void unreadableLockIsTakenOver()
    {
        QTemporaryDir dir;
        SingleInstance primary(dir.path());
        // A lock file whose content cannot be read does not block becoming primary.
        QFile garbage(primary.lockFilePath());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a lock");
        garbage.close();

        QVERIFY(primary.becomePrimary());
    }

    // Two real processes: the second shows the first one's window and leaves; a lock left by a killed first
    // one is taken over by the next start.
    void secondStartHandsOverToTheFirst()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.dir.isValid());

        auto first = sandbox.start();
        QByteArray firstOutput;
        // firstOutput is the failure message, so the process's output is shown if the wait fails.
        QVERIFY2(waitForOutput(*first, firstOutput, "listening on"), firstOutput.constData());

        auto second = sandbox.start();
        // The second start hands its show request to the first, prints already running and exits 0
        // within 15 seconds, while the first keeps running.
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAll().contains("already running"));
        QVERIFY2(waitForOutput(*first, firstOutput, "command received: show"), firstOutput.constData());
        QCOMPARE(first->state(), QProcess::Running);

        // After the first is stopped, a third start becomes primary and a fourth hands over to it
        // in the same way.
        stop(*first);
        auto third = sandbox.start();
        QByteArray thirdOutput;
        QVERIFY2(waitForOutput(*third, thirdOutput, "listening on"), thirdOutput.constData());
        auto fourth = sandbox.start();
        QVERIFY(fourth->waitForFinished(15000));
        QCOMPARE(fourth->exitCode(), 0);
        QVERIFY2(waitForOutput(*third, thirdOutput, "command received: show"), thirdOutput.constData());
        stop(*third);
    }

    // The commands for other compositors and for people's own shortcuts, through the running program.
    void jumpAndListReachTheRunningInstance()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.writeBinding(38, u"J"_s, u"com.example.julia"_s, u"Julia"_s));

        // With no primary, --list fails with exit code 1 and a message on standard error.
        auto alone = sandbox.command({u"--list"_s});
        QCOMPARE(alone->exitCode(), 1);
        QVERIFY(alone->readAllStandardError().contains("Jumplet is not running"));

        auto first = sandbox.start();
        QByteArray output;
        QVERIFY2(waitForOutput(*first, output, "listening on"), output.constData());

        auto list = sandbox.command({u"--list"_s});
        QCOMPARE(list->exitCode(), 0);
        // The listing prints key, name and bundle identifier for each binding, separated by tabs.
        QCOMPARE(list->readAllStandardOutput(), QByteArray("J\tJulia\tcom.example.julia\n"));

        // This desktop has no application switching yet, so the jump reaches the activator and fails there.
        auto jump = sandbox.command({u"--jump"_s, u"j"_s});
        // The client exits 0 once the primary accepts the jump, and the failed activation is
        // reported only in the primary's output.
        QCOMPARE(jump->exitCode(), 0);
        QVERIFY2(waitForOutput(*first, output, "could not activate com.example.julia"), output.constData());

        // An unbound key is refused by the primary, and the client prints its error with exit code
        // 1.
        auto unbound = sandbox.command({u"--jump"_s, u"Q"_s});
        QCOMPARE(unbound->exitCode(), 1);
        QCOMPARE(unbound->readAllStandardError(), QByteArray("Jumplet: the key Q is not bound\n"));
        stop(*first);
    }

    // A signal from a logout or a terminal quits in order: the lock is released, not left for the next start.
    void terminationSignalQuitsInOrder()
    {
        Sandbox sandbox;
        auto first = sandbox.start();
        QByteArray output;
        QVERIFY2(waitForOutput(*first, output, "listening on"), output.constData());

        // QProcess::terminate sends SIGTERM on Unix, signal 15, which the program must answer with
        // a normal exit and code 0.
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
        output += first->readAll();
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QVERIFY2(output.contains("quitting on signal 15"), output.constData());

        // Becoming primary on the sandbox's run folder shows that the lock did not block the next
        // start.
        SingleInstance next(sandbox.path(u"run"_s));
        QVERIFY(next.becomePrimary());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
