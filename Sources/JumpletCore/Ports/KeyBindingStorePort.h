#pragma once

#include "Model/KeyBinding.h"
#include "Model/KeyBindingConflict.h"
#include "Model/PhysicalKeyCode.h"

#include <QList>

#include <functional>

// Where the bindings of one profile are kept. No operation throws: the store logs a failure and says what
// became of each write, so the model can tell the user that changes are not kept, or show what changed
// elsewhere instead of writing over it.
//
// The store remembers what each key's file held when it last read or wrote it. A write touches only the keys
// it is given, and only while their files still hold that; a key the store has not read counts as missing.
class KeyBindingStorePort {
public:
    enum class Outcome {
        saved,
        changedElsewhere, // a file no longer holds what the store last saw there: nothing was written
        failed            // logged; what could not be written is as it was
    };

    virtual ~KeyBindingStorePort() = default;

    // Every readable binding, each with 0 jumps.
    virtual QList<KeyBinding> load() = 0;
    // The keys whose binding the last load found in more than one version.
    virtual QList<KeyBindingConflict> conflicts() const = 0;

    // Writes the bindings of the keys one command changed. When any of their files changed elsewhere,
    // writes none of them.
    virtual Outcome save(const QList<KeyBinding>& changed) = 0;
    // Removes the key's binding, unless its file changed elsewhere.
    virtual Outcome remove(PhysicalKeyCode keyCode) = 0;
    // Puts the version in fileName in effect for the conflict's key and moves every other version's file
    // aside, never deleting one; changedElsewhere when any of them is no longer as the last load found it.
    virtual Outcome keep(const KeyBindingConflict& conflict, const QString& fileName) = 0;

    // Called when the stored bindings may have changed; an empty function means none.
    virtual std::function<void()> onExternalChange() const = 0;
    // Setting always re-arms the watch, even with the same callback; an empty function stops it.
    virtual void setOnExternalChange(std::function<void()> callback) = 0;
};
