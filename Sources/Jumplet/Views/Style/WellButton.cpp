#include "WellButton.h"

#include "Fonts.h"
#include "Palette.h"
#include "Surface.h"

#include <QPainter>

WellButton::WellButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(Fonts::system(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
}

QSize WellButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 32, 30};
}

void WellButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.7 : 1.0);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = face.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::well());
    painter.drawRoundedRect(face, radius, radius);
    painter.setPen(property("destructive").toBool() ? Palette::hot() : Palette::ink());
    painter.drawText(face, Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 1);
}
