/*
 * Paints the key recorder's button by hand instead of through the style: a rounded face, tinted
 * and outlined in the hot colour while recording, with the caption centred on it. setRecording
 * only stores the flag and schedules a repaint, and the caption comes from the button's own text.
 */
#include "RecorderButton.h"

#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

namespace {

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

RecorderButton::RecorderButton(QWidget* parent) : QPushButton(parent)
{
    setFont(Fonts::system(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
}

void RecorderButton::setRecording(bool recording)
{
    m_isRecording = recording;
    update();
}

QSize RecorderButton::sizeHint() const
{
    // The caption plus 16 pixels on each side, never narrower than 120, always 30 high: a caption
    // 50 wide gives 120, one 110 wide gives 142.
    return {std::max(120, fontMetrics().horizontalAdvance(text()) + 32), 30};
}

void RecorderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled fades most, held down fades part way.
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.7 : 1.0);
    // Inset by a pixel so the one-pixel border is not clipped at the widget's edge.
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    constexpr qreal radius = 7;
    if (m_isRecording) {
        painter.setBrush(withAlpha(Palette::hot(), 0.12f));
        painter.setPen(QPen(Palette::hot(), 1));
    } else {
        painter.setBrush(Palette::window());
        painter.setPen(QPen(withAlpha(Palette::mute(), 0.3f), 1));
    }
    painter.drawRoundedRect(face, radius, radius);
    painter.setPen(m_isRecording ? Palette::hot() : Palette::ink());
    painter.drawText(face, Qt::AlignCenter, text());
    // One pixel more radius than the face, so the ring follows the face's corners around the whole
    // widget.
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 1);
}
