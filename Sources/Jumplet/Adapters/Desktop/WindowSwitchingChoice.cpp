#include "WindowSwitchingChoice.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString describe(const QProcessEnvironment& environment, bool kwinIsRunning)
{
    QStringList parts;
    for (const QString& name :
         {u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s, u"DISPLAY"_s, u"SWAYSOCK"_s, u"I3SOCK"_s}) {
        const QString value = environment.value(name);
        parts.append(value.isEmpty() ? QString(name + u" unset"_s) : QString(name + u'=' + value.left(200)));
    }
    parts.append(kwinIsRunning ? u"KWin on the session bus"_s : u"no KWin on the session bus"_s);
    return parts.join(u", "_s);
}

} // namespace

WindowSwitchingChoice WindowSwitchingChoice::forSession(const QProcessEnvironment& environment,
                                                        bool kwinIsRunning)
{
    using enum Mechanism;
    const QString because = describe(environment, kwinIsRunning);
    for (const QString& name : {u"SWAYSOCK"_s, u"I3SOCK"_s}) {
        const QString socket = environment.value(name);
        if (!socket.isEmpty())
            return {swayIpc, socket, because};
    }
    if (kwinIsRunning)
        return {kwinScripting, {}, because};
    const bool wayland = !environment.value(u"WAYLAND_DISPLAY"_s).isEmpty() ||
                         environment.value(u"XDG_SESSION_TYPE"_s) == u"wayland"_s;
    if (!wayland && !environment.value(u"DISPLAY"_s).isEmpty())
        return {ewmh, {}, because};
    return {launchOnly, {}, because};
}
