#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// The rounded shapes shared by cards, wells and rows.
namespace Surface {

constexpr qreal cardRadius = 10;
constexpr qreal rowRadius = 6;

// A card-shaped fill of the well colour.
void paintWell(QPainter& painter, const QRectF& rect);

// Whether a control shows its focus ring: only while it has focus that the keyboard moved, as desktop
// controls do, so a window that opens with focus on a button does not ring it.
bool showsFocusRing(const QWidget* control);

// The ring that shows keyboard focus around a control of the given outline.
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius);

} // namespace Surface
