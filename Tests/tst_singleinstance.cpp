#include "InstanceProtocol.h"
#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Command = InstanceProtocol::Command;
using OptionalCommand = std::optional<InstanceProtocol::Command>;
Q_DECLARE_METATYPE(OptionalCommand)

namespace {

// Sends one line to the socket without blocking the event loop the primary answers on.
QByteArray exchange(const QString& socketPath, const QByteArray& line)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(line);
    socket.flush();
    QByteArray answer;
    const bool answered = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.contains('\n') || socket.state() == QLocalSocket::UnconnectedState;
        },
        5000);
    return answered ? answer + socket.readAll() : QByteArray("no answer");
}

// A folder for one run of the real program: runtime, home and data all inside it.
struct Sandbox {
    QTemporaryDir dir;

    QString path(const QString& name) const
    {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString runtime = path(u"run"_s);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        environment.insert(u"HOME"_s, path(u"home"_s));
        environment.insert(u"XDG_DATA_HOME"_s, path(u"home/.local/share"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"home/.config"_s));
        environment.insert(u"JUMPLET_LOCAL_DIR"_s, path(u"local"_s));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return environment;
    }

    std::unique_ptr<QProcess> start() const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(JUMPLET_BINARY), {});
        return process;
    }
};

// Collects a process's output until it holds text; false when the process ends first or time runs out.
bool waitForOutput(QProcess& process, QByteArray& seen, const QByteArray& text)
{
    return QTest::qWaitFor(
               [&] {
                   seen += process.readAll();
                   return seen.contains(text) || process.state() == QProcess::NotRunning;
               },
               15000) &&
           seen.contains(text);
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void requestLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<OptionalCommand>("command");
        QTest::addColumn<QByteArray>("error");

        QTest::newRow("show") << QByteArray("jumplet 1 show") << OptionalCommand(Command::show)
                              << QByteArray();
        QTest::newRow("show with a carriage return")
            << QByteArray("jumplet 1 show\r") << OptionalCommand(Command::show) << QByteArray();
        QTest::newRow("unknown command")
            << QByteArray("jumplet 1 jump") << OptionalCommand() << QByteArray("unknown command");
        QTest::newRow("later version")
            << QByteArray("jumplet 2 show") << OptionalCommand() << QByteArray("unsupported version");
        QTest::newRow("version not a number")
            << QByteArray("jumplet one show") << OptionalCommand() << QByteArray("unsupported version");
        QTest::newRow("another product")
            << QByteArray("other 1 show") << OptionalCommand() << QByteArray("malformed request");
        QTest::newRow("empty") << QByteArray() << OptionalCommand() << QByteArray("malformed request");
        QTest::newRow("arguments to show")
            << QByteArray("jumplet 1 show now") << OptionalCommand() << QByteArray("unexpected arguments");
    }

    void requestLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(OptionalCommand, command);
        QFETCH(QByteArray, error);

        const InstanceProtocol::Request request = InstanceProtocol::parse(line);
        QCOMPARE(request.command, command);
        QCOMPARE(request.error, error);
    }

    void requestLineRoundTrips()
    {
        const QByteArray line = InstanceProtocol::requestLine(Command::show);
        QCOMPARE(line, QByteArray("jumplet 1 show\n"));
        QCOMPARE(InstanceProtocol::parse(line.chopped(1)).command, OptionalCommand(Command::show));
    }

    void primaryAnswersEachRequest_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("commands");

        QTest::newRow("show") << QByteArray("jumplet 1 show\n") << QByteArray("ok\n") << 1;
        QTest::newRow("unknown") << QByteArray("jumplet 1 list\n") << QByteArray("error unknown command\n")
                                 << 0;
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
        QSignalSpy received(&primary, &SingleInstance::commandReceived);

        QCOMPARE(exchange(primary.socketPath(), line), answer);
        QCOMPARE(received.size(), commands);
    }

    void secondInstanceFindsTheLockHeld()
    {
        QTemporaryDir dir;
        SingleInstance primary(dir.path());
        QVERIFY(primary.becomePrimary());

        SingleInstance second(dir.path());
        QVERIFY(!second.becomePrimary());
        QVERIFY(second.error().contains(u"another Jumplet"_s));
    }

    void socketFileOfAKilledPrimaryIsReplaced()
    {
        QTemporaryDir dir;
        SingleInstance primary(dir.path());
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
        QVERIFY2(waitForOutput(*first, firstOutput, "listening on"), firstOutput.constData());

        auto second = sandbox.start();
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAll().contains("already running"));
        QVERIFY2(waitForOutput(*first, firstOutput, "command received: show"), firstOutput.constData());
        QCOMPARE(first->state(), QProcess::Running);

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

    // A signal from a logout or a terminal quits in order: the lock is released, not left for the next start.
    void terminationSignalQuitsInOrder()
    {
        Sandbox sandbox;
        auto first = sandbox.start();
        QByteArray output;
        QVERIFY2(waitForOutput(*first, output, "listening on"), output.constData());

        first->terminate();
        QVERIFY(first->waitForFinished(10000));
        output += first->readAll();
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QVERIFY2(output.contains("quitting on signal 15"), output.constData());

        SingleInstance next(sandbox.path(u"run"_s));
        QVERIFY(next.becomePrimary());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
