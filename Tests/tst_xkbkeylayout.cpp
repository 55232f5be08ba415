/*
 * Tests key captions and reverse key lookups built from real XKB layouts, with keys named by
 * PhysicalKeyCode values. forLayout takes an explicit layout name and uses only the first entry of
 * a comma list. forSession reads the session: without DISPLAY the XKB_DEFAULT_LAYOUT variable
 * decides, and with an X server running the server's keymap wins over that variable. KeyLabel
 * wraps either translation and gives a caption for each key code and a key code for each typed
 * character.
 */
#include "KeyLabel.h"
#include "Xkb/XkbKeyLayoutTranslation.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Captions from real XKB layouts, addressed by the macOS key codes the rest of the program uses.
class TestXkbKeyLayout : public QObject {
    Q_OBJECT

private slots:
    void captionsShowWhatTheLayoutTypes_data();
    void captionsShowWhatTheLayoutTypes();
    void keyCodeTypingFindsTheLayoutsKey_data();
    void keyCodeTypingFindsTheLayoutsKey();
    void sessionWithoutDisplayTakesTheDefaultLayout();
    void sessionPrefersTheXServersKeymap();
};

void TestXkbKeyLayout::captionsShowWhatTheLayoutTypes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("caption");

    QTest::newRow("us Q") << u"us"_s << 12 << u"Q"_s;
    QTest::newRow("us semicolon") << u"us"_s << 41 << u";"_s;
    QTest::newRow("fr: A where QWERTY has Q") << u"fr"_s << 12 << u"A"_s;
    QTest::newRow("fr: Q where QWERTY has A") << u"fr"_s << 0 << u"Q"_s;
    QTest::newRow("fr: M beside L") << u"fr"_s << 41 << u"M"_s;
    QTest::newRow("fr: digit row types symbols") << u"fr"_s << 18 << u"&"_s;
    // A dead key is captioned with its accent character.
    QTest::newRow("fr: dead circumflex shows its accent") << u"fr"_s << 33 << u"^"_s;
    QTest::newRow("de: Z where QWERTY has Y") << u"de"_s << 16 << u"Z"_s;
    QTest::newRow("de: Y where QWERTY has Z") << u"de"_s << 6 << u"Y"_s;
    // ß upper-cases to the two letters SS.
    QTest::newRow("de: sharp s upper-cased in full") << u"de"_s << 27 << u"SS"_s;
    QTest::newRow("de: umlaut") << u"de"_s << 41 << u"Ö"_s;
    // Only the first layout of the list, de, is used.
    QTest::newRow("first of a layout list") << u"de,us"_s << 16 << u"Z"_s;
    QTest::newRow("unknown layout falls back to QWERTY") << u"no-such-layout"_s << 0 << u"A"_s;
    // 0x7FFF is 32767 in decimal; with no X key code behind it, the caption falls back to that
    // number.
    QTest::newRow("key without an X key code") << u"fr"_s << 0x7FFF << u"Key 32767"_s;
}

void TestXkbKeyLayout::captionsShowWhatTheLayoutTypes()
{
    QFETCH(QString, layout);
    QFETCH(int, keyCode);
    QFETCH(QString, caption);

    const KeyLabel keyLabel(XkbKeyLayoutTranslation::forLayout(layout));
    QCOMPARE(keyLabel.label(PhysicalKeyCode(keyCode)), caption);
}

void TestXkbKeyLayout::keyCodeTypingFindsTheLayoutsKey_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("character");
    // An empty optional means no key in the layout types the character.
    QTest::addColumn<std::optional<PhysicalKeyCode>>("keyCode");

    using Code = std::optional<PhysicalKeyCode>;
    QTest::newRow("us q") << u"us"_s << u"q"_s << Code(12);
    QTest::newRow("fr q") << u"fr"_s << u"q"_s << Code(0);
    QTest::newRow("de z") << u"de"_s << u"z"_s << Code(16);
    QTest::newRow("us has no ö") << u"us"_s << u"ö"_s << Code();
}

void TestXkbKeyLayout::keyCodeTypingFindsTheLayoutsKey()
{
    QFETCH(QString, layout);
    QFETCH(QString, character);
    QFETCH(std::optional<PhysicalKeyCode>, keyCode);

    const KeyLabel keyLabel(XkbKeyLayoutTranslation::forLayout(layout));
    QCOMPARE(keyLabel.keyCode(character), keyCode);
}

void TestXkbKeyLayout::sessionWithoutDisplayTakesTheDefaultLayout()
{
    // With DISPLAY removed, forSession cannot reach an X server and must use the variable.
    qunsetenv("DISPLAY");
    qputenv("XKB_DEFAULT_LAYOUT", "de");
    const KeyLabel session(XkbKeyLayoutTranslation::forSession());
    const KeyLabel american(XkbKeyLayoutTranslation::forLayout(u"us"_s));
    // Both translations were built while the variable was set, and they keep the layouts they read
    // at that point.
    qunsetenv("XKB_DEFAULT_LAYOUT");

    QCOMPARE(session.label(6), u"Y"_s);
    // Under de, code 6 shows Y, while the explicit us layout shows Z.
    QCOMPARE(american.label(6), u"Z"_s); // an explicit layout ignores the environment
}

void TestXkbKeyLayout::sessionPrefersTheXServersKeymap()
{
    const QString server = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (server.isEmpty())
        QSKIP("needs Xvfb (apt-get install xvfb)");

    // Xvfb picks a free display itself and writes its number to standard output; its keymap is US.
    QProcess xvfb;
    // -displayfd 1 makes Xvfb write its display number on standard output; -nolisten tcp keeps it
    // off the network.
    xvfb.start(server, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s});
    QVERIFY(QTest::qWaitFor([&] { return xvfb.canReadLine(); }, 10000));
    // The display name is a colon followed by that number.
    qputenv("DISPLAY", ':' + xvfb.readLine().trimmed());
    qputenv("XKB_DEFAULT_LAYOUT", "de");
    const KeyLabel keyLabel(XkbKeyLayoutTranslation::forSession());
    // Cleared right after building, so later tests see neither variable.
    qunsetenv("DISPLAY");
    qunsetenv("XKB_DEFAULT_LAYOUT");
    xvfb.terminate();
    QVERIFY(xvfb.waitForFinished());

    // Code 6 shows Z, the US caption, even though XKB_DEFAULT_LAYOUT says de.
    QCOMPARE(keyLabel.label(6), u"Z"_s);
}

QTEST_GUILESS_MAIN(TestXkbKeyLayout)
#include "tst_xkbkeylayout.moc"
