/*
 * An event filter, owned by the window it watches, that rebuilds and sets that window's style
 * sheet whenever the window receives an application palette change.
 */
#include "ThemeFollower.h"

#include "StyleSheet.h"

#include <QEvent>
#include <QWidget>

ThemeFollower::ThemeFollower(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ThemeFollower::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on after restyling, so the window's own handling of it still runs.
    if (watched == m_window && event->type() == QEvent::ApplicationPaletteChange)
        m_window->setStyleSheet(StyleSheet::forCurrentTheme());
    return QObject::eventFilter(watched, event);
}
