#pragma once

#include <QColor>
#include <QPalette>

// The named colours of every window, each with a light and a dark value. The appearance is read at each call
// from the application palette's window colour, so a live change of the desktop theme is followed by
// repainting; widgets repaint on QEvent::ApplicationPaletteChange. Every text colour reads at 4.5:1 or more
// on the window, the well and a bound key's face.
namespace Palette {

bool isDark();
// An application palette in these colours, for a desktop that states its light or dark preference only
// through the settings portal, where the platform theme gives Qt no matching palette.
QPalette forAppearance(bool dark);

QColor window();
QColor well();
QColor ink();
QColor mute();
// Fills and marks in the accent amber.
QColor beam();
// Amber text: jump counts, search matches, emphasis, links.
QColor emphasis();
QColor hot();
QColor key();
QColor keyInk();
QColor onBeam();
// The warning sign and the banner's tint.
QColor warning();
// Warning text, such as a refused key.
QColor warningInk();

} // namespace Palette
