/*
 * Paints a 16-pixel warning triangle, filled and stroked in the warning colour with round joins,
 * with a white exclamation mark over it.
 */
#include "WarningSign.h"

#include "Palette.h"

#include <QPainter>
#include <QPainterPath>

WarningSign::WarningSign(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
}

void WarningSign::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    // The apex at (8, 1.5) and the base at y 14.5 leave room for half of the 1.5-pixel pen inside
    // the 16 pixels.
    triangle.moveTo(8, 1.5);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    painter.setPen(QPen(Palette::warning(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Palette::warning());
    painter.drawPath(triangle);
    // The bar runs from y 6 to 9.6 and the dot sits at y 12. The round cap turns the single point
    // into a dot.
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 6), QPointF(8, 9.6));
    painter.drawPoint(QPointF(8, 12));
}
