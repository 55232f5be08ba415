#pragma once

#include "Ports/HyperKeyEventTapPort.h"

// The keyboard hook where this build has none for the desktop (the evdev engine is not built yet): it never
// starts, so the hyper key stays off and the model keeps showing its setup issue.
class UnavailableEventTap : public HyperKeyEventTapPort {
public:
    bool start(Handler handler) override;
    void stop() override {}
    bool isRunning() const override { return false; }
};
