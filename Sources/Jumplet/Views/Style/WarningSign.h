#pragma once

#include <QWidget>

// The filled warning triangle with its exclamation mark, in the warning colour.
class WarningSign : public QWidget {
    Q_OBJECT

public:
    explicit WarningSign(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
