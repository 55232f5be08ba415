#pragma once

#include "Model/KeyBinding.h"
#include "Model/PhysicalKeyCode.h"

#include <QList>

#include <functional>

// Where the bindings of one profile are kept. No operation throws: the store logs a failure, and a write
// tells only whether it got everything onto disk, so the model can tell the user that changes are not kept.
class KeyBindingStorePort {
public:
    virtual ~KeyBindingStorePort() = default;

    // Every readable binding, each with 0 jumps.
    virtual QList<KeyBinding> load() = 0;
    // Makes the store hold these bindings; bindings missing from the list are not removed. False when one
    // of them could not be written.
    virtual bool save(const QList<KeyBinding>& bindings) = 0;
    // False when the key's binding is still stored afterwards.
    virtual bool remove(PhysicalKeyCode keyCode) = 0;

    // Called when the stored bindings may have changed; an empty function means none.
    virtual std::function<void()> onExternalChange() const = 0;
    // Setting always re-arms the watch, even with the same callback; an empty function stops it.
    virtual void setOnExternalChange(std::function<void()> callback) = 0;
};
