/*
 * A fixed-size capsule that shows a change kind's raw value in capitals. The colour is chosen by
 * kind and by light or dark appearance, and the capsule is filled with a 14 percent tint of it.
 */
#include "KindBadge.h"

#include "Style/Fonts.h"
#include "Style/Palette.h"

#include <QPainter>

KindBadge::KindBadge(ChangelogChange::Kind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_text(ChangelogChange::rawValue(kind).toUpper())
{
    setFont(Fonts::system(10, QFont::Bold));
    // The font must be set first, because the size hint measures the text in the widget's font.
    setFixedSize(sizeHint());
}

QSize KindBadge::sizeHint() const
{
    // Adds 7 pixels on each side of the text and 2 pixels above and below the font's height.
    return {fontMetrics().horizontalAdvance(m_text) + 14, fontMetrics().height() + 4};
}

QColor KindBadge::colour() const
{
    const bool dark = Palette::isDark();
    switch (m_kind) {
    case ChangelogChange::Kind::fix:
        return QColor::fromRgb(dark ? 0x30D158 : 0x1E9E48);
    case ChangelogChange::Kind::improved:
        return QColor::fromRgb(dark ? 0x409CFF : 0x0A6AD6);
    case ChangelogChange::Kind::newFeature:
        return QColor::fromRgb(dark ? 0xFF9F0A : 0xD9690A);
    }
    // This is reached only for a kind that the switch does not list.
    return Palette::mute();
}

void KindBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colour();
    // colour() is read again at each paint, so both the fill and the text follow a theme change at
    // the next repaint.
    fill.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(colour());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
