/*
 * Builds the shared inputs for the key-path benchmarks: one binding for each key code of the
 * keyboard grid, and a fixed list of raw key events that mixes plain typing with hyper-key chords
 * and taps.
 */
#include "BenchmarkInput.h"

#include "Logic/KeyboardGrid.h"
#include "Model/HyperKeyTrigger.h"

#include <QUuid>

using namespace Qt::StringLiterals;

QList<KeyBinding> fortyEightBindings()
{
    QList<KeyBinding> bindings;
    // One creation time is read once and shared by every binding.
    const QDateTime created = QDateTime::currentDateTimeUtc();
    for (PhysicalKeyCode code : KeyboardGrid::keyCodes())
        bindings.append(
            KeyBinding{QUuid::createUuid(), BoundKey{code, KeyboardGrid::qwertyLabels().value(code)},
                       u"com.example.app%1"_s.arg(code), u"Application %1"_s.arg(code), created, 0});
    return bindings;
}

QList<RawKeyEvent> realisticStream()
{
    // The hyper key's own virtual code, so the state machine under test sees its trigger in the
    // stream.
    constexpr PhysicalKeyCode trigger = HyperKeyTrigger::virtualKeyCode;
    const auto down = [](PhysicalKeyCode code, bool isRepeat = false) {
        // isRepeat defaults to false, so only the entries that pass true are auto-repeats.
        return RawKeyEvent{code, RawKeyEventKind::keyDown, isRepeat};
    };
    const auto up = [](PhysicalKeyCode code) { return RawKeyEvent{code, RawKeyEventKind::keyUp, false}; };

    QList<RawKeyEvent> stream;
    // Each code is pressed and released before the next one goes down, so no two typing keys
    // overlap.
    for (PhysicalKeyCode code : {4, 14, 37, 37, 31, 49, 13, 31, 15, 37, 2}) { // "hello world"
        stream.append(down(code));
        stream.append(up(code));
    }
    stream.append({down(trigger), down(38), down(38, true), up(38), up(trigger)});   // bound chord
    stream.append({down(trigger), down(122), up(122), down(1), up(1), up(trigger)}); // unbound, then bound
    stream.append({down(trigger), up(trigger), down(trigger), up(trigger)});         // double tap
    stream.append({down(trigger), down(trigger, true), up(trigger)});                // tap with repeats
    return stream;
}
