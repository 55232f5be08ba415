/*
 * Tests the hyper-key state machine by feeding it scripted raw key events and checking the
 * disposition it returns for each event. Harness builds the machine with callbacks that read its
 * own fields for the escape and caps-lock settings and the clock, log each held notification, and
 * resolve key codes while counting calls. run parses a script token by token, moves the clock,
 * builds each event, passes it to handle and turns the answer into one letter. The table rows
 * compare those letters and the held log per scenario; the other tests check when resolution
 * happens, when the settings are read and how the default clock behaves.
 */
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr PhysicalKeyCode keyJ = 38; // bound to an application
constexpr PhysicalKeyCode keyK = 40; // unbound
// Passed to the machine as the double-tap interval: taps released 1 and 1.5 apart still toggle,
// while 1.5001 starts a new tap, so the bound is inclusive.
constexpr double interval = 0.5;

// Drives a machine from a script of events such as "T+ J+ J+r J- T-@0.2" and writes down what it answers.
//   T = the trigger, J = a bound key, K = an unbound key; + down, - up, +r a repeat; @t sets the clock first.
// Answers: S suppress, P passThrough, H passThroughAsHyper, E sendEscape, A perform(activate), C
// toggleCapsLock.
struct Harness {
    // The callbacks read these at each call, so a test can change them between runs and the
    // machine sees the new values.
    bool sendsEscape = true;
    bool togglesCapsLock = true;
    double clock = 0;
    // Appended by the held callback in call order, so "10" means held, then released.
    QString held; // "1" and "0" for each held notification
    // Only ever increases; run compares it before and after each event.
    int resolveCalls = 0;
    // Declared after the fields its callbacks read, so those are initialized before the machine is
    // constructed.
    HyperKeyStateMachine machine;

    // Every callback captures this, so it acts on the fields of the harness that built the
    // machine.
    Harness(bool escape, bool toggle)
        : sendsEscape(escape), togglesCapsLock(toggle),
          machine(
              HyperKeyTrigger::virtualKeyCode, [this] { return sendsEscape; },
              [this] { return togglesCapsLock; }, interval, [this] { return clock; },
              [this](bool isHeld) { held += isHeld ? u'1' : u'0'; },
              [this](PhysicalKeyCode code) -> std::optional<HyperKeyAction> {
                  ++resolveCalls;
                  // Only keyJ resolves to an action. Any other code gets nullopt, which the
                  // scenarios show as H while the trigger is held.
                  if (code == keyJ)
                      return HyperKeyAction::activate(u"com.example.J"_s);
                  return std::nullopt;
              })
    {
    }

    // Perform is split by action, so only the two actions this harness can produce get a letter.
    // Anything else gives "?", which never matches an expected answer.
    static QString letter(const HyperKeyDisposition& disposition)
    {
        using Kind = HyperKeyDisposition::Kind;
        switch (disposition.kind) {
        case Kind::suppress:
            return u"S"_s;
        case Kind::passThrough:
            return u"P"_s;
        case Kind::passThroughAsHyper:
            return u"H"_s;
        case Kind::sendEscape:
            return u"E"_s;
        case Kind::perform:
            if (disposition.action == HyperKeyAction::activate(u"com.example.J"_s))
                return u"A"_s;
            if (disposition.action == HyperKeyAction::toggleCapsLock())
                return u"C"_s;
            return u"?"_s;
        }
        // Reached only for a kind value outside the listed cases.
        return u"?"_s;
    }

