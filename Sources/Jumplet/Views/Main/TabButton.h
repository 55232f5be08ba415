#pragma once

#include <QAbstractButton>

// One segment of the tab control: its title in semibold type, raised on a capsule when selected.
class TabButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TabButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
