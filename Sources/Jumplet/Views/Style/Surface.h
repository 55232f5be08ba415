#pragma once

#include <QRectF>

class QPainter;

// The rounded shapes shared by cards, wells and rows.
namespace Surface {

constexpr qreal cardRadius = 10;
constexpr qreal rowRadius = 6;

// A card-shaped fill of the well colour.
void paintWell(QPainter& painter, const QRectF& rect);

// The ring that shows keyboard focus around a control of the given outline.
void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius);

} // namespace Surface
