/*
 * Drives CGEventTapHyperKeyEngine against SimulatedQuartzEventServices, which records each tap the
 * engine creates and lets a test deliver events through the installed tap, post events and disable
 * taps. Each test builds its own simulator and engine and starts the engine with a Recorder's
 * handler. It then delivers events and checks what the handler saw, the event that comes out (an
 * empty optional means the tap swallowed it), any events the engine posted, and the tap's state.
 * The static current() pointer is shared by all engines, so tests check who holds it after start,
 * stop and destruction, and stop their engine before the simulator goes away.
 */
#include "CGEventTap/CGEventTapHyperKeyEngine.h"
#include "Model/HyperKeyTrigger.h"
#include "Simulated/SimulatedQuartzEventServices.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Sim = SimulatedQuartzEventServices;
// The user-data field the engine reads to recognise events it posted itself; an event carrying
// syntheticEventMarker there bypasses the handler.
constexpr std::uint32_t markerField = QuartzEventServices::sourceUserDataField;
// Flag bits used as given. shift lies inside hyper, while capsLock, function and deviceBits do
// not. So OR-ing hyper into the held flags keeps all of them and only adds the remaining hyper
// bits.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t capsLock = 0x10000;
constexpr std::uint64_t function = 0x800000;
constexpr std::uint64_t deviceBits = 0x108;
constexpr std::uint64_t hyper = 0x1E0000;

// A handler that answers one disposition and remembers what it was asked.
struct Recorder {
    // Defaults to letting every event through unchanged, so tests that only watch the handler need
    // not set it.
    HyperKeyDisposition answer = HyperKeyDisposition::passThrough();
    QList<RawKeyEvent> seen;

    // The lambda captures this, so the Recorder must outlive every delivery through the tap
    // holding the handler; each test declares it before or alongside the engine.
    HyperKeyEventTapPort::Handler handler()
    {
        return [this](const RawKeyEvent& event) {
            seen.append(event);
            return answer;
        };
    }
};

// Reads field 9, the field the handler's key code comes from in handlerSeesTheRawEvent; a field
// that is not set reads as 0.
std::int64_t keyCodeOf(const QuartzEvent& event)
{
    return event.fields.value(9);
}

} // namespace

// Each _data slot fills a table of rows, and the slot of the same name runs once per row with
// QFETCH pulling that row's values.
class TestEventTapEngine : public QObject {
    Q_OBJECT

private slots:
    void startInstallsAnActiveSessionTapForKeyEvents();
    void refusedTapReportsAndLogs();
    void handlerSeesTheRawEvent_data();
    void handlerSeesTheRawEvent();
    void dispositionsAreCarriedOut_data();
    void dispositionsAreCarriedOut();
    void escapeIsPostedAsAMarkedPairAndLetThroughOnItsWayBack();
    void markedAndNonKeyEventsNeverReachTheHandler();
    void startingTwiceReplacesTheTap();
    void stopIsHarmlessAndLeavesAnotherCurrentEngineAlone();
    void disabledTapIsReEnabled_data();
    void disabledTapIsReEnabled();
    void releasedEngineLetsEverythingThrough();
};

// After start the engine is current() and exactly one tap exists, enabled and added to the run
// loop; its location, placement, options and event mask are compared with fixed values as given.
void TestEventTapEngine::startInstallsAnActiveSessionTapForKeyEvents()
{
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    QVERIFY(!engine.isRunning());
    QVERIFY(engine.start(recorder.handler()));

    QVERIFY(engine.isRunning());
    QCOMPARE(CGEventTapHyperKeyEngine::current(), &engine);
    QCOMPARE(events.taps().size(), 1);
    const QuartzEventTap* tap = events.taps().first();
    QCOMPARE(tap->location, 1u);
    QCOMPARE(tap->placement, 0u);
    QCOMPARE(tap->options, 0u);
    QCOMPARE(tap->eventsOfInterest, 0xC00u);
    QVERIFY(tap->enabled);
    QVERIFY(tap->inRunLoop);
    engine.stop();
}

