#include "EvdevKeyCodes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct Pair {
    quint16 evdev;
    PhysicalKeyCode canonical;
};

// The macOS side is positional (kVK_* of Carbon's Events.h): a key keeps its code whatever it types.
constexpr Pair pairs[] = {
    // Letters
    {KEY_A, 0},
    {KEY_S, 1},
    {KEY_D, 2},
    {KEY_F, 3},
    {KEY_H, 4},
    {KEY_G, 5},
    {KEY_Z, 6},
    {KEY_X, 7},
    {KEY_C, 8},
    {KEY_V, 9},
    {KEY_B, 11},
    {KEY_Q, 12},
    {KEY_W, 13},
    {KEY_E, 14},
    {KEY_R, 15},
    {KEY_Y, 16},
    {KEY_T, 17},
    {KEY_O, 31},
    {KEY_U, 32},
    {KEY_I, 34},
    {KEY_P, 35},
    {KEY_L, 37},
    {KEY_J, 38},
    {KEY_K, 40},
    {KEY_N, 45},
    {KEY_M, 46},
    // Digits
    {KEY_1, 18},
    {KEY_2, 19},
    {KEY_3, 20},
    {KEY_4, 21},
    {KEY_6, 22},
    {KEY_5, 23},
    {KEY_9, 25},
    {KEY_7, 26},
    {KEY_8, 28},
    {KEY_0, 29},
    // Symbols
    {KEY_EQUAL, 24},
    {KEY_MINUS, 27},
    {KEY_RIGHTBRACE, 30},
    {KEY_LEFTBRACE, 33},
    {KEY_APOSTROPHE, 39},
    {KEY_SEMICOLON, 41},
    {KEY_BACKSLASH, 42},
    {KEY_COMMA, 43},
    {KEY_SLASH, 44},
    {KEY_DOT, 47},
    {KEY_GRAVE, 50},
    // The ISO key beside left Shift, and the JIS keys
    {KEY_102ND, 10},
    {KEY_YEN, 93},
    {KEY_RO, 94},
    {KEY_KPCOMMA, 95},
    {KEY_MUHENKAN, 102},
    {KEY_HENKAN, 104},
    // Editing
    {KEY_ENTER, 36},
    {KEY_TAB, 48},
    {KEY_SPACE, 49},
    {KEY_BACKSPACE, 51},
    {KEY_ESC, 53},
    // Modifiers
    {KEY_RIGHTMETA, 54},
    {KEY_LEFTMETA, 55},
    {KEY_LEFTSHIFT, 56},
    {KEY_CAPSLOCK, 57},
    {KEY_LEFTALT, 58},
    {KEY_LEFTCTRL, 59},
    {KEY_RIGHTSHIFT, 60},
    {KEY_RIGHTALT, 61},
    {KEY_RIGHTCTRL, 62},
    {KEY_FN, 63},
    // Function keys
    {KEY_F1, 122},
    {KEY_F2, 120},
    {KEY_F3, 99},
    {KEY_F4, 118},
    {KEY_F5, 96},
    {KEY_F6, 97},
    {KEY_F7, 98},
    {KEY_F8, 100},
    {KEY_F9, 101},
    {KEY_F10, 109},
    {KEY_F11, 103},
    {KEY_F12, 111},
    {KEY_F13, 105},
    {KEY_F14, 107},
    {KEY_F15, 113},
    {KEY_F16, 106},
    {KEY_F17, 64},
    {KEY_F18, 79},
    {KEY_F19, 80},
    {KEY_F20, 90},
    // Navigation: a PC keyboard's Insert sits where Help is on a Mac one
    {KEY_INSERT, 114},
    {KEY_HOME, 115},
    {KEY_PAGEUP, 116},
    {KEY_DELETE, 117},
    {KEY_END, 119},
    {KEY_PAGEDOWN, 121},
    {KEY_LEFT, 123},
    {KEY_RIGHT, 124},
    {KEY_DOWN, 125},
    {KEY_UP, 126},
    // The menu key of PC keyboards
    {KEY_COMPOSE, 110},
    // Keypad: Num Lock sits where a Mac keypad has Clear
    {KEY_KPDOT, 65},
    {KEY_KPASTERISK, 67},
    {KEY_KPPLUS, 69},
    {KEY_NUMLOCK, 71},
    {KEY_KPSLASH, 75},
    {KEY_KPENTER, 76},
    {KEY_KPMINUS, 78},
    {KEY_KPEQUAL, 81},
    {KEY_KP0, 82},
    {KEY_KP1, 83},
    {KEY_KP2, 84},
    {KEY_KP3, 85},
    {KEY_KP4, 86},
    {KEY_KP5, 87},
    {KEY_KP6, 88},
    {KEY_KP7, 89},
    {KEY_KP8, 91},
    {KEY_KP9, 92},
};

constexpr quint16 none = 0xffff;

constexpr std::size_t forwardSize = [] {
    std::size_t size = 0;
    for (const Pair& pair : pairs)
        size = std::max<std::size_t>(size, pair.evdev + 1u);
    return size;
}();

constexpr std::size_t reverseSize = [] {
    std::size_t size = 0;
    for (const Pair& pair : pairs)
        size = std::max<std::size_t>(size, pair.canonical + 1u);
    return size;
}();

// Both directions are plain arrays filled at compile time; a code named twice stops the build.
constexpr auto forward = [] {
    std::array<quint16, forwardSize> table{};
    table.fill(none);
    for (const Pair& pair : pairs) {
        if (table[pair.evdev] != none)
            throw "evdev code named twice";
        table[pair.evdev] = pair.canonical;
    }
    return table;
}();

constexpr auto reverse = [] {
    std::array<quint16, reverseSize> table{};
    table.fill(none);
    for (const Pair& pair : pairs) {
        if (table[pair.canonical] != none)
            throw "canonical code named twice";
        table[pair.canonical] = pair.evdev;
    }
    return table;
}();

} // namespace

std::optional<PhysicalKeyCode> EvdevKeyCodes::canonical(quint16 evdevCode)
{
    if (evdevCode >= forward.size() || forward[evdevCode] == none)
        return std::nullopt;
    return forward[evdevCode];
}

std::optional<quint16> EvdevKeyCodes::evdev(PhysicalKeyCode canonicalCode)
{
    if (canonicalCode >= reverse.size() || reverse[canonicalCode] == none)
        return std::nullopt;
    return reverse[canonicalCode];
}
