/*
 * Runs small /bin/sh scripts through QProcessRunner::run and checks the Result it returns: whether
 * the tool started, its exit status, captured output, error text and whether it timed out. The
 * cases cover a normal non-zero exit, discarded output, death by signal, a program that does not
 * exist, output larger than a pipe buffer, and a runner built with a time limit.
 */
#include "QProcessRunner.h"

#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

class TestProcessRunner : public QObject {
    Q_OBJECT

private slots:
    void runsAToolAndReportsItsExit();
    void reportsAToolThatCannotStart();
    void outputBeyondThePipeBufferDoesNotBlock();
    void aToolPastTheTimeLimitIsKilled();
};

void TestProcessRunner::runsAToolAndReportsItsExit()
{
    QProcessRunner runner;
    // The script writes "out" to standard output and "err" to standard error, then exits with 3.
    // Only standard output is captured.
    const QStringList script{u"-c"_s, u"printf 'out'; echo err >&2; exit 3"_s};

    const ProcessRunner::Result captured = runner.run(u"/bin/sh"_s, script, ProcessRunner::Output::capture);
    QVERIFY(captured.started);
    QCOMPARE(captured.exitStatus, 3);
    QCOMPARE(captured.standardOutput, "out"_ba);

    const ProcessRunner::Result discarded = runner.run(u"/bin/sh"_s, script, ProcessRunner::Output::discard);
    QCOMPARE(discarded.exitStatus, 3);
    QVERIFY(discarded.standardOutput.isEmpty());

    // The shell kills itself with SIGKILL, so there is no exit code and the status is -1. A false
    // timedOut tells this apart from the time-limit case below.
    const ProcessRunner::Result killed =
        runner.run(u"/bin/sh"_s, {u"-c"_s, u"kill -9 $$"_s}, ProcessRunner::Output::discard);
    QVERIFY(killed.started);
    QCOMPARE(killed.exitStatus, -1);
    QVERIFY(!killed.timedOut);
}

void TestProcessRunner::reportsAToolThatCannotStart()
{
    QProcessRunner runner;
    const ProcessRunner::Result result =
        runner.run(u"/nonexistent/tool"_s, {}, ProcessRunner::Output::capture);
    QVERIFY(!result.started);
    QVERIFY(!result.errorString.isEmpty());
}

void TestProcessRunner::outputBeyondThePipeBufferDoesNotBlock()
{
    // A tool that writes more than a pipe holds before it exits would hang a wait-then-read runner.
    QProcessRunner runner;
    // The pipeline writes 1,000,000 'x' bytes, and all of them must arrive.
    const ProcessRunner::Result result = runner.run(
        u"/bin/sh"_s, {u"-c"_s, u"head -c 1000000 /dev/zero | tr '\\0' x"_s}, ProcessRunner::Output::capture);
    QCOMPARE(result.exitStatus, 0);
    QCOMPARE(result.standardOutput.size(), 1000000);
}

void TestProcessRunner::aToolPastTheTimeLimitIsKilled()
{
    // The tool writes its process id, then becomes a sleep far longer than the limit.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(u"pid"_s);
    QProcessRunner runner(std::chrono::milliseconds(300));
    // The runner logs this line when it kills the tool; ignoring it keeps the expected message out
    // of the test output.
    QTest::ignoreMessage(QtCriticalMsg, "/bin/sh did not finish within 300 ms and was killed");
    // pidFile becomes the shell's $0. exec replaces the shell with sleep, so the recorded id is
    // the sleeping process's own.
    const ProcessRunner::Result result =
        runner.run(u"/bin/sh"_s, {u"-c"_s, u"echo $$ > \"$0\"; exec sleep 600"_s, pidFile},
                   ProcessRunner::Output::capture);
    QVERIFY(result.started);
    QVERIFY(result.timedOut);
    QCOMPARE(result.exitStatus, -1);

    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, 0), -1); // killed and reaped: no such process
}

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
