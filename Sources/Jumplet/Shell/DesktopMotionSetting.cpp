#include "DesktopMotionSetting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString interface = u"org.freedesktop.portal.Settings"_s;
const QString gnomeGroup = u"org.gnome.desktop.interface"_s;
const QString gnomeKey = u"enable-animations"_s;
const QString kdeGroup = u"org.kde.kdeglobals.KDE"_s;
const QString kdeKey = u"AnimationDurationFactor"_s;

} // namespace

DesktopMotionSetting::DesktopMotionSetting(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, interface, u"SettingChanged"_s, this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(gnomeGroup, gnomeKey);
    read(kdeGroup, kdeKey);
}

void DesktopMotionSetting::read(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Read"_s);
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            apply(group, key, reply.value().variant());
        watcher->deleteLater();
    });
}

void DesktopMotionSetting::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    apply(group, key, value.variant());
}

void DesktopMotionSetting::apply(const QString& group, const QString& key, QVariant value)
{
    // Older portals wrap the value in one more variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (group == gnomeGroup && key == gnomeKey)
        m_gnomeAnimationsOff = !value.toBool();
    else if (group == kdeGroup && key == kdeKey)
        m_kdeAnimationsOff = value.toDouble() == 0;
}
