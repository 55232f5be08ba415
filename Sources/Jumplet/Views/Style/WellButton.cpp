/*
 * A push button painted as a capsule of the well colour with a faint edge, with an optional
 * one-colour symbol before its text. setSymbol stores the resource and updates the geometry,
 * because the symbol widens the size hint. Each paint renders the SVG into an image and recolours
 * it to the text's ink. Opacity marks the disabled and pressed states, and a ring is added while
 * keyboard focus is on the button.
 */
#include "WellButton.h"

#include "Fonts.h"
#include "Palette.h"
#include "Surface.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr int symbolSize = 14;
constexpr int symbolGap = 6;

// The drawing in one colour, at the device's pixel ratio.
QImage tinted(const QString& resource, const QColor& color, qreal ratio)
{
    // The image has device pixels so it stays sharp, and its pixel ratio makes it draw at 14
    // logical pixels.
    QImage image(QSize(symbolSize, symbolSize) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(resource).render(&painter, QRectF(0, 0, symbolSize, symbolSize));
    // SourceIn keeps the drawing's alpha and replaces its colours with the fill, so any SVG comes
    // out in one colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, symbolSize, symbolSize), color);
    return image;
}

} // namespace

WellButton::WellButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(Fonts::system(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
}

void WellButton::setSymbol(const QString& resource)
{
    m_symbol = resource;
    updateGeometry();
    update();
}

QSize WellButton::sizeHint() const
{
    // For example, text 60 pixels wide with a symbol gives a width of 60 + 20 + 32 = 112, at a
    // height of 30.
    const int symbol = m_symbol.isEmpty() ? 0 : symbolSize + symbolGap;
    return {fontMetrics().horizontalAdvance(text()) + symbol + 32, 30};
}

void WellButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled takes priority over pressed: 0.4 when disabled, 0.7 when down, and fully opaque
    // otherwise.
    painter.setOpacity(!isEnabled() ? 0.4 : isDown() ? 0.7 : 1.0);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height makes both ends full semicircles.
    const qreal radius = face.height() / 2;
    // The edge keeps the capsule visible on a card, which is the same colour.
    QColor edge = Palette::mute();
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Palette::well());
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the edge stays crisp.
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The destructive property is read at each paint, so changing it needs only a repaint.
    const QColor ink = property("destructive").toBool() ? Palette::hot() : Palette::ink();
    painter.setPen(ink);
    if (m_symbol.isEmpty()) {
        painter.drawText(face, Qt::AlignCenter, text());
    } else {
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Centres the symbol, the gap and the text as one group. With a face centred at x 50 and
        // text 60 pixels wide, left is 50 − 40 = 10, so the text starts at 30.
        const qreal left = face.center().x() - (symbolSize + symbolGap + textWidth) / 2.0;
        painter.drawImage(QPointF(left, face.center().y() - symbolSize / 2.0),
                          tinted(m_symbol, ink, devicePixelRatioF()));
        // The box is one pixel wider than the measured text, which gives the text a little slack.
        painter.drawText(QRectF(left + symbolSize + symbolGap, face.top(), textWidth + 1, face.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), radius + 1);
}
