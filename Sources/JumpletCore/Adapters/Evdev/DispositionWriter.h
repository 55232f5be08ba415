#pragma once

#include "Model/HyperKeyDisposition.h"

#include <array>
#include <bitset>
#include <cstdint>

#include <linux/input-event-codes.h>

class VirtualKeyboard;

// Carries out the handler's dispositions on the virtual keyboard and remembers what is down there, so that
// every key and modifier it pressed is released again. Fixed-size state only: nothing is allocated per event.
class DispositionWriter {
public:
    void setKeyboard(VirtualKeyboard* keyboard) { m_keyboard = keyboard; }

    // One key event of a grabbed keyboard (value 0 up, 1 down, 2 repeat) and what the handler made of it.
    void carryOut(quint16 code, qint32 value, HyperKeyDisposition::Kind disposition);
    // A press and a release, such as the Escape of a tap or a Caps Lock toggle.
    void tap(quint16 code);
    // Releases everything down on the virtual keyboard and forgets the chords.
    void releaseAll();
    bool isAnythingDown() const { return m_down.any(); }

private:
    static constexpr std::array<std::array<quint16, 2>, 4> hyperModifiers = {{
        {KEY_LEFTCTRL, KEY_RIGHTCTRL},
        {KEY_LEFTALT, KEY_RIGHTALT},
        {KEY_LEFTSHIFT, KEY_RIGHTSHIFT},
        {KEY_LEFTMETA, KEY_RIGHTMETA},
    }};

    void passThrough(quint16 code, qint32 value);
    void pressHyperModifiers(quint16 code);
    void releaseHyperModifiers(quint16 code);
    bool isHeldForAChord(quint16 code) const;
    void write(quint16 code, qint32 value);

    VirtualKeyboard* m_keyboard = nullptr;
    // Down on the virtual keyboard.
    std::bitset<KEY_CNT> m_down;
    // Down because the user holds the key.
    std::bitset<KEY_CNT> m_heldByUser;
    // Per key, which hyper modifiers were pressed for its chord (one bit per entry of hyperModifiers).
    std::array<std::uint8_t, KEY_CNT> m_chordModifiers{};
    // Per hyper modifier, how many chords hold it.
    std::array<std::uint16_t, 4> m_chordCounts{};
};
