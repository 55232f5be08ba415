#pragma once

#include <QCheckBox>
#include <QVariantAnimation>

// The on/off switch: a capsule in the hot colour when on, recessed when off, with a knob that slides
// between the ends. A click or the space bar flips it; it takes keyboard focus, and as a check box it reads
// as an on/off control to assistive technology.
class JumpletSwitch : public QCheckBox {
    Q_OBJECT

public:
    explicit JumpletSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {48, 30}; }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole capsule takes the click, not only a check box's indicator.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    // 0 at the leading end (off), 1 at the trailing end (on).
    qreal m_knob = 0;
    QVariantAnimation m_slide;
};
