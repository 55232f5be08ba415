/*
 * Stacks rows in a vertical layout on a well-coloured rounded card, inserting a RowDivider before
 * every row after the first. Each divider is keyed by the row below it and follows that row's
 * visibility through an event filter on the row, so hiding a row also hides the line above it.
 */
#include "SettingsCard.h"

#include "RowDivider.h"
#include "Surface.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 6, 16, 6);
    m_layout->setSpacing(0);
}

void SettingsCard::addRow(QWidget* row)
{
    // A count of zero means this is the first row, which gets no divider and no filter.
    if (m_layout->count() > 0) {
        auto* divider = new RowDivider;
        // Matches a row that was hidden before it was added; later changes arrive through the
        // filter.
        divider->setVisible(!row->isHidden());
        m_dividers.insert(row, divider);
        row->installEventFilter(this);
        m_layout->addWidget(divider);
    }
    m_layout->addWidget(row);
}

bool SettingsCard::eventFilter(QObject* watched, QEvent* event)
{
    // These events report an explicit show or hide of the row itself, not of the card around it.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (QWidget* divider = m_dividers.value(watched))
            divider->setVisible(event->type() == QEvent::ShowToParent);
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surface::paintWell(painter, rect());
}
