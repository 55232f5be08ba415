/*
 * make() builds one set of adapters of the kind chosen at construction. The simulated set runs the
 * macOS adapters over a SimulatedMacSystem owned by this factory, which must outlive them because
 * they refer to its services. makeDesktop and desktopFacts are defined once per platform, so the
 * same factory serves Linux and the other systems. followModel later connects the model to
 * adapters only where a desktop set left a follower behind.
 */
#include "PlatformAdapterFactory.h"

#include "AppKit/AppActivatorAdapter.h"
#include "AppKit/AppCatalogAdapter.h"
#include "AppKit/MacSystemValues.h"
#include "AppKit/PermissionsAdapter.h"
#include "CGEventTap/CGEventTapHyperKeyEngine.h"
#include "HID/HIDCapsLockRemapper.h"
#include "KeyLabel.h"
#include "ServiceManagement/LoginItemAdapter.h"
#include "TextInputSources/KeyLayoutTranslation.h"

#include <QDir>

using namespace Qt::StringLiterals;

PlatformAdapterFactory::PlatformAdapterFactory(Kind kind) : m_kind(kind) {}

PlatformAdapters PlatformAdapterFactory::make()
{
    return m_kind == Kind::simulated ? makeSimulated() : makeDesktop();
}

void PlatformAdapterFactory::followModel(AppModel& model)
{
    // Only the Linux desktop set assigns a follower, so in the simulated set and on other systems
    // this call does nothing.
    if (m_modelFollower)
        m_modelFollower(model);
}

PlatformAdapters PlatformAdapterFactory::makeSimulated()
{
    // Owned here, not by the adapters, which hold references to the services inside it.
    m_simulated = std::make_unique<SimulatedMacSystem>();
    SimulatedMacSystem& system = *m_simulated;
    // Shared because the activator below takes it by reference while the model receives it too.
    auto catalogue = std::make_shared<AppCatalogAdapter>(system.workspace, system.bundles, system.disk.path(),
                                                         system.disk.path());
    auto keyLabel = std::make_shared<KeyLabel>(KeyLayoutTranslation(system.textInputSources));
    // The key-code lookup keeps its own copy of the shared pointer, so the label lives as long as
    // the activator needs it.
    auto activator = std::make_unique<AppActivatorAdapter>(
        *catalogue,
        AppActivatorAdapter::Services{system.workspace, system.windowServer, system.accessibility,
                                      system.events, system.preferences, system.processes},
        [keyLabel](const QString& character) { return keyLabel->keyCode(character); });
    // The two empty slots are the key-press translation and the app icon lookup, which only the
    // Linux desktop set fills.
    return PlatformAdapters{
        catalogue,
        std::move(activator),
        std::make_unique<PermissionsAdapter>(system.accessibility, system.workspace),
        std::make_unique<LoginItemAdapter>(system.serviceManagement),
        std::make_unique<HIDCapsLockRemapper>(system.processes, system.preferences, system.hid),
        std::make_unique<CGEventTapHyperKeyEngine>(system.events),
        std::make_shared<MacSystemValues>(system.secureEventInput, system.preferences),
        keyLabel,
        {},
        {},
        desktopFacts()};
}
