#pragma once

#include <QPushButton>

// A button drawn as a link: accent text without a face, underlined while the pointer is over it.
class LinkButton : public QPushButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
