#pragma once

#include <QProcessEnvironment>
#include <QString>

// Which way this session lets Jumplet raise and cycle windows, decided from its environment once at start.
// A Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland) never goes through Xwayland's EWMH,
// which sees only X clients; any other session with a DISPLAY is an X11 one, whatever XDG_SESSION_TYPE says,
// since a window manager started with startx has it "tty" or unset.
struct WindowSwitchingChoice {
    enum class Mechanism { swayIpc, kwinScripting, gnomeShellExtension, ewmh, launchOnly };
    // The compositor whose name is on the session bus, on X11 and Wayland alike.
    enum class BusCompositor { none, kwin, gnomeShell };

    Mechanism mechanism = Mechanism::launchOnly;
    // The sway or i3 IPC socket, for swayIpc.
    QString socketPath;
    // The variables that decided, for the log.
    QString because;

    static WindowSwitchingChoice forSession(const QProcessEnvironment& environment, BusCompositor onBus);
};
