/*
 * Decides how windows are switched from environment variables and the compositor seen on the
 * session bus. The precedence is fixed: a sway or i3 socket, then KWin, then GNOME Shell, then
 * EWMH on X11, and otherwise launching only. A summary of the deciding inputs travels with the
 * choice for the log.
 */
#include "WindowSwitchingChoice.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Lists each deciding variable as NAME=value, cut to 200 characters, or as NAME unset, then adds
// the bus compositor; the parts are joined by commas.
QString describe(const QProcessEnvironment& environment, WindowSwitchingChoice::BusCompositor onBus)
{
    QStringList parts;
    for (const QString& name :
         {u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s, u"DISPLAY"_s, u"SWAYSOCK"_s, u"I3SOCK"_s}) {
        const QString value = environment.value(name);
        parts.append(value.isEmpty() ? QString(name + u" unset"_s) : QString(name + u'=' + value.left(200)));
    }
    switch (onBus) {
    case WindowSwitchingChoice::BusCompositor::kwin:
        parts.append(u"KWin on the session bus"_s);
        break;
    case WindowSwitchingChoice::BusCompositor::gnomeShell:
        parts.append(u"GNOME Shell on the session bus"_s);
        break;
    case WindowSwitchingChoice::BusCompositor::none:
        parts.append(u"neither KWin nor GNOME Shell on the session bus"_s);
        break;
    }
    return parts.join(u", "_s);
}

} // namespace

WindowSwitchingChoice WindowSwitchingChoice::forSession(const QProcessEnvironment& environment,
                                                        BusCompositor onBus)
{
    using enum Mechanism;
    const QString because = describe(environment, onBus);
    // SWAYSOCK is checked before I3SOCK, and any socket wins over a compositor on the bus.
    for (const QString& name : {u"SWAYSOCK"_s, u"I3SOCK"_s}) {
        const QString socket = environment.value(name);
        if (!socket.isEmpty())
            return {swayIpc, socket, because};
    }
    if (onBus == BusCompositor::kwin)
        return {kwinScripting, {}, because};
    if (onBus == BusCompositor::gnomeShell)
        return {gnomeShellExtension, {}, because};
    // Reached only with no socket and no known compositor on the bus.
    const bool wayland = !environment.value(u"WAYLAND_DISPLAY"_s).isEmpty() ||
                         environment.value(u"XDG_SESSION_TYPE"_s) == u"wayland"_s;
    if (!wayland && !environment.value(u"DISPLAY"_s).isEmpty())
        return {ewmh, {}, because};
    return {launchOnly, {}, because};
}
