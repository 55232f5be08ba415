#pragma once

#include "KWinScriptLoader.h"
#include "Ports/AppActivatorPort.h"
#include "Xdg/JumpQueue.h"
#include "Xdg/WindowOwnership.h"

#include <QDBusConnection>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <optional>

class KWinScriptEndpoint;

// Jumps on KDE Plasma: KWin runs a script of ours that launches nothing itself but brings the application's
// most recent window forward, or its next one when it is active already, and answers over D-Bus so that the
// outcome is known. The script is written once into a private folder and loaded for each jump, because KWin
// runs a loaded script only once. A script that stays loaded would not help: it would hold its number and
// make KWin give later scripts of other programs a taken one.
class KWinAppActivatorAdapter : public QObject, public AppActivatorPort {
    Q_OBJECT

public:
    using Identify = IdentifyApp;
    using Launch = LaunchApp;

    // KWin reads the script file on a thread of its own before running it.
    static constexpr int timeoutMs = 2000;

    // runtimeFolder is the user's private runtime folder (XDG_RUNTIME_DIR); the script goes into a folder
    // of Jumplet's own inside it.
    KWinAppActivatorAdapter(const QDBusConnection& bus, const QString& runtimeFolder, Identify identify,
                            Launch launch, QObject* parent = nullptr);

    // Whether KWin is on the bus, which makes this the activator to use.
    static bool isKWinRunning(const QDBusConnection& bus);

    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;

private:
    struct Jump {
        quint64 serial = 0;
        QString bundleIdentifier;
        std::shared_ptr<QPromise<ActivationOutcome>> promise;
    };

    QFuture<ActivationOutcome> jump(const QString& bundleIdentifier, bool allDesktops);
    std::optional<QString> prepare();
    std::optional<QString> writeScript();
    void scriptAnswered(const QString& kind, const QString& reason);
    void finish(const ActivationOutcome& outcome);
    bool isCurrent(quint64 serial) const { return m_jump && m_jump->serial == serial; }

    QDBusConnection m_bus;
    QString m_runtimeFolder;
    Identify m_identify;
    Launch m_launch;
    KWinScriptEndpoint* m_endpoint;
    KWinScriptLoader m_loader;
    QString m_scriptPath; // empty until written
    std::optional<Jump> m_jump;
    quint64 m_serial = 0;
    QTimer m_timeout;
    JumpQueue m_jumps;
};
