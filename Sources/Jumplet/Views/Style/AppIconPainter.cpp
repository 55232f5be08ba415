/*
 * Paints an application's icon into a rectangle. A non-null icon is drawn as a pixmap made at the
 * target's device pixel ratio and copied in device pixels; a null icon gives a faint rounded
 * square in the beam colour with the upper-cased first character of the name.
 */
#include "AppIconPainter.h"

#include "Fonts.h"
#include "Palette.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextBoundaryFinder>

void AppIconPainter::paint(QPainter& painter, const QRectF& rect, const QIcon& icon, const QString& appName)
{
    if (!icon.isNull()) {
        // Taken at the density of what is painted on and copied in device pixels: a plain blit, no scaling
        // per frame.
        const qreal scale = painter.paintEngine()->paintDevice()->devicePixelRatioF();
        const QPixmap pixmap = icon.pixmap(rect.size().toSize(), scale);
        // Maps the rectangle into device coordinates; after resetTransform the pixmap is drawn
        // there unscaled by the painter.
        const QRectF target = painter.transform().mapRect(rect);
        // Fits the pixmap inside the target keeping its aspect ratio; a 64×64 pixmap in a 128×96
        // target becomes 96×96, centred.
        const QSizeF size = QSizeF(pixmap.size()).scaled(target.size(), Qt::KeepAspectRatio);
        painter.save();
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPixmap shown = pixmap;
        // With a ratio of 1 the pixmap's size is taken as device pixels, so Qt does not divide it
        // by the ratio a second time.
        shown.setDevicePixelRatio(1);
        painter.drawPixmap(QRectF(target.center() - QPointF(size.width(), size.height()) / 2, size).toRect(),
                           shown);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = Palette::beam();
    fill.setAlphaF(0.18f);
    painter.setBrush(fill);
    const qreal corner = rect.width() * 0.24;
    painter.drawRoundedRect(rect, corner, corner);
    // Takes the first grapheme, so an accented letter or multi-code-point character stays whole.
    // An empty name gives 0 and no letter is drawn.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, appName);
    const qsizetype end = graphemes.toNextBoundary();
    painter.setPen(Palette::beam());
    // The letter's pixel size is 53% of the rectangle's height.
    painter.setFont(Fonts::system(int(rect.height() * 0.53), QFont::Black));
    painter.drawText(rect, Qt::AlignCenter, end > 0 ? appName.left(end).toUpper() : QString());
    painter.restore();
}
