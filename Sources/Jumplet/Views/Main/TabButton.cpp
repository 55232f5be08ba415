/*
 * A checkable, auto-exclusive button painted as one tab segment, so sibling tab buttons act as a
 * group with one checked at a time; the checked one draws a raised capsule and darker text.
 */
#include "TabButton.h"

#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

TabButton::TabButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    setAutoExclusive(true);
    setFont(Fonts::system(13, QFont::DemiBold));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize TabButton::sizeHint() const
{
    // The title's width plus 28 pixels of side room, 14 a side; the height is fixed at 26.
    return {fontMetrics().horizontalAdvance(text()) + 28, 26};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the edges on pixel centres; the extra pixel at the bottom leaves room
    // for the shadow drawn one pixel lower.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    // Half the height makes the ends fully round, a capsule.
    const qreal radius = face.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 31));
        // A faint shadow one pixel lower, then the face drawn over it, makes the selected capsule
        // look raised.
        painter.drawRoundedRect(face.translated(0, 1), radius, radius);
        painter.setBrush(Palette::window());
        painter.drawRoundedRect(face, radius, radius);
    }
    painter.setPen(isChecked() ? Palette::ink() : Palette::mute());
    painter.drawText(face, Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius);
}
