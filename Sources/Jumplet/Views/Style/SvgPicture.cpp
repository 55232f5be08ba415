/*
 * Draws an SVG resource through a renderer loaded once at construction, scaled into the widget
 * with its aspect ratio kept. Its preferred size is the drawing's own default size.
 */
#include "SvgPicture.h"

#include <QPainter>

SvgPicture::SvgPicture(const QString& resource, QWidget* parent) : QWidget(parent), m_renderer(resource)
{
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

QSize SvgPicture::sizeHint() const
{
    return m_renderer.defaultSize();
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_renderer.render(&painter, rect());
}
