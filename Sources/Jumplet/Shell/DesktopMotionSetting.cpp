/*
 * Keeps one flag per desktop, each set only by its own portal key, so either setting alone asks
 * for less motion. KDE's factor counts as off only at exactly 0: a factor of 0.5 keeps animations
 * on.
 */
#include "DesktopMotionSetting.h"

using namespace Qt::StringLiterals;

namespace {

const QString gnomeGroup = u"org.gnome.desktop.interface"_s;
const QString gnomeKey = u"enable-animations"_s;
const QString kdeGroup = u"org.kde.kdeglobals.KDE"_s;
const QString kdeKey = u"AnimationDurationFactor"_s;

} // namespace

DesktopMotionSetting::DesktopMotionSetting(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_portal(std::move(bus))
{
    m_portal.follow(gnomeGroup, gnomeKey,
                    [this](const QVariant& value) { m_gnomeAnimationsOff = !value.toBool(); });
    m_portal.follow(kdeGroup, kdeKey,
                    [this](const QVariant& value) { m_kdeAnimationsOff = value.toDouble() == 0; });
}
