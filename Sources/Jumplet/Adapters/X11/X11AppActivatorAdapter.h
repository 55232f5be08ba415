#pragma once

#include "Ports/AppActivatorPort.h"

#include "Xdg/JumpQueue.h"
#include "Xdg/WindowOwnership.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class X11WindowSwitcher;

// Jumps on an X11 desktop through the window manager (EWMH): launches the application when it has no window,
// brings its most recent window forward, or cycles to its next window when it is already active.
class X11AppActivatorAdapter : public QObject, public AppActivatorPort {
    Q_OBJECT

public:
    using Identify = IdentifyApp;
    using Launch = LaunchApp;

    // Talks to the X server that DISPLAY names, from the first jump on.
    X11AppActivatorAdapter(Identify identify, Launch launch, QObject* parent = nullptr);
    ~X11AppActivatorAdapter() override;

    QFuture<ActivationOutcome> activateOrCycle(const QString& bundleIdentifier, bool allDesktops) override;

private:
    QFuture<ActivationOutcome> jump(const QString& bundleIdentifier, bool allDesktops);

    Identify m_identify;
    Launch m_launch;
    std::unique_ptr<X11WindowSwitcher> m_switcher;
    JumpQueue m_jumps;
    // One thread, so jumps reach the switcher one after the other; declared last so that it is destroyed,
    // waiting for a running jump, before the switcher.
    QThreadPool m_xThread;
};
