#include "SettingsCard.h"

#include "RowDivider.h"
#include "Surface.h"

#include <QPainter>
#include <QVBoxLayout>

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 6, 16, 6);
    m_layout->setSpacing(0);
}

void SettingsCard::addRow(QWidget* row)
{
    if (m_layout->count() > 0)
        m_layout->addWidget(new RowDivider);
    m_layout->addWidget(row);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Surface::paintWell(painter, rect());
}
