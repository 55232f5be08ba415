#pragma once

#include "PublishedLookupTable.h"

#include <atomic>

// What the keyboard path reads from the model. The keyboard may be read on a thread of its own, so the model
// publishes these values here: the flags as lock-free atomics, the table replaced whole through a published
// pointer that readers use without a lock and never free.
struct EngineSnapshot {
    static_assert(std::atomic<bool>::is_always_lock_free);

    std::atomic<bool> isModelAlive = true;
    std::atomic<bool> sendsEscapeWhenTapped = false;
    std::atomic<bool> togglesCapsLockOnDoubleTap = true;
    PublishedLookupTable bindingLookup;
};