void TestEventTapEngine::refusedTapReportsAndLogs()
{
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    QVERIFY(engine.start(recorder.handler()));

    // A second start while the simulator refuses taps: the engine retires the first tap before
    // trying again, so the failure leaves that tap disabled, nothing in the run loop and no
    // current engine.
    events.refusesTaps = true;
    // ignoreMessage must come before the call that logs, or the critical message would fail the
    // test.
    QTest::ignoreMessage(QtCriticalMsg, "CGEvent.tapCreate failed — missing Accessibility permission");
    QVERIFY(!engine.start(recorder.handler()));
    QVERIFY(!engine.isRunning());
    QCOMPARE(CGEventTapHyperKeyEngine::current(), nullptr);
    QCOMPARE(events.tapsInRunLoop(), 0);
    QVERIFY(!events.taps().first()->enabled);
}

void TestEventTapEngine::handlerSeesTheRawEvent_data()
{
    QTest::addColumn<QuartzEvent>("event");
    QTest::addColumn<RawKeyEvent>("expected");

    QTest::newRow("key down") << Sim::keyEvent(Sim::keyDown, 38)
                              << RawKeyEvent{38, RawKeyEventKind::keyDown, false};
    QTest::newRow("key up") << Sim::keyEvent(Sim::keyUp, 79)
                            << RawKeyEvent{79, RawKeyEventKind::keyUp, false};
    QTest::newRow("repeat") << Sim::keyEvent(Sim::keyDown, 38, 0, true)
                            << RawKeyEvent{38, RawKeyEventKind::keyDown, true};
    // Field 9 is set to 0x1000C, which needs more than 16 bits; the engine keeps the low 16, so
    // 0x1000C & 0xFFFF = 0xC = 12 reaches the handler. Setting field 8 to 2 makes the expected
    // event a repeat.
    QuartzEvent wide = Sim::keyEvent(Sim::keyDown, 0);
    wide.fields[9] = 0x1000C;
    wide.fields[8] = 2;
    QTest::newRow("key code truncated to 16 bits") << wide << RawKeyEvent{12, RawKeyEventKind::keyDown, true};
}

void TestEventTapEngine::handlerSeesTheRawEvent()
{
    QFETCH(QuartzEvent, event);
    QFETCH(RawKeyEvent, expected);
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    // The result of start is not checked here; startInstallsAnActiveSessionTapForKeyEvents covers
    // it.
    engine.start(recorder.handler());

    events.deliver(event);
    // The handler must have been called exactly once, with every field of RawKeyEvent matching the
    // row.
    QCOMPARE(recorder.seen, QList<RawKeyEvent>{expected});
    engine.stop();
}

void TestEventTapEngine::dispositionsAreCarriedOut_data()
{
    QTest::addColumn<HyperKeyDisposition>("disposition");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<std::uint64_t>("flags");

    // held mirrors the flags on the delivered event. Pass through returns them as they are,
    // passThroughAsHyper ORs in the hyper bits, and suppress and perform return no event at all.
    const std::uint64_t held = shift | capsLock | function | deviceBits;
    QTest::newRow("pass through") << HyperKeyDisposition::passThrough() << true << held;
    QTest::newRow("as hyper, Shift already down")
        << HyperKeyDisposition::passThroughAsHyper() << true << (held | hyper);
    QTest::newRow("suppress") << HyperKeyDisposition::suppress() << false << held;
    QTest::newRow("perform") << HyperKeyDisposition::perform(HyperKeyAction::activate(u"com.example.a"_s))
                             << false << held;
}