    // The clock persists across tokens and across calls, so a later run continues from the last
    // time set.
    QString run(const QString& script)
    {
        QStringList answers;
        // SkipEmptyParts lets extra spaces in a script do no harm.
        for (const QString& token : script.split(u' ', Qt::SkipEmptyParts)) {
            // For "T-@0.2" the event is "T-" and the clock becomes 0.2 before handle sees the
            // event.
            QString event = token.section(u'@', 0, 0);
            if (token.contains(u'@'))
                clock = token.section(u'@', 1).toDouble();
            // Any letter other than T or J maps to keyK.
            const PhysicalKeyCode code = event.at(0) == u'T'   ? HyperKeyTrigger::virtualKeyCode
                                         : event.at(0) == u'J' ? keyJ
                                                               : keyK;
            // Any character other than '+' in second place means key up. The repeat flag is set
            // only when the token ends in 'r', as in "J+r".
            const auto kind = event.at(1) == u'+' ? RawKeyEventKind::keyDown : RawKeyEventKind::keyUp;
            const int callsBefore = resolveCalls;
            answers.append(letter(machine.handle(RawKeyEvent{code, kind, event.endsWith(u'r')})));
            // A single event that resolves twice gets "!" appended, which breaks the expected
            // answer string.
            if (resolveCalls - callsBefore > 1)
                answers.last() += u"!"_s; // resolved more than once for one event
        }
        return answers.join(u' ');
    }
};

} // namespace

class HyperKeyStateMachineTest : public QObject {
    Q_OBJECT

private slots:
    void scenarios_data();
    void scenarios();
    void resolvesOnlyWhileTheTriggerIsHeld();
    void readsTheSettingsAtEachTap();
    void defaultClockIsMonotonicSeconds();
};

// Each row gives the two settings, a script, the expected letters and the expected held log. For
// "tap sends escape", T+ answers S and logs 1, then T- answers E and logs 0.
void HyperKeyStateMachineTest::scenarios_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("held");

    QTest::newRow("tap sends escape") << true << true << "T+ T-"
                                      << "S E"
                                      << "10";
    QTest::newRow("tap with escape off") << false << true << "T+ T-"
                                         << "S S"
                                         << "10";
    // Releases at 0 and 0.2 are within the interval and toggle (C). The release at 0.3 is only E,
    // so a toggle uses up the pair.
    QTest::newRow("double tap toggles, a third tap does not") << true << true << "T+ T-@0 T+ T-@0.2 T+ T-@0.3"
                                                              << "S E S C S E"
                                                              << "101010";
    QTest::newRow("double tap at exactly the interval") << true << true << "T+ T-@1 T+ T-@1.5"
                                                        << "S E S C"
                                                        << "1010";
    // 1.5001 − 1 exceeds 0.5, giving E. Then 1.9 − 1.5001 is within the interval, giving C.
    QTest::newRow("just past the interval starts a new tap")
        << true << true << "T+ T-@1 T+ T-@1.5001 T+ T-@1.9"
        << "S E S E S C"
        << "101010";
    QTest::newRow("double tap with toggle off") << true << false << "T+ T-@0 T+ T-@0.1"
                                                << "S E S E"
                                                << "1010";
    // Each K answers P, and the second tap at 0.1 gives E instead of C.
    QTest::newRow("another key between taps breaks the double tap")
        << true << true << "T+ T-@0 K+ K- T+ T-@0.1"
        << "S E P P S E"
        << "1010";
    // The release after a chord is S rather than E and is no first tap: the next tap at 0.2 gives
    // E, not C.
    QTest::newRow("a chord between taps breaks the double tap")
        << true << true << "T+ T-@0 T+ K+ K- T-@0.1 T+ T-@0.2"
        << "S E S H H S S E"
        << "101010";
    QTest::newRow("bound chord with repeat") << true << true << "T+ J+ J+r J- T-"
                                             << "S A S S S"
                                             << "10";
    QTest::newRow("bound key released after the trigger") << true << true << "T+ J+ T- J-"
                                                          << "S A S S"
                                                          << "10";
    QTest::newRow("unbound chord") << true << true << "T+ K+ K- T-"
                                   << "S H H S"
                                   << "10";
    // The K released while the trigger is held answers H, yet the trigger release still counts as
    // a tap (E).
    QTest::newRow("key pressed before the trigger") << true << true << "K+ T+ K- T-"
                                                    << "P S H E"
                                                    << "10";
    QTest::newRow("plain typing passes through") << true << true << "K+ K- J+ J+r J-"
                                                 << "P P P P P"
                                                 << "";
    // Repeats of the trigger are suppressed and keep the chord, so the release is S, not E.
    QTest::newRow("trigger repeats keep the chord") << true << true << "T+ K+ K- T+r T+r T-"
                                                    << "S H H S S S"
                                                    << "10";
    QTest::newRow("non-repeat trigger down clears the chord") << true << true << "T+ K+ K- T+ T-"
                                                              << "S H H S E"
                                                              << "10";
    // After the trigger is released the bound key is no longer consumed, so pressing it alone
    // passes through.
    QTest::newRow("lost key-up: consumed key pressed again alone") << true << true << "T+ J+ T- J+ J-"
                                                                   << "S A S P P"
                                                                   << "10";
    QTest::newRow("trigger up without a down is swallowed") << true << true << "T-"
                                                            << "S"
                                                            << "";
    QTest::newRow("two stray trigger ups do not toggle") << true << true << "T-@0 T-@0.1"
                                                         << "S S"
                                                         << "";
    QTest::newRow("a stray trigger up is no first tap") << true << true << "T-@0 T+ T-@0.1"
                                                        << "S S E"
                                                        << "10";
    QTest::newRow("a stray trigger up after a tap is no second tap") << true << true << "T+ T-@0 T-@0.1"
                                                                     << "S E S"
                                                                     << "10";
    // The stray release at 0.1 neither counts as a tap nor breaks the pair: the tap at 0.2 still
    // toggles.
    QTest::newRow("a stray trigger up leaves a double tap intact")
        << true << true << "T+ T-@0 T-@0.1 T+ T-@0.2"
        << "S E S S C"
        << "1010";
    QTest::newRow("keys after a stray trigger up pass through plainly") << true << true << "T- K+ K-"
                                                                        << "S P P"
                                                                        << "";
    // A repeat with no down before it still logs held and makes the release a tap.
    QTest::newRow("repeat of the trigger first reports held") << true << true << "T+r T-"
                                                              << "S E"
                                                              << "10";
    QTest::newRow("unbound repeat with trigger held") << true << true << "T+ K+ K+r K- T-"
                                                      << "S H H H S"
                                                      << "10";
}

