#include "FuzzSupport.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Kind = HyperKeyDisposition::Kind;

// Each input byte pair is one event: which key (the trigger, one of seven others, or any code), down, up or
// a repeat, how much time passed, and now and then a change of bindings or settings, as the interface makes
// while keys are held.
struct Event {
    RawKeyEvent raw;
    double elapsed = 0;
};

bool isSwallowed(Kind kind)
{
    return kind == Kind::perform || kind == Kind::suppress || kind == Kind::sendEscape;
}

} // namespace

// The hyper key state machine fed any stream of key events. A key-down that was swallowed has its key-up
// swallowed too, and one that went through has its key-up go through, so no application is left with a key
// down; the trigger's key-up always leaves the held flag false; the trigger itself never reaches an
// application.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr PhysicalKeyCode trigger = HyperKeyTrigger::virtualKeyCode;
    double clock = 0;
    bool held = false;
    bool sendsEscape = true;
    bool togglesCapsLock = true;
    quint8 boundKeys = 0x55;

    HyperKeyStateMachine machine(
        trigger, [&] { return sendsEscape; }, [&] { return togglesCapsLock; }, 0.5, [&] { return clock; },
        [&](bool isHeld) {
            if (isHeld == held)
                FuzzSupport::fail("the held flag was reported twice with the same value");
            held = isHeld;
        },
        [&](PhysicalKeyCode keyCode) -> std::optional<HyperKeyAction> {
            if (keyCode < 8 && (boundKeys >> keyCode & 1))
                return HyperKeyAction::activate(u"app.%1"_s.arg(keyCode));
            return std::nullopt;
        });

    // Whether each key's last fresh key-down was swallowed; keys not in it have had no key-down yet.
    QHash<PhysicalKeyCode, bool> downSwallowed;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const quint8 first = data[i];
        const quint8 second = data[i + 1];
        if ((first & 0xc0) == 0xc0 && (first & 0x30) == 0x30) {
            // A settings or bindings change between events.
            boundKeys = second;
            sendsEscape = first & 1;
            togglesCapsLock = first & 2;
            continue;
        }
        PhysicalKeyCode keyCode = first & 7;
        if (first & 8)
            keyCode = trigger;
        else if ((first & 0x30) == 0x30)
            keyCode = PhysicalKeyCode(second << 8 | first);
        const auto kind = (first & 0x40) ? RawKeyEventKind::keyUp : RawKeyEventKind::keyDown;
        const bool isRepeat = kind == RawKeyEventKind::keyDown && (first & 0x80);
        clock += double(second & 0x3f) / 64.0;

        const HyperKeyDisposition disposition = machine.handle({keyCode, kind, isRepeat});
        if (disposition.kind == Kind::perform && disposition.action.kind == HyperKeyAction::Kind::activate &&
            (keyCode == trigger || kind != RawKeyEventKind::keyDown || isRepeat))
            FuzzSupport::fail("an application was activated by something other than a fresh chord");
        if (keyCode == trigger) {
            if (disposition.kind == Kind::passThrough || disposition.kind == Kind::passThroughAsHyper)
                FuzzSupport::fail("the trigger reached an application");
            if (kind == RawKeyEventKind::keyUp && held)
                FuzzSupport::fail("the held flag is still set after the trigger's key-up");
            continue;
        }
        if (kind == RawKeyEventKind::keyDown) {
            if (!isRepeat)
                downSwallowed.insert(keyCode, isSwallowed(disposition.kind));
            continue;
        }
        const auto down = downSwallowed.find(keyCode);
        if (down == downSwallowed.end())
            continue;
        if (*down != isSwallowed(disposition.kind))
            FuzzSupport::fail(*down ? "a swallowed key-down's key-up went through"
                                    : "a key-down that went through had its key-up swallowed");
        downSwallowed.erase(down);
    }
    return 0;
}
