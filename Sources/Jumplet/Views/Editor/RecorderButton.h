#pragma once

#include <QPushButton>

// The key recorder's main button: the recorded key's caption on a bordered face, tinted while it listens.
class RecorderButton : public QPushButton {
    Q_OBJECT

public:
    explicit RecorderButton(QWidget* parent = nullptr);

    void setRecording(bool recording);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isRecording = false;
};
