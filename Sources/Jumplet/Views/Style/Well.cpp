/*
 * Wraps one content widget in margins of 14 pixels at the sides and 12 at the top and bottom, over
 * a well-coloured rounded card.
 */
#include "Well.h"

#include "Surface.h"

#include <QPainter>
#include <QVBoxLayout>

Well::Well(QWidget* content, QWidget* parent) : QWidget(parent)
{
    // Content that already carries a tone keeps it; any other content is given the mute tone.
    if (content->property("tone").isNull())
        content->setProperty("tone", QStringLiteral("mute"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(content);
}

void Well::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surface::paintWell(painter, rect());
}
