/*
 * Performs one jump against an EWMH window manager over an xcb connection that is opened lazily
 * and kept between jumps. jump drains stale events and connects if needed. It then takes a
 * snapshot of the client list, stacking order, active window, current desktop and each client's
 * properties, keeps the application's normal windows and chooses one. Next it gets a server
 * timestamp from a property change on a private input-only window, switches desktop when needed,
 * asks for the window to become active, and waits briefly for _NET_ACTIVE_WINDOW to show it.
 * Requests are queued in batches and collected with one awaitReplies round trip, and every wait is
 * bounded by the deadline passed to jump. A timeout or a lost connection disconnects, so the next
 * jump connects afresh.
 */
#include "X11WindowSwitcher.h"

#include "X11ClientWindow.h"
#include "Xdg/WindowOwnership.h"

#include <QList>

#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

using namespace Qt::StringLiterals;

// One read of the root's EWMH properties and of every listed client, taken before the choice is
// made.
struct X11WindowSwitcher::Snapshot {
    // False under a window manager without EWMH.
    bool listed = false;
    // Kept in client-list order; choose takes recency from stacking, not from this order.
    QList<X11ClientWindow> windows;
    // Bottom to top.
    QList<xcb_window_t> stacking;
    // XCB_NONE when no window is active or the property could not be read.
    xcb_window_t active = XCB_NONE;
    // 0 when the window manager does not report it.
    std::uint32_t currentDesktop = 0;
};

namespace {

constexpr char gtkApplicationIdName[] = "_GTK_APPLICATION_ID";
// 1024 units of four bytes cap each string property read at 4096 bytes; longer values are cut.
constexpr std::uint32_t longestString = 1024; // in 32-bit units, as GetProperty counts
// How long a jump waits for the window manager to show the focus where it asked.
constexpr int focusSettleMilliseconds = 250;

struct Choice {
    // Points into the snapshot's window list, so it is valid only while that snapshot lives.
    const X11ClientWindow* window = nullptr;
    bool cycles = false;
};

// Blocks until the connection has something to read or the deadline passes.
bool waitForInput(xcb_connection_t* connection, const QDeadlineTimer& deadline)
{
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        // An expired deadline returns at once; a forever deadline gives -1, which poll takes as no
        // timeout.
        if (remaining == 0)
            return false;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(remaining));
        // Only an interrupted poll retries; a timeout and any other error both report no input.
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

QList<QByteArray> stringsOf(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    QList<QByteArray> strings;
    // Only 8-bit data is split; any other format, or a missing reply, gives an empty list.
    // WM_CLASS "term\0Term\0" splits into term, Term and an empty tail.
    if (reply->format == 8) {
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        strings = value.split('\0');
    }
    // xcb allocates replies with malloc, so they are released with free.
    free(reply);
    return strings;
}

std::optional<QList<xcb_window_t>> windowsOf(xcb_ewmh_connection_t& ewmh, xcb_get_property_cookie_t cookie)
{
    xcb_ewmh_get_windows_reply_t reply;
    if (!xcb_ewmh_get_windows_reply(&ewmh, cookie, &reply, nullptr))
        return std::nullopt;
    // Copied before the wipe releases xcb-ewmh's array.
    QList<xcb_window_t> windows(reply.windows, reply.windows + reply.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&reply);
    return windows;
}

std::optional<std::uint32_t> cardinalOf(xcb_ewmh_connection_t& ewmh, xcb_get_property_cookie_t cookie)
{
    std::uint32_t value = 0;
    if (!xcb_ewmh_get_cardinal_reply(&ewmh, cookie, &value, nullptr))
        return std::nullopt;
    return value;
}

bool isNormalType(xcb_ewmh_connection_t& ewmh, xcb_get_property_cookie_t cookie)
{
    xcb_ewmh_get_atoms_reply_t types;
    // A window without _NET_WM_WINDOW_TYPE counts as normal; one with it qualifies only when
    // normal or dialog appears anywhere in its list.
    if (!xcb_ewmh_get_wm_window_type_reply(&ewmh, cookie, &types, nullptr))
        return true; // no type: an ordinary top-level window
    xcb_atom_t* end = types.atoms + types.atoms_len;
    const bool normal =
        std::find_if(types.atoms, end, [&](xcb_atom_t type) {
            return type == ewmh._NET_WM_WINDOW_TYPE_NORMAL || type == ewmh._NET_WM_WINDOW_TYPE_DIALOG;
        }) != end;
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return normal;
}

xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps through the setup's screens to the number xcb_connect reported; a number past the last
    // gives null.
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == number)
            return screens.data;
    }
    return nullptr;
}

