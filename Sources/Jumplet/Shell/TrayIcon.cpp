#include "TrayIcon.h"

#include "Style/Palette.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace TrayIcon {

namespace {

// The item's geometry on a 22-pixel panel: an 18-pixel glyph, 7-pixel dots 2 pixels in from the right edge
// and 3 pixels in from the top or bottom edge.
constexpr qreal itemSize = 22;
constexpr qreal glyphSize = 18;
constexpr qreal dotSize = 7;
constexpr qreal dotRightInset = 2;
constexpr qreal dotEdgeInset = 3;

void drawFallbackBolt(QPainter& painter, const QRectF& box)
{
    const qreal unit = box.width() / 18.0;
    QPainterPath bolt;
    bolt.moveTo(box.left() + 10.5 * unit, box.top() + 1 * unit);
    bolt.lineTo(box.left() + 3.5 * unit, box.top() + 10.5 * unit);
    bolt.lineTo(box.left() + 8.5 * unit, box.top() + 10.5 * unit);
    bolt.lineTo(box.left() + 7.5 * unit, box.top() + 17 * unit);
    bolt.lineTo(box.left() + 14.5 * unit, box.top() + 7 * unit);
    bolt.lineTo(box.left() + 9.5 * unit, box.top() + 7 * unit);
    bolt.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(bolt);
}

// The glyph's shape in any colour; only its alpha counts, the panel colour is applied afterwards.
void drawGlyph(QPainter& painter, const QRectF& box)
{
    const QString resource = QString::fromLatin1(glyphResource);
    if (QFile::exists(resource)) {
        QSvgRenderer renderer(resource);
        if (renderer.isValid()) {
            renderer.render(&painter, box);
            return;
        }
    }
    drawFallbackBolt(painter, box);
}

// The glyph's shape in one colour, at the pixmap's full resolution.
QImage tinted(const QImage& shape, const QColor& colour)
{
    QImage result = shape;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

// A transparent ring keeps the dot apart from the glyph it overlaps, on any panel colour.
void drawDot(QPainter& painter, const QRectF& rect, const QColor& colour, qreal ring)
{
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(rect.adjusted(-ring, -ring, ring, ring));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(colour);
    painter.drawEllipse(rect);
}

} // namespace

QColor glyphColor()
{
    return QColor::fromRgb(0xF4F1FF);
}

QColor haloColor()
{
    return QColor::fromRgb(0x15132E);
}

QColor heldColor()
{
    return Palette::beam();
}

QColor secureInputColor()
{
    // The system red.
    return QColor::fromRgb(0xFF3B30);
}

QPixmap pixmap(int size, qreal devicePixelRatio, Marks marks)
{
    QPixmap result(QSize(size, size) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);

    const qreal scale = size / itemSize;
    const qreal glyph = glyphSize * scale;
    QImage shape(result.size(), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(devicePixelRatio);
    shape.fill(Qt::transparent);
    {
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        drawGlyph(shapePainter, QRectF((size - glyph) / 2, (size - glyph) / 2, glyph, glyph));
    }

    // The panel's colour is unknown (a dark top bar under a light application theme is common), so the glyph
    // is light with a dark halo: it reads on any panel.
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage halo = tinted(shape, haloColor());
    const qreal reach = 1.0 * scale;
    for (int step = 0; step < 8; ++step) {
        const qreal angle = step * M_PI / 4;
        painter.drawImage(QPointF(reach * std::cos(angle), reach * std::sin(angle)), halo);
    }
    painter.drawImage(QPointF(0, 0), tinted(shape, glyphColor()));

    const qreal dot = dotSize * scale;
    const qreal dotLeft = size - dotRightInset * scale - dot;
    if (marks.secureInputBlocked)
        drawDot(painter, QRectF(dotLeft, dotEdgeInset * scale, dot, dot), secureInputColor(), scale);
    if (marks.hyperKeyHeld)
        drawDot(painter, QRectF(dotLeft, size - dotEdgeInset * scale - dot, dot, dot), heldColor(), scale);
    return result;
}

QIcon icon(Marks marks)
{
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    QIcon result;
    for (const int size : {16, 22, 24, 32, 48, 64})
        result.addPixmap(pixmap(size, ratio, marks));
    return result;
}

} // namespace TrayIcon
