#pragma once

#include "KeyBinding.h"

#include <QList>
#include <QString>

// Two or more files that each hold a binding for one key: the key's own "<key code>.json" and the copies a
// synchronisation service made when two computers changed the key at once. Only the key's own file is in
// effect until the user keeps one version.
struct KeyBindingConflict {
    struct Version {
        QString fileName;
        KeyBinding binding;

        friend bool operator==(const Version&, const Version&) = default;
    };

    PhysicalKeyCode keyCode = 0;
    // The key's own file first when it holds a binding, then each copy by name.
    QList<Version> versions;

    friend bool operator==(const KeyBindingConflict&, const KeyBindingConflict&) = default;
};
