/*
 * Lays out one permission as a row: a check mark or a warning sign, the name followed by a colon,
 * then either the granted text or an Open System Settings button. The button's click is only
 * forwarded as openSettingsRequested; whoever connects to that signal decides what opens.
 */
#include "PermissionStatusRow.h"

#include "AppCopy.h"
#include "Style/CheckmarkSign.h"
#include "Style/Fonts.h"
#include "Style/WarningSign.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>

PermissionStatusRow::PermissionStatusRow(const QString& name, QWidget* parent)
    : QWidget(parent), m_granted(new CheckmarkSign), m_missing(new WarningSign),
      m_grantedText(new QLabel(AppCopy::General::permissionGranted())),
      m_openSettings(new WellButton(AppCopy::General::openSystemSettings()))
{
    auto* nameLabel = new QLabel(name + QStringLiteral(":"));
    nameLabel->setFont(Fonts::system(13, QFont::DemiBold));
    m_grantedText->setFont(Fonts::system(13));
    // The permission name goes into the button's accessible description, so assistive tools can
    // tell apart the identical buttons of several rows.
    m_openSettings->setAccessibleDescription(name);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_granted);
    layout->addWidget(m_missing);
    layout->addWidget(nameLabel);
    layout->addWidget(m_grantedText);
    layout->addWidget(m_openSettings);
    layout->addStretch(1);

    connect(m_openSettings, &QPushButton::clicked, this, &PermissionStatusRow::openSettingsRequested);
}

void PermissionStatusRow::setGranted(bool granted)
{
    // The check mark and granted text follow granted, and the warning and button follow its
    // negation, so after this call exactly one pair is visible.
    m_granted->setVisible(granted);
    m_grantedText->setVisible(granted);
    m_missing->setVisible(!granted);
    m_openSettings->setVisible(!granted);
}
