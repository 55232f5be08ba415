// The desktop adapters where no adapter of this system exists yet: each says it is unavailable.
#include "PlatformAdapterFactory.h"

#include "Desktop/DesktopSystemValues.h"
#include "Unavailable/UnavailableAppActivator.h"
#include "Unavailable/UnavailableCapsLockRemapper.h"
#include "Unavailable/UnavailableEventTap.h"
#include "Unavailable/UnavailableInstalledApps.h"
#include "Unavailable/UnavailableLoginItem.h"
#include "Unavailable/UnavailablePermissions.h"

// Every port gets an Unavailable adapter, except that the system values are still the desktop's
// own and the key label is default-built. The two empty slots leave out key-press translation and
// icon lookup, and no model follower is set, so followModel does nothing.
PlatformAdapters PlatformAdapterFactory::makeDesktop()
{
    return PlatformAdapters{std::make_shared<UnavailableInstalledApps>(),
                            std::make_unique<UnavailableAppActivator>(),
                            std::make_unique<UnavailablePermissions>(),
                            std::make_unique<UnavailableLoginItem>(),
                            std::make_unique<UnavailableCapsLockRemapper>(),
                            std::make_unique<UnavailableEventTap>(),
                            std::make_shared<DesktopSystemValues>(),
                            std::make_shared<KeyLabel>(),
                            {},
                            {},
                            desktopFacts()};
}

// Empty facts: there is no settings command, no Caps Lock options or removal command, and no help
// picture. The simulated set gets these same empty facts.
PlatformFacts PlatformAdapterFactory::desktopFacts()
{
    return {};
}
