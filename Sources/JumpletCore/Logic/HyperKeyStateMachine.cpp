/*
 * Decides for each raw key event whether the hyper key trigger swallows it, lets it through plain
 * or as hyper, sends Escape, or performs a bound action. The handlers share the held state of the
 * trigger, whether another key went down during the hold, and the time of the last clean tap. They
 * also share the key codes whose key-up must be swallowed because their key-down performed an
 * action. Time comes from an injectable clock, which defaults to steady uptime in seconds.
 */
#include "HyperKeyStateMachine.h"

#include <chrono>

HyperKeyStateMachine::HyperKeyStateMachine(PhysicalKeyCode triggerKeyCode,
                                           std::function<bool()> sendsEscapeWhenTappedAlone,
                                           std::function<bool()> togglesCapsLockOnDoubleTap,
                                           double doubleTapInterval, std::function<double()> now,
                                           std::function<void(bool)> onTriggerHeldChanged,
                                           BindingResolver resolveBinding)
    : triggerKeyCode(triggerKeyCode), resolveBinding(std::move(resolveBinding)),
      sendsEscapeWhenTappedAlone(std::move(sendsEscapeWhenTappedAlone)),
      togglesCapsLockOnDoubleTap(std::move(togglesCapsLockOnDoubleTap)), doubleTapInterval(doubleTapInterval),
      now(std::move(now)), onTriggerHeldChanged(std::move(onTriggerHeldChanged))
{
}

HyperKeyStateMachine::HyperKeyStateMachine(PhysicalKeyCode triggerKeyCode,
                                           std::function<bool()> sendsEscapeWhenTappedAlone,
                                           std::function<bool()> togglesCapsLockOnDoubleTap,
                                           double doubleTapInterval,
                                           std::function<void(bool)> onTriggerHeldChanged,
                                           BindingResolver resolveBinding)
    : HyperKeyStateMachine(triggerKeyCode, std::move(sendsEscapeWhenTappedAlone),
                           std::move(togglesCapsLockOnDoubleTap), doubleTapInterval, &systemUptime,
                           std::move(onTriggerHeldChanged), std::move(resolveBinding))
{
}

double HyperKeyStateMachine::systemUptime()
{
    using namespace std::chrono;
    // Seconds on the steady clock as a double; only differences between two readings are used, so
    // the epoch does not matter.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HyperKeyDisposition HyperKeyStateMachine::handle(const RawKeyEvent& event)
{
    if (event.keyCode == triggerKeyCode) {
        if (event.kind == RawKeyEventKind::keyUp)
            return handleTriggerUp();
        // An auto-repeat of the trigger keeps the flag, so a key pressed during a long hold still
        // cancels the tap.
        if (!event.isRepeat)
            wasOtherKeyPressed = false;
        // The held callback fires once per hold, not on each repeat.
        if (!isTriggerHeld)
            onTriggerHeldChanged(true);
        isTriggerHeld = true;
        return HyperKeyDisposition::suppress();
    }

    if (event.kind == RawKeyEventKind::keyDown)
        return handleOtherKeyDown(event);

    // The key-up of a key whose key-down performed an action is swallowed as well, so no
    // application sees a lone release; the entry is cleared here.
    if (consumedKeyCodes.test(event.keyCode)) {
        consumedKeyCodes.reset(event.keyCode);
        return HyperKeyDisposition::suppress();
    }
    // Other key-ups pass through, marked as hyper while the trigger is held.
    return isTriggerHeld ? HyperKeyDisposition::passThroughAsHyper() : HyperKeyDisposition::passThrough();
}

HyperKeyDisposition HyperKeyStateMachine::handleTriggerUp()
{
    // The key went down before the tap could see it (the engine started or the tap was re-enabled while it
    // was held): no tap to count, and no Escape or Caps Lock toggle the user did not ask for.
    if (!isTriggerHeld)
        return HyperKeyDisposition::suppress();
    onTriggerHeldChanged(false);
    isTriggerHeld = false;
    if (wasOtherKeyPressed)
        return HyperKeyDisposition::suppress();

    // A clean tap: the second of two within the interval toggles Caps Lock instead of sending Escape.
    const double tapTime = now();
    // With an interval of 0.5, taps at 10.0 and 10.4 differ by 0.4, so the second one toggles; the
    // reset then makes a third tap at 10.8 a fresh first tap.
    if (togglesCapsLockOnDoubleTap() && lastTapTime && tapTime - *lastTapTime <= doubleTapInterval) {
        lastTapTime.reset();
        return HyperKeyDisposition::perform(HyperKeyAction::toggleCapsLock());
    }
    lastTapTime = tapTime;
    return sendsEscapeWhenTappedAlone() ? HyperKeyDisposition::sendEscape() : HyperKeyDisposition::suppress();
}

HyperKeyDisposition HyperKeyStateMachine::handleOtherKeyDown(const RawKeyEvent& event)
{
    // A fresh key-down drops a consumed entry whose key-up never arrived.
    if (!event.isRepeat)
        consumedKeyCodes.reset(event.keyCode);
    // Any other key-down breaks a pending double tap, even when the trigger is not held.
    lastTapTime.reset();
    if (!isTriggerHeld)
        return HyperKeyDisposition::passThrough();

    wasOtherKeyPressed = true;
    std::optional<HyperKeyAction> action = resolveBinding(event.keyCode);
    if (!action)
        return HyperKeyDisposition::passThroughAsHyper();
    // A repeat of a bound key neither performs the action again nor reaches applications.
    if (event.isRepeat)
        return HyperKeyDisposition::suppress();
    consumedKeyCodes.set(event.keyCode);
    return HyperKeyDisposition::perform(std::move(*action));
}
