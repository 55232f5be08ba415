/*
 * Refuses to start the keyboard hook and logs why at critical level on each start call.
 */
#include "UnavailableEventTap.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUnavailableEventTap, "UnavailableEventTap")

bool UnavailableEventTap::start(Handler)
{
    qCCritical(lcUnavailableEventTap) << "the hyper key is not available on this desktop yet";
    return false;
}
