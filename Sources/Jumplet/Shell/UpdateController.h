#pragma once

// Forwards the user's "check for updates" to an update framework when one serves this build. None does yet:
// distribution packages and the other documented installs update Jumplet, so the menus and the About window
// leave the command out.
class UpdateController {
public:
    void start();
    bool isAvailable() const { return false; }
    void checkForUpdates();
};
