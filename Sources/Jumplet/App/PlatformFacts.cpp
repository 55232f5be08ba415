/*
 * Offers iCloud between off and custom only where a cloud drive root is known.
 */
#include "PlatformFacts.h"

QList<SyncMode> PlatformFacts::syncModes() const
{
    if (cloudDriveRoot)
        return {SyncMode::off, SyncMode::iCloud, SyncMode::custom};
    return {SyncMode::off, SyncMode::custom};
}
