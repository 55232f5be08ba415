#pragma once

#include <QSvgRenderer>
#include <QWidget>

// One of our drawings, scaled to fit the widget with its proportions kept, centred.
class SvgPicture : public QWidget {
    Q_OBJECT

public:
    explicit SvgPicture(const QString& resource, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
};
