#pragma once

#include "Ports/PermissionsPort.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class KeyboardServiceClient;

// Linux's counterpart of the accessibility permission: the keyboard service is installed and accepts this
// user. Where it is not installed, the fix installs the service built beside this program through pkexec.
class KeyboardServicePermissions : public PermissionsPort {
public:
    struct Paths {
        QString installer; // the installer script beside the running program
        QString service;   // jumplet-keyboardd beside the running program
    };
    // Starts program with arguments without a shell and calls finished with its exit code (-1 when it could
    // not start or crashed).
    using Runner = std::function<void(const QString& program, const QStringList& arguments,
                                      std::function<void(int exitCode)> finished)>;
    // Tells the user, in a sentence, why the service was not installed.
    using FailureReport = std::function<void(const QString& message)>;
    using UrlOpener = std::function<void(const QUrl&)>;

    static inline const QString pkexec = QStringLiteral("/usr/bin/pkexec");
    static inline const QString installerName = QStringLiteral("jumplet-install-keyboard-service");
    static inline const QString serviceName = QStringLiteral("jumplet-keyboardd");

    // By default the installer runs in a QProcess and the page opens with QDesktopServices.
    KeyboardServicePermissions(std::shared_ptr<KeyboardServiceClient> client, Paths paths,
                               FailureReport report, Runner run = {}, UrlOpener openUrl = {});
    ~KeyboardServicePermissions() override;

    // The installer and the service as built or installed beside the program in applicationDir.
    static Paths besideProgram(const QString& applicationDir);
    // Where the README explains keyboard access on Linux.
    static QUrl helpUrl();

    PermissionStatus currentStatus() override;
    void requestAccessibility() override;
    void openAccessibilitySettings() override;

private:
    void reportInstallerExit(int exitCode);

    std::shared_ptr<KeyboardServiceClient> m_client;
    Paths m_paths;
    Runner m_run;
    FailureReport m_report;
    UrlOpener m_openUrl;
    bool m_isInstalling = false;
    // Parent of the running installer, so that neither it nor its report outlives this object.
    std::unique_ptr<QObject> m_processes;
};