void TestEventTapEngine::dispositionsAreCarriedOut()
{
    QFETCH(HyperKeyDisposition, disposition);
    QFETCH(bool, delivered);
    QFETCH(std::uint64_t, flags);
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    recorder.answer = disposition;
    engine.start(recorder.handler());

    // deliver returns the event as it leaves the tap, or no value when the engine swallowed it.
    const std::optional<QuartzEvent> result =
        events.deliver(Sim::keyEvent(Sim::keyDown, 38, shift | capsLock | function | deviceBits));
    QCOMPARE(result.has_value(), delivered);
    if (result) {
        QCOMPARE(result->flags, flags);
        QCOMPARE(keyCodeOf(*result), 38);
    }
    // Lets queued work run so that anything posted on a later turn of the loop would show up; none
    // of these dispositions may post.
    QCoreApplication::processEvents();
    QVERIFY(events.posted().isEmpty());
    engine.stop();
}

void TestEventTapEngine::escapeIsPostedAsAMarkedPairAndLetThroughOnItsWayBack()
{
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    recorder.answer = HyperKeyDisposition::sendEscape();
    engine.start(recorder.handler());

    // The trigger key-up answered with sendEscape is swallowed, and the engine posts a key-down
    // then key-up pair in its place.
    QVERIFY(!events.deliver(Sim::keyEvent(Sim::keyUp, HyperKeyTrigger::virtualKeyCode)));
    const QList<QuartzEvent> posted = events.posted();
    QCOMPARE(posted.size(), 2);
    QCOMPARE(posted[0].type, Sim::keyDown);
    QCOMPARE(posted[1].type, Sim::keyUp);
    for (const QuartzEvent& event : posted) {
        QCOMPARE(keyCodeOf(event), 53);
        // Each posted event carries the marker so that, when it passes the tap again, the engine
        // lets it through without asking the handler.
        QCOMPARE(event.fields.value(markerField), QuartzEventServices::syntheticEventMarker);
        QCOMPARE(event.postedAt, 0u);
    }

    // They come back through the tap on the next turn and reach the applications untouched.
    QTRY_COMPARE(events.receivedByApplications().size(), 2);
    // Only the original trigger key-up reached the handler; the two marked events went straight
    // past it.
    QCOMPARE(recorder.seen.size(), 1);
    QCOMPARE(keyCodeOf(events.receivedByApplications()[0]), 53);
    QCOMPARE(events.receivedByApplications()[0].type, Sim::keyDown);
    QCOMPARE(events.receivedByApplications()[1].type, Sim::keyUp);
    engine.stop();
}

void TestEventTapEngine::markedAndNonKeyEventsNeverReachTheHandler()
{
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    recorder.answer = HyperKeyDisposition::suppress();
    engine.start(recorder.handler());

    // A marked event comes back untouched, flags included, even though the handler is set to
    // suppress; the handler never sees it.
    QuartzEvent marked = Sim::keyEvent(Sim::keyDown, HyperKeyTrigger::virtualKeyCode, shift);
    marked.fields[markerField] = QuartzEventServices::syntheticEventMarker;
    const std::optional<QuartzEvent> result = events.deliver(marked);
    QVERIFY(result);
    QCOMPARE(result->flags, shift);
    QCOMPARE(keyCodeOf(*result), HyperKeyTrigger::virtualKeyCode);

    // A modifier key alone is not in the mask.
    QVERIFY(events.deliver(Sim::keyEvent(Sim::flagsChanged, 56, shift)));
    QVERIFY(recorder.seen.isEmpty());

    // Another user-data value is an ordinary event.
    QuartzEvent foreign = Sim::keyEvent(Sim::keyDown, 38);
    // Only the exact marker value bypasses the handler. marker + 1 is handed to it and suppressed,
    // which makes this the handler's first and only call.
    foreign.fields[markerField] = QuartzEventServices::syntheticEventMarker + 1;
    QVERIFY(!events.deliver(foreign));
    QCOMPARE(recorder.seen.size(), 1);
    engine.stop();
}

