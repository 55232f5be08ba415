/*
 * Checks EvdevKeyCodes, the two-way mapping between Linux evdev key codes and the program's
 * PhysicalKeyCode values. Each row of the captioned table must map to a code whose shown caption
 * matches, and each row of the positional table must map to a fixed number. Both kinds of row must
 * also map back. A sweep over every 16-bit value shows that the mapping is one-to-one and covers
 * exactly the keys named in these two tables. Further slots check unmapped codes, agreement with
 * the keyboard picture, and agreement with QtKeyCodes.
 */
#include "Evdev/EvdevKeyCodes.h"
#include "KeyLabel.h"
#include "Logic/KeyboardGrid.h"
#include "Logic/LetterKeyCode.h"
#include "Model/HyperKeyTrigger.h"
#include "QtKeyCodes.h"

#include <QtTest>

#include <linux/input-event-codes.h>

using namespace Qt::StringLiterals;

namespace {

// Keys the program already names: their captions come from the keyboard picture and the key recorder, so
// these rows check the table against codes written down elsewhere.
struct Captioned {
    // Used as the QTest row name, so a failure reports this text rather than a number.
    const char* name;
    quint16 evdev;
    const char16_t* caption;
};

// Each row must resolve through EvdevKeyCodes::canonical, and its code also joins the set of named
// keys in tableIsOneToOneAndEveryCodeIsNamedHere. A key added to the mapping therefore needs a row
// here or in positional, or that test fails. Captions are the program's own, such as "Delete" for
// KEY_BACKSPACE and "§" for KEY_102ND.
constexpr Captioned captioned[] = {
    {"A", KEY_A, u"A"},
    {"B", KEY_B, u"B"},
    {"C", KEY_C, u"C"},
    {"D", KEY_D, u"D"},
    {"E", KEY_E, u"E"},
    {"F", KEY_F, u"F"},
    {"G", KEY_G, u"G"},
    {"H", KEY_H, u"H"},
    {"I", KEY_I, u"I"},
    {"J", KEY_J, u"J"},
    {"K", KEY_K, u"K"},
    {"L", KEY_L, u"L"},
    {"M", KEY_M, u"M"},
    {"N", KEY_N, u"N"},
    {"O", KEY_O, u"O"},
    {"P", KEY_P, u"P"},
    {"Q", KEY_Q, u"Q"},
    {"R", KEY_R, u"R"},
    {"S", KEY_S, u"S"},
    {"T", KEY_T, u"T"},
    {"U", KEY_U, u"U"},
    {"V", KEY_V, u"V"},
    {"W", KEY_W, u"W"},
    {"X", KEY_X, u"X"},
    {"Y", KEY_Y, u"Y"},
    {"Z", KEY_Z, u"Z"},
    {"1", KEY_1, u"1"},
    {"2", KEY_2, u"2"},
    {"3", KEY_3, u"3"},
    {"4", KEY_4, u"4"},
    {"5", KEY_5, u"5"},
    {"6", KEY_6, u"6"},
    {"7", KEY_7, u"7"},
    {"8", KEY_8, u"8"},
    {"9", KEY_9, u"9"},
    {"0", KEY_0, u"0"},
    {"grave", KEY_GRAVE, u"`"},
    {"minus", KEY_MINUS, u"-"},
    {"equal", KEY_EQUAL, u"="},
    {"left bracket", KEY_LEFTBRACE, u"["},
    {"right bracket", KEY_RIGHTBRACE, u"]"},
    {"backslash", KEY_BACKSLASH, u"\\"},
    {"semicolon", KEY_SEMICOLON, u";"},
    {"apostrophe", KEY_APOSTROPHE, u"'"},
    {"comma", KEY_COMMA, u","},
    {"dot", KEY_DOT, u"."},
    {"slash", KEY_SLASH, u"/"},
    {"ISO key", KEY_102ND, u"§"},
    {"Return", KEY_ENTER, u"Return"},
    {"Tab", KEY_TAB, u"Tab"},
    {"Space", KEY_SPACE, u"Space"},
    {"Backspace", KEY_BACKSPACE, u"Delete"},
    {"Escape", KEY_ESC, u"Escape"},
    {"keypad Enter", KEY_KPENTER, u"Enter"},
    {"left", KEY_LEFT, u"←"},
    {"right", KEY_RIGHT, u"→"},
    {"down", KEY_DOWN, u"↓"},
    {"up", KEY_UP, u"↑"},
    {"F1", KEY_F1, u"F1"},
    {"F2", KEY_F2, u"F2"},
    {"F3", KEY_F3, u"F3"},
    {"F4", KEY_F4, u"F4"},
    {"F5", KEY_F5, u"F5"},
    {"F6", KEY_F6, u"F6"},
    {"F7", KEY_F7, u"F7"},
    {"F8", KEY_F8, u"F8"},
    {"F9", KEY_F9, u"F9"},
    {"F10", KEY_F10, u"F10"},
    {"F11", KEY_F11, u"F11"},
    {"F12", KEY_F12, u"F12"},
    {"F13", KEY_F13, u"F13"},
    {"F14", KEY_F14, u"F14"},
    {"F15", KEY_F15, u"F15"},
    {"F16", KEY_F16, u"F16"},
    {"F17", KEY_F17, u"F17"},
    {"F18", KEY_F18, u"F18"},
    {"F19", KEY_F19, u"F19"},
};

// Keys with no caption of their own anywhere else: the documented macOS virtual key codes.
struct Positional {
    const char* name;
    quint16 evdev;
    // Expected PhysicalKeyCode, compared directly, with no caption lookup.
    PhysicalKeyCode canonical;
};

// Numbers are written out rather than looked up, so a change to the mapping must be mirrored here.
// For example, KEY_LEFTMETA must give 55, and 55 must give KEY_LEFTMETA back.
constexpr Positional positional[] = {
    {"left Command", KEY_LEFTMETA, 55},
    {"right Command", KEY_RIGHTMETA, 54},
    {"left Shift", KEY_LEFTSHIFT, 56},
    {"right Shift", KEY_RIGHTSHIFT, 60},
    {"left Option", KEY_LEFTALT, 58},
    {"right Option", KEY_RIGHTALT, 61},
    {"left Control", KEY_LEFTCTRL, 59},
    {"right Control", KEY_RIGHTCTRL, 62},
    {"Caps Lock", KEY_CAPSLOCK, 57},
    {"Fn", KEY_FN, 63},
    {"F20", KEY_F20, 90},
    {"Insert is Help", KEY_INSERT, 114},
    {"Home", KEY_HOME, 115},
    {"Page Up", KEY_PAGEUP, 116},
    {"forward delete", KEY_DELETE, 117},
    {"End", KEY_END, 119},
    {"Page Down", KEY_PAGEDOWN, 121},
    {"menu", KEY_COMPOSE, 110},
    {"keypad decimal", KEY_KPDOT, 65},
    {"keypad multiply", KEY_KPASTERISK, 67},
    {"keypad plus", KEY_KPPLUS, 69},
    {"Num Lock is Clear", KEY_NUMLOCK, 71},
    {"keypad divide", KEY_KPSLASH, 75},
    {"keypad minus", KEY_KPMINUS, 78},
    {"keypad equals", KEY_KPEQUAL, 81},
    {"keypad 0", KEY_KP0, 82},
    {"keypad 1", KEY_KP1, 83},
    {"keypad 2", KEY_KP2, 84},
    {"keypad 3", KEY_KP3, 85},
    {"keypad 4", KEY_KP4, 86},
    {"keypad 5", KEY_KP5, 87},
    {"keypad 6", KEY_KP6, 88},
    {"keypad 7", KEY_KP7, 89},
    {"keypad 8", KEY_KP8, 91},
    {"keypad 9", KEY_KP9, 92},
    {"JIS Yen", KEY_YEN, 93},
    {"JIS underscore", KEY_RO, 94},
    {"JIS keypad comma", KEY_KPCOMMA, 95},
    {"JIS Eisu", KEY_MUHENKAN, 102},
    {"JIS Kana", KEY_HENKAN, 104},
};

// The caption the program shows for a key: the keyboard picture's, else the key recorder's.
QString captionOf(PhysicalKeyCode code)
{
    // The picture's label wins when both sources know the code; the key recorder's KeyLabel::label
    // is asked only on a miss.
    const auto& qwerty = KeyboardGrid::qwertyLabels();
    const auto found = qwerty.constFind(code);
    return found != qwerty.constEnd() ? *found : KeyLabel::label(code, QString());
}

} // namespace

