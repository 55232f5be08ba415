#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>

class QDBusVariant;

// Settings of the desktop as the settings portal (org.freedesktop.portal.Settings) tells them: each followed
// value is read once without waiting and again whenever the portal announces a change. Without a portal
// nothing is ever reported.
class DesktopSettingsPortal : public QObject {
    Q_OBJECT

public:
    using Changed = std::function<void(const QVariant& value)>;

    // bus: the session bus, where the portal lives.
    explicit DesktopSettingsPortal(QDBusConnection bus, QObject* parent = nullptr);

    void follow(const QString& group, const QString& key, Changed changed);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    struct Followed {
        QString group;
        QString key;
        Changed changed;
    };

    void report(const QString& group, const QString& key, QVariant value) const;

    QDBusConnection m_bus;
    QList<Followed> m_followed;
};
