/*
 * A check box painted as a sliding switch. m_knob, from 0 off to 1 on, is driven by m_slide on
 * each toggle, and paintEvent reads it both to fade the track to the hot colour and to place the
 * knob.
 */
#include "JumpletSwitch.h"

#include "Palette.h"
#include "Surface.h"

#include <QPainter>

JumpletSwitch::JumpletSwitch(QWidget* parent) : QCheckBox(parent)
{
    // Fixed at the 48×30 size hint.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_slide.setDuration(150);
    // OutBack overshoots, so m_knob briefly goes past 0 or 1 and the knob bounces past the end.
    m_slide.setEasingCurve(QEasingCurve::OutBack);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_knob = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Stopping first means a quick second toggle starts from wherever the knob is now.
        m_slide.stop();
        // While hidden, the knob jumps straight to its end, so a state set before showing appears
        // without motion.
        if (!isVisible()) {
            m_knob = on ? 1 : 0;
            update();
            return;
        }
        m_slide.setStartValue(m_knob);
        m_slide.setEndValue(on ? 1.0 : 0.0);
        m_slide.start();
    });
}

void JumpletSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // The track is 44 by 26, leaving room around it for the focus ring.
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal radius = track.height() / 2;
    // Clamped only for the colour; the knob below uses the raw value, so it can overshoot.
    const qreal on = std::clamp(m_knob, 0.0, 1.0);

    QColor fill = Palette::hot();
    fill.setAlphaF(float(on));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::well());
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The outline fades out as the switch turns on and is not drawn at all once fully on.
    if (on < 1) {
        QColor edge = Palette::mute();
        edge.setAlphaF(float(0.35 * (1 - on)));
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    // At 48×30 the track is 44×26, so the knob is 22 across with 18 pixels of travel: its left
    // edge runs from track.left + 2 to track.left + 20.
    const qreal diameter = track.height() - 4;
    const qreal travel = track.width() - 4 - diameter;
    const QRectF knob(track.left() + 2 + travel * m_knob, track.top() + 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // A faint shadow one pixel lower, then the white knob over it.
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 2);
}
