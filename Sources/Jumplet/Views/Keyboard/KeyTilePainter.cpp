#include "KeyTilePainter.h"

#include "AppCopy.h"
#include "Logic/NameMatch.h"
#include "Style/AppIconPainter.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

namespace {

constexpr qreal radius = 12;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The caption, bold, shrinking down to 60% before it is cut.
void paintCaption(QPainter& painter, const QRectF& rect, const QString& caption)
{
    const QRectF area(rect.left() + 9, rect.top() + 7, rect.width() - 18, 18);
    QFont font = Fonts::system(14, QFont::Bold);
    for (int size = 14; size >= 9; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(caption) <= area.width())
            break;
    }
    painter.setFont(font);
    painter.setPen(Palette::ink());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(caption, Qt::ElideRight, area.width()));
}

// The name under the icon, one line; the characters a search found in the accent colour, heavier.
void paintName(QPainter& painter, const QRectF& area, const QString& name, const QString& query)
{
    const QFont plain = Fonts::system(11, QFont::Medium);
    QFont found = Fonts::system(11, QFont::Black);
    const QString shown = QFontMetricsF(plain).elidedText(name, Qt::ElideRight, area.width());
    const std::optional<QList<qsizetype>> offsets =
        query.isEmpty() ? std::nullopt : NameMatch::offsets(query, name);
    if (!offsets || shown != name) {
        painter.setFont(plain);
        painter.setPen(Palette::ink());
        painter.drawText(area, Qt::AlignCenter, shown);
        return;
    }
    // Character by character (graphemes), so each found one can be styled on its own.
    QList<std::pair<QString, bool>> pieces;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    qsizetype index = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        pieces.append({name.mid(start, end - start), offsets->contains(index)});
        start = end;
        ++index;
    }
    qreal width = 0;
    for (const auto& [text, isFound] : std::as_const(pieces))
        width += QFontMetricsF(isFound ? found : plain).horizontalAdvance(text);
    qreal x = area.center().x() - width / 2;
    for (const auto& [text, isFound] : std::as_const(pieces)) {
        painter.setFont(isFound ? found : plain);
        painter.setPen(isFound ? Palette::beam() : Palette::ink());
        const qreal advance = QFontMetricsF(painter.font()).horizontalAdvance(text);
        painter.drawText(QRectF(x, area.top(), advance + 1, area.height()), Qt::AlignVCenter, text);
        x += advance;
    }
}

void paintPlus(QPainter& painter, const QPointF& centre)
{
    const QColor muted = withAlpha(Palette::mute(), 0.7);
    painter.setPen(QPen(muted, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 10, 10);
    painter.drawLine(centre + QPointF(-4.5, 0), centre + QPointF(4.5, 0));
    painter.drawLine(centre + QPointF(0, -4.5), centre + QPointF(0, 4.5));
}

void paintReserved(QPainter& painter, const QRectF& rect, GridKey::Reserved role)
{
    const QRectF glyph(rect.center().x() - 13, rect.top() + 30, 26, 20);
    painter.setPen(QPen(Palette::mute(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(glyph, 4, 4);
    if (role == GridKey::Reserved::menu) {
        painter.drawLine(glyph.topLeft() + QPointF(0, 6), glyph.topRight() + QPointF(0, 6));
    } else {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 4; ++column)
                painter.drawPoint(glyph.topLeft() + QPointF(6 + column * 4.7, 7 + row * 5));
        }
    }
    painter.setFont(Fonts::system(10, QFont::DemiBold));
    painter.setPen(Palette::mute());
    const QString text =
        role == GridKey::Reserved::menu ? AppCopy::General::menuKey() : AppCopy::General::layoutKey();
    painter.drawText(QRectF(rect.left() + 4, rect.top() + 56, rect.width() - 8, 16), Qt::AlignCenter,
                     QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width() - 8));
}

} // namespace

void KeyTilePainter::paint(QPainter& painter, const QRectF& rect, const GridKey& key, const State& state)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isFound = key.binding && !state.query.isEmpty() &&
                         NameMatch::offsets(state.query, key.binding->appName).has_value();
    if (!state.query.isEmpty() && !isFound)
        painter.setOpacity(0.25);

    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, Palette::well());
    if (key.binding)
        painter.fillPath(shape, withAlpha(Palette::ink(), 0.07));
    else if (state.isHovered)
        painter.fillPath(shape, withAlpha(Palette::ink(), 0.04));
    if (state.flash > 0)
        painter.fillPath(shape, withAlpha(Palette::beam(), 0.35 * state.flash));

    // Outlines lie inside the shape.
    const auto outline = [&](const QColor& color, qreal width) {
        painter.setPen(QPen(color, width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = width / 2;
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    };
    if (state.isSelected || state.isDropTarget)
        outline(Palette::beam(), 2.5);
    else if (key.binding)
        outline(withAlpha(Palette::mute(), Palette::isDark() ? 0.7 : 0.4), 1.5);
    else
        outline(withAlpha(Palette::mute(), 0.25), 1);

    paintCaption(painter, rect, key.label);
    if (key.binding) {
        AppIconPainter::paint(painter, QRectF(rect.center().x() - 17, rect.top() + 26, 34, 34), state.icon,
                              key.binding->appName);
        paintName(painter, QRectF(rect.left() + 5, rect.top() + 62, rect.width() - 10, 14),
                  key.binding->appName, state.query);
        if (state.showsJumpCount) {
            QFont digits = Fonts::system(10, QFont::Bold);
            digits.setStyleHint(QFont::Monospace);
            painter.setFont(digits);
            painter.setPen(Palette::beam());
            painter.drawText(QRectF(rect.left() + 9, rect.bottom() - 16, rect.width() - 18, 12),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(key.binding->jumps));
        }
    } else if (key.reserved) {
        paintReserved(painter, rect, *key.reserved);
    } else {
        paintPlus(painter, QPointF(rect.center().x(), rect.top() + 50));
    }
    painter.restore();
}
