#pragma once

// Forwards the user's "check for updates" to an update framework when one serves this build. None does yet:
// on Linux distribution packages update Jumplet and there is no feed, so start() leaves the updater absent
// and a check does nothing.
class UpdateController {
public:
    void start();
    // False when no updater took the request, so the caller can say where updates come from instead.
    bool checkForUpdates();
};
