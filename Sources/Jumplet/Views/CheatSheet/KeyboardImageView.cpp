/*
 * Paints the keyboard picture's background and the text lines beneath it, with the KeyboardView as
 * the single child of a fixed-size layout. The constructor reserves room for those lines in the
 * bottom margin by measuring their fonts. paintEvent then walks down from the keyboard's bottom
 * edge through the same gaps and heights, so the two must stay in step. With a search, every query
 * change is passed to the keyboard and repaints the search line; palette changes also repaint.
 */
#include "KeyboardImageView.h"

#include "CheatSheetSearch.h"

#include "AppCopy.h"
#include "Keyboard/KeyboardView.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The space above the first line under the keyboard, and between the search line and the credit.
constexpr int gap = 16;

// The empty-search prompt uses Medium and a typed query uses Bold; the constructor reserves height
// with the Bold metrics.
QFont searchFont(bool hasQuery)
{
    return Fonts::system(13, hasQuery ? QFont::Bold : QFont::Medium);
}

QFont nameFont()
{
    return Fonts::system(15, QFont::Black);
}

QFont addressFont()
{
    return Fonts::system(12);
}

} // namespace

KeyboardImageView::KeyboardImageView(AppModel& model, bool showsCredit, CheatSheetSearch* search,
                                     QWidget* parent)
    : QWidget(parent), m_keyboard(new KeyboardView(model, {false, false, true})), m_showsCredit(showsCredit),
      m_search(search)
{
    // The lines under the keyboard are painted here, in the room the bottom margin leaves for them.
    int below = 0;
    if (m_search)
        below += gap + QFontMetrics(searchFont(true)).height();
    if (m_showsCredit)
        below += gap + QFontMetrics(nameFont()).height() + QFontMetrics(addressFont()).height();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin + below);
    // The widget is pinned to the layout's size hint, so its size is always the keyboard plus the
    // margins and the reserved lines.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_keyboard);

    if (m_search) {
        connect(m_search, &CheatSheetSearch::queryChanged, this, &KeyboardImageView::showQuery);
        // Pushes the current query into the keyboard at once, before any change is signalled.
        showQuery();
    }
}

void KeyboardImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void KeyboardImageView::showQuery()
{
    m_keyboard->setQuery(m_search->query());
    update();
}

bool KeyboardImageView::event(QEvent* event)
{
    // Colours are read from Palette at paint time, so a light or dark switch needs only a repaint.
    if (event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QWidget::event(event);
}

void KeyboardImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF bounds = rect();
    // The half-pixel inset keeps the 1-pixel edge stroked later inside the widget instead of half
    // clipped.
    if (m_cornerRadius > 0)
        shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    else
        shape.addRect(bounds);
    painter.fillPath(shape, Palette::window());
    // Over the window fill, a wash of the well colour runs from half opacity at the top to
    // transparent at the bottom.
    QColor top = Palette::well();
    top.setAlphaF(0.5f);
    QColor bottom = top;
    bottom.setAlphaF(0);
    QLinearGradient wash(bounds.topLeft(), bounds.bottomLeft());
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    painter.fillPath(shape, wash);
    if (m_cornerRadius > 0) {
        // Without a window shadow on every desktop, a faint edge keeps the panel apart from what is behind.
        QColor edge = Palette::mute();
        edge.setAlphaF(0.35f);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(shape);
    }

    const int width = this->width() - 2 * margin;
    // geometry().bottom() is the keyboard's last pixel row, hence the +1 before the gap.
    int y = m_keyboard->geometry().bottom() + 1 + gap;
    // Draws one centred line across the width inside the margins, then moves y down by that font's
    // height.
    const auto line = [&](const QString& text, const QFont& font, const QColor& color) {
        const int height = QFontMetrics(font).height();
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(margin, y, width, height), Qt::AlignHCenter | Qt::AlignVCenter, text);
        y += height;
    };
    if (m_search) {
        const QString query = m_search->query();
        if (query.isEmpty())
            line(AppCopy::Shortcuts::typeToFind(), searchFont(false), Palette::mute());
        else
            line(query, searchFont(true), Palette::emphasis());
        // This gap matches the one the constructor reserves after the search line.
        y += gap;
    }
    if (m_showsCredit) {
        line(u"Jumplet"_s, nameFont(), Palette::ink());
        line(AppCopy::App::websiteURL().toString(), addressFont(), Palette::mute());
    }
}
