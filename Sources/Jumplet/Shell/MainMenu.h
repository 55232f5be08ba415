#pragma once

#include <QKeySequence>

#include <functional>

class QMenuBar;

// The application, Edit and Window menus of the main window. On Linux there is no application to hide and no
// other applications to hide or show again, so "hide" hides the main window and "hide others" and "show all"
// are left out.
namespace MainMenu {

struct Actions {
    std::function<void()> showAbout;
    // Empty where no updater serves this build: the item is left out.
    std::function<void()> checkForUpdates;
    std::function<void()> showPreferences;
    std::function<void()> hideMainWindow;
    std::function<void()> showMainWindow;
    std::function<void()> quit;
};

// Does nothing when the bar already holds menus.
void install(QMenuBar& bar, const Actions& actions);

// The desktop's key for a standard command, or the Ctrl key that stands for the Command key of macOS where
// the desktop has none.
QKeySequence standardKey(QKeySequence::StandardKey key, const QKeySequence& otherwise);
QKeySequence quitKey();

} // namespace MainMenu
