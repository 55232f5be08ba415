/*
 * Tests the on-screen keyboard grid and key captions. KeyboardGrid::rows builds indented rows of
 * physical key codes depending on whether number and symbol rows are shown, and move steps a {row,
 * column} position across those rows. KeyLabel turns key codes into captions and typed characters
 * back into key codes, optionally through a layout callback that reports what each key types.
 */
#include "KeyLabel.h"
#include "Logic/KeyboardGrid.h"
#include "Logic/LetterKeyCode.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using KeyboardGrid::Direction;
using KeyboardGrid::Position;

// QFETCH can carry these types in data columns only once they are registered as metatypes.
Q_DECLARE_METATYPE(KeyboardGrid::Direction)
Q_DECLARE_METATYPE(KeyboardGrid::Position)

class KeyboardGridTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void move_data();
    void move();
    void constants();
    void captionsWithoutALayout();
    void captionsFromALayout();
    void keyCodeTyping();
};

void KeyboardGridTest::rows_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<QList<double>>("indents");
    QTest::addColumn<PhysicalKeyCode>("firstKey");

    // With numbers, a row at the top row's indent is prepended and starts at code 18 instead of
    // 12. With symbols, a last row at indent 0 is appended and every other row shifts right by 1.
    QTest::newRow("letters only") << false << false << QList<double>{0, 0.25, 0.75} << PhysicalKeyCode(12);
    QTest::newRow("numbers") << true << false << QList<double>{0, 0, 0.25, 0.75} << PhysicalKeyCode(18);
    QTest::newRow("symbols") << false << true << QList<double>{1, 1.25, 1.75, 0} << PhysicalKeyCode(12);
    QTest::newRow("both") << true << true << QList<double>{1, 1, 1.25, 1.75, 0} << PhysicalKeyCode(18);
}

void KeyboardGridTest::rows()
{
    QFETCH(bool, numbers);
    QFETCH(bool, symbols);
    QFETCH(QList<double>, indents);
    QFETCH(PhysicalKeyCode, firstKey);

    const QList<KeyboardGrid::Row> rows = KeyboardGrid::rows(numbers, symbols);
    QList<double> actual;
    for (const KeyboardGrid::Row& row : rows)
        actual.append(row.indent);
    QCOMPARE(actual, indents);
    QCOMPARE(rows.first().keyCodes.first(), firstKey);
    // The symbol row, when present, is last and holds twelve keys.
    if (symbols)
        QCOMPARE(rows.last().keyCodes.size(), 12);
}

void KeyboardGridTest::move_data()
{
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<Position>("from");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<Position>("to");

    // Letters only: row 0 top (QWERTYUIOP), 1 home (ASDFGHJKL), 2 bottom (ZXCVBNM); with symbols, row 3.
    QTest::newRow("G down to B") << false << Position{1, 4} << Direction::down << Position{2, 4};
    // Vertical moves can change the column: B at column 4 moves up to H at column 5 of the home
    // row.
    QTest::newRow("B up to H") << false << Position{2, 4} << Direction::up << Position{1, 5};
    QTest::newRow("A down to Z") << false << Position{1, 0} << Direction::down << Position{2, 0};
    // P ends the top row; the home row stops at column 8, so the move lands on L.
    QTest::newRow("P down to L") << false << Position{0, 9} << Direction::down << Position{1, 8};
    // With the symbol row present, M moves down to column 8 of row 3.
    QTest::newRow("M down to comma") << true << Position{2, 6} << Direction::down << Position{3, 8};
    // At each edge the position is returned unchanged.
    QTest::newRow("up from the top row") << false << Position{0, 3} << Direction::up << Position{0, 3};
    QTest::newRow("down from the bottom row") << false << Position{2, 3} << Direction::down << Position{2, 3};
    QTest::newRow("left from the first column")
        << false << Position{1, 0} << Direction::left << Position{1, 0};
    QTest::newRow("right from the last column")
        << false << Position{2, 6} << Direction::right << Position{2, 6};
    QTest::newRow("left") << false << Position{1, 3} << Direction::left << Position{1, 2};
    QTest::newRow("right") << false << Position{1, 3} << Direction::right << Position{1, 4};
}

void KeyboardGridTest::move()
{
    QFETCH(bool, symbols);
    QFETCH(Position, from);
    QFETCH(Direction, direction);
    QFETCH(Position, to);

    // Number rows are always off here, so row indices match the comment in move_data.
    QCOMPARE(KeyboardGrid::move(from, direction, KeyboardGrid::rows(false, symbols)), to);
}

