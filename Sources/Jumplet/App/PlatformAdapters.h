#pragma once

#include "KeyLabel.h"
#include "KeyPress.h"
#include "PlatformFacts.h"
#include "Ports/AppActivatorPort.h"
#include "Ports/CapsLockRemapperPort.h"
#include "Ports/HyperKeyEventTapPort.h"
#include "Ports/InstalledAppsPort.h"
#include "Ports/LoginItemPort.h"
#include "Ports/PermissionsPort.h"
#include "Ports/SystemValues.h"

#include <QIcon>

#include <functional>
#include <memory>

// An application's icon by bundle identifier; a null icon when the platform has none to give.
using AppIconLookup = std::function<QIcon(const QString& bundleIdentifier)>;

// The system side of the model for one platform: the composition root fills it, tests fill it with doubles.
struct PlatformAdapters {
    // Shared with the activator, which looks applications up in it.
    std::shared_ptr<InstalledAppsPort> installedApps;
    std::unique_ptr<AppActivatorPort> activator;
    std::unique_ptr<PermissionsPort> permissions;
    std::unique_ptr<LoginItemPort> loginItem;
    std::unique_ptr<CapsLockRemapperPort> remapper;
    // Shared with the remapper where the hook itself reads Caps Lock as the trigger.
    std::shared_ptr<HyperKeyEventTapPort> eventTap;
    // Shared with the running engine, whose clock may outlive the model.
    std::shared_ptr<SystemValues> systemValues;
    // Captions in the user's keyboard layout; QWERTY's when absent.
    std::shared_ptr<KeyLabel> keyLabel;
    // Which key a window's key press was; Qt's key on a QWERTY keyboard when absent.
    KeyPressTranslation keyPressTranslation;
    // The views draw the application's initial where this is absent or gives nothing.
    AppIconLookup appIcon;
    PlatformFacts facts;
};
