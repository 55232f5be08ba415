/*
 * Runs a private Xvfb server and an openbox window manager as child processes, and drives them
 * over one XCB connection with EWMH helpers so tests can open, activate, minimise and close
 * windows that a real window manager manages. start must succeed before any other call. It
 * launches Xvfb, connects, interns atoms, creates a hidden settle window, writes the openbox
 * configuration into the temporary folder, and waits until openbox manages a probe window. Each
 * action sends a request, flushes it, and then polls root properties with QTest::qWaitFor until
 * the window manager shows the change. settle round-trips a request through openbox so that
 * activeWindow reads state that includes earlier events.
 */
#include "X11TestDesktop.h"

#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for each wait on the server or window manager. qWaitFor keeps processing events
// while it waits.
constexpr int startTimeoutMilliseconds = 10000;
// The ICCCM IconicState value that a WM_CHANGE_STATE message carries to ask for a window to be
// iconified.
constexpr std::uint32_t iconicState = 3;

// start fills %1 with the requested desktop count. focusNew makes openbox give focus to each
// window as it is mapped.
const QString openboxConfiguration = uR"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>%1</number></desktops>
  <focus><focusNew>yes</focusNew></focus>
</openbox_config>
)"_s;

// Blocks for the reply. With only_if_exists set to 0 the server creates the atom if it is missing.
// A failed request yields XCB_NONE, and free on a null reply does nothing.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

} // namespace

// m_ewmh is filled only after xcb_connect has run, so it is wiped only when a connection exists.
// Each running process gets terminate and up to 3 s to exit, then kill and another 3 s.
X11TestDesktop::~X11TestDesktop()
{
    if (m_connection) {
        xcb_ewmh_connection_wipe(&m_ewmh);
        xcb_disconnect(m_connection);
    }
    // The window manager is stopped before the server it is connected to.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
}

QString X11TestDesktop::start(int desktops)
{
    // Every failure returns a reason text; an empty QString means the desktop is running.
    const QString server = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString windowManager = QStandardPaths::findExecutable(u"openbox"_s);
    if (server.isEmpty() || windowManager.isEmpty())
        return u"needs Xvfb and openbox (apt-get install xvfb openbox)"_s;

    // Xvfb picks a free display itself and writes its number to standard output.
    m_server.start(
        server, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"800x600x24"_s, u"-nolisten"_s, u"tcp"_s});
    // Waits for a line or for the process to exit. A server that exits without printing its
    // display fails here with its standard error.
    if (!QTest::qWaitFor([&] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; },
                         startTimeoutMilliseconds) ||
        !m_server.canReadLine())
        return u"Xvfb did not start: "_s + QString::fromLocal8Bit(m_server.readAllStandardError());
    // If Xvfb prints "5\n", the result is ":5", the form xcb_connect and DISPLAY expect.
    const QByteArray display = ':' + m_server.readLine().trimmed();
    // Set for the whole test process, so openbox, started below, connects to the same server.
    qputenv("DISPLAY", display);

    m_connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect returns an object even on failure, so errors show only through this check.
    // m_connection stays set, and the destructor still disconnects it.
    if (xcb_connection_has_error(m_connection))
        return u"cannot connect to Xvfb on "_s + QString::fromLatin1(display);
    if (!xcb_ewmh_init_atoms_replies(&m_ewmh, xcb_ewmh_init_atoms(m_connection, &m_ewmh), nullptr)) {
        m_ewmh = {}; // freed by xcb-ewmh
        return u"cannot read the EWMH atoms of Xvfb"_s;
    }
    m_gtkApplicationId = internAtom(m_connection, "_GTK_APPLICATION_ID");
    m_changeState = internAtom(m_connection, "WM_CHANGE_STATE");
    // The settle window is 1x1, input-only and never mapped. It is the only window here that
    // selects events, and it selects only property changes, so settle receives just its own
    // PropertyNotify events.
    m_settleWindow = xcb_generate_id(m_connection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_settleWindow, m_ewmh.screens[0]->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);

    // The file lives in the QTemporaryDir, which is removed when this object is destroyed.
    const QString configuration = m_folder.filePath(u"rc.xml"_s);
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write(openboxConfiguration.arg(desktops).toUtf8()) < 0)
        return u"cannot write the openbox configuration"_s;
    file.close();
    // It warns about the menu and theme files a bare configuration lacks.
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(windowManager, {u"--config-file"_s, configuration, u"--sm-disable"_s});
    // cardinal yields nullopt while _NET_NUMBER_OF_DESKTOPS is absent, and nullopt never equals
    // the count, so this waits until openbox publishes exactly the requested number.
    const bool started = QTest::qWaitFor(
        [&] { return cardinal(xcb_ewmh_get_number_of_desktops(&m_ewmh, 0)) == std::uint32_t(desktops); },
        startTimeoutMilliseconds);
    // Openbox drops the windows mapped while it starts up, and publishes its desktops before it is done:
    // it is ready once it manages a window.
    for (int attempt = 0; started && attempt < 20; ++attempt) {
        // Each probe waits 500 ms, and up to 20 attempts take about 10 s. open destroys a probe
        // that was not managed in time, so only the managed one needs closing.
        const xcb_window_t probe = open({"probe", "Probe", {}, {}, {}}, 500);
        if (probe != XCB_NONE)
            return close(probe) ? QString() : u"openbox did not let a window go"_s;
    }
    // Reached when the desktop count never appeared (the loop is skipped) or when no probe was
    // managed.
    return u"openbox did not take over the display"_s;
}

