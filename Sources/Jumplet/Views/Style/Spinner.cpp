/*
 * A 16-pixel spinner: a faint full ring under a 100-degree arc in the ink colour. A 40 ms timer
 * moves the arc's start by 30 degrees, so one turn takes 12 ticks, 480 ms.
 */
#include "Spinner.h"

#include "Palette.h"

#include <QPainter>

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // Wraps at 360, so 330 steps to 0 instead of growing without bound.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel inset keeps the 2-pixel pens inside the 16-pixel widget.
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor track = Palette::mute();
    track.setAlphaF(0.3);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Palette::ink(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(circle, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only between show and hide, so a hidden spinner costs no ticks.
    m_turn.start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn.stop();
}