// QtTest runs the private slots in declared order, feeding each slot ending in _data into the slot
// of the same name without it, once per row.
class TestEvdevKeyCodes : public QObject {
    Q_OBJECT

private slots:
    void captionedKeys_data();
    void captionedKeys();
    void positionalKeys_data();
    void positionalKeys();
    void matchesTheKeyboardPicture();
    void tableIsOneToOneAndEveryCodeIsNamedHere();
    void unknownCodesGiveNothing_data();
    void unknownCodesGiveNothing();
    void qtKeysAgreeWithTheTable();
};

// One row per table entry; the UTF-16 literal becomes a QString so QCOMPARE can match it against
// captionOf's result.
void TestEvdevKeyCodes::captionedKeys_data()
{
    QTest::addColumn<quint16>("evdevCode");
    QTest::addColumn<QString>("caption");
    for (const Captioned& key : captioned)
        QTest::newRow(key.name) << key.evdev << QString::fromUtf16(key.caption);
}

void TestEvdevKeyCodes::captionedKeys()
{
    QFETCH(quint16, evdevCode);
    QFETCH(QString, caption);

    // QVERIFY returns from the slot on failure, so the dereferences below never see an empty
    // optional.
    const std::optional<PhysicalKeyCode> code = EvdevKeyCodes::canonical(evdevCode);
    QVERIFY(code);
    QCOMPARE(captionOf(*code), caption);
    // The reverse lookup must give the same evdev code, so two evdev codes cannot share one
    // caption.
    QCOMPARE(EvdevKeyCodes::evdev(*code), std::optional(evdevCode));
}

