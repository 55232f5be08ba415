#pragma once

#include <QWidget>

// A filled green circle with a white check mark: something is in order.
class CheckmarkSign : public QWidget {
    Q_OBJECT

public:
    explicit CheckmarkSign(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
