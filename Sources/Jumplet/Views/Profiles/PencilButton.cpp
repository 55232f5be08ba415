/*
 * A fixed 24-by-24 button that paints a pencil, a rounded background under the pointer or while
 * pressed, and a focus ring.
 */
#include "PencilButton.h"

#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

PencilButton::PencilButton(QWidget* parent) : QAbstractButton(parent)
{
    // The fixed size comes from sizeHint, so changing the hint resizes every pencil.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PencilButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::well());
        painter.drawRoundedRect(QRectF(rect()), Surface::rowRadius, Surface::rowRadius);
    }
    // A pencil leaning right: a slanted body with its tip at the lower left.
    painter.translate(width() / 2.0, height() / 2.0);
    // The pencil is drawn upright around the widget's centre and turned 45 degrees by this
    // rotation.
    painter.rotate(45);
    painter.setPen(QPen(Palette::mute(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(-2.5, -7, 5, 10), 1, 1);
    const QPointF tip[] = {{-2.5, 3}, {0, 7}, {2.5, 3}};
    painter.drawPolyline(tip, 3);
    painter.drawLine(QPointF(-2.5, -4.5), QPointF(2.5, -4.5));
    // Reset so the focus ring is drawn in plain widget coordinates.
    painter.resetTransform();
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), Surface::rowRadius);
}