void TestEventTapEngine::startingTwiceReplacesTheTap()
{
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder first;
    Recorder second;
    engine.start(first.handler());
    engine.start(second.handler());

    // Starting again creates a second tap and retires the first: disabled, out of the run loop,
    // and its handler no longer reached.
    QCOMPARE(events.taps().size(), 2);
    QVERIFY(!events.taps()[0]->enabled);
    QVERIFY(!events.taps()[0]->inRunLoop);
    QCOMPARE(events.tapsInRunLoop(), 1);
    events.deliver(Sim::keyEvent(Sim::keyDown, 38));
    QVERIFY(first.seen.isEmpty());
    QCOMPARE(second.seen.size(), 1);
    engine.stop();
}

void TestEventTapEngine::stopIsHarmlessAndLeavesAnotherCurrentEngineAlone()
{
    Sim events;
    CGEventTapHyperKeyEngine older(events);
    CGEventTapHyperKeyEngine newer(events);
    Recorder recorder;

    // stop on an engine that never started does nothing and creates no tap.
    older.stop();
    QVERIFY(!older.isRunning());
    QVERIFY(events.taps().isEmpty());

    older.start(recorder.handler());
    newer.start(recorder.handler());
    QCOMPARE(CGEventTapHyperKeyEngine::current(), &newer);
    // Stopping the older engine removes only its own tap and leaves current() on newer. A key
    // event then reaches the shared recorder once, through newer's tap alone.
    older.stop();
    QCOMPARE(CGEventTapHyperKeyEngine::current(), &newer);
    QVERIFY(newer.isRunning());
    events.deliver(Sim::keyEvent(Sim::keyDown, 38));
    QCOMPARE(recorder.seen.size(), 1);

    newer.stop();
    QCOMPARE(CGEventTapHyperKeyEngine::current(), nullptr);
    QCOMPARE(events.tapsInRunLoop(), 0);
}

void TestEventTapEngine::disabledTapIsReEnabled_data()
{
    QTest::addColumn<std::uint32_t>("type");
    // The two rows pass the event types the simulator uses to announce a tap disabled by time-out
    // or by user input; the values are used as they stand.
    QTest::newRow("by time-out") << 0xFFFFFFFEu;
    QTest::newRow("by user input") << 0xFFFFFFFFu;
}

void TestEventTapEngine::disabledTapIsReEnabled()
{
    QFETCH(std::uint32_t, type);
    Sim events;
    CGEventTapHyperKeyEngine engine(events);
    Recorder recorder;
    recorder.answer = HyperKeyDisposition::suppress();
    engine.start(recorder.handler());

    QTest::ignoreMessage(QtCriticalMsg, "event tap was disabled by the system; re-enabling");
    // disableTaps sends that notification through the tap. The engine logs, re-enables the tap and
    // does not pass the notification to the handler.
    events.disableTaps(type);
    QVERIFY(events.taps().first()->enabled);
    QVERIFY(recorder.seen.isEmpty());
    // After re-enabling, ordinary key events reach the handler again and are suppressed.
    QVERIFY(!events.deliver(Sim::keyEvent(Sim::keyDown, 38)));
    engine.stop();
}

void TestEventTapEngine::releasedEngineLetsEverythingThrough()
{
    Sim events;
    Recorder recorder;
    recorder.answer = HyperKeyDisposition::suppress();
    {
        // The engine is destroyed at the end of this block without stop being called.
        CGEventTapHyperKeyEngine engine(events);
        engine.start(recorder.handler());
    }
    // Destruction clears current() but leaves the tap in the run loop. Events reaching that tap
    // pass through unchanged, and the handler is not called.
    QCOMPARE(CGEventTapHyperKeyEngine::current(), nullptr);
    QCOMPARE(events.tapsInRunLoop(), 1);
    QVERIFY(events.deliver(Sim::keyEvent(Sim::keyDown, 38)));
    QVERIFY(recorder.seen.isEmpty());
}

QTEST_GUILESS_MAIN(TestEventTapEngine)
#include "tst_eventtapengine.moc"
