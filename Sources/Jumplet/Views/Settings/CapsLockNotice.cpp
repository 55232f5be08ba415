/*
 * Builds a notice with a warning heading, a line of steps, a selectable monospace command and two
 * buttons, whose texts refresh fills in from the keyboard settings. Each of the settings' open,
 * capsLockOptions and removalCommand callables is tested before use, so a missing one hides its
 * button or leaves its text empty. The help link only re-emits helpRequested.
 */
#include "CapsLockNotice.h"

#include "AppCopy.h"
#include "Style/Fonts.h"
#include "Style/LinkButton.h"
#include "Style/WarningSign.h"
#include "Style/WellButton.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

CapsLockNotice::CapsLockNotice(PlatformFacts::KeyboardSettings settings, bool hasHelpPicture, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_steps(new QLabel), m_command(new QLabel),
      m_openSettings(new WellButton(AppCopy::General::openKeyboardSettings())),
      m_help(new LinkButton(AppCopy::General::cantFindIt()))
{
    auto* title = new QLabel(AppCopy::General::capsLockRemappedBySystem());
    title->setFont(Fonts::system(13, QFont::DemiBold));
    title->setWordWrap(true);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new WarningSign, 0, Qt::AlignVCenter);
    heading->addWidget(title, 1);

    m_steps->setFont(Fonts::system(12));
    m_steps->setProperty("tone", QStringLiteral("mute"));
    m_steps->setWordWrap(true);

    // Selectable, so the user can copy it into a terminal.
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font takes the 12-point system size, so the command matches the steps above
    // it.
    monospace.setPointSizeF(Fonts::system(12).pointSizeF());
    m_command->setFont(monospace);
    m_command->setObjectName(QStringLiteral("removalCommand"));
    m_command->setWordWrap(true);
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_openSettings);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    // The button shows only when the settings carry a way to open the desktop's keyboard settings.
    m_openSettings->setVisible(bool(m_settings.open));
    m_help->setVisible(hasHelpPicture);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 10);
    layout->setSpacing(6);
    layout->addLayout(heading);
    layout->addWidget(m_steps);
    layout->addWidget(m_command);
    layout->addSpacing(2);
    layout->addLayout(buttons);

    connect(m_openSettings, &QPushButton::clicked, this, [this] {
        if (m_settings.open)
            m_settings.open();
    });
    connect(m_help, &QPushButton::clicked, this, &CapsLockNotice::helpRequested);
}

void CapsLockNotice::refresh()
{
    // With no way to read the options, the list is empty and the general steps are shown.
    const QStringList options = m_settings.capsLockOptions ? m_settings.capsLockOptions() : QStringList();
    // The command is asked for only once some option was found.
    const QString command =
        !options.isEmpty() && m_settings.removalCommand ? m_settings.removalCommand() : QString();
    // Joins the option names for the current locale; in English, "A", "B" and "C" become "A, B and
    // C".
    const QString named = QLocale().createSeparatedList(options);
    // Three cases: no option found gives the general steps; named options point to the desktop's
    // settings when they can be opened, and to the command otherwise.
    if (options.isEmpty())
        m_steps->setText(AppCopy::General::capsLockRemappedSteps());
    else if (m_settings.open)
        m_steps->setText(AppCopy::General::capsLockOptionInSettings(named));
    else
        m_steps->setText(AppCopy::General::capsLockOptionByCommand(named));
    m_command->setText(command);
    // The command line is hidden whenever there is no command, including when no option was found.
    m_command->setVisible(!command.isEmpty());
}
