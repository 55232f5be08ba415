#include "KeyTilePainter.h"

#include "AppCopy.h"
#include "Logic/NameMatch.h"
#include "Style/AppIconPainter.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextBoundaryFinder>

namespace {

constexpr qreal radius = 12;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// A line of text laid out once and drawn from then on without shaping it again: every frame draws the same
// captions and names.
struct LaidOutText {
    QFont font;
    QStaticText text;
};

const LaidOutText& laidOut(const QString& text, QFont font, qreal width, bool shrinks)
{
    static QHash<QString, LaidOutText> cache;
    const QString cacheKey = font.key() + u'|' + QString::number(width) + (shrinks ? u'<' : u'|') + text;
    const auto cached = cache.constFind(cacheKey);
    if (cached != cache.cend())
        return *cached;
    // Jump counts keep changing: a run that has laid out many lines starts over rather than growing.
    if (cache.size() > 4096)
        cache.clear();
    // Shrinks down to 60% of its size before it is cut.
    if (shrinks) {
        const int largest = font.pixelSize();
        for (int size = largest; size >= largest * 6 / 10; --size) {
            font.setPixelSize(size);
            if (QFontMetricsF(font).horizontalAdvance(text) <= width)
                break;
        }
    }
    QStaticText staticText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    staticText.setTextFormat(Qt::PlainText);
    staticText.prepare(QTransform(), font);
    return *cache.insert(cacheKey, LaidOutText{font, staticText});
}

void drawLaidOut(QPainter& painter, const LaidOutText& line, const QRectF& area, Qt::Alignment horizontal)
{
    painter.setFont(line.font);
    const QSizeF size = line.text.size();
    const qreal x = horizontal == Qt::AlignHCenter ? area.center().x() - size.width() / 2 : area.left();
    painter.drawStaticText(QPointF(x, area.center().y() - size.height() / 2), line.text);
}

// The caption, bold, shrinking down to 60% before it is cut.
void paintCaption(QPainter& painter, const QRectF& rect, const QString& caption)
{
    const QRectF area(rect.left() + 9, rect.top() + 7, rect.width() - 18, 18);
    painter.setPen(Palette::ink());
    drawLaidOut(painter, laidOut(caption, Fonts::system(14, QFont::Bold), area.width(), true), area,
                Qt::AlignLeft);
}

// The name under the icon, one line; the characters a search found in the accent colour, heavier.
void paintName(QPainter& painter, const QRectF& area, const QString& name, const QString& query)
{
    const QFont plain = Fonts::system(11, QFont::Medium);
    QFont found = Fonts::system(11, QFont::Black);
    const LaidOutText& line = laidOut(name, plain, area.width(), false);
    const std::optional<QList<qsizetype>> offsets =
        query.isEmpty() ? std::nullopt : NameMatch::offsets(query, name);
    if (!offsets) {
        painter.setPen(Palette::ink());
        drawLaidOut(painter, line, area, Qt::AlignHCenter);
        return;
    }
    // Character by character (graphemes), so each found one can be styled on its own; a cut name keeps the
    // highlights of the characters it still shows.
    const QString shown = line.text.text();
    const bool isCut = shown != name;
    const qsizetype kept = isCut ? shown.size() - 1 : name.size();
    QList<std::pair<QString, bool>> pieces;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype start = 0;
    qsizetype index = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1 && end <= kept;
         end = graphemes.toNextBoundary()) {
        pieces.append({name.mid(start, end - start), offsets->contains(index)});
        start = end;
        ++index;
    }
    if (isCut)
        pieces.append({shown.right(1), false});
    qreal width = 0;
    for (const auto& [text, isFound] : std::as_const(pieces))
        width += QFontMetricsF(isFound ? found : plain).horizontalAdvance(text);
    qreal x = area.center().x() - width / 2;
    for (const auto& [text, isFound] : std::as_const(pieces)) {
        painter.setFont(isFound ? found : plain);
        painter.setPen(isFound ? Palette::emphasis() : Palette::ink());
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
    painter.setPen(Palette::mute());
    const QString text =
        role == GridKey::Reserved::menu ? AppCopy::General::menuKey() : AppCopy::General::layoutKey();
    // On two lines where one is too narrow: shrunk to fit one line, "Cheat sheet key" was unreadable.
    painter.setFont(Fonts::system(10, QFont::DemiBold));
    painter.drawText(QRectF(rect.left() + 4, rect.top() + 54, rect.width() - 8, rect.height() - 56),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// What the background of a tile depends on.
struct Face {
    bool isBound;
    bool isHovered;
    bool isOutlined; // selected, or under a drag
    bool isDark;
};

// The background and outline of a tile, painted once per kind and size and then copied: filling and stroking
// rounded shapes for every tile of every frame costs more than a frame may take.
const QImage& face(const Face& kind, const QSizeF& size, qreal devicePixelRatio)
{
    static QHash<QString, QImage> faces;
    const QString cacheKey = QStringLiteral("%1%2%3%4 %5x%6@%7")
                                 .arg(int(kind.isBound))
                                 .arg(int(kind.isHovered))
                                 .arg(int(kind.isOutlined))
                                 .arg(int(kind.isDark))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(devicePixelRatio);
    const auto cached = faces.constFind(cacheKey);
    if (cached != faces.cend())
        return *cached;

    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, Palette::well());
    if (kind.isBound)
        painter.fillPath(shape, withAlpha(Palette::ink(), 0.07));
    else if (kind.isHovered)
        painter.fillPath(shape, withAlpha(Palette::ink(), 0.04));

    // Outlines lie inside the shape.
    const auto outline = [&](const QColor& color, qreal width) {
        painter.setPen(QPen(color, width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = width / 2;
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    };
    if (kind.isOutlined)
        outline(Palette::beam(), 2.5);
    else if (kind.isBound)
        outline(withAlpha(Palette::mute(), kind.isDark ? 0.7 : 0.4), 1.5);
    else
        outline(withAlpha(Palette::mute(), 0.25), 1);
    painter.end();
    return *faces.insert(cacheKey, image);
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

    // At the density of what is painted on (an exported image's, not the widget's screen), and placed on a
    // whole device pixel, so the copy is a plain blit rather than a resampled drawing.
    const qreal scale = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const QPointF at = QPointF((painter.transform().map(rect.topLeft()) * scale).toPoint()) / scale;
    painter.save();
    painter.resetTransform();
    painter.drawImage(at, face(Face{key.binding.has_value(), !key.binding && state.isHovered,
                                    state.isSelected || state.isDropTarget, Palette::isDark()},
                               rect.size(), scale));
    painter.restore();
    if (state.flash > 0) {
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        painter.fillPath(shape, withAlpha(Palette::beam(), 0.35 * state.flash));
    }

    paintCaption(painter, rect, key.label);
    if (key.binding) {
        AppIconPainter::paint(painter, QRectF(rect.center().x() - 17, rect.top() + 24, 34, 34), state.icon,
                              key.binding->appName);
        paintName(painter, QRectF(rect.left() + 5, rect.top() + 59, rect.width() - 10, 14),
                  key.binding->appName, state.query);
        if (state.showsJumpCount) {
            QFont digits = Fonts::system(10, QFont::Bold);
            digits.setStyleHint(QFont::Monospace);
            painter.setPen(Palette::emphasis());
            const QRectF area(rect.left() + 9, rect.bottom() - 15, rect.width() - 18, 11);
            drawLaidOut(painter, laidOut(QString::number(key.binding->jumps), digits, area.width(), false),
                        area, Qt::AlignLeft);
        }
    } else if (key.reserved) {
        paintReserved(painter, rect, *key.reserved);
    } else {
        paintPlus(painter, QPointF(rect.center().x(), rect.top() + 50));
    }
    painter.restore();
}
