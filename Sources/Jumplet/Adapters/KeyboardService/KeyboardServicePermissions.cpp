/*
 * Gets the keyboard service installed and reports how that went. The status comes from the
 * client's connection attempt. When the service is not installed and no install is under way,
 * requestAccessibility() runs the installer beside the program through pkexec.
 * reportInstallerExit() then turns its exit code into a message through m_report. Running programs
 * and opening links go through replaceable functions whose defaults use QProcess and
 * QDesktopServices.
 */
#include "KeyboardServicePermissions.h"

#include "KeyboardService/KeyboardServiceClient.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcKeyboardServicePermissions, "KeyboardServicePermissions")

using namespace Qt::StringLiterals;

namespace {

// pkexec's own exit codes: the user dismissed the prompt or is not allowed; no agent, or it failed itself.
constexpr int pkexecNotAuthorised = 126;
constexpr int pkexecFailed = 127;

bool isExecutableFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

} // namespace

KeyboardServicePermissions::KeyboardServicePermissions(std::shared_ptr<KeyboardServiceClient> client,
                                                       Paths paths, FailureReport report, Runner run,
                                                       UrlOpener openUrl)
    : m_client(std::move(client)), m_paths(std::move(paths)), m_run(std::move(run)),
      m_report(std::move(report)), m_openUrl(std::move(openUrl)), m_processes(std::make_unique<QObject>())
{
    // Each default process is a child of m_processes and uses it as the context of its
    // connections, so processes and their callbacks go with this object; finished gets the exit
    // code, or -1 after a crash or a failed start.
    if (!m_run) {
        m_run = [owner = m_processes.get()](const QString& program, const QStringList& arguments,
                                            std::function<void(int)> finished) {
            auto* process = new QProcess(owner);
            QObject::connect(process, &QProcess::finished, owner,
                             [process, finished](int exitCode, QProcess::ExitStatus status) {
                                 finished(status == QProcess::NormalExit ? exitCode : -1);
                                 process->deleteLater();
                             });
            QObject::connect(process, &QProcess::errorOccurred, owner,
                             [process, finished](QProcess::ProcessError error) {
                                 // Only a failed start is handled here: QProcess emits finished
                                 // after a crash but not when the program never started, so both
                                 // paths reach the callback.
                                 if (error != QProcess::FailedToStart)
                                     return;
                                 finished(-1);
                                 process->deleteLater();
                             });
            process->start(program, arguments);
        };
    }
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

KeyboardServicePermissions::~KeyboardServicePermissions() = default;

KeyboardServicePermissions::Paths KeyboardServicePermissions::besideProgram(const QString& applicationDir)
{
    const QDir dir(applicationDir);
    return Paths{dir.absoluteFilePath(installerName), dir.absoluteFilePath(serviceName)};
}

QUrl KeyboardServicePermissions::helpUrl()
{
    return QUrl(u"https://jumplet.app/jumplet/readme#keyboard-access-on-linux"_s);
}

PermissionStatus KeyboardServicePermissions::currentStatus()
{
    return PermissionStatus{m_client->connectIfNeeded()};
}

void KeyboardServicePermissions::requestAccessibility()
{
    // An installed service that refuses us (another user at the seat, no logind) is not fixed by installing
    // it again: the help page explains those cases.
    if (m_client->isInstalled() || m_isInstalling)
        return;
    // Both files must exist and be executable; otherwise the user is shown the script to run by
    // hand.
    if (!isExecutableFile(m_paths.installer) || !isExecutableFile(m_paths.service)) {
        qCWarning(lcKeyboardServicePermissions)
            << "no installer or service beside the program:" << m_paths.installer << m_paths.service;
        m_report(
            qtTrId("keyboardService.installerMissing").arg(u"sudo scripts/install-keyboard-service.sh"_s));
        return;
    }
    // Stays set until the installer exits, so a second request meanwhile opens no second prompt.
    m_isInstalling = true;
    // pkexec runs the installer alone as root, with the path of the service to copy as its one argument.
    m_run(pkexec, {m_paths.installer, u"--service"_s, m_paths.service},
          [this](int exitCode) { reportInstallerExit(exitCode); });
}

void KeyboardServicePermissions::openAccessibilitySettings()
{
    // The help page is offered only once the service is installed; before that,
    // requestAccessibility() is the way on.
    if (m_client->isInstalled() && !m_isInstalling)
        m_openUrl(helpUrl());
}

void KeyboardServicePermissions::reportInstallerExit(int exitCode)
{
    m_isInstalling = false;
    if (exitCode == 0) {
        qCInfo(lcKeyboardServicePermissions, "the keyboard service is installed");
        return;
    }
    qCWarning(lcKeyboardServicePermissions, "installing the keyboard service failed: exit code %d", exitCode);
    // Single quotes keep the paths whole when the command is pasted into a shell.
    const QString byHand = u"sudo '%1' --service '%2'"_s.arg(m_paths.installer, m_paths.service);
    // Example: the user dismisses the prompt, pkexec exits with 126 and the cancellation message
    // is shown; a start failure in the default runner gives -1, which lands in the last branch
    // with that code.
    if (exitCode == pkexecNotAuthorised)
        m_report(qtTrId("keyboardService.installCancelled"));
    else if (exitCode == pkexecFailed)
        m_report(qtTrId("keyboardService.installNoAgent").arg(byHand));
    else
        m_report(qtTrId("keyboardService.installFailed").arg(exitCode).arg(byHand));
}
