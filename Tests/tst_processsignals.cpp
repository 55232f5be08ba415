#include "Evdev/EvdevHyperKeyEngine.h"
#include "FakeInputSystem.h"
#include "QuitOnTerminationSignals.h"
#include "SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The state letter of /proc/<pid>/stat: "T" for a stopped process.
QByteArray processState(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces: the state follows its closing parenthesis.
    return line.mid(line.lastIndexOf(')') + 2, 1);
}

// A forked copy of this process that starts the engine over a fake keyboard when asked and then waits.
pid_t forkWaitingProcess(bool startsEngine)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // A group of its own with its parent outside it: the kernel discards stop signals sent to an orphaned
        // group, which would hide the fault.
        ::setpgid(0, 0);
        ::close(ready[0]);
        auto system = std::make_shared<FakeInputSystem>(false);
        system->addKeyboard(u"/dev/input/event3"_s);
        EvdevHyperKeyEngine engine(system);
        if (startsEngine &&
            !engine.start([](const RawKeyEvent&) { return HyperKeyDisposition::passThrough(); }))
            ::_exit(2);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(3);
        while (true)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool isReady = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return isReady ? child : -1;
}

} // namespace

class ProcessSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+Z in the terminal that started Jumplet must not stop the process that holds the keyboards.
    void terminalStopSignalsLeaveARunningEngineRunning_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("startsEngine");
        QTest::addColumn<QByteArray>("stoppedState");

        for (const int signal : TerminalStopSignalsIgnored::stopSignals) {
            const QByteArray name = ::sigabbrev_np(signal);
            QTest::newRow(QByteArray(name + " with the engine running").constData())
                << signal << true << QByteArray("S");
            // The same signal stops a process without a grab, as the shell expects.
            QTest::newRow(QByteArray(name + " without an engine").constData())
                << signal << false << QByteArray("T");
        }
    }

    void terminalStopSignalsLeaveARunningEngineRunning()
    {
        QFETCH(int, signal);
        QFETCH(bool, startsEngine);
        QFETCH(QByteArray, stoppedState);

        const pid_t child = forkWaitingProcess(startsEngine);
        QVERIFY(child > 0);
        ::kill(child, signal);
        QTest::qWait(100);
        const QByteArray state = processState(child);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QCOMPARE(state, stoppedState);
    }

    void stoppingTheEngineRestoresTheDispositions()
    {
        ::signal(SIGTTOU, SIG_DFL);
        auto system = std::make_shared<FakeInputSystem>(false);
        system->addKeyboard(u"/dev/input/event3"_s);
        EvdevHyperKeyEngine engine(system);
        QVERIFY(engine.start([](const RawKeyEvent&) { return HyperKeyDisposition::passThrough(); }));
        struct sigaction current = {};
        ::sigaction(SIGTTOU, nullptr, &current);
        QVERIFY(current.sa_handler == SIG_IGN);
        engine.stop();
        ::sigaction(SIGTTOU, nullptr, &current);
        QVERIFY(current.sa_handler == SIG_DFL);
    }

    // A program Jumplet starts (gsettings, pkexec, an application) inherits none of its sockets or event
    // descriptors: with the termination socket it could make Jumplet quit with one byte.
    void childProcessesInheritNoDescriptor()
    {
        const QuitOnTerminationSignals quitOnSignals;
        auto system = std::make_shared<FakeInputSystem>(false);
        system->addKeyboard(u"/dev/input/event3"_s);
        EvdevHyperKeyEngine engine(system);
        QVERIFY(engine.start([](const RawKeyEvent&) { return HyperKeyDisposition::passThrough(); }));
        QTemporaryDir runtime;
        SingleInstance primary(runtime.path());
        QVERIFY(primary.becomePrimary());
        QLocalSocket client;
        client.connectToServer(primary.socketPath());
        QVERIFY(client.waitForConnected(2000));

        QProcess child;
        child.start(u"/bin/sh"_s, {u"-c"_s, u"for fd in /proc/$$/fd/*; do readlink \"$fd\"; done"_s});
        QVERIFY(child.waitForFinished(10000));
        const QByteArray inherited = child.readAllStandardOutput();
        QVERIFY2(!inherited.contains("socket:") && !inherited.contains("anon_inode:"), inherited.constData());
        engine.stop();
    }
};

QTEST_GUILESS_MAIN(ProcessSignalsTest)
#include "tst_processsignals.moc"
