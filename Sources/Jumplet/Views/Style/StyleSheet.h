#pragma once

#include <QString>

class QWidget;

// The look of plain Qt widgets (labels, fields, scroll areas, menus, dialogs) in the palette's colours.
// Custom-painted components read the palette themselves.
namespace StyleSheet {

QString forCurrentTheme();

// Applies the style sheet to a window now and again whenever the desktop theme changes.
void follow(QWidget* window);

} // namespace StyleSheet
