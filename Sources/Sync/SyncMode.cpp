/*
 * Converts SyncMode to and from its case-sensitive stored name.
 */
#include "SyncMode.h"

using namespace Qt::StringLiterals;

QList<SyncMode> SyncModes::allCases()
{
    return {SyncMode::off, SyncMode::iCloud, SyncMode::custom};
}

QString SyncModes::rawValue(SyncMode mode)
{
    switch (mode) {
    case SyncMode::off:
        return u"off"_s;
    case SyncMode::iCloud:
        return u"iCloud"_s;
    case SyncMode::custom:
        return u"custom"_s;
    }
    // Reached only for a value outside the three cases; the empty name matches none of them.
    return {};
}

std::optional<SyncMode> SyncModes::fromRawValue(const QString& rawValue)
{
    for (const SyncMode mode : allCases()) {
        if (SyncModes::rawValue(mode) == rawValue)
            return mode;
    }
    // A differently cased name such as "icloud" gives nothing.
    return std::nullopt;
}
