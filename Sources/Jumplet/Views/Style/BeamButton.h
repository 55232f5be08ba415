#pragma once

#include <QPushButton>

// The primary button: bold dark text on the accent colour; dimmed while pressed and when disabled.
class BeamButton : public QPushButton {
    Q_OBJECT

public:
    explicit BeamButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
