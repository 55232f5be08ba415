#include "XdgLauncher.h"

#include "DesktopExec.h"
#include "XdgApplication.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QProcess>
#include <QVariantMap>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
// Before Qt 6.6 startDetached runs no child-process modifier, so the flag is set here, in our own process:
// none of our descriptors is meant for a program we start. One another thread opens without close-on-exec
// between this and the fork can still slip through; Qt opens its own close-on-exec.
void markDescriptorsCloseOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 know no close_range flags.
    rlimit limit{};
    const rlim_t highest =
        ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 1 << 20) : 1 << 20;
    for (int descriptor = 3; rlim_t(descriptor) < highest; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}
#endif

// org.freedesktop.Application lives at the ID with "." turned into "/" and "-" into "_".
QString objectPath(const QString& desktopId)
{
    QString path = u'/' + desktopId;
    return path.replace(u'.', u'/').replace(u'-', u'_');
}

} // namespace

XdgLauncher::XdgLauncher(XdgEnvironment environment) : m_environment(std::move(environment)) {}

ActivationOutcome XdgLauncher::launch(const QString& bundleIdentifier) const
{
    const std::optional<XdgApplication> application = XdgApplication::find(m_environment, bundleIdentifier);
    if (!application)
        return ActivationOutcome::failed(u"no application %1 is installed"_s.arg(bundleIdentifier));
    if (application->entry().boolean(u"DBusActivatable"_s)) {
        const std::optional<QDBusError> error = activateOverDBus(*application);
        if (!error)
            return ActivationOutcome::launched();
        // Entries keep an Exec line for sessions without the service. A service that did not answer in time
        // may still be starting, though, and starting the program as well would race it.
        if (error->type() == QDBusError::NoReply || application->entry().string(u"Exec"_s).isEmpty())
            return ActivationOutcome::failed(
                u"D-Bus activation of %1 failed: %2"_s.arg(bundleIdentifier, error->message()));
    }
    return startProgram(*application);
}

std::optional<QDBusError> XdgLauncher::activateOverDBus(const XdgApplication& application) const
{
    const QString address = m_environment.processEnvironment().value(u"DBUS_SESSION_BUS_ADDRESS"_s);
    if (address.isEmpty())
        return QDBusError(QDBusError::Disconnected, u"there is no session bus"_s);
    // Named after the address, so every launch on the same bus shares one connection.
    QDBusConnection bus = QDBusConnection::connectToBus(address, u"XdgLauncher "_s + address);
    if (!bus.isConnected())
        return bus.lastError();
    QDBusMessage activate =
        QDBusMessage::createMethodCall(application.desktopId(), objectPath(application.desktopId()),
                                       u"org.freedesktop.Application"_s, u"Activate"_s);
    activate << QVariantMap();
    const QDBusMessage reply = bus.call(activate, QDBus::Block, activationTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QDBusError(reply);
    return std::nullopt;
}

ActivationOutcome XdgLauncher::startProgram(const XdgApplication& application) const
{
    const DesktopEntry& entry = application.entry();
    const QString exec = entry.string(u"Exec"_s);
    const std::optional<QStringList> arguments = DesktopExec::arguments(
        exec, {entry.string(u"Icon"_s), application.name(m_environment.localeKeys()), application.path()});
    if (!arguments)
        return ActivationOutcome::failed(
            u"the Exec line of %1 is malformed: %2"_s.arg(application.path(), exec));
    const QString program = m_environment.findExecutable(arguments->constFirst());
    if (program.isEmpty())
        return ActivationOutcome::failed(u"the program %1 was not found"_s.arg(arguments->constFirst()));

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments->sliced(1));
    process.setWorkingDirectory(entry.string(u"Path"_s));
    process.setProcessEnvironment(m_environment.processEnvironment());
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    process.setUnixProcessParameters(QProcess::UnixProcessFlag::CloseFileDescriptors);
#else
    markDescriptorsCloseOnExec();
#endif
    if (!process.startDetached())
        return ActivationOutcome::failed(
            u"%1 could not be started: %2"_s.arg(program, process.errorString()));
    return ActivationOutcome::launched();
}
