/*
 * Builds one TabButton per tab inside a QButtonGroup, using the tab's enum value as the button id.
 * A click emits tabSelected with that tab, and setCurrentTab checks the matching button.
 * paintEvent draws the capsule behind the buttons.
 */
#include "MainTabBar.h"

#include "TabButton.h"

#include "AppCopy.h"
#include "Style/Palette.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

MainTabBar::MainTabBar(QWidget* parent) : QWidget(parent), m_buttons(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    const QList<std::pair<MainTab, QString>> tabs = {
        {MainTab::shortcuts, AppCopy::Preferences::keyBindings()},
        {MainTab::general, AppCopy::Preferences::general()}};
    for (const auto& [tab, title] : tabs) {
        auto* button = new TabButton(title);
        m_buttons->addButton(button, int(tab));
        layout->addWidget(button);
    }
    // The button id is the tab's enum value, so it converts straight back to the tab.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { emit tabSelected(MainTab(id)); });
}

void MainTabBar::setCurrentTab(MainTab tab)
{
    // A tab with no button leaves the checked button unchanged.
    if (QAbstractButton* button = m_buttons->button(int(tab)))
        button->setChecked(true);
}

void MainTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::well());
    // A radius of half the height makes both ends fully round.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(rect(), radius, radius);
}
