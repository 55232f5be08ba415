/*
 * Owns the cheat sheet's search state and its panel, and drops the panel in from above. show
 * resets the shared CheatSheetSearch, builds a new picture around it, picks a screen and computes
 * a Placement. It then starts m_drop, whose every step moves the panel between m_place's two
 * points and fades it in by the same progress. toggle hides the panel instead when it is visible.
 */
#include "LayoutOverlay.h"

#include "CheatSheetSearch.h"
#include "KeyboardImageView.h"
#include "LayoutPanel.h"

#include <QCursor>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

LayoutOverlay::LayoutOverlay(std::function<bool()> reducesMotion, QObject* parent)
    : QObject(parent), m_reducesMotion(std::move(reducesMotion)), m_search(new CheatSheetSearch(this))
{
    m_drop.setDuration(dropMilliseconds);
    m_drop.setEasingCurve(QEasingCurve::OutCubic);
    m_drop.setStartValue(0.0);
    m_drop.setEndValue(1.0);
    connect(&m_drop, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double progress = value.toDouble();
        // Only y moves: with start y 100, end y 180 and progress 0.5, the panel sits at 100 + 40 =
        // 140.
        const int y = m_place.start.y() + int(std::lround(progress * (m_place.end.y() - m_place.start.y())));
        m_panel->move(m_place.start.x(), y);
        m_panel->setWindowOpacity(progress);
    });
}

LayoutOverlay::~LayoutOverlay() = default;

void LayoutOverlay::toggle(AppModel& model)
{
    if (m_panel && m_panel->isVisible()) {
        m_drop.stop();
        m_panel->hide();
        return;
    }
    show(model);
}

LayoutOverlay::Placement LayoutOverlay::placement(const QRect& screen, const QRect& available,
                                                  const QSize& size, bool reducesMotion)
{
    const int x = available.left() + (available.width() - size.width()) / 2;
    // On a 1080-pixel screen whose top is 0, the top is 108, unless the available area begins
    // lower than that.
    const int top = std::max(screen.top() + int(std::lround(0.1 * screen.height())), available.top());
    // A panel taller than the available area keeps its bottom edge inside it.
    const int end = std::min(top, available.top() + available.height() - size.height());
    // When animating, the start is the lower of end and the available top, so the panel slides
    // down from the top of the available area; with reduced motion, start equals end.
    const int start = reducesMotion ? end : std::min(end, available.top());
    return {QPoint(x, start), QPoint(x, end)};
}

void LayoutOverlay::show(AppModel& model)
{
    if (!m_panel)
        m_panel = std::make_unique<LayoutPanel>(*m_search);
    // Cleared before the new picture is built, so its constructor starts from an empty search.
    m_search->setQuery(QString());
    auto* picture = new KeyboardImageView(model, false, m_search);
    picture->setCornerRadius(cornerRadius);
    // setContent deletes the previous picture.
    m_panel->setContent(picture);
    m_panel->adjustSize();

    // A Wayland client can neither learn where the pointer is nor place or move its own window: there the
    // panel asks for the centre of the primary screen, the compositor decides, and nothing drops in.
    const bool isWayland = QGuiApplication::platformName().startsWith(u"wayland"_s);
    const QScreen* screen = isWayland ? nullptr : QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // On Wayland, placement is told there is no motion, so start equals end and nothing is
    // animated.
    const bool animates = !isWayland && !(m_reducesMotion && m_reducesMotion());
    const Placement place =
        placement(screen->geometry(), screen->availableGeometry(), m_panel->size(), !animates);

    // Stopping first keeps a drop still running from moving the panel after m_place changes.
    m_drop.stop();
    m_place = place;
    m_panel->move(place.start);
    m_panel->setWindowOpacity(animates ? 0 : 1);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    m_panel->setFocus(Qt::OtherFocusReason);
    if (animates)
        m_drop.start();
}
