/*
 * Runs a tool on a local QProcess under one deadline shared by starting and finishing, then
 * reports its exit or kills it and reports a timeout.
 */
#include "QProcessRunner.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQProcessRunner, "QProcessRunner")

QProcessRunner::QProcessRunner(std::chrono::milliseconds timeLimit) : timeLimit(timeLimit) {}

ProcessRunner::Result QProcessRunner::run(const QString& program, const QStringList& arguments, Output output)
{
    QProcess process;
    if (output == Output::discard)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A tool that takes 3 s to start under the 5 s default has 2 s left to finish.
    const QDeadlineTimer deadline(timeLimit);
    process.start(program, arguments);

    Result result;
    result.started = process.waitForStarted(int(deadline.remainingTime()));
    if (result.started)
        process.waitForFinished(int(deadline.remainingTime()));
    // Anything but NotRunning means the deadline passed with the tool still starting or running,
    // which leads to the kill below.
    if (process.state() == QProcess::NotRunning) {
        if (!result.started) {
            result.errorString = process.errorString();
            return result;
        }
        // A crash leaves exitStatus at -1 while started stays true.
        if (process.exitStatus() == QProcess::NormalExit)
            result.exitStatus = process.exitCode();
        if (output == Output::capture)
            result.standardOutput = process.readAllStandardOutput();
        return result;
    }

    // Reaping a killed child is quick, but that wait is bounded as well.
    result.timedOut = true;
    process.kill();
    process.waitForFinished(1000);
    qCCritical(lcQProcessRunner).noquote()
        << u"%1 did not finish within %2 ms and was killed"_s.arg(program).arg(timeLimit.count());
    return result;
}
