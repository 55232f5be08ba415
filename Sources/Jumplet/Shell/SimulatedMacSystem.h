#pragma once

#include "Simulated/SimulatedAccessibility.h"
#include "Simulated/SimulatedBundleReader.h"
#include "Simulated/SimulatedHIDSystem.h"
#include "Simulated/SimulatedJournal.h"
#include "Simulated/SimulatedPreferenceDomains.h"
#include "Simulated/SimulatedProcessRunner.h"
#include "Simulated/SimulatedQuartzEventServices.h"
#include "Simulated/SimulatedSecureEventInput.h"
#include "Simulated/SimulatedServiceManagement.h"
#include "Simulated/SimulatedTextInputSources.h"
#include "Simulated/SimulatedWindowServer.h"
#include "Simulated/SimulatedWorkspace.h"

#include <QTemporaryDir>

// Every macOS system service in memory, for "--simulated": the real macOS adapters run over it, with the
// accessibility permission granted, so the program can be tried without any permission. No key reaches the
// simulated event tap and no application runs in the simulated workspace. Must outlive the adapters.
struct SimulatedMacSystem {
    // Trusted, with a disk that holds the applications a Mac comes with, so there is something to bind.
    SimulatedMacSystem();

    // The root of the simulated disk: /Applications and /System/Applications with their bundles.
    QTemporaryDir disk;

    SimulatedJournal journal;
    SimulatedWorkspace workspace{&journal};
    SimulatedWindowServer windowServer;
    SimulatedAccessibility accessibility{&journal};
    SimulatedQuartzEventServices events;
    SimulatedPreferenceDomains preferences;
    SimulatedProcessRunner processes;
    SimulatedHIDSystem hid;
    SimulatedBundleReader bundles;
    SimulatedTextInputSources textInputSources;
    SimulatedSecureEventInput secureEventInput;
    SimulatedServiceManagement serviceManagement;
};