void TestEvdevKeyCodes::positionalKeys_data()
{
    QTest::addColumn<quint16>("evdevCode");
    QTest::addColumn<PhysicalKeyCode>("canonical");
    for (const Positional& key : positional)
        QTest::newRow(key.name) << key.evdev << key.canonical;
}

void TestEvdevKeyCodes::positionalKeys()
{
    QFETCH(quint16, evdevCode);
    QFETCH(PhysicalKeyCode, canonical);

    // Checks both directions in one row; either mismatch fails with the row's name.
    QCOMPARE(EvdevKeyCodes::canonical(evdevCode), std::optional(canonical));
    QCOMPARE(EvdevKeyCodes::evdev(canonical), std::optional(evdevCode));
}

// Spot checks against other modules: A and J come from LetterKeyCode's table, Return and Space are
// fixed at 36 and 49, and F18 must equal the Hyper key trigger's code.
void TestEvdevKeyCodes::matchesTheKeyboardPicture()
{
    QCOMPARE(EvdevKeyCodes::canonical(KEY_A), std::optional(LetterKeyCode::codes().value(u"A"_s)));
    QCOMPARE(EvdevKeyCodes::canonical(KEY_J), std::optional(LetterKeyCode::codes().value(u"J"_s)));
    QCOMPARE(EvdevKeyCodes::canonical(KEY_ENTER), std::optional(PhysicalKeyCode(36)));
    QCOMPARE(EvdevKeyCodes::canonical(KEY_SPACE), std::optional(PhysicalKeyCode(49)));
    QCOMPARE(EvdevKeyCodes::canonical(KEY_F18), std::optional(HyperKeyTrigger::virtualKeyCode));

    // Every key of the picture can be bound from a Linux keyboard.
    for (PhysicalKeyCode code : KeyboardGrid::keyCodes())
        QVERIFY2(EvdevKeyCodes::evdev(code), qPrintable(u"key code %1"_s.arg(code)));
}

