#pragma once

#include <QPushButton>

// The What's New button: quiet while there is nothing new, filled with the glowing accent colour after an
// update.
class WhatsNewButton : public QPushButton {
    Q_OBJECT

public:
    explicit WhatsNewButton(const QString& text, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_isHighlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isHighlighted = false;
};