// The application's window to bring forward: the next one after the active one when it is the application's,
// else its most recent one, preferring the current desktop.
Choice choose(const QList<const X11ClientWindow*>& own, const QList<xcb_window_t>& stacking,
              xcb_window_t active, std::uint32_t currentDesktop, bool allDesktops)
{
    const auto activeWindow = std::find_if(
        own.begin(), own.end(), [&](const X11ClientWindow* window) { return window->id == active; });
    // First case: the active window belongs to the application, so the jump cycles among its
    // windows.
    if (activeWindow != own.end()) {
        const X11ClientWindow* next = nullptr;
        const X11ClientWindow* lowest = *activeWindow;
        for (const X11ClientWindow* window : own) {
            if (!allDesktops && !window->isOnDesktop(currentDesktop))
                continue;
            // lowest starts at the active window, so with no other candidate the active window is
            // chosen again and cycles comes out false. With ids 10, 20, 30 and 20 active the
            // result is 30; with 30 active nothing is higher and the lowest, 10, is taken.
            lowest = window->id < lowest->id ? window : lowest;
            if (window->id > active && (!next || window->id < next->id))
                next = window;
        }
        const X11ClientWindow* chosen = next ? next : lowest;
        return {chosen, chosen->id != active};
    }

    // Second case: nothing of the application is active. The candidates are its windows on the
    // current desktop (sticky and unplaced ones included), or all of them when none is there.
    QList<const X11ClientWindow*> candidates;
    std::copy_if(own.begin(), own.end(), std::back_inserter(candidates),
                 [&](const X11ClientWindow* window) { return window->isOnDesktop(currentDesktop); });
    if (candidates.isEmpty())
        candidates = own;
    // A higher stacking index is nearer the top, so the topmost candidate wins; a window absent
    // from stacking ranks -1, and with no stacking list at all max_element keeps the first
    // candidate.
    const auto recent = std::max_element(candidates.begin(), candidates.end(),
                                         [&](const X11ClientWindow* a, const X11ClientWindow* b) {
                                             return stacking.indexOf(a->id) < stacking.indexOf(b->id);
                                         });
    return {*recent, false};
}

} // namespace

X11WindowSwitcher::~X11WindowSwitcher()
{
    disconnect();
}

