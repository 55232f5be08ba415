/*
 * Matches the answer word exactly and case-sensitively; launch is called only for "none", so any
 * other word starts nothing.
 */
#include "WindowSwitchAnswer.h"

using namespace Qt::StringLiterals;

std::optional<ActivationOutcome>
WindowSwitchAnswer::outcomeOf(const QString& answer, const std::function<ActivationOutcome()>& launch)
{
    if (answer == u"activated"_s)
        return ActivationOutcome::activated();
    if (answer == u"cycled"_s)
        return ActivationOutcome::cycledToNextWindow();
    if (answer == u"none"_s)
        return launch();
    return std::nullopt;
}
