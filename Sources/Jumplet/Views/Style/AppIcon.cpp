#include "AppIcon.h"

#include "Palette.h"

#include <QPainter>
#include <QSvgRenderer>

AppIcon::AppIcon(int size, QWidget* parent) : QWidget(parent)
{
    setFixedSize(size, size);
}

void AppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer picture(QStringLiteral(":/icons/jumplet.svg"));
    if (picture.isValid()) {
        picture.render(&painter, QRectF(rect()));
        return;
    }
    // Without the picture, a plain key cap in the palette's colours still says what this is.
    const qreal radius = width() * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::beam());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