void TestEvdevKeyCodes::tableIsOneToOneAndEveryCodeIsNamedHere()
{
    // fromEvdev holds canonical codes reached from evdev; fromCanonical holds canonical codes that
    // map to some evdev code.
    QSet<PhysicalKeyCode> fromEvdev;
    QSet<PhysicalKeyCode> fromCanonical;
    // The counter is 32-bit because a quint16 would wrap from 0xffff to 0 and the loop would never
    // end.
    for (quint32 value = 0; value <= 0xffff; ++value) {
        const auto code = quint16(value);
        if (const std::optional<PhysicalKeyCode> canonical = EvdevKeyCodes::canonical(code)) {
            // Round trip from the evdev side, and no canonical code reached twice, together make
            // canonical() injective over its whole domain.
            QCOMPARE(EvdevKeyCodes::evdev(*canonical), std::optional(code));
            QVERIFY2(!fromEvdev.contains(*canonical), qPrintable(u"key code %1 twice"_s.arg(*canonical)));
            fromEvdev.insert(*canonical);
        }
        // The same 16-bit value is then tried as a canonical code, so both lookups are swept
        // across every value.
        if (const std::optional<quint16> evdev = EvdevKeyCodes::evdev(code)) {
            QCOMPARE(EvdevKeyCodes::canonical(*evdev), std::optional(code));
            fromCanonical.insert(code);
        }
    }
    // Equal sets mean no canonical code maps one way only.
    QCOMPARE(fromEvdev, fromCanonical);

    QSet<PhysicalKeyCode> named;
    for (const Captioned& key : captioned)
        named.insert(EvdevKeyCodes::canonical(key.evdev).value_or(0xffff));
    for (const Positional& key : positional)
        named.insert(key.canonical);
    // Fails both when the mapping has a key neither table names and when a table names a key the
    // mapping lacks.
    QCOMPARE(fromEvdev, named);
}

// The two columns are independent: each row pairs an unmapped evdev code with an unmapped
// canonical code, covering zero, gaps, values past the table, and the top of the 16-bit range.
void TestEvdevKeyCodes::unknownCodesGiveNothing_data()
{
    QTest::addColumn<quint16>("evdevCode");
    QTest::addColumn<PhysicalKeyCode>("canonical");

    QTest::newRow("reserved, and a code no Mac key has") << quint16(KEY_RESERVED) << PhysicalKeyCode(52);
    QTest::newRow("mute, and past the Mac codes") << quint16(KEY_MUTE) << PhysicalKeyCode(128);
    QTest::newRow("print screen, and the highest") << quint16(KEY_SYSRQ) << PhysicalKeyCode(0xffff);
    // KEY_MAX + 1 is the first value beyond the kernel's key range and still fits in quint16.
    QTest::newRow("past the kernel's keys") << quint16(KEY_MAX + 1) << PhysicalKeyCode(0x7fff);
    QTest::newRow("the highest evdev value") << quint16(0xffff) << PhysicalKeyCode(127);
}

void TestEvdevKeyCodes::unknownCodesGiveNothing()
{
    QFETCH(quint16, evdevCode);
    QFETCH(PhysicalKeyCode, canonical);

    QCOMPARE(EvdevKeyCodes::canonical(evdevCode), std::nullopt);
    // std::nullopt compares equal only to an empty optional, so any mapped value fails the row.
    QCOMPARE(EvdevKeyCodes::evdev(canonical), std::nullopt);
}

