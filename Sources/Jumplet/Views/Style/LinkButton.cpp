/*
 * A push button painted only as accent-coloured text, underlined while the pointer is over it and
 * dimmed when pressed or disabled.
 */
#include "LinkButton.h"

#include "Fonts.h"
#include "Palette.h"
#include "Surface.h"

#include <QPainter>

LinkButton::LinkButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(Fonts::system(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // Hover events make the widget repaint on enter and leave, which the underline relies on.
    setAttribute(Qt::WA_Hover);
}

QSize LinkButton::sizeHint() const
{
    // 4 pixels either side of the text; fixed height of 26.
    return {fontMetrics().horizontalAdvance(text()) + 8, 26};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.6 : 1.0);
    QFont font = this->font();
    font.setUnderline(underMouse());
    painter.setFont(font);
    painter.setPen(Palette::emphasis());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), 4);
}
