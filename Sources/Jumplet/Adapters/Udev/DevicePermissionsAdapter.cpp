/*
 * Reports the Linux input permission as granted only when the uinput device is writable and at
 * least one keyboard device under the input directory is readable, both tested as the running
 * user. Requesting the permission starts the installer through pkexec without waiting for it, and
 * opening the settings opens the help page. Both go through injectable callbacks, which default to
 * QProcess and QDesktopServices.
 */
#include "DevicePermissionsAdapter.h"

#include "Udev/UdevKeyboardMonitor.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcDevicePermissions, "DevicePermissions")

using namespace Qt::StringLiterals;

namespace {

// access(2) rather than the mode bits: it honours the ACL that udev's uaccess tag grants the seat's user.
bool accessible(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

DevicePermissionsAdapter::DevicePermissionsAdapter(Paths paths, Runner runner, UrlOpener openUrl)
    : m_paths(std::move(paths)), m_run(std::move(runner)), m_openUrl(std::move(openUrl))
{
    if (!m_run)
        m_run = [](const QString& program, const QStringList& arguments) {
            if (!QProcess::startDetached(program, arguments))
                qCWarning(lcDevicePermissions) << "could not start" << program;
        };
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QString DevicePermissionsAdapter::findInstaller(const QString& applicationDir)
{
    const QDir dir(applicationDir);
    // The installed layout is tried before the build-tree one, so it wins when both exist;
    // canonicalFilePath resolves the "../" and any symbolic links.
    for (const QString& candidate :
         {dir.filePath(u"../libexec/jumplet/"_s + installerName), dir.filePath(installerName)}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.canonicalFilePath();
    }
    return {};
}

QUrl DevicePermissionsAdapter::helpUrl()
{
    return QUrl(u"https://jumplet.app/jumplet/readme#keyboard-access-on-linux"_s);
}

PermissionStatus DevicePermissionsAdapter::currentStatus()
{
    // Nothing is cached, so each call checks the devices again and sees a change made after start.
    return PermissionStatus{accessible(m_paths.uinput, W_OK) && canReadAKeyboard()};
}

bool DevicePermissionsAdapter::canReadAKeyboard() const
{
    const QStringList keyboards = UdevKeyboardMonitor::keyboardsIn(m_paths.inputDevices);
    // False when no keyboard is found, whatever the uinput check says.
    return std::any_of(keyboards.cbegin(), keyboards.cend(),
                       [](const QString& path) { return accessible(path, R_OK); });
}

void DevicePermissionsAdapter::requestAccessibility()
{
    // An empty path means findInstaller found no installer; the request is then only logged.
    if (m_paths.installer.isEmpty()) {
        qCWarning(lcDevicePermissions)
            << "the installer" << installerName << "was not found beside the program";
        return;
    }
    // pkexec asks for an administrator's password and runs the installer alone, with these fixed arguments.
    m_run(u"pkexec"_s, {m_paths.installer});
}

void DevicePermissionsAdapter::openAccessibilitySettings()
{
    m_openUrl(helpUrl());
}
