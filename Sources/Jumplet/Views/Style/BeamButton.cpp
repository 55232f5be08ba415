#include "BeamButton.h"

#include "Fonts.h"
#include "Palette.h"
#include "Surface.h"

#include <QPainter>

BeamButton::BeamButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(Fonts::system(13, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
}

QSize BeamButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 32, 32};
}

void BeamButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.75 : 1.0);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::beam());
    painter.drawRoundedRect(face, 8, 8);
    painter.setPen(Palette::onBeam());
    painter.drawText(face, Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), 9);
}
