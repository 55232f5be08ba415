#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <xcb/xcb_ewmh.h>

#include <optional>

// A private X server (Xvfb) with a window manager (openbox) on a free display, and windows whose class and
// properties the caller chooses. Everything it starts ends with it.
class X11TestDesktop {
public:
    struct Window {
        QByteArray instanceName;
        QByteArray className;
        QByteArray gtkApplicationId;
        std::optional<std::uint32_t> desktop;
        std::optional<std::uint32_t> pid;
    };

    X11TestDesktop() = default;
    ~X11TestDesktop();
    X11TestDesktop(const X11TestDesktop&) = delete;
    X11TestDesktop& operator=(const X11TestDesktop&) = delete;

    // Starts the server and the window manager with this many desktops and points DISPLAY at them. Gives why
    // it could not (programs missing, or they did not come up); empty when it runs.
    QString start(int desktops);

    // Opens and maps a window and waits until the window manager manages it; XCB_NONE if it does not in time.
    xcb_window_t open(const Window& window, int timeoutMilliseconds = 10000);
    bool close(xcb_window_t window);
    // Asks the window manager to activate the window and waits until it has.
    bool activate(xcb_window_t window);
    bool minimise(xcb_window_t window);
    bool showDesktop(std::uint32_t desktop);
    // Stops or resumes the X server process: a server that hangs.
    void freezeServer(bool frozen);

    // After the window manager has handled everything that happened so far.
    xcb_window_t activeWindow();
    // As the window manager shows it at this moment; asking it to catch up first would disturb a timing.
    xcb_window_t publishedActiveWindow();
    std::uint32_t currentDesktop();
    bool isMinimised(xcb_window_t window);
    QList<xcb_window_t> clientList();

private:
    // Waits until the window manager has caught up with the events sent to it so far.
    bool settle();
    std::optional<std::uint32_t> cardinal(xcb_get_property_cookie_t cookie);

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_windowManager;
    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    xcb_atom_t m_gtkApplicationId = XCB_NONE;
    xcb_atom_t m_changeState = XCB_NONE;
    xcb_window_t m_settleWindow = XCB_NONE;
};
