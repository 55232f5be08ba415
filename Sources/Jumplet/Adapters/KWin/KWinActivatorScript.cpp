/*
 * Builds the JavaScript that KWin runs for one jump by filling the endpoint's bus name, path and
 * interface into a fixed template. The script sends each normal window to request() as
 * [resourceClass, resourceName, desktopFileName, pid]. The reply is the cycling flag followed by
 * the positions of the application's windows. The script sorts those windows by stacking order,
 * lowest first, and sets the chosen one as KWin's active window. Where the Plasma 6 names are
 * missing it falls back to clientList, activeClient and numeric desktops. Any exception becomes a
 * "failed" answer carrying the error text.
 */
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
    function jump(normal, reply) {
        const allDesktops = reply[0] === "1";
        const own = toArray(reply).slice(1).map(function (index) { return normal[Number(index)]; })
            .filter(function (window) { return window !== undefined; });
        if (own.length === 0)
            return answer("none", "");
        own.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
        const active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
        // The first jump takes the topmost window on this desktop, else the topmost anywhere.
        const here = own.filter(onCurrentDesktop);
        let chosen = here.length > 0 ? here[here.length - 1] : own[own.length - 1], kind = "activated";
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
    let normal, described;
    try {
        normal = toArray(workspace.windowList ? workspace.windowList() : workspace.clientList())
            .filter(function (window) { return window.normalWindow; });
        described = JSON.stringify(normal.map(function (window) {
            return [String(window.resourceClass || ""), String(window.resourceName || ""),
                    String(window.desktopFileName || ""), Number(window.pid) || 0];
        }));
    } catch (error) {
        return answer("failed", String(error));
    }
    callDBus(service, path, iface, "request", described, function (reply) {
        try {
            jump(normal, reply);
        } catch (error) {
            answer("failed", String(error));
        }
    });
})();
)"_s;

} // namespace

// Example, all windows on this desktop: the application's windows A, B and C stack at 3, 7 and 9,
// and C is active; the others are A and B, so A, the lowest, is activated as "cycled". A then
// stacks on top, so the next jump picks B, then C.
QString KWinActivatorScript::text(const QString& service, const QString& path, const QString& interface)
{
    // The three-argument arg() fills %1, %2 and %3 in a single pass, so a placeholder-like
    // sequence inside one of the values is not replaced again.
    return script.arg(service, path, interface);
}