void KeyboardGridTest::constants()
{
    const auto& codes = KeyboardGrid::keyCodes();
    // The grid covers 48 key codes, including 10 and 50 but not 49 or 122, and qwertyLabels has a
    // caption for each.
    QCOMPARE(codes.size(), 48);
    QVERIFY(codes.contains(10));
    QVERIFY(codes.contains(50));
    QVERIFY(!codes.contains(49));
    QVERIFY(!codes.contains(122));
    QCOMPARE(KeyboardGrid::qwertyLabels().size(), 48);
    QCOMPARE(KeyboardGrid::qwertyLabels().value(10), u"§"_s);
    QCOMPARE(KeyboardGrid::qwertyLabels().value(42), u"\\"_s);

    // Only upper-case letters are mapped, 26 entries in all, with Q on 12.
    QCOMPARE(LetterKeyCode::codes().size(), 26);
    QCOMPARE(LetterKeyCode::codes().value(u"Q"_s, 999), 12);
    QVERIFY(!LetterKeyCode::codes().contains(u"q"_s));
}

void KeyboardGridTest::captionsWithoutALayout()
{
    const KeyLabel keyLabel;
    // Without a layout, label(code) uses the QWERTY caption and otherwise falls back to "Key N".
    QCOMPARE(keyLabel.label(12), u"Q"_s);
    QCOMPARE(keyLabel.label(29), u"0"_s);
    QCOMPARE(keyLabel.label(49), u"Key 49"_s);
    QCOMPARE(KeyLabel::label(49, u" "_s), u"Space"_s);
    QCOMPARE(KeyLabel::label(123, u"\uF702"_s), u"←"_s);
    QCOMPARE(KeyLabel::label(12, u"q"_s), u"Q"_s);
    QCOMPARE(KeyLabel::label(200, u""_s), u"Key 200"_s);
    // Without a layout, keyCode finds nothing, even for a letter.
    QVERIFY(!keyLabel.keyCode(u"q"_s));
}

void KeyboardGridTest::captionsFromALayout()
{
    // An AZERTY-like layout: the first key of the top row types "a", Space types a space, one key types ß.
    const KeyLabel keyLabel([](PhysicalKeyCode code) -> std::optional<QString> {
        switch (code) {
        case 12:
            return u"a"_s;
        case 49:
            return u" "_s;
        case 27:
            return u"ß"_s;
        case 13:
            return u""_s;
        default:
            return std::nullopt;
        }
    });
    // Code 12 reads Q on QWERTY but is captioned A from the layout, upper-cased.
    QCOMPARE(keyLabel.label(12), u"A"_s);
    // A layout space is not turned into Space here; the caption falls back to "Key 49".
    QCOMPARE(keyLabel.label(49), u"Key 49"_s);
    // Upper-casing uses full case mapping, so ß becomes SS.
    QCOMPARE(keyLabel.label(27), u"SS"_s);
    // An empty string from the layout falls back to the QWERTY caption.
    QCOMPARE(keyLabel.label(13), u"W"_s);
    // A pressed key is captioned from its own characters, never from the layout table.
    QCOMPARE(keyLabel.label(12, u"q"_s), u"Q"_s);
}

void KeyboardGridTest::keyCodeTyping()
{
    const KeyLabel keyLabel([](PhysicalKeyCode code) -> std::optional<QString> {
        if (code == 50 || code == 10)
            return u"`"_s; // two keys type the same character: the lower code wins
        if (code == 200)
            return u"x"_s; // beyond the keys searched
        return code == 12 ? std::optional(u"a"_s) : std::nullopt;
    });
    // Both a and A find code 12, so matching ignores case.
    QCOMPARE(keyLabel.keyCode(u"a"_s), PhysicalKeyCode(12));
    QCOMPARE(keyLabel.keyCode(u"A"_s), PhysicalKeyCode(12));
    QCOMPARE(keyLabel.keyCode(u"`"_s), PhysicalKeyCode(10));
    QVERIFY(!keyLabel.keyCode(u"x"_s));
    // No key types z, so nothing is found.
    QVERIFY(!keyLabel.keyCode(u"z"_s));
}

QTEST_GUILESS_MAIN(KeyboardGridTest)
#include "tst_keyboardgrid.moc"
