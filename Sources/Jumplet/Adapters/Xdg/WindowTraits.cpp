/*
 * Reads a process's program names from /proc so that windows can be matched to desktop entries by
 * the program they run.
 */
#include "WindowTraits.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList WindowTraits::programsOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    QStringList names;
    const QString process = u"/proc/"_s + QString::number(pid);
    const QString executable = QFileInfo(process + u"/exe"_s).symLinkTarget();
    if (!executable.isEmpty())
        names.append(QFileInfo(executable).fileName());
    QFile commandLine(process + u"/cmdline"_s);
    if (commandLine.open(QIODevice::ReadOnly)) {
        // Only the first 4096 bytes are read; the arguments in cmdline are separated by NUL bytes,
        // so the part before the first one is the first argument.
        const QByteArray firstArgument = commandLine.read(4096).split('\0').value(0);
        if (!firstArgument.isEmpty())
            names.append(QFileInfo(QString::fromLocal8Bit(firstArgument)).fileName());
    }
    return names;
}
