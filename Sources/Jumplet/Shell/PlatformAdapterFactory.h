#pragma once

#include "PlatformAdapters.h"
#include "SimulatedMacSystem.h"

#include <memory>

// The composition root of the system side: builds the one set of adapters the model gets.
class PlatformAdapterFactory {
public:
    enum class Kind {
        // This desktop's own adapters. The Linux keyboard engine and application switching are not built
        // yet, so each is one that says it is unavailable.
        desktop,
        // The macOS adapters over the simulated macOS services, permission granted.
        simulated
    };

    explicit PlatformAdapterFactory(Kind kind);

    // Once: the adapters refer to services this factory owns, so it must outlive the model.
    PlatformAdapters make();

private:
    PlatformAdapters makeDesktop();
    PlatformAdapters makeSimulated();

    Kind m_kind;
    std::unique_ptr<SimulatedMacSystem> m_simulated;
};
