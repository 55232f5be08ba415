#pragma once

#include "Ports/AppActivatorPort.h"

#include <QString>

#include <functional>
#include <optional>

// What a window switcher of ours inside the compositor (KWin's script, GNOME Shell's extension) answers for a
// jump: "activated", "cycled", or "none" when the application has no window, which launches it.
namespace WindowSwitchAnswer {

// nullopt for an answer other than these three.
std::optional<ActivationOutcome> outcomeOf(const QString& answer,
                                           const std::function<ActivationOutcome()>& launch);

} // namespace WindowSwitchAnswer
