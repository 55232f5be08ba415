#include "KWinActivatorScript.h"

using namespace Qt::StringLiterals;

namespace {

// Cycling activates the application's lowest window in the stacking order, so repeated jumps visit every
// window in turn; %1, %2 and %3 are the endpoint's service, path and interface.
const QString script = uR"((function () {
    const service = "%1", path = "%2", iface = "%3";
    function answer(kind, reason) {
        callDBus(service, path, iface, "answer", kind, reason);
    }
    function same(name, wanted) {
        return !!name && !!wanted && String(name).toLowerCase() === String(wanted).toLowerCase();
    }
    function onCurrentDesktop(window) {
        if (window.onAllDesktops)
            return true;
        const current = workspace.currentDesktop;
        if (typeof current === "number")
            return window.desktop === current;
        return toArray(window.desktops).some(function (desktop) { return desktop.id === current.id; });
    }
    // Lists from KWin may be sequence wrappers rather than arrays.
    function toArray(list) {
        const array = [];
        for (let index = 0; list && index < list.length; ++index)
            array.push(list[index]);
        return array;
    }
    function jump(request) {
        const desktopId = request[0], wmClass = request[1], program = request[2];
        const allDesktops = request[3] === "1";
        const windows = toArray(workspace.windowList ? workspace.windowList() : workspace.clientList());
        const own = windows.filter(function (window) {
            if (!window.normalWindow)
                return false;
            if (same(window.desktopFileName, desktopId))
                return true;
            return [window.resourceClass, window.resourceName].some(function (name) {
                return same(name, wmClass) || same(name, desktopId) || same(name, program);
            });
        });
        if (own.length === 0)
            return answer("none", "");
        own.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
        const active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
        let chosen = own[own.length - 1], kind = "activated";
        if (own.indexOf(active) >= 0) {
            const others = own.filter(function (window) {
                return window !== active && (allDesktops || onCurrentDesktop(window));
            });
            chosen = others.length > 0 ? others[0] : active;
            kind = others.length > 0 ? "cycled" : "activated";
        }
        if (workspace.activeWindow !== undefined)
            workspace.activeWindow = chosen;
        else
            workspace.activeClient = chosen;
        answer(kind, "");
    }
    callDBus(service, path, iface, "request", function (request) {
        try {
            jump(request);
        } catch (error) {
            answer("failed", String(error));
        }
    });
})();
)"_s;

} // namespace

QString KWinActivatorScript::text(const QString& service, const QString& path, const QString& interface)
{
    return script.arg(service, path, interface);
}
