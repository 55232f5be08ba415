/*
 * Turns the portal's color-scheme value into a preference and sets the application palette from
 * it: the palette saved at construction when there is no preference, otherwise the app's own dark
 * or light palette. The callback registered in the constructor runs for the first read and for
 * each announced change.
 */
#include "DesktopColorScheme.h"

#include "Style/Palette.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

const QString group = u"org.freedesktop.appearance"_s;
const QString key = u"color-scheme"_s;

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_portal(std::move(bus)), m_platformPalette(QApplication::palette())
{
    // The platform palette is already captured in the initializer list, before any value can
    // arrive and change the application palette.
    m_portal.follow(group, key, [this](const QVariant& value) { apply(value); });
}

void DesktopColorScheme::apply(const QVariant& value)
{
    // 1 prefers dark, 2 light; 0 and anything unknown state no preference.
    const uint scheme = value.toUInt();
    const Preference preference = scheme == 1   ? Preference::dark
                                  : scheme == 2 ? Preference::light
                                                : Preference::none;
    // A repeated preference leaves the palette alone; starting from none, a first reported 0
    // changes nothing.
    if (preference == m_preference)
        return;
    m_preference = preference;
    QApplication::setPalette(preference == Preference::none
                                 ? m_platformPalette
                                 : Palette::forAppearance(preference == Preference::dark));
}
