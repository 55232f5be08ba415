#pragma once

#include <QObject>

class QWidget;

// Re-applies the style sheet to its window when the application palette changes, so an open window follows
// a switch between the light and dark desktop themes.
class ThemeFollower : public QObject {
    Q_OBJECT

public:
    explicit ThemeFollower(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
