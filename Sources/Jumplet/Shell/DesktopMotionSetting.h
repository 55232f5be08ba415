#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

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

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, QVariant value);

    QDBusConnection m_bus;
    bool m_gnomeAnimationsOff = false;
    bool m_kdeAnimationsOff = false;
};
