#pragma once

#include <QColor>

// The named colours of every window, each with a light and a dark value. The appearance is read at each call
// from the application palette's window colour, so a live change of the desktop theme is followed by
// repainting; widgets repaint on QEvent::ApplicationPaletteChange.
namespace Palette {

bool isDark();

QColor window();
QColor well();
QColor ink();
QColor mute();
QColor beam();
QColor hot();
QColor key();
QColor keyInk();
QColor onBeam();
QColor warning();

} // namespace Palette
