#pragma once

#include "Ports/PermissionsPort.h"

// The keyboard permission where this build cannot obtain one (the udev rule comes with the Linux keyboard
// engine): never granted, so the model lists the missing permission among its setup issues; asking for it
// only logs that it cannot be granted yet.
class UnavailablePermissions : public PermissionsPort {
public:
    PermissionStatus currentStatus() override { return PermissionStatus{false}; }
    void requestAccessibility() override;
    void openAccessibilitySettings() override;
};