std::optional<ActivationOutcome> X11WindowSwitcher::jump(const WindowOwnership& ownership, bool allDesktops,
                                                         const QDeadlineTimer& deadline)
{
    if (m_connection) {
        // Left over from an earlier jump that gave up; reading them also notices a server that went away.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
        if (xcb_connection_has_error(m_connection))
            disconnect();
    }
    if (!m_connection && !connect(deadline)) {
        // xcb_connect is given no display name, so it uses DISPLAY as well; the variable is read
        // here only for the message.
        return ActivationOutcome::failed(u"cannot connect to the X server on "_s +
                                         QString::fromLocal8Bit(qgetenv("DISPLAY")));
    }

    const std::optional<Snapshot> desktop = snapshot(deadline);
    // A timeout or a lost connection: unanswered disconnects, so the next jump reconnects.
    if (!desktop)
        return unanswered();
    if (!desktop->listed)
        return ActivationOutcome::failed(
            u"the window manager does not list its windows (_NET_CLIENT_LIST)"_s);

    QList<const X11ClientWindow*> own;
    for (const X11ClientWindow& window : desktop->windows) {
        if (window.isNormal && ownership.owns(window.traits()))
            own.append(&window);
    }
    // No normal owned window: nothing is returned, so the caller launches the application.
    if (own.isEmpty())
        return std::nullopt;

    const Choice choice =
        choose(own, desktop->stacking, desktop->active, desktop->currentDesktop, allDesktops);
    // The desktop switch and the activation request both carry this server timestamp.
    const std::optional<xcb_timestamp_t> time = serverTime(deadline);
    if (!time)
        return unanswered();
    // isOnDesktop is false only when desktop is set, so the dereference below has a value; sticky
    // windows and windows without a desktop never switch.
    if (!choice.window->isOnDesktop(desktop->currentDesktop) &&
        !switchDesktop(*choice.window->desktop, *time, deadline)) {
        return xcb_connection_has_error(m_connection)
                   ? unanswered()
                   : ActivationOutcome::failed(u"the window manager did not switch to desktop "_s +
                                               QString::number(*choice.window->desktop + 1));
    }
    const xcb_window_t root = m_ewmh.screens[m_screen]->root;
    const bool moves = choice.window->id != desktop->active;
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Root property changes are watched only while a focus change is awaited, and only when the
    // focus actually moves.
    if (moves)
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &watch);
    // The snapshot's active window is passed as the requester's current active window, with source
    // type other.
    xcb_ewmh_request_change_active_window(&m_ewmh, m_screen, choice.window->id,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, *time, desktop->active);
    // A flush that fails means the request never left, and it is treated like a lost connection.
    if (xcb_flush(m_connection) <= 0)
        return unanswered();
    if (moves) {
        // The next jump reads the focus this one moved; a window manager that ignores the request costs
        // this jump a short wait, not the deadline.
        const QDeadlineTimer settled(focusSettleMilliseconds);
        // Waits up to focusSettleMilliseconds, or less when the jump's deadline ends sooner;
        // whether the focus showed does not change the outcome.
        awaitActive(choice.window->id, settled.deadline() < deadline.deadline() ? settled : deadline);
        const std::uint32_t nothing = XCB_EVENT_MASK_NO_EVENT;
        // Stops root property events again, so none pile up between jumps.
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &nothing);
        xcb_flush(m_connection);
    }
    return choice.cycles ? ActivationOutcome::cycledToNextWindow() : ActivationOutcome::activated();
}

bool X11WindowSwitcher::connect(const QDeadlineTimer& deadline)
{
    // m_screen receives the screen number that DISPLAY names.
    m_connection = xcb_connect(nullptr, &m_screen);
    const xcb_screen_t* screen = screenOf(m_connection, m_screen);
    // xcb_connect returns a connection object even when it fails, so a refused connection shows up
    // through the error check and a bad screen number through the null screen.
    if (xcb_connection_has_error(m_connection) || !screen) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }

    // The EWMH atoms and the GTK atom are requested together and collected after one awaitReplies
    // round trip.
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(m_connection, &m_ewmh);
    const xcb_intern_atom_cookie_t gtkCookie =
        xcb_intern_atom(m_connection, 0, sizeof gtkApplicationIdName - 1, gtkApplicationIdName);
    // A 1x1 input-only window off screen that selects its own property changes; serverTime appends
    // to its WM_NAME to obtain timestamps.
    m_clockWindow = xcb_generate_id(m_connection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_clockWindow, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);

    if (!awaitReplies(deadline)) {
        // The cookie array from xcb_ewmh_init_atoms is released by hand on this path.
        free(ewmhCookies);
        disconnect();
        return false;
    }
    const bool atoms = xcb_ewmh_init_atoms_replies(&m_ewmh, ewmhCookies, nullptr);
    xcb_intern_atom_reply_t* gtkReply = xcb_intern_atom_reply(m_connection, gtkCookie, nullptr);
    // Without the GTK atom, the per-window query uses XCB_NONE and the GTK id comes back empty.
    m_gtkApplicationId = gtkReply ? gtkReply->atom : XCB_NONE;
    free(gtkReply);
    if (!atoms) {
        m_ewmh = {}; // xcb-ewmh frees what it allocated when it fails
        disconnect();
        return false;
    }
    return true;
}

