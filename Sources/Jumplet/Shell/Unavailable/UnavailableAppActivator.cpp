/*
 * Fails every activation at once with a ready future carrying the shared reason, so callers need
 * no special waiting path.
 */
#include "UnavailableAppActivator.h"

using namespace Qt::StringLiterals;

QString UnavailableAppActivator::reason()
{
    return u"application switching is not available on this desktop yet"_s;
}

QFuture<ActivationOutcome> UnavailableAppActivator::activateOrCycle(const QString&, bool)
{
    return QtFuture::makeReadyFuture(ActivationOutcome::failed(reason()));
}
