/*
 * Paints every row of the application picker by hand from the model's roles. The row gets a
 * rounded background tinted for a chosen, hovered or focused row. Then come the icon and the name,
 * split into up to three runs with the found part bold in the emphasis colour. A check mark goes
 * on the chosen row. Each row has the same fixed height.
 */
#include "AppRowDelegate.h"

#include "AppListModel.h"
#include "Style/AppIconPainter.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The check mark of the chosen row: a filled circle with a tick cut out of it.
void paintCheckMark(QPainter& painter, const QRectF& rect)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::beam());
    painter.drawEllipse(rect);
    QPainterPath tick;
    // Points are fractions of the circle's box, so the tick scales with it; in a 16-point box it
    // starts 4.48 across and 8.32 down.
    tick.moveTo(rect.left() + rect.width() * 0.28, rect.top() + rect.height() * 0.52);
    tick.lineTo(rect.left() + rect.width() * 0.44, rect.top() + rect.height() * 0.68);
    tick.lineTo(rect.left() + rect.width() * 0.73, rect.top() + rect.height() * 0.35);
    painter.setPen(QPen(Palette::onBeam(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

} // namespace

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // One pixel off the top and bottom keeps the highlights of neighbouring rows apart.
    const QRectF row = QRectF(option.rect).adjusted(0, 1, 0, -1);
    const bool isChosen = index.data(AppListModel::isChosenRole).toBool();
    // A chosen row keeps its tint even when hovered or focused.
    if (isChosen)
        painter->setBrush(withAlpha(Palette::beam(), 0.14f));
    else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->setBrush(withAlpha(Palette::ink(), 0.06f));
    else
        painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::NoPen);
    painter->drawRoundedRect(row, 6, 6);

    const QString name = index.data(Qt::DisplayRole).toString();
    const QRectF icon(row.left() + 8, row.center().y() - 12, 24, 24);
    AppIconPainter::paint(*painter, icon, index.data(Qt::DecorationRole).value<QIcon>(), name);

    const qreal markSize = 16;
    // In a row from 0 to 300, the icon ends at 32 and the text starts at 42 with width 300 − 32 −
    // 10 − 16 − 16 = 226, which leaves room for the check mark.
    QRectF text(icon.right() + 10, row.top(), row.right() - icon.right() - 10 - markSize - 16, row.height());
    const QFont plain = Fonts::system(13);
    QFont found = Fonts::system(13, QFont::Bold);
    const QString shown = QFontMetricsF(plain).elidedText(name, Qt::ElideRight, text.width());
    const QVariant range = index.data(AppListModel::foundRangeRole);
    painter->setPen(Palette::ink());
    if (range.isNull()) {
        painter->setFont(plain);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    } else {
        // A cut name keeps the highlight of what it still shows, then its ellipsis.
        const bool isCut = shown != name;
        // A cut name loses its last character, the ellipsis, and the range is cut against what
        // remains. "Visual Studio Code" shown as "Visual Stu…" with range (7, 6) gives "Visual ",
        // "Stu" and "…".
        const QString kept = !isCut ? name : shown.isEmpty() ? QString() : shown.chopped(1);
        const QPoint startAndLength = range.toPoint();
        const QString pieces[] = {
            kept.left(startAndLength.x()), kept.mid(startAndLength.x(), startAndLength.y()),
            kept.mid(startAndLength.x() + startAndLength.y()) + (isCut ? shown.right(1) : QString())};
        for (int piece = 0; piece < 3; ++piece) {
            const QFont& font = piece == 1 ? found : plain;
            painter->setFont(font);
            painter->setPen(piece == 1 ? Palette::emphasis() : Palette::ink());
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, pieces[piece]);
            // Each run starts where the previous one ended, measured in the font it was drawn
            // with.
            text.setLeft(text.left() + QFontMetricsF(font).horizontalAdvance(pieces[piece]));
        }
    }
    if (isChosen)
        paintCheckMark(*painter, QRectF(row.right() - markSize - 10, row.center().y() - markSize / 2,
                                        markSize, markSize));
    painter->restore();
}

QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width follows the view; only the height is fixed.
    return {option.rect.width(), rowHeight};
}
