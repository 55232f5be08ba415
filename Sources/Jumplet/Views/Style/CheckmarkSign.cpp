/*
 * Paints a fixed 16-pixel green disc with a white tick, its shade chosen by the current
 * appearance.
 */
#include "CheckmarkSign.h"

#include "Palette.h"

#include <QPainter>
#include <QPainterPath>

CheckmarkSign::CheckmarkSign(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
}

void CheckmarkSign::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The system green of each appearance; the palette has no green of its own.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::isDark() ? QColor(0x30D158) : QColor(0x28A745));
    // The disc is inset by 1 pixel so its antialiased edge stays inside the widget.
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    QPainterPath check;
    // The tick's points are in the fixed 16×16 widget space and would need scaling if the size
    // changed.
    check.moveTo(4.6, 8.2);
    check.lineTo(7, 10.6);
    check.lineTo(11.4, 5.6);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}
