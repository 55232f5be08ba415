/*
 * Builds the main window's top bar as a three-column grid: the app mark on the left, the profile
 * selector and tab bar in the middle, and the row switches, export button and optional what's-new
 * button on the right. Controls write to the model, and the model's change signals call refresh,
 * which reads every control's state back from the model. balanceSides gives both outer columns the
 * same minimum width when there is room, so the middle stays centred.
 */
#include "MainToolbar.h"

#include "MainTabBar.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "CheatSheet/ExportKeyboardImage.h"
#include "Profiles/ProfileSelector.h"
#include "Style/AppIcon.h"
#include "Style/Fonts.h"
#include "Style/JumpletSwitch.h"
#include "Style/WellButton.h"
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
    // The label's mnemonic moves focus to the switch.
    label->setBuddy(control);
    control->setToolTip(help);
    // The switch is named by its title for screen readers, since the label is a separate widget.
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
    : QWidget(parent), m_model(model), m_leading(new QWidget), m_trailing(new QWidget),
      m_layout(new QGridLayout(this)), m_profileSelector(new ProfileSelector(model)),
      m_tabBar(new MainTabBar), m_rowSwitches(new QWidget), m_numberRow(new JumpletSwitch),
      m_symbolRow(new JumpletSwitch), m_exportImage(new WellButton(AppCopy::KeyboardImage::layout()))
{
    setObjectName(QStringLiteral("toolbar"));

    // The mark alone: the title bar and the menu bar already name the window.
    auto* leading = new QHBoxLayout(m_leading);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setSpacing(8);
    leading->addWidget(new AppIcon(22));
    leading->addStretch(1);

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

    // Hidden on the General tab but still taking their room, so that switching tabs moves nothing.
    QSizePolicy keepsItsRoom = m_rowSwitches->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    m_rowSwitches->setSizePolicy(keepsItsRoom);

    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(14);
    trailing->addStretch(1);
    trailing->addWidget(m_rowSwitches);
    m_exportImage->setSymbol(QStringLiteral(":/icons/photo.svg"));
    m_exportImage->setToolTip(AppCopy::KeyboardImage::exportImage());
    m_exportImage->setAccessibleDescription(AppCopy::KeyboardImage::exportImage());
    trailing->addWidget(m_exportImage);
    connect(m_exportImage, &QPushButton::clicked, this,
            [this] { ExportKeyboardImage::exportAndSave(m_model, window()); });
    // The what's-new button is built only when there is a changelog; refresh checks for it before
    // use.
    if (!model.changelog().isEmpty()) {
        m_whatsNew = new WhatsNewButton(AppCopy::Dashboard::whatsNew());
        trailing->addWidget(m_whatsNew);
        connect(m_whatsNew, &QPushButton::clicked, this, [this] {
            // The highlight is cleared before the request is emitted.
            m_model.setWhatsNewHighlighted(false);
            emit whatsNewRequested();
        });
        connect(&model, &AppModel::isWhatsNewHighlightedChanged, this, &MainToolbar::refresh);
    }

    m_layout->setContentsMargins(16, 10, 16, 10);
    m_layout->setHorizontalSpacing(16);
    // The two outer columns stretch equally, so the middle column sits between them.
    m_layout->setColumnStretch(0, 1);
    m_layout->setColumnStretch(2, 1);
    m_layout->addWidget(m_leading, 0, 0);
    m_layout->addLayout(middle, 0, 1);
    m_layout->addWidget(m_trailing, 0, 2);

    connect(m_tabBar, &MainTabBar::tabSelected, &model, &AppModel::setTab);
    connect(m_numberRow, &QAbstractButton::toggled, &model, &AppModel::setShowsNumberRow);
    connect(m_symbolRow, &QAbstractButton::toggled, &model, &AppModel::setShowsSymbolRow);
    connect(&model, &AppModel::tabChanged, this, &MainToolbar::refresh);
    connect(&model, &AppModel::showsNumberRowChanged, this, &MainToolbar::refresh);
    connect(&model, &AppModel::showsSymbolRowChanged, this, &MainToolbar::refresh);
    connect(&model, &AppModel::bindingsChanged, this, &MainToolbar::refresh);
    // Sets every control's initial state from the model.
    refresh();
}

void MainToolbar::refresh()
{
    m_tabBar->setCurrentTab(m_model.tab());
    // The switches are shown only on the shortcuts tab; their retained size keeps the layout
    // still.
    m_rowSwitches->setVisible(m_model.tab() == MainTab::shortcuts);
    m_numberRow->setChecked(m_model.showsNumberRow());
    m_symbolRow->setChecked(m_model.showsSymbolRow());
    // The export button is hidden while there are no bindings.
    m_exportImage->setVisible(!m_model.bindings().isEmpty());
    if (m_whatsNew != nullptr)
        m_whatsNew->setHighlighted(m_model.isWhatsNewHighlighted());
    // Visibility changes alter the side widths, so the columns are balanced again.
    balanceSides();
}

void MainToolbar::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, then the columns are balanced for the new width.
    QWidget::resizeEvent(event);
    balanceSides();
}

void MainToolbar::balanceSides()
{
    // For example, with sides of 40 and 300 px and a middle of 200 + 10 + 180 = 390 px, margins of
    // 32 and spacing of 32 give 1054 px needed. At 1100 px wide both outer columns get a minimum
    // of 300. At 1000 px the minimums drop to 0 and the stretch alone splits the room.
    const int side = qMax(m_leading->sizeHint().width(), m_trailing->sizeHint().width());
    const QMargins margins = m_layout->contentsMargins();
    // The 10 is the spacing set on the middle layout above.
    const int middle = m_profileSelector->sizeHint().width() + 10 + m_tabBar->sizeHint().width();
    const int needed =
        margins.left() + margins.right() + middle + 2 * side + 2 * m_layout->horizontalSpacing();
    const int minimum = width() >= needed ? side : 0;
    m_layout->setColumnMinimumWidth(0, minimum);
    m_layout->setColumnMinimumWidth(2, minimum);
}
