/*
 * A pill button with two looks chosen by m_isHighlighted: a quiet well-coloured capsule with muted
 * text, or an accent-filled capsule with a glow and contrasting text. setHighlighted also switches
 * the font between bold and demibold, so it updates the geometry as well as repainting.
 */
#include "WhatsNewButton.h"

#include "Fonts.h"
#include "Palette.h"
#include "Surface.h"

#include <QPainter>

WhatsNewButton::WhatsNewButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Setting the state here gives the button its initial font in the same way as every later
    // switch.
    setHighlighted(false);
}

void WhatsNewButton::setHighlighted(bool highlighted)
{
    m_isHighlighted = highlighted;
    setFont(Fonts::system(12, highlighted ? QFont::Bold : QFont::DemiBold));
    updateGeometry();
    update();
}

QSize WhatsNewButton::sizeHint() const
{
    // The width is the text's width plus 14 pixels on each side; the height is fixed at 30.
    return {fontMetrics().horizontalAdvance(text()) + 28, 30};
}

void WhatsNewButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    // The 2-pixel inset leaves room around the face for the glow.
    const QRectF face = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal radius = face.height() / 2;
    if (m_isHighlighted) {
        // A soft glow of the accent around an accent-filled capsule, with dark text for contrast.
        QColor glow = Palette::beam();
        for (int step = 3; step >= 1; --step) {
            // Draws three strokes from widest to narrowest: step 3 is 4.5 pixels at alpha 0.16,
            // step 2 is 3 pixels at 0.32 and step 1 is 1.5 pixels at 0.48, so the glow is
            // strongest nearest the face.
            glow.setAlphaF(0.16f * float(4 - step));
            painter.setPen(QPen(glow, step * 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(face, radius, radius);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::beam());
        // The fill is drawn over the glow and covers the inner halves of the strokes, so only the
        // outer fade shows.
        painter.drawRoundedRect(face, radius, radius);
        painter.setPen(Palette::onBeam());
    } else {
        QColor text = Palette::mute();
        text.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::well());
        painter.drawRoundedRect(face, radius, radius);
        painter.setPen(text);
    }
    painter.drawText(face, Qt::AlignCenter, text());
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 2);
}
