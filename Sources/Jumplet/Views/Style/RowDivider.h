#pragma once

#include <QWidget>

// The hairline between two rows of a card.
class RowDivider : public QWidget {
    Q_OBJECT

public:
    explicit RowDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
