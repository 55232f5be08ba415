#include "DesktopColorScheme.h"

#include "Style/Palette.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString interface = u"org.freedesktop.portal.Settings"_s;
const QString group = u"org.freedesktop.appearance"_s;
const QString key = u"color-scheme"_s;

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_platformPalette(QApplication::palette())
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, interface, u"SettingChanged"_s, this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Read"_s);
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            apply(reply.value().variant());
        watcher->deleteLater();
    });
}

void DesktopColorScheme::settingChanged(const QString& changedGroup, const QString& changedKey,
                                        const QDBusVariant& value)
{
    if (changedGroup == group && changedKey == key)
        apply(value.variant());
}

void DesktopColorScheme::apply(QVariant value)
{
    // Older portals wrap the value in one more variant.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // 1 prefers dark, 2 light; 0 and anything unknown state no preference.
    const uint scheme = value.toUInt();
    const Preference preference = scheme == 1   ? Preference::dark
                                  : scheme == 2 ? Preference::light
                                                : Preference::none;
    if (preference == m_preference)
        return;
    m_preference = preference;
    QApplication::setPalette(preference == Preference::none
                                 ? m_platformPalette
                                 : Palette::forAppearance(preference == Preference::dark));
}
