#include "MainToolbar.h"

#include "MainTabBar.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Profiles/ProfileSelector.h"
#include "Style/Fonts.h"
#include "Style/JumpletSwitch.h"
#include "Style/WhatsNewButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A switch with its title before it and its help as the tooltip of both.
QWidget* titledSwitch(const QString& title, const QString& help, JumpletSwitch* control)
{
    auto* label = new QLabel(title);
    label->setFont(Fonts::system(12, QFont::Medium));
    label->setToolTip(help);
    label->setBuddy(control);
    control->setToolTip(help);
    control->setAccessibleName(title);
    control->setAccessibleDescription(help);
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addWidget(control);
    return box;
}

} // namespace

MainToolbar::MainToolbar(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_profileSelector(new ProfileSelector(model)),
      m_tabBar(new MainTabBar), m_rowSwitches(new QWidget), m_numberRow(new JumpletSwitch),
      m_symbolRow(new JumpletSwitch)
{
    setObjectName(QStringLiteral("toolbar"));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(10);
    middle->addWidget(m_profileSelector);
    middle->addWidget(m_tabBar);

    auto* switches = new QHBoxLayout(m_rowSwitches);
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setSpacing(14);
    switches->addWidget(
        titledSwitch(AppCopy::Shortcuts::numberRow(), AppCopy::Shortcuts::numberRowHelp(), m_numberRow));
    switches->addWidget(
        titledSwitch(AppCopy::Shortcuts::symbolRow(), AppCopy::Shortcuts::symbolRowHelp(), m_symbolRow));

    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(14);
    trailing->addStretch(1);
    trailing->addWidget(m_rowSwitches);
    if (!model.changelog().isEmpty()) {
        m_whatsNew = new WhatsNewButton(AppCopy::Dashboard::whatsNew());
        trailing->addWidget(m_whatsNew);
        connect(m_whatsNew, &QPushButton::clicked, this, [this] {
            m_model.setWhatsNewHighlighted(false);
            emit whatsNewRequested();
        });
        connect(&model, &AppModel::isWhatsNewHighlightedChanged, this, &MainToolbar::refresh);
    }

    // Three columns, the outer two of equal stretch, so the middle stays centred whatever the right holds.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->addLayout(middle, 0, 1);
    layout->addLayout(trailing, 0, 2);

    connect(m_tabBar, &MainTabBar::tabSelected, &model, &AppModel::setTab);
    connect(m_numberRow, &QAbstractButton::toggled, &model, &AppModel::setShowsNumberRow);
    connect(m_symbolRow, &QAbstractButton::toggled, &model, &AppModel::setShowsSymbolRow);
    connect(&model, &AppModel::tabChanged, this, &MainToolbar::refresh);
    connect(&model, &AppModel::showsNumberRowChanged, this, &MainToolbar::refresh);
    connect(&model, &AppModel::showsSymbolRowChanged, this, &MainToolbar::refresh);
    refresh();
}

void MainToolbar::refresh()
{
    m_tabBar->setCurrentTab(m_model.tab());
    m_rowSwitches->setVisible(m_model.tab() == MainTab::shortcuts);
    m_numberRow->setChecked(m_model.showsNumberRow());
    m_symbolRow->setChecked(m_model.showsSymbolRow());
    if (m_whatsNew != nullptr)
        m_whatsNew->setHighlighted(m_model.isWhatsNewHighlighted());
}
