#pragma once

#include <QWidget>

// A recessed panel holding secondary content, full width.
class Well : public QWidget {
    Q_OBJECT

public:
    explicit Well(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
