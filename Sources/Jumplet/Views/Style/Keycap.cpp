/*
 * A fixed-size widget that paints one key. setPressed repaints only when the state changes, and
 * paintEvent uses that state to lower the face and shorten its shadow.
 */
#include "Keycap.h"

#include "Fonts.h"
#include "Palette.h"

#include <QPainter>

Keycap::Keycap(const QString& label, QSize size, QWidget* parent)
    : QWidget(parent), m_label(label), m_size(size)
{
    setFixedSize(size);
    setAccessibleName(label);
}

void Keycap::setPressed(bool pressed)
{
    if (pressed == m_isPressed)
        return;
    m_isPressed = pressed;
    update();
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(width(), height()) * 0.18;
    const qreal lift = m_isPressed ? 1 : 3;
    // The face's bottom is raised by the lift to reveal the shadow. Pressed, its top drops 2 and
    // the lift is 1; for a 40-pixel-tall key at rest the face spans 0 to 37 with its shadow 3
    // lower.
    const QRectF face = QRectF(rect()).adjusted(1, m_isPressed ? 2 : 0, -1, -lift);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, Palette::isDark() ? 110 : 45));
    painter.drawRoundedRect(face.translated(0, lift), radius, radius);
    painter.setBrush(Palette::key());
    painter.drawRoundedRect(face, radius, radius);

    painter.setPen(Palette::keyInk());
    // The label's pixel size is 36% of the height, never below 10.
    painter.setFont(Fonts::system(qMax(10, int(height() * 0.36)), QFont::Black));
    painter.drawText(face, Qt::AlignCenter, m_label);
}
