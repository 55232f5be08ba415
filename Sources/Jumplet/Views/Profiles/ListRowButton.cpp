/*
 * A flat, full-width row button painted by hand: a highlight on the focused or pressed row, an
 * optional plus sign, a check mark when marked, and the text elided between them. Entering the row
 * with the pointer takes the focus, so the highlight follows the pointer and the keys alike.
 */
#include "ListRowButton.h"

#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

ListRowButton::ListRowButton(const QString& text, Lead lead, QWidget* parent)
    : QAbstractButton(parent), m_lead(lead)
{
    setText(text);
    setFont(Fonts::system(13));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ListRowButton::setMarked(bool marked)
{
    // update repaints so the check mark appears or goes at once.
    m_isMarked = marked;
    update();
}

QSize ListRowButton::sizeHint() const
{
    // 64 pixels beyond the text cover the insets, plus sign and check mark; the height is fixed at
    // 30.
    return {fontMetrics().horizontalAdvance(text()) + 64, 30};
}

void ListRowButton::enterEvent(QEnterEvent* event)
{
    // The highlight follows focus, not hover, so entering a row takes the focus from the row the
    // keys last reached.
    setFocus(Qt::MouseFocusReason);
    QAbstractButton::enterEvent(event);
}

void ListRowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (hasFocus() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::well());
        painter.drawRoundedRect(face, Surface::rowRadius, Surface::rowRadius);
    }
    // Ten-pixel insets each side; the plus and the check then take 20 more from their sides.
    QRectF textRect = face.adjusted(10, 0, -10, 0);
    const QPointF middle(0, face.center().y());
    painter.setPen(QPen(Palette::ink(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (m_lead == Lead::plus) {
        // The plus is centred 6 pixels in, with arms 5 pixels each way.
        const qreal x = textRect.left() + 6;
        painter.drawLine(QPointF(x - 5, middle.y()), QPointF(x + 5, middle.y()));
        painter.drawLine(QPointF(x, middle.y() - 5), QPointF(x, middle.y() + 5));
        textRect.setLeft(textRect.left() + 20);
    }
    if (m_isMarked) {
        painter.setPen(QPen(Palette::hot(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The check starts 12 pixels left of the text's right edge and spans 11.
        const qreal x = textRect.right() - 12;
        const QPointF check[] = {{x, middle.y()}, {x + 4, middle.y() + 4}, {x + 11, middle.y() - 4}};
        painter.drawPolyline(check, 3);
        textRect.setRight(textRect.right() - 20);
    }
    painter.setPen(Palette::ink());
    // Elided to what is left after the plus and check.
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
}
