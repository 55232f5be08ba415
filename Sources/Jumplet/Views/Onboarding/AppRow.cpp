/*
 * Paints one checkable application row by hand: a check circle, the application's icon, its name
 * elided to fit and, at the right, a Keycap child showing the assigned letter. The constants below
 * serve sizeHint, placeKeycap and paintEvent alike, so measuring and drawing stay in step. The
 * keycap is a real child widget that lets clicks through to the row; it is rebuilt when the letter
 * changes and moved back to the right edge on every resize. Hover is tracked in a flag so the
 * highlight can be repainted on enter and leave.
 */
#include "AppRow.h"

#include "Style/AppIconPainter.h"
#include "Style/Fonts.h"
#include "Style/Keycap.h"
#include "Style/Palette.h"
#include "Style/Surface.h"

#include <QPainter>

namespace {

// Shared by sizeHint, placeKeycap and paintEvent; changing one changes how the row is measured and
// drawn together.
constexpr int rowHeight = 44;
constexpr int padding = 12;
constexpr int spacing = 12;
constexpr int circleSize = 18;
constexpr int iconSide = 24;
constexpr QSize keycapSize(30, 30);

void paintCheckCircle(QPainter& painter, const QRectF& rect, bool checked)
{
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::hot());
        painter.drawEllipse(rect);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = rect.center();
        // Check-mark points are offsets from the circle's centre, sized for the 18-pixel circle.
        const QPointF check[] = {c + QPointF(-4, 0), c + QPointF(-1, 3), c + QPointF(4.5, -3)};
        painter.drawPolyline(check, 3);
        return;
    }
    painter.setPen(QPen(Palette::mute(), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.5 pen width so the ring stays inside rect.
    painter.drawEllipse(rect.adjusted(0.75, 0.75, -0.75, -0.75));
}

} // namespace

AppRow::AppRow(const AppInfo& app, const QIcon& icon, QWidget* parent)
    : QAbstractButton(parent), m_app(app), m_icon(icon)
{
    setText(app.name);
    setCheckable(true);
    setFont(Fonts::system(13));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(app.name);
}

void AppRow::setLetter(const std::optional<QString>& letter)
{
    // An unchanged letter returns early, so refreshing every row recreates only the keycaps whose
    // letter changed.
    if (letter == m_letter)
        return;
    m_letter = letter;
    // A changed caption still replaces the keycap rather than relabelling it.
    delete m_keycap;
    m_keycap = nullptr;
    if (m_letter) {
        m_keycap = new Keycap(*m_letter, keycapSize, this);
        // Clicks on the keycap pass through to the row, so the whole row toggles.
        m_keycap->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Placed now because a row already laid out gets no resize event to place it.
        placeKeycap();
        m_keycap->show();
    }
    // The letter becomes the accessible description, or an empty one once the letter is cleared.
    setAccessibleDescription(m_letter.value_or(QString()));
}

QSize AppRow::sizeHint() const
{
    // Both paddings, the circle, the icon, the gaps after each, the name, one more gap and the
    // keycap: a 100-pixel name gives 24 + 18 + 24 + 24 + 100 + 12 + 30 = 232. Keycap room is
    // always counted, so the hint does not change when a letter appears.
    return {padding * 2 + circleSize + iconSide + 2 * spacing + fontMetrics().horizontalAdvance(text()) +
                spacing + keycapSize.width(),
            rowHeight};
}

void AppRow::placeKeycap()
{
    if (m_keycap != nullptr)
        m_keycap->move(width() - padding - keycapSize.width(), (height() - keycapSize.height()) / 2);
}

void AppRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeKeycap();
}

void AppRow::enterEvent(QEnterEvent* event)
{
    m_isHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppRow::leaveEvent(QEvent* event)
{
    m_isHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AppRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it, the icon and name included.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    // No highlight on a disabled row, even when checked.
    if (isEnabled() && (m_isHovered || isChecked() || isDown())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::well());
        painter.drawRoundedRect(face, Surface::rowRadius, Surface::rowRadius);
    }
    if (Surface::showsFocusRing(this))
        Surface::paintFocusRing(painter, rect(), Surface::rowRadius + 1);

    // x moves left to right: each item advances it by its width plus spacing.
    qreal x = padding;
    const qreal middle = face.center().y();
    paintCheckCircle(painter, QRectF(x, middle - circleSize / 2.0, circleSize, circleSize), isChecked());
    x += circleSize + spacing;
    AppIconPainter::paint(painter, QRectF(x, middle - iconSide / 2.0, iconSide, iconSide), m_icon,
                          m_app.name);
    x += iconSide + spacing;
    // The name's right limit keeps room for the keycap only when there is one.
    const qreal right = width() - padding - (m_keycap != nullptr ? keycapSize.width() + spacing : 0);
    painter.setFont(font());
    painter.setPen(Palette::ink());
    // Elided to the remaining width so a long name ends in an ellipsis rather than running under
    // the keycap.
    painter.drawText(QRectF(x, face.top(), right - x, face.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(right - x)));
}
