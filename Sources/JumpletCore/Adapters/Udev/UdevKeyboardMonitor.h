#pragma once

#include "Evdev/KeyboardMonitor.h"

#include <QString>

struct udev;
struct udev_monitor;

// Keyboards as udev knows them: its database now, its netlink messages later. Where udev keeps no database
// (a container), every event device is offered and the engine's own test of the keys decides.
class UdevKeyboardMonitor : public KeyboardMonitor {
public:
    explicit UdevKeyboardMonitor(QString deviceFolder = QStringLiteral("/dev/input"));
    ~UdevKeyboardMonitor() override;

    QStringList keyboards() override;
    // The keyboards among the event devices of this folder, without watching for changes.
    static QStringList keyboardsIn(const QString& deviceFolder);
    int descriptor() const override;
    std::optional<Change> readChange() override;

private:
    QString m_deviceFolder;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};
