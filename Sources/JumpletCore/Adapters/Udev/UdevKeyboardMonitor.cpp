/*
 * Finds keyboards through udev and reports them being plugged in or out. The constructor opens a
 * netlink monitor on the input subsystem and makes it non-blocking, so readChange can drain it
 * until nothing is waiting. keyboardsIn reads the udev database once and falls back to listing the
 * folder when udev holds no input properties for its devices. If either udev object cannot be
 * made, the monitor stays null, so descriptor gives -1 and readChange gives nothing.
 */
#include "UdevKeyboardMonitor.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <libudev.h>

using namespace Qt::StringLiterals;

namespace {

bool isEventDevice(const char* devicePath)
{
    // Compares exactly the 16 characters of the prefix, so every node whose path starts with it
    // counts, whatever follows.
    return devicePath != nullptr && std::strncmp(devicePath, "/dev/input/event", 16) == 0;
}

bool isKeyboard(udev_device* device)
{
    // A missing property counts as not a keyboard, the same as any value other than "1".
    const char* value = udev_device_get_property_value(device, "ID_INPUT_KEYBOARD");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

UdevKeyboardMonitor::UdevKeyboardMonitor(QString deviceFolder) : m_deviceFolder(std::move(deviceFolder))
{
    m_udev = udev_new();
    if (m_udev == nullptr)
        return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor == nullptr)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "input", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    const int descriptor = udev_monitor_get_fd(m_monitor);
    // With the descriptor non-blocking, udev_monitor_receive_device returns null once no message
    // is waiting, which ends the loop in readChange instead of stalling it.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

UdevKeyboardMonitor::~UdevKeyboardMonitor()
{
    if (m_monitor != nullptr)
        udev_monitor_unref(m_monitor);
    if (m_udev != nullptr)
        udev_unref(m_udev);
}

QStringList UdevKeyboardMonitor::keyboards()
{
    return keyboardsIn(m_deviceFolder);
}

QStringList UdevKeyboardMonitor::keyboardsIn(const QString& deviceFolder)
{
    // Plain prefixes rather than QDir's name filters: those would load the regular expression engine into
    // the keyboard service for one wildcard.
    const QString folder = QDir(deviceFolder).absolutePath();
    const QString eventPrefix = folder + u"/event"_s;
    const auto isEventDeviceInFolder = [&](const QString& path) {
        // Only direct children of the folder named event…: with folder /dev/input,
        // /dev/input/event3 passes, while any path with another slash after the prefix fails.
        return path.startsWith(eventPrefix) && path.indexOf(u'/', eventPrefix.size()) < 0;
    };
    QStringList found;
    bool isDatabaseThere = false;
    if (udev* context = udev_new()) {
        udev_enumerate* enumeration = udev_enumerate_new(context);
        udev_enumerate_add_match_subsystem(enumeration, "input");
        udev_enumerate_scan_devices(enumeration);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
        {
            udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (device == nullptr)
                continue;
            const char* devicePath = udev_device_get_devnode(device);
            if (devicePath != nullptr && isEventDeviceInFolder(QString::fromLocal8Bit(devicePath))) {
                // Any input property at all shows that udev has looked at the device.
                isDatabaseThere |= udev_device_get_property_value(device, "ID_INPUT") != nullptr;
                if (isKeyboard(device))
                    found.append(QString::fromLocal8Bit(devicePath));
            }
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumeration);
        udev_unref(context);
    }
    // With no ID_INPUT property on any event node, udev has no data here, so every event device in
    // the folder is offered instead; the udev list keeps enumeration order, and only the folder
    // listing below is sorted.
    if (isDatabaseThere)
        return found;
    // System is included because device nodes are not regular files and Files alone would skip
    // them.
    QDirIterator devices(folder, QDir::Files | QDir::System);
    while (devices.hasNext()) {
        const QString path = devices.next();
        if (isEventDeviceInFolder(path))
            found.append(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

int UdevKeyboardMonitor::descriptor() const
{
    return m_monitor != nullptr ? udev_monitor_get_fd(m_monitor) : -1;
}

std::optional<KeyboardMonitor::Change> UdevKeyboardMonitor::readChange()
{
    if (m_monitor == nullptr)
        return std::nullopt;
    // Drains messages until one concerns an event node that was added as a keyboard or removed;
    // every other message is released and skipped, and an empty queue gives nullopt.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* devicePath = udev_device_get_devnode(device);
        std::optional<Change> change;
        if (action != nullptr && isEventDevice(devicePath)) {
            // Removals are not filtered by the keyboard property, so a removed event node that
            // never was a keyboard is reported too.
            if (std::strcmp(action, "add") == 0 && isKeyboard(device))
                change = Change{Change::Kind::added, QString::fromLocal8Bit(devicePath)};
            else if (std::strcmp(action, "remove") == 0)
                change = Change{Change::Kind::removed, QString::fromLocal8Bit(devicePath)};
        }
        udev_device_unref(device);
        if (change)
            return change;
    }
    return std::nullopt;
}
