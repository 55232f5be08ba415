#include "CapsLockNotice.h"

#include "AppCopy.h"
#include "Style/Fonts.h"
#include "Style/LinkButton.h"
#include "Style/WarningSign.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CapsLockNotice::CapsLockNotice(QWidget* parent)
    : QWidget(parent), m_openSettings(new WellButton(AppCopy::General::openKeyboardSettings())),
      m_help(new LinkButton(AppCopy::General::cantFindIt()))
{
    auto* title = new QLabel(AppCopy::General::capsLockRemappedBySystem());
    title->setFont(Fonts::system(13, QFont::DemiBold));
    title->setWordWrap(true);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new WarningSign, 0, Qt::AlignVCenter);
    heading->addWidget(title, 1);

    auto* steps = new QLabel(AppCopy::General::capsLockRemappedSteps());
    steps->setFont(Fonts::system(12));
    steps->setProperty("tone", QStringLiteral("mute"));
    steps->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_openSettings);
    buttons->addWidget(m_help);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 10);
    layout->setSpacing(6);
    layout->addLayout(heading);
    layout->addWidget(steps);
    layout->addSpacing(2);
    layout->addLayout(buttons);

    connect(m_openSettings, &QPushButton::clicked, this, &CapsLockNotice::openKeyboardSettingsRequested);
    connect(m_help, &QPushButton::clicked, this, &CapsLockNotice::helpRequested);
}
