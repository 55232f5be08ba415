#pragma once

#include <QString>
#include <QStringList>

// What a window says about the application it belongs to, as far as any window system tells it.
struct WindowTraits {
    // The Wayland app_id, or the desktop file the compositor names for the window.
    QString appId;
    // WM_CLASS of an X client: its class name, then its instance name.
    QString windowClass;
    QString instance;
    QString gtkApplicationId;
    // The file names the window's process is known by (see programsOf).
    QStringList programs;

    // The file names of the process's executable and of its first argument (which is what a script or a
    // program started through a link shows); empty when the process is gone or not ours to read.
    static QStringList programsOf(qint64 pid);
};
