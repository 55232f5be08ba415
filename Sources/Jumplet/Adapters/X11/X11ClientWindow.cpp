#include "X11ClientWindow.h"

#include "Xdg/AppIdentity.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file names a process is known by: its executable's, and its first argument's (which is what a script
// or a program started through a link shows).
QStringList programNames(std::uint32_t pid)
{
    QStringList names;
    const QString process = u"/proc/"_s + QString::number(pid);
    const QString executable = QFileInfo(process + u"/exe"_s).symLinkTarget();
    if (!executable.isEmpty())
        names.append(QFileInfo(executable).fileName());
    QFile commandLine(process + u"/cmdline"_s);
    if (commandLine.open(QIODevice::ReadOnly)) {
        const QByteArray firstArgument = commandLine.read(4096).split('\0').value(0);
        if (!firstArgument.isEmpty())
            names.append(QFileInfo(QString::fromLocal8Bit(firstArgument)).fileName());
    }
    return names;
}

} // namespace

bool X11ClientWindow::belongsTo(const AppIdentity& identity) const
{
    const QStringList classes = {instanceName, className};
    if (!identity.startupWmClass.isEmpty() && classes.contains(identity.startupWmClass))
        return true;

    const QString lastPart = identity.desktopId.section(u'.', -1);
    for (const QString& name : classes) {
        if (sameIgnoringCase(name, identity.desktopId) || sameIgnoringCase(name, lastPart))
            return true;
    }

    if (sameIgnoringCase(gtkApplicationId, identity.desktopId))
        return true;

    return pid && *pid > 0 && !identity.executable.isEmpty() &&
           programNames(*pid).contains(identity.executable);
}