// Where a window gives no scan code, the key recorder reads Qt's key; both ways must name the same key.
void TestEvdevKeyCodes::qtKeysAgreeWithTheTable()
{
    // Each Qt key is paired with the evdev code of the same physical key, spanning letters,
    // digits, punctuation, editing keys, arrows and F1 to F20.
    const QList<std::pair<int, quint16>> keys = {{Qt::Key_A, KEY_A},
                                                 {Qt::Key_Q, KEY_Q},
                                                 {Qt::Key_Z, KEY_Z},
                                                 {Qt::Key_M, KEY_M},
                                                 {Qt::Key_0, KEY_0},
                                                 {Qt::Key_5, KEY_5},
                                                 {Qt::Key_6, KEY_6},
                                                 {Qt::Key_Equal, KEY_EQUAL},
                                                 {Qt::Key_Minus, KEY_MINUS},
                                                 {Qt::Key_BracketLeft, KEY_LEFTBRACE},
                                                 {Qt::Key_BracketRight, KEY_RIGHTBRACE},
                                                 {Qt::Key_Apostrophe, KEY_APOSTROPHE},
                                                 {Qt::Key_Semicolon, KEY_SEMICOLON},
                                                 {Qt::Key_Backslash, KEY_BACKSLASH},
                                                 {Qt::Key_Comma, KEY_COMMA},
                                                 {Qt::Key_Period, KEY_DOT},
                                                 {Qt::Key_Slash, KEY_SLASH},
                                                 {Qt::Key_QuoteLeft, KEY_GRAVE},
                                                 {Qt::Key_Return, KEY_ENTER},
                                                 {Qt::Key_Enter, KEY_KPENTER},
                                                 {Qt::Key_Tab, KEY_TAB},
                                                 {Qt::Key_Space, KEY_SPACE},
                                                 {Qt::Key_Backspace, KEY_BACKSPACE},
                                                 {Qt::Key_Escape, KEY_ESC},
                                                 {Qt::Key_Delete, KEY_DELETE},
                                                 {Qt::Key_Home, KEY_HOME},
                                                 {Qt::Key_End, KEY_END},
                                                 {Qt::Key_PageUp, KEY_PAGEUP},
                                                 {Qt::Key_PageDown, KEY_PAGEDOWN},
                                                 {Qt::Key_Left, KEY_LEFT},
                                                 {Qt::Key_Right, KEY_RIGHT},
                                                 {Qt::Key_Up, KEY_UP},
                                                 {Qt::Key_Down, KEY_DOWN},
                                                 {Qt::Key_F1, KEY_F1},
                                                 {Qt::Key_F2, KEY_F2},
                                                 {Qt::Key_F3, KEY_F3},
                                                 {Qt::Key_F4, KEY_F4},
                                                 {Qt::Key_F5, KEY_F5},
                                                 {Qt::Key_F6, KEY_F6},
                                                 {Qt::Key_F7, KEY_F7},
                                                 {Qt::Key_F8, KEY_F8},
                                                 {Qt::Key_F9, KEY_F9},
                                                 {Qt::Key_F10, KEY_F10},
                                                 {Qt::Key_F11, KEY_F11},
                                                 {Qt::Key_F12, KEY_F12},
                                                 {Qt::Key_F13, KEY_F13},
                                                 {Qt::Key_F14, KEY_F14},
                                                 {Qt::Key_F15, KEY_F15},
                                                 {Qt::Key_F16, KEY_F16},
                                                 {Qt::Key_F17, KEY_F17},
                                                 {Qt::Key_F18, KEY_F18},
                                                 {Qt::Key_F19, KEY_F19},
                                                 {Qt::Key_F20, KEY_F20}};
    for (const auto& [qtKey, evdevCode] : keys) {
        // Guards against a false pass: if both lookups returned empty, the QCOMPARE below would
        // succeed.
        QVERIFY2(EvdevKeyCodes::canonical(evdevCode), qPrintable(QString::number(evdevCode)));
        QCOMPARE(QtKeyCodes::canonical(qtKey), EvdevKeyCodes::canonical(evdevCode));
    }
    // A Qt key for an accented letter has no fixed physical key, so QtKeyCodes must give nothing
    // rather than guess.
    QCOMPARE(QtKeyCodes::canonical(Qt::Key_Eacute), std::nullopt);
}

// Runs the tests under a QCoreApplication, with no windowing system required. The moc include
// below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEvdevKeyCodes)
#include "tst_evdevkeycodes.moc"
