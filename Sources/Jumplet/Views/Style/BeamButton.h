#pragma once

#include <QPushButton>

// The primary button: bold dark text on the accent colour; dimmed while pressed and when disabled.
class BeamButton : public QPushButton {
    Q_OBJECT

public:
    explicit BeamButton(const QString& text, QWidget* parent = nullptr);

    // A keyboard shortcut drawn after the text, fainter.
    void setHint(const QString& hint);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
};
