#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The tray item's picture: our glyph, light with a dark halo so that it reads on a panel of any colour,
// with the two marks painted in: the held dot at the bottom right corner and the secure-input dot at the top
// right.
namespace TrayIcon {

struct Marks {
    bool hyperKeyHeld = false;
    bool secureInputBlocked = false;
};

// The glyph resource; until it is in the views' resources, a bolt drawn here stands in.
inline constexpr const char* glyphResource = ":/icons/jumplet-tray.svg";

QColor glyphColor();
QColor haloColor();
QColor heldColor();
QColor secureInputColor();

// size is in device-independent pixels; the dots keep the proportions of a 7-pixel dot on a 22-pixel item.
QPixmap pixmap(int size, qreal devicePixelRatio, Marks marks);
// Every size a panel asks for.
QIcon icon(Marks marks);

} // namespace TrayIcon
