#pragma once

#include "Ports/AppActivatorPort.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class ProcessRunner;
class QDBusMessage;
class QDBusServiceWatcher;

// Whether Jumplet's extension runs in GNOME Shell, and what it takes when it does not. When no data folder
// has the extension, it is written into the user's and added to the extensions GNOME Shell enables, which
// takes effect at the next login: the shell reads the extension folders only when it starts. An extension
// the shell knows but does not run is switched on on request, with the user's extensions if they are off.
class GnomeShellExtensionSetup : public QObject {
    Q_OBJECT

public:
    using WindowRaising = AppActivatorPort::WindowRaising;

    // The extension's own name on the session bus: owned exactly while it runs.
    static const QString extensionService;
    static constexpr int callTimeoutMs = 2000;

    struct Folders {
        // XDG_DATA_HOME, where a user's extensions go.
        QString dataHome;
        // The applications folders of XDG_DATA_HOME and XDG_DATA_DIRS, most important first.
        QStringList applicationFolders;
    };

    // runner runs gsettings, which GNOME Shell's settings are written with; it must outlive the setup.
    GnomeShellExtensionSetup(const QDBusConnection& bus, Folders folders, ProcessRunner& runner,
                             QObject* parent = nullptr);

    // Reads what the shell knows of the extension, installs it where needed, and follows its changes.
    void start();
    bool isRunning() const { return m_running; }
    WindowRaising windowRaising() const;
    void switchOn();

    // GNOME Shell as the session's compositor: its name on the bus.
    static bool isGnomeShellRunning(const QDBusConnection& bus);

signals:
    void windowRaisingChanged();

private slots:
    // Also called by the shell's signals when an extension or the extension settings change.
    void refresh();

private:
    void readExtension(const QVariantMap& shellProperties);
    void decide(const QVariantMap& shellProperties, const QVariantMap& extension);
    void installAndEnableForNextLogin(int shellMajorVersion);
    bool addToEnabledExtensions();
    void setStopReason(WindowRaising reason);
    void call(const QString& interface, const QString& method, const QVariantList& arguments,
              std::function<void(const QDBusMessage&)> onReply);

    QDBusConnection m_bus;
    Folders m_folders;
    ProcessRunner& m_runner;
    QDBusServiceWatcher* m_watcher;
    bool m_running = false;
    bool m_userExtensionsEnabled = true;
    // Why the extension does not run, while it does not.
    WindowRaising m_stopReason = WindowRaising::unsupported;
};