// The window has no event mask, so no events for it reach this connection.
xcb_window_t X11TestDesktop::open(const Window& window, int timeoutMilliseconds)
{
    const xcb_window_t id = xcb_generate_id(m_connection);
    const xcb_screen_t* screen = m_ewmh.screens[0];
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // WM_CLASS holds two NUL-terminated strings. For example, "probe" and "Probe" give 12 bytes.
    const QByteArray wmClass = window.instanceName + '\0' + window.className + '\0';
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        wmClass.size(), wmClass.constData());
    // All properties are set before mapping, so openbox can read them when it starts managing the
    // window.
    if (!window.gtkApplicationId.isEmpty())
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_gtkApplicationId, m_ewmh.UTF8_STRING,
                            8, window.gtkApplicationId.size(), window.gtkApplicationId.constData());
    if (window.pid)
        xcb_ewmh_set_wm_pid(&m_ewmh, id, *window.pid);
    if (window.desktop)
        xcb_ewmh_set_wm_desktop(&m_ewmh, id, *window.desktop);
    xcb_map_window(m_connection, id);
    xcb_flush(m_connection);
    // A window counts as managed once it appears in _NET_CLIENT_LIST. On timeout it is destroyed
    // and XCB_NONE is returned.
    if (QTest::qWaitFor([&] { return clientList().contains(id); }, timeoutMilliseconds))
        return id;
    xcb_destroy_window(m_connection, id);
    return XCB_NONE;
}

bool X11TestDesktop::close(xcb_window_t window)
{
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
    // Succeeds once openbox has removed the window from _NET_CLIENT_LIST.
    return QTest::qWaitFor([&] { return !clientList().contains(window); }, startTimeoutMilliseconds);
}

bool X11TestDesktop::activate(xcb_window_t window)
{
    // The current active window is passed as the requester's active window. activeWindow runs
    // settle, so this argument itself round-trips through openbox.
    xcb_ewmh_request_change_active_window(&m_ewmh, 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, activeWindow());
    xcb_flush(m_connection);
    return QTest::qWaitFor([&] { return activeWindow() == window; }, startTimeoutMilliseconds);
}

bool X11TestDesktop::minimise(xcb_window_t window)
{
    const std::uint32_t data[] = {iconicState};
    // The client message goes to the root window, as ICCCM requires. Success shows up as
    // _NET_WM_STATE_HIDDEN in isMinimised.
    xcb_ewmh_send_client_message(m_connection, window, m_ewmh.screens[0]->root, m_changeState, 1, data);
    xcb_flush(m_connection);
    return QTest::qWaitFor([&] { return isMinimised(window); }, startTimeoutMilliseconds);
}

bool X11TestDesktop::showDesktop(std::uint32_t desktop)
{
    xcb_ewmh_request_change_current_desktop(&m_ewmh, 0, desktop, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    return QTest::qWaitFor([&] { return currentDesktop() == desktop; }, startTimeoutMilliseconds);
}

// While Xvfb is stopped, any call that waits for a reply blocks until the server is resumed.
void X11TestDesktop::freezeServer(bool frozen)
{
    ::kill(pid_t(m_server.processId()), frozen ? SIGSTOP : SIGCONT);
}

bool X11TestDesktop::settle()
{
    // Openbox answers a frame extents request by setting the property, after the events queued before it.
    xcb_ewmh_request_frame_extents(&m_ewmh, 0, m_settleWindow);
    xcb_flush(m_connection);
    const QDeadlineTimer deadline(startTimeoutMilliseconds);
    for (;;) {
        // Drains every queued event. Events other than the answer are freed and dropped.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The mask clears the high bit that X sets on events delivered through SendEvent.
            const bool answered =
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->window == m_settleWindow;
            free(event);
            if (answered)
                return true;
        }
        // When poll times out it returns 0, the loop repeats, and hasExpired ends it. A poll error
        // fails at once.
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        if (deadline.hasExpired() || ::poll(&descriptor, 1, int(deadline.remainingTime())) < 0)
            return false;
    }
}

xcb_window_t X11TestDesktop::activeWindow()
{
    // A settle timeout also gives XCB_NONE, which callers cannot tell apart from having no active
    // window.
    return settle() ? publishedActiveWindow() : XCB_NONE;
}

xcb_window_t X11TestDesktop::publishedActiveWindow()
{
    xcb_window_t window = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, xcb_ewmh_get_active_window(&m_ewmh, 0), &window, nullptr))
        return XCB_NONE;
    return window;
}

std::uint32_t X11TestDesktop::currentDesktop()
{
    // A missing property reads as desktop 0.
    return cardinal(xcb_ewmh_get_current_desktop(&m_ewmh, 0)).value_or(0);
}

bool X11TestDesktop::isMinimised(xcb_window_t window)
{
    xcb_ewmh_get_atoms_reply_t states;
    // An unreadable _NET_WM_STATE counts as not minimised.
    if (!xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, window), &states, nullptr))
        return false;
    const bool hidden = std::find(states.atoms, states.atoms + states.atoms_len,
                                  m_ewmh._NET_WM_STATE_HIDDEN) != states.atoms + states.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return hidden;
}

QList<xcb_window_t> X11TestDesktop::clientList()
{
    xcb_ewmh_get_windows_reply_t windows;
    // A missing _NET_CLIENT_LIST gives an empty list.
    if (!xcb_ewmh_get_client_list_reply(&m_ewmh, xcb_ewmh_get_client_list(&m_ewmh, 0), &windows, nullptr))
        return {};
    QList<xcb_window_t> list(windows.windows, windows.windows + windows.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&windows);
    return list;
}

std::optional<std::uint32_t> X11TestDesktop::cardinal(xcb_get_property_cookie_t cookie)
{
    std::uint32_t value = 0;
    // nullopt when the property is missing or cannot be read as a cardinal.
    if (!xcb_ewmh_get_cardinal_reply(&m_ewmh, cookie, &value, nullptr))
        return std::nullopt;
    return value;
}
