/*
 * A push button that paints its own rounded accent face with its text and an optional fainter
 * hint, centred together as one string. sizeHint measures the same text, two spaces and hint that
 * paintEvent draws, so the button is as wide as its content plus padding.
 */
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

void BeamButton::setHint(const QString& hint)
{
    m_hint = hint;
    // A new hint changes the size hint, so the layout is told as well as the widget repainted.
    updateGeometry();
    update();
}

QSize BeamButton::sizeHint() const
{
    const QString hint = m_hint.isEmpty() ? QString() : QStringLiteral("  ") + m_hint;
    // 16 pixels of padding each side of the measured text, and a fixed height of 32.
    return {fontMetrics().horizontalAdvance(text() + hint) + 32, 32};
}

void BeamButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed: 0.4, then 0.75, otherwise full.
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.75 : 1.0);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::beam());
    painter.drawRoundedRect(face, 8, 8);
    painter.setPen(Palette::onBeam());
    if (m_hint.isEmpty()) {
        painter.drawText(face, Qt::AlignCenter, text());
    } else {
        const QString hint = QStringLiteral("  ") + m_hint;
        const qreal textWidth = fontMetrics().horizontalAdvance(text());
        // Starts the text so that text and hint together are centred; the hint begins at the
        // text's right edge.
        const qreal left = face.center().x() - (textWidth + fontMetrics().horizontalAdvance(hint)) / 2;
        painter.drawText(QRectF(left, face.top(), textWidth, face.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        // Multiplies rather than sets, so the hint of a dimmed button dims further.
        painter.setOpacity(painter.opacity() * 0.6);
        painter.drawText(QRectF(left + textWidth, face.top(), face.right() - left - textWidth, face.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, hint);
    }
    // The ring uses radius 9 around the full rectangle, one more than the face, which is inset by
    // 1.
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), 9);
}
