/*
 * Builds the application's Qt style sheet by turning each palette colour into a CSS rgba() string
 * and substituting the strings into one template. follow also attaches a ThemeFollower so that the
 * sheet is rebuilt when the palette changes. Because the palette is read at each call, calling
 * forCurrentTheme after a theme switch gives the new colours.
 */
#include "StyleSheet.h"

#include "Palette.h"
#include "ThemeFollower.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The alpha comes from the opacity argument, not from the colour, so a translucent QColor is
// written opaque unless an opacity is passed. For example, red (255, 0, 0) at 0.35 becomes
// rgba(255, 0, 0, 0.35).
QString css(const QColor& color, qreal opacity = 1.0)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(opacity);
}

} // namespace

QString StyleSheet::forCurrentTheme()
{
    const QString window = css(Palette::window());
    const QString well = css(Palette::well());
    const QString ink = css(Palette::ink());
    const QString mute = css(Palette::mute());
    // The edge of fields, tooltips, dividers and scroll handles is the mute colour at 35 percent.
    const QString edge = css(Palette::mute(), 0.35);
    const QString hot = css(Palette::hot());
    const QString warning = css(Palette::warningInk());
    // The seven values fill %1 to %7 in this order: window, well, ink, mute, edge, hot, warning. A
    // new colour must be added to both the argument list and the placeholders. A focused field's
    // border grows to 2 pixels while its padding shrinks by 1, so the text does not shift.
    return uR"(
QMainWindow, QDialog, QWidget#page, QWidget#toolbar, QScrollArea, QScrollArea > QWidget > QWidget#page {
    background: %1;
}
QWidget { color: %3; }
QLabel[tone="mute"] { color: %4; }
QLabel[tone="warning"] { color: %7; }
QScrollArea { border: none; }
QLineEdit {
    background: %2; color: %3; border: 1px solid %5; border-radius: 6px; padding: 5px 8px;
    selection-background-color: %6;
}
QLineEdit:focus { border: 2px solid %6; padding: 4px 7px; }
QMenuBar { background: %1; color: %3; }
QMenuBar::item:selected { background: %2; }
QToolTip { background: %2; color: %3; border: 1px solid %5; padding: 4px; }
QFrame#divider { background: %5; border: none; min-height: 1px; max-height: 1px; }
QComboBox {
    background: %1; color: %3; border: 1px solid %5; border-radius: 6px; padding: 4px 10px; min-width: 140px;
}
QComboBox:focus { border: 2px solid %6; padding: 3px 9px; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: url(:/icons/chevron-down.svg); width: 10px; height: 6px; }
QComboBox QAbstractItemView {
    background: %1; color: %3; border: 1px solid %5; selection-background-color: %2; selection-color: %3;
    outline: none;
}
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %5; border-radius: 3px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: %4; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: %5; border-radius: 3px; min-width: 32px; }
QScrollBar::handle:horizontal:hover { background: %4; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }
)"_s.arg(window, well, ink, mute, edge, hot, warning);
}

void StyleSheet::follow(QWidget* window)
{
    // The sheet is set before the follower exists, so the window is styled at once. The follower
    // is parented to the window and is deleted with it.
    window->setStyleSheet(forCurrentTheme());
    new ThemeFollower(window);
}
