#pragma once

#include "DesktopSettingsPortal.h"

#include <QPalette>

// Follows the desktop's light or dark preference as the settings portal tells it
// ("org.freedesktop.appearance color-scheme"): GNOME says it only there, and Qt 6.4 does not read it. The
// application palette turns dark or light in Jumplet's colours, and returns to the platform's own when the
// desktop states no preference. Read once without waiting, then followed as the portal announces changes.
class DesktopColorScheme : public QObject {
    Q_OBJECT

public:
    enum class Preference { none, dark, light };

    // bus: the session bus, where the portal lives.
    explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    Preference preference() const { return m_preference; }

private:
    void apply(const QVariant& value);

    DesktopSettingsPortal m_portal;
    QPalette m_platformPalette;
    Preference m_preference = Preference::none;
};
