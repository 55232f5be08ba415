/*
 * Answers both permission requests with an info log line only; nothing is opened and the reported
 * status never changes.
 */
#include "UnavailablePermissions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUnavailablePermissions, "UnavailablePermissions")

void UnavailablePermissions::requestAccessibility()
{
    qCInfo(lcUnavailablePermissions) << "keyboard access cannot be granted on this desktop yet";
}

void UnavailablePermissions::openAccessibilitySettings()
{
    qCInfo(lcUnavailablePermissions) << "there is no keyboard access setting on this desktop yet";
}
