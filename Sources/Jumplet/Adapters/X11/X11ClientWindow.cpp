/*
 * Turns the window's class, instance, GTK id and pid's programs into WindowTraits.
 */
#include "X11ClientWindow.h"

#include "Xdg/WindowTraits.h"

WindowTraits X11ClientWindow::traits() const
{
    return WindowTraits{
        {}, className, instanceName, gtkApplicationId, pid ? WindowTraits::programsOf(*pid) : QStringList()};
}
