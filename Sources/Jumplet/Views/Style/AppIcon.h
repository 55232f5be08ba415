#pragma once

#include <QWidget>

// The application's icon, drawn from its vector picture at whatever size the widget has.
class AppIcon : public QWidget {
    Q_OBJECT

public:
    explicit AppIcon(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
