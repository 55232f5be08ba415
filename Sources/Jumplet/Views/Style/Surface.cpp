/*
 * Painting helpers shared by custom widgets: a borderless, well-coloured rounded card shape and a
 * translucent hot-coloured focus ring, with a test for when that ring should show.
 */
#include "Surface.h"

#include "Palette.h"

#include <QPainter>
#include <QWidget>

void Surface::paintWell(QPainter& painter, const QRectF& rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::well());
    painter.drawRoundedRect(rect, cardRadius, cardRadius);
}

void Surface::paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = Palette::hot();
    ring.setAlphaF(0.8f);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // The 1-pixel inset keeps the 2-pixel pen, which is centred on the path, inside the rectangle.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
}

bool Surface::showsFocusRing(const QWidget* control)
{
    // Qt sets WA_KeyboardFocusChange on the window once focus has moved by keyboard.
    return control->hasFocus() && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}
