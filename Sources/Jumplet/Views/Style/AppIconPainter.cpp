#include "AppIconPainter.h"

#include "Fonts.h"
#include "Palette.h"

#include <QPainter>
#include <QTextBoundaryFinder>

void AppIconPainter::paint(QPainter& painter, const QRectF& rect, const QIcon& icon, const QString& appName)
{
    if (!icon.isNull()) {
        icon.paint(&painter, rect.toAlignedRect());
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
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, appName);
    const qsizetype end = graphemes.toNextBoundary();
    painter.setPen(Palette::beam());
    painter.setFont(Fonts::system(int(rect.height() * 0.53), QFont::Black));
    painter.drawText(rect, Qt::AlignCenter, end > 0 ? appName.left(end).toUpper() : QString());
    painter.restore();
}
