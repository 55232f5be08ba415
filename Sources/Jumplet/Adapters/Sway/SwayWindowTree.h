#pragma once

#include "Xdg/WindowOwnership.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The windows of a sway or i3 layout tree (the get_tree reply), and which of them a jump brings forward.
class SwayWindowTree {
public:
    struct Window {
        qint64 id = 0;       // the container id that "[con_id=N]" names
        QString appId;       // Wayland clients
        QString windowClass; // X clients
        QString instance;
        qint64 pid = 0;
        QString workspace;
        bool isFocused = false;
    };

    struct Choice {
        qint64 id = 0;
        bool cycles = false; // another window than the focused one, which is the application's already
    };

    // Nothing when the reply is not a tree.
    static std::optional<SwayWindowTree> parse(const QByteArray& json);

    // The window to focus: the next one of the application by ascending id after the focused one, wrapping,
    // on the focused window's workspace unless allDesktops; else the application's most recently focused
    // window on the current workspace, else its most recently focused one anywhere. Nothing when the
    // application has no window.
    std::optional<Choice> windowToFocus(const WindowOwnership& ownership, bool allDesktops) const;

private:
    // Most recently focused first, as each container's focus stack orders its children.
    QList<Window> m_windows;
    // The focused output's visible workspace.
    QString m_currentWorkspace;
};
