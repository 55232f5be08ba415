#pragma once

#include <QWidget>

class CheatSheetSearch;

// The cheat sheet's floating window: frameless, above other windows, taking the keyboard without becoming
// the application's main window. Typed letters, digits and spaces extend the search; Backspace and Delete
// take its last character back; Escape hides the panel, and so does losing the keyboard.
class LayoutPanel : public QWidget {
    Q_OBJECT

public:
    explicit LayoutPanel(CheatSheetSearch& search, QWidget* parent = nullptr);

    CheatSheetSearch& search() const { return m_search; }
    // The picture shown; the panel takes it over and sizes itself to it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    CheatSheetSearch& m_search;
    QWidget* m_content = nullptr;
};
