#pragma once

#include "Ports/AppActivatorPort.h"
#include "Xdg/JumpQueue.h"
#include "Xdg/WindowOwnership.h"

#include <QObject>

#include <functional>
#include <optional>

// Jumps on sway and i3 over their IPC socket: reads the layout tree, then launches the application, focuses
// its most recent window, or focuses its next window when one of its windows has the focus already.
class SwayAppActivatorAdapter : public QObject, public AppActivatorPort {
    Q_OBJECT

public:
    using Identify = IdentifyApp;
    using Launch = LaunchApp;

    // The IPC exchange of one jump is bounded by this.
    static constexpr int timeoutMs = 1000;

    SwayAppActivatorAdapter(const QString& socketPath, Identify identify, Launch launch,
                            QObject* parent = nullptr);

    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;

private:
    QFuture<ActivationOutcome> jump(const QString& bundleIdentifier, bool allDesktops);

    QString m_socketPath;
    Identify m_identify;
    Launch m_launch;
    JumpQueue m_jumps;
};
