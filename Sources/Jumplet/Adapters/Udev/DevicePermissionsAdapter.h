#pragma once

#include "Ports/PermissionsPort.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Linux's counterpart of the accessibility permission: reading the keyboards' event devices and writing
// /dev/uinput. It is granted by a udev rule that a small installer, run as root through pkexec, puts in
// place.
class DevicePermissionsAdapter : public PermissionsPort {
public:
    struct Paths {
        QString uinput = QStringLiteral("/dev/uinput");
        QString inputDevices = QStringLiteral("/dev/input");
        QString installer; // empty when the program was installed without it
    };
    // Starts a program with these arguments, without a shell and without waiting for it.
    using Runner = std::function<void(const QString& program, const QStringList& arguments)>;
    using UrlOpener = std::function<void(const QUrl&)>;

    static inline const QString installerName = QStringLiteral("jumplet-grant-input-access");

    // By default the program is started with QProcess and the page opened with QDesktopServices.
    explicit DevicePermissionsAdapter(Paths paths, Runner runner = {}, UrlOpener openUrl = {});

    // The installer beside the executable's folder as installed (../libexec/jumplet) or, in the build tree,
    // next to the executable itself; empty when neither is there.
    static QString findInstaller(const QString& applicationDir);
    // Where the README explains keyboard access on Linux.
    static QUrl helpUrl();

    PermissionStatus currentStatus() override;
    void requestAccessibility() override;
    void openAccessibilitySettings() override;

private:
    bool canReadAKeyboard() const;

    Paths m_paths;
    Runner m_run;
    UrlOpener m_openUrl;
};
