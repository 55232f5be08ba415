#pragma once

// Forwards the user's "check for updates" to an update framework when one serves this build. None does yet:
// on Linux distribution packages update Jumplet and there is no feed, so start() leaves the updater absent
// and a check does nothing.
class UpdateController {
public:
    void start();
    void checkForUpdates();
};
