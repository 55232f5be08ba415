/*
 * Paints a one-pixel, full-width line in the mute colour at a quarter opacity, read at each paint
 * so it follows the theme.
 */
#include "RowDivider.h"

#include "Palette.h"

#include <QPainter>

RowDivider::RowDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = Palette::mute();
    line.setAlphaF(0.25f);
    painter.fillRect(rect(), line);
}
