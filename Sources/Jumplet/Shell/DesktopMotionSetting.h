#pragma once

#include "DesktopSettingsPortal.h"

// Whether the desktop asks for less animation, as the desktop portal's settings tell: GNOME's
// "enable-animations" switched off, or KDE's animation speed set to none (a duration factor of 0). Qt 6.4
// has no such hint of its own. Read once without waiting, then followed as the portal announces changes;
// until it answers, and where there is no portal, animations stay on.
class DesktopMotionSetting : public QObject {
    Q_OBJECT

public:
    // bus: the session bus, where the portal lives.
    explicit DesktopMotionSetting(QDBusConnection bus, QObject* parent = nullptr);

    bool reducesMotion() const { return m_gnomeAnimationsOff || m_kdeAnimationsOff; }

private:
    DesktopSettingsPortal m_portal;
    bool m_gnomeAnimationsOff = false;
    bool m_kdeAnimationsOff = false;
};
