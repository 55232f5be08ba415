/*
 * Only logs, both at start and when a check for updates is requested, because no updater backs
 * this build.
 */
#include "UpdateController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdateController, "UpdateController")

void UpdateController::start()
{
    qCInfo(lcUpdateController) << "no update framework for this build; the package manager updates Jumplet";
}

void UpdateController::checkForUpdates()
{
    qCInfo(lcUpdateController) << "check for updates: no updater here";
}
