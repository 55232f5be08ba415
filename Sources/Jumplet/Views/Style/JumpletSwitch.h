#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// The on/off switch: a capsule in the hot colour when on, recessed when off, with a knob that slides
// between the ends. A click or the space bar flips it; it takes keyboard focus and reads as a checkable
// control to assistive technology.
class JumpletSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit JumpletSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {48, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // 0 at the leading end (off), 1 at the trailing end (on).
    qreal m_knob = 0;
    QVariantAnimation m_slide;
};
