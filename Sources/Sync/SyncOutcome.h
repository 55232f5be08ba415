#pragma once

#include "SyncLocations.h"

#include <QString>

#include <optional>

// The end of a switch between data folders: the folders to use from now on, and why the switch failed when
// it did (the folders are then the ones in use before it, and the settings are as they were).
struct SyncOutcome {
    SyncLocations locations;
    std::optional<QString> failure;
};
