#pragma once

#include <QAbstractButton>

// A small button that shows a pencil: edit this row.
class PencilButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PencilButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
