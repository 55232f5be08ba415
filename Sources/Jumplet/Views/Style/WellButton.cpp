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
    // The edge keeps the capsule visible on a card, which is the same colour.
    QColor edge = Palette::mute();
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Palette::well());
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(property("destructive").toBool() ? Palette::hot() : Palette::ink());
    painter.drawText(face, Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 1);
}
