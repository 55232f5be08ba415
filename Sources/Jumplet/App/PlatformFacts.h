#pragma once

#include "SyncMode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the desktop around Jumplet offers beside its window: the composition root fills this for the platform,
// and the views show only what it offers.
struct PlatformFacts {
    // Leads the user to the setting that gives Caps Lock another meaning.
    struct KeyboardSettings {
        // Opens the desktop's own keyboard settings; empty where Jumplet knows none to open.
        std::function<void()> open;
        // The keyboard options in effect that take Caps Lock ("ctrl:nocaps"); empty where the desktop does
        // not name its settings so.
        std::function<QStringList()> capsLockOptions;
        // The one command that removes those options, shown where there are no settings to open.
        std::function<QString()> removalCommand;
    };

    KeyboardSettings keyboardSettings;
    // The platform's cloud drive, where it has one; synchronisation offers it beside a folder of the user's.
    std::optional<QString> cloudDriveRoot;
    // The picture showing where the Caps Lock setting is; empty where there is none to show.
    QString capsLockHelpPicture;

    // The synchronisation modes to offer, in order.
    QList<SyncMode> syncModes() const;
};
