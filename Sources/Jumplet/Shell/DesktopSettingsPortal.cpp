/*
 * Reads desktop settings from the settings portal over D-Bus and hands each value to every
 * callback registered for its group and key. follow stores a callback and starts an asynchronous
 * Read, and the constructor subscribes to SettingChanged; both paths end in report, which unwraps
 * nested variants and dispatches. On a disconnected bus callbacks are stored but never called.
 */
#include "DesktopSettingsPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString interface = u"org.freedesktop.portal.Settings"_s;

} // namespace

DesktopSettingsPortal::DesktopSettingsPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // One subscription for all keys, made before any follow; report ignores announced keys that
    // nobody follows.
    if (m_bus.isConnected())
        m_bus.connect(service, path, interface, u"SettingChanged"_s, this,
                      SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void DesktopSettingsPortal::follow(const QString& group, const QString& key, Changed changed)
{
    // Stored before the read starts, so a change announced while the read is pending already
    // reaches this callback. Following the same key twice keeps both callbacks.
    m_followed.append({group, key, std::move(changed)});
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Read"_s);
    call << group << key;
    // The watcher deletes itself once answered. A failed read, such as an unknown key, reports
    // nothing, so the follower keeps its default.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            report(group, key, reply.value().variant());
        watcher->deleteLater();
    });
}

void DesktopSettingsPortal::settingChanged(const QString& group, const QString& key,
                                           const QDBusVariant& value)
{
    report(group, key, value.variant());
}

void DesktopSettingsPortal::report(const QString& group, const QString& key, QVariant value) const
{
    // Older portals wrap the value in one more variant.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // Every matching follower gets the value, in the order follow was called.
    for (const Followed& followed : m_followed) {
        if (followed.group == group && followed.key == key)
            followed.changed(value);
    }
}