void X11WindowSwitcher::disconnect()
{
    if (!m_connection)
        return;
    // Wiped, then zeroed, so no atoms or screens of this connection survive into the next one.
    xcb_ewmh_connection_wipe(&m_ewmh);
    m_ewmh = {};
    xcb_disconnect(m_connection);
    m_connection = nullptr;
}

bool X11WindowSwitcher::awaitReplies(const QDeadlineTimer& deadline)
{
    // Replies come in order: once this one is in, all earlier ones are queued in the connection.
    const xcb_get_input_focus_cookie_t marker = xcb_get_input_focus(m_connection);
    // The flush sends the marker together with every request queued before it.
    xcb_flush(m_connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // The marker's own reply or error carries nothing needed and is discarded.
        if (xcb_poll_for_reply(m_connection, marker.sequence, &reply, &error)) {
            free(reply);
            free(error);
            return true;
        }
        // Waits for more input and polls again; a broken connection or the deadline ends the wait
        // with false.
        if (xcb_connection_has_error(m_connection) || !waitForInput(m_connection, deadline))
            return false;
    }
}

bool X11WindowSwitcher::awaitActive(xcb_window_t window, const QDeadlineTimer& deadline)
{
    // Window managers may pass the focus through none on the way, so one change is not enough.
    for (;;) {
        // The active window is read before waiting, so a focus that has already moved is seen
        // without an event.
        const xcb_get_property_cookie_t cookie = xcb_ewmh_get_active_window(&m_ewmh, m_screen);
        if (!awaitReplies(deadline))
            return false;
        xcb_window_t active = XCB_NONE;
        if (xcb_ewmh_get_active_window_reply(&m_ewmh, cookie, &active, nullptr) && active == window)
            return true;
        // Otherwise waits for the next change of _NET_ACTIVE_WINDOW on the root and reads it
        // again.
        if (!propertyChange(m_ewmh.screens[m_screen]->root, m_ewmh._NET_ACTIVE_WINDOW, deadline))
            return false;
    }
}

std::optional<X11WindowSwitcher::Snapshot> X11WindowSwitcher::snapshot(const QDeadlineTimer& deadline)
{
    // All four root properties are requested at once and awaited with one round trip.
    const xcb_get_property_cookie_t clients = xcb_ewmh_get_client_list(&m_ewmh, m_screen);
    const xcb_get_property_cookie_t stacking = xcb_ewmh_get_client_list_stacking(&m_ewmh, m_screen);
    const xcb_get_property_cookie_t active = xcb_ewmh_get_active_window(&m_ewmh, m_screen);
    const xcb_get_property_cookie_t current = xcb_ewmh_get_current_desktop(&m_ewmh, m_screen);
    if (!awaitReplies(deadline))
        return std::nullopt;

    Snapshot snapshot;
    const std::optional<QList<xcb_window_t>> clientWindows = windowsOf(m_ewmh, clients);
    // listed is false only when the client list could not be read; an empty list still counts as
    // listed.
    snapshot.listed = clientWindows.has_value();
    snapshot.stacking = windowsOf(m_ewmh, stacking).value_or(QList<xcb_window_t>{});
    // A failed read leaves XCB_NONE, so choose goes straight to its second case.
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, active, &snapshot.active, nullptr))
        snapshot.active = XCB_NONE;
    // A missing current desktop reads as 0.
    snapshot.currentDesktop = cardinalOf(m_ewmh, current).value_or(0);
    std::optional<QList<X11ClientWindow>> described =
        describe(clientWindows.value_or(QList<xcb_window_t>{}), deadline);
    if (!described)
        return std::nullopt;
    snapshot.windows = std::move(*described);
    return snapshot;
}

