#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct WindowTraits;

// What the window manager and the client say about one managed window, enough to tell whose it is.
struct X11ClientWindow {
    // Every desktop at once (_NET_WM_DESKTOP of a sticky window).
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    std::uint32_t id = 0;
    // WM_CLASS: the instance name, then the class name.
    QString instanceName;
    QString className;
    QString gtkApplicationId;
    std::optional<std::uint32_t> pid;
    // Absent when the window manager did not place it on a desktop.
    std::optional<std::uint32_t> desktop;
    // An ordinary or dialog window, not a dock, panel, menu or desktop background.
    bool isNormal = true;

    // What tells whose window it is; reads the process's program names when there is a pid.
    WindowTraits traits() const;

    bool isOnDesktop(std::uint32_t current) const
    {
        return !desktop || *desktop == current || *desktop == allDesktops;
    }
};
