#pragma once

#include <QWidget>

// A drawing of one key: a light rounded face with a soft shadow and its label in heavy type. Pressed, it
// sits lower with less shadow.
class Keycap : public QWidget {
    Q_OBJECT

public:
    Keycap(const QString& label, QSize size, QWidget* parent = nullptr);

    void setPressed(bool pressed);
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QSize m_size;
    bool m_isPressed = false;
};