std::optional<QList<X11ClientWindow>> X11WindowSwitcher::describe(const QList<xcb_window_t>& windows,
                                                                  const QDeadlineTimer& deadline)
{
    struct Cookies {
        xcb_get_property_cookie_t wmClass, gtkApplicationId, pid, desktop, type;
    };
    // Five requests per window are queued before any reply is read, so N windows cost one round
    // trip rather than 5N.
    QList<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        cookies.append(
            {xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, longestString),
             xcb_get_property(m_connection, 0, window, m_gtkApplicationId, m_ewmh.UTF8_STRING, 0,
                              longestString),
             xcb_ewmh_get_wm_pid(&m_ewmh, window), xcb_ewmh_get_wm_desktop(&m_ewmh, window),
             xcb_ewmh_get_wm_window_type(&m_ewmh, window)});
    }
    if (!awaitReplies(deadline))
        return std::nullopt;

    QList<X11ClientWindow> described;
    described.reserve(windows.size());
    for (qsizetype index = 0; index < windows.size(); ++index) {
        const Cookies& asked = cookies[index];
        X11ClientWindow window;
        window.id = windows[index];
        const QList<QByteArray> wmClass = stringsOf(m_connection, asked.wmClass);
        // WM_CLASS holds the instance, then the class; value() gives an empty string for a missing
        // part.
        window.instanceName = QString::fromLatin1(wmClass.value(0));
        window.className = QString::fromLatin1(wmClass.value(1));
        // Only the first string of the GTK application id is used.
        window.gtkApplicationId = QString::fromUtf8(stringsOf(m_connection, asked.gtkApplicationId).value(0));
        window.pid = cardinalOf(m_ewmh, asked.pid);
        window.desktop = cardinalOf(m_ewmh, asked.desktop);
        window.isNormal = isNormalType(m_ewmh, asked.type);
        described.append(window);
    }
    return described;
}

std::optional<xcb_timestamp_t> X11WindowSwitcher::serverTime(const QDeadlineTimer& deadline)
{
    // Appending zero bytes changes nothing, yet the server still sends a PropertyNotify, and its
    // time field is the server's current time.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_clockWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, 0, nullptr);
    xcb_flush(m_connection);
    return propertyChange(m_clockWindow, XCB_ATOM_WM_NAME, deadline);
}

bool X11WindowSwitcher::switchDesktop(std::uint32_t desktop, xcb_timestamp_t time,
                                      const QDeadlineTimer& deadline)
{
    // Window managers (openbox among them) ignore a request to activate a window on another desktop: switch
    // first, and ask for the window once the switch shows.
    const xcb_window_t root = m_ewmh.screens[m_screen]->root;
    const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Root property changes are selected before the request, so the desktop change cannot go
    // unseen.
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &watch);
    xcb_ewmh_request_change_current_desktop(&m_ewmh, m_screen, desktop, time);
    xcb_flush(m_connection);
    // Any PropertyNotify for _NET_CURRENT_DESKTOP counts, whatever value the property now holds.
    const bool switched = propertyChange(root, m_ewmh._NET_CURRENT_DESKTOP, deadline).has_value();
    const std::uint32_t nothing = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &nothing);
    return switched;
}

std::optional<xcb_timestamp_t> X11WindowSwitcher::propertyChange(xcb_window_t window, xcb_atom_t property,
                                                                 const QDeadlineTimer& deadline)
{
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::optional<xcb_timestamp_t> time;
            // The top bit marks an event sent by another client; masking it off matches sent
            // PropertyNotify events too.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (notify->window == window && notify->atom == property)
                    time = notify->time;
            }
            // Events for other windows or properties are dropped while waiting.
            free(event);
            if (time)
                return time;
        }
        if (xcb_connection_has_error(m_connection) || !waitForInput(m_connection, deadline))
            return std::nullopt;
    }
}

ActivationOutcome X11WindowSwitcher::unanswered()
{
    // Read before disconnect clears the connection; a live connection that merely timed out is
    // dropped too, so the next jump starts afresh.
    const bool lost = xcb_connection_has_error(m_connection);
    disconnect();
    return ActivationOutcome::failed(lost ? u"the connection to the X server was lost"_s
                                          : u"the X server did not answer in time"_s);
}