void HyperKeyStateMachineTest::scenarios()
{
    QFETCH(bool, escape);
    QFETCH(bool, toggle);
    QFETCH(QString, script);
    QFETCH(QString, answers);
    QFETCH(QString, held);

    Harness harness(escape, toggle);
    QCOMPARE(harness.run(script), answers);
    QCOMPARE(harness.held, held);
}

// None of the six events typed without the trigger reach the resolver. Three of the five key
// events typed while it is held do.
void HyperKeyStateMachineTest::resolvesOnlyWhileTheTriggerIsHeld()
{
    Harness harness(true, true);
    harness.run(u"J+ J- K+ K- J+ J-"_s);
    QCOMPARE(harness.resolveCalls, 0);
    harness.run(u"T+ J+ J+r J- K+ K- T-"_s);
    QCOMPARE(harness.resolveCalls, 3);
}

// The clock continues from tap to tap. The tap at 0.1, with both settings off, answers S yet still
// counts as a first tap, so turning the toggle on makes the tap at 0.2 a double tap (C).
void HyperKeyStateMachineTest::readsTheSettingsAtEachTap()
{
    Harness harness(true, true);
    QCOMPARE(harness.run(u"T+ T-@0"_s), u"S E"_s);
    harness.sendsEscape = false;
    harness.togglesCapsLock = false;
    QCOMPARE(harness.run(u"T+ T-@0.1"_s), u"S S"_s);
    harness.togglesCapsLock = true;
    QCOMPARE(harness.run(u"T+ T-@0.2"_s), u"S C"_s);
}

void HyperKeyStateMachineTest::defaultClockIsMonotonicSeconds()
{
    // Qt's monotonic timer, read inside the two readings, bounds the elapsed time from below at any load.
    const double first = HyperKeyStateMachine::systemUptime();
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(20);
    const qint64 measured = timer.nsecsElapsed();
    const double elapsed = HyperKeyStateMachine::systemUptime() - first;
    // Elapsed uptime must be at least the timer's measure and less than five seconds more.
    QVERIFY2(elapsed >= measured / 1e9 && elapsed < measured / 1e9 + 5, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(HyperKeyStateMachineTest)
#include "tst_hyperkeystatemachine.moc"
