#pragma once

#include "Model/ActivationOutcome.h"

#include <QDeadlineTimer>

#include <xcb/xcb_ewmh.h>

#include <optional>

class WindowOwnership;
struct X11ClientWindow;

// Raises and cycles an application's windows through the window manager (EWMH), over a connection of its own
// that stays open between jumps. Every wait for the X server ends at the caller's deadline, so a server that
// hangs costs one failed jump, not a stuck thread. Used from one thread at a time.
class X11WindowSwitcher {
public:
    X11WindowSwitcher() = default;
    ~X11WindowSwitcher();
    X11WindowSwitcher(const X11WindowSwitcher&) = delete;
    X11WindowSwitcher& operator=(const X11WindowSwitcher&) = delete;

    // Brings the application's most recent window forward, or, when one of its windows is active, its next
    // window by ascending id (on the current desktop unless allDesktops). Nothing when it has no window.
    std::optional<ActivationOutcome> jump(const WindowOwnership& ownership, bool allDesktops,
                                          const QDeadlineTimer& deadline);

private:
    struct Snapshot;

    bool connect(const QDeadlineTimer& deadline);
    void disconnect();
    // Waits until every reply asked for so far has arrived, so that reading them no longer blocks.
    bool awaitReplies(const QDeadlineTimer& deadline);
    std::optional<Snapshot> snapshot(const QDeadlineTimer& deadline);
    std::optional<QList<X11ClientWindow>> describe(const QList<xcb_window_t>& windows,
                                                   const QDeadlineTimer& deadline);
    // A real server timestamp for the activation request, taken from a property change on our own window.
    std::optional<xcb_timestamp_t> serverTime(const QDeadlineTimer& deadline);
    // Whether the window manager shows this window active by the deadline; the root's property changes must
    // be selected.
    bool awaitActive(xcb_window_t window, const QDeadlineTimer& deadline);
    bool switchDesktop(std::uint32_t desktop, xcb_timestamp_t time, const QDeadlineTimer& deadline);
    // The time of the next change of this property of this window; nothing at the deadline.
    std::optional<xcb_timestamp_t> propertyChange(xcb_window_t window, xcb_atom_t property,
                                                  const QDeadlineTimer& deadline);
    // The failure after a wait that did not end well; the connection is dropped either way.
    ActivationOutcome unanswered();

    xcb_connection_t* m_connection = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    int m_screen = 0;
    xcb_window_t m_clockWindow = XCB_NONE;
    xcb_atom_t m_gtkApplicationId = XCB_NONE;
};
