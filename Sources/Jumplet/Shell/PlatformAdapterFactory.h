#pragma once

#include "PlatformAdapters.h"
#include "SimulatedMacSystem.h"

#include <functional>
#include <memory>

class AppModel;
class ProcessRunner;

// The composition root of the system side: builds the one set of adapters the model gets.
class PlatformAdapterFactory {
public:
    enum class Kind {
        // This desktop's own adapters: on Linux the keyboard through evdev and uinput; what a desktop has no
        // adapter for yet says it is unavailable.
        desktop,
        // The macOS adapters over the simulated macOS services, permission granted.
        simulated
    };

    explicit PlatformAdapterFactory(Kind kind);

    // Once: the adapters refer to services this factory owns, so it must outlive the model.
    PlatformAdapters make();
    // After make(): GNOME Shell is the session's compositor, which has a top bar but no tray.
    bool switchesWindowsThroughGnomeShell() const { return m_throughGnomeShell; }
    // Once the model exists: adapters that need to hear of its bindings and settings follow them from here.
    void followModel(AppModel& model);

private:
    PlatformAdapters makeDesktop();
    PlatformAdapters makeSimulated();
    // What the desktop around the window offers; the same in both sets, as the simulation stands in for the
    // keyboard and the system services only.
    PlatformFacts desktopFacts();

    Kind m_kind;
    std::unique_ptr<SimulatedMacSystem> m_simulated;
    std::unique_ptr<ProcessRunner> m_processRunner;
    bool m_throughGnomeShell = false;
    std::function<void(AppModel&)> m_modelFollower;
};
