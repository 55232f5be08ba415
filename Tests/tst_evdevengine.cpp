/*
 * Drives EvdevHyperKeyEngine over FakeInputSystem keyboards through the real HyperKeyStateMachine
 * and EvdevCapsLockRemapper, checking what the virtual keyboard writes for each series of key
 * events. Harness wires them together: the remapper makes Caps Lock the trigger, and the engine's
 * handler passes each raw event to the machine and counts performed actions and Caps Lock toggles.
 * The tests cover hyper chords, taps and double taps, hot-plugging, the emergency chord that stops
 * the engine, grabs held back while keys are down, LED forwarding, stopping and restarting, and a
 * long random run that must leave no key down.
 */
#include "Evdev/EvdevCapsLockRemapper.h"
#include "Evdev/EvdevHyperKeyEngine.h"
#include "FakeInputSystem.h"
#include "Logic/HyperKeyStateMachine.h"
#include "Model/HyperKeyTrigger.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

using KeyEvents = QList<std::pair<quint16, qint32>>;

namespace {

// Target of the one action bound in the harness, the one for J.
const QString editor = u"org.example.Editor"_s;

// The whole keyboard path over fake devices: the real engine, the real state machine with J bound, and the
// remapper making Caps Lock the trigger.
class Harness {
public:
    // The engine shares the fake system, and the remapper's empty options mean the system never
    // takes Caps Lock; recordsEvents false is used by the long random run.
    explicit Harness(bool recordsEvents = true)
        : system(std::make_shared<FakeInputSystem>(recordsEvents)),
          enginePointer(std::make_shared<EvdevHyperKeyEngine>(system)), engine(*enginePointer),
          remapper(enginePointer, [] { return QStringList(); })
    {
    }

    bool start()
    {
        // The remapper is applied before the engine starts, so Caps Lock is already the trigger
        // for the first event.
        remapper.apply();
        // The machine reads its settings and clock through lambdas over the atomics below, so
        // tests can change them after start; time moves only when a test moves clock.
        machine = std::make_shared<HyperKeyStateMachine>(
            HyperKeyTrigger::virtualKeyCode, [this] { return sendsEscapeWhenTapped.load(); },
            [this] { return togglesCapsLockOnDoubleTap.load(); }, 0.5, [this] { return clock.load(); },
            [](bool) {},
            [](PhysicalKeyCode keyCode) -> std::optional<HyperKeyAction> {
                if (keyCode == 38) // J
                    return HyperKeyAction::activate(editor);
                return std::nullopt;
            });
        // Every event goes through the machine; its disposition is returned to the engine, which
        // writes or swallows keys accordingly.
        return engine.start([this](const RawKeyEvent& event) {
            const HyperKeyDisposition disposition = machine->handle(event);
            if (disposition.kind == HyperKeyDisposition::Kind::perform)
                performed.fetch_add(1);
            // Counts only the Caps Lock toggle action, apart from the performed count.
            if (disposition == HyperKeyDisposition::perform(HyperKeyAction::toggleCapsLock()))
                toggles.fetch_add(1);
            return disposition;
        });
    }

    std::shared_ptr<FakeInputSystem> system;
    std::shared_ptr<EvdevHyperKeyEngine> enginePointer;
    // Members are initialised in declaration order, so enginePointer is set before this reference
    // is bound to it.
    EvdevHyperKeyEngine& engine;
    EvdevCapsLockRemapper remapper;
    std::shared_ptr<HyperKeyStateMachine> machine;
    std::atomic<bool> sendsEscapeWhenTapped = true;
    std::atomic<bool> togglesCapsLockOnDoubleTap = true;
    // The counters and settings are atomics so the test can read and change them while the engine
    // calls the handler.
    std::atomic<double> clock = 100;
    std::atomic<int> performed = 0;
    std::atomic<int> toggles = 0;
};

// qWaitFor returns false on timeout, which turns into a failed QVERIFY at the call site.
bool settled(const FakeKeyboard& keyboard)
{
    return QTest::qWaitFor([&] { return keyboard.isSettled(); });
}

// Expected output of an unbound hyper chord: Ctrl, Alt, Shift and Meta pressed before the inner
// events and released in the same order after them.
KeyEvents hyperAround(const KeyEvents& inner)
{
    KeyEvents events = {{KEY_LEFTCTRL, 1}, {KEY_LEFTALT, 1}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTMETA, 1}};
    events += inner;
    events += KeyEvents{{KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 0}, {KEY_LEFTSHIFT, 0}, {KEY_LEFTMETA, 0}};
    return events;
}

} // namespace

class EvdevEngineTest : public QObject {
    Q_OBJECT

private slots:
    void keyEventsBecomeWhatTheHandlerSays_data();
    void keyEventsBecomeWhatTheHandlerSays();
    void boundChordIsPerformedOnceAndTypesNothing();
    void doubleTapTogglesCapsLockThroughTheVirtualKeyboard();
    void unpluggingAKeyboardReleasesItsKeys();
    void emergencyChord_data();
    void emergencyChord();
    void grabWaitsUntilHeldKeysAreReleased();
    void startWithoutUsableKeyboards_data();
    void startWithoutUsableKeyboards();
    void keyboardsComeAndGo();
    void ledsOfTheSessionReachTheKeyboards();
    void stopReleasesEverythingAndStartAgainReplaces();
    void millionRandomEventsLeaveNothingDown();
    void keyboardOptionsThatTakeCapsLock_data();
    void keyboardOptionsThatTakeCapsLock();
    void togglingCapsLockNeedsARunningEngine();
};

void EvdevEngineTest::keyEventsBecomeWhatTheHandlerSays_data()
{
    QTest::addColumn<bool>("capsLockIsTrigger");
    QTest::addColumn<bool>("sendsEscapeWhenTapped");
    QTest::addColumn<KeyEvents>("typed");
    QTest::addColumn<KeyEvents>("written");

    QTest::newRow("typing with repeats") << true << true << KeyEvents{{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}}
                                         << KeyEvents{{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}};
    // An unbound key under the trigger is written with all four modifiers, repeats included.
    QTest::newRow("unbound chord")
        << true << true << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_K, 1}, {KEY_K, 2}, {KEY_K, 0}, {KEY_CAPSLOCK, 0}}
        << hyperAround({{KEY_K, 1}, {KEY_K, 2}, {KEY_K, 0}});
    // Releasing the trigger before K still releases K before the modifiers.
    QTest::newRow("unbound chord, trigger released first")
        << true << true << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_K, 1}, {KEY_CAPSLOCK, 0}, {KEY_K, 0}}
        << hyperAround({{KEY_K, 1}, {KEY_K, 0}});
    QTest::newRow("two unbound keys overlapping")
        << true << true
        << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_K, 1}, {KEY_L, 1}, {KEY_K, 0}, {KEY_L, 0}, {KEY_CAPSLOCK, 0}}
        << hyperAround({{KEY_K, 1}, {KEY_L, 1}, {KEY_K, 0}, {KEY_L, 0}});
    // Shift is already held, so only Ctrl, Alt and Meta are added and released after K, and Shift
    // goes up when the user releases it.
    QTest::newRow("physical Shift held: only the missing modifiers")
        << true << true << KeyEvents{{KEY_LEFTSHIFT, 1}, {KEY_CAPSLOCK, 1}, {KEY_K, 1},
                                     {KEY_K, 0},         {KEY_CAPSLOCK, 0}, {KEY_LEFTSHIFT, 0}}
        << KeyEvents{{KEY_LEFTSHIFT, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTALT, 1},  {KEY_LEFTMETA, 1},
                     {KEY_K, 1},         {KEY_K, 0},        {KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 0},
                     {KEY_LEFTMETA, 0},  {KEY_LEFTSHIFT, 0}};
    // Right Alt counts as Alt, so left Alt is not added.
    QTest::newRow("right Alt held counts as Alt")
        << true << true << KeyEvents{{KEY_RIGHTALT, 1}, {KEY_CAPSLOCK, 1}, {KEY_K, 1},
                                     {KEY_K, 0},        {KEY_CAPSLOCK, 0}, {KEY_RIGHTALT, 0}}
        << KeyEvents{{KEY_RIGHTALT, 1}, {KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}, {KEY_LEFTMETA, 1},
                     {KEY_K, 1},        {KEY_K, 0},        {KEY_LEFTCTRL, 0},  {KEY_LEFTSHIFT, 0},
                     {KEY_LEFTMETA, 0}, {KEY_RIGHTALT, 0}};
    QTest::newRow("tap sends Escape") << true << true << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}}
                                      << KeyEvents{{KEY_ESC, 1}, {KEY_ESC, 0}};
    // With Escape off, a clean tap writes nothing at all.
    QTest::newRow("tap without Escape")
        << true << false << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}} << KeyEvents{};
    // Once the remapper is removed, Caps Lock is written as itself.
    QTest::newRow("Caps Lock itself while not remapped")
        << false << true << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}}
        << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}};
    // KEY_PROG1 has no canonical code: it never reaches the handler, so the tap still counts as clean.
    QTest::newRow("a key without a canonical code passes untouched")
        << true << false << KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_PROG1, 1}, {KEY_PROG1, 0}, {KEY_CAPSLOCK, 0}}
        << KeyEvents{{KEY_PROG1, 1}, {KEY_PROG1, 0}};
}

void EvdevEngineTest::keyEventsBecomeWhatTheHandlerSays()
{
    QFETCH(bool, capsLockIsTrigger);
    QFETCH(bool, sendsEscapeWhenTapped);
    QFETCH(KeyEvents, typed);
    QFETCH(KeyEvents, written);

    Harness harness;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    harness.sendsEscapeWhenTapped = sendsEscapeWhenTapped;
    QVERIFY(harness.start());
    // The remapping is removed after start, so the change applies to a running engine.
    if (!capsLockIsTrigger)
        harness.remapper.remove();
    QVERIFY(keyboard->isGrabbed);

    for (const auto& [code, value] : typed)
        keyboard->send(code, value);
    QVERIFY(settled(*keyboard));
    // takeLog returns the written events and clears the log for the next check.
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), written);
    QVERIFY(!harness.system->virtualKeyboard->isAnythingDown());
    QCOMPARE(harness.system->virtualKeyboard->reports, harness.system->virtualKeyboard->events);
}

void EvdevEngineTest::boundChordIsPerformedOnceAndTypesNothing()
{
    Harness harness;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    QVERIFY(harness.start());

    // Repeats of J do not perform the action again, and the chord writes no keys.
    keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_J, 1}, {KEY_J, 2}, {KEY_J, 2}, {KEY_J, 0}, {KEY_CAPSLOCK, 0}});
    QVERIFY(settled(*keyboard));
    QCOMPARE(harness.performed.load(), 1);
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), KeyEvents{});
}

void EvdevEngineTest::doubleTapTogglesCapsLockThroughTheVirtualKeyboard()
{
    Harness harness;
    harness.sendsEscapeWhenTapped = false;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    QVERIFY(harness.start());

    // Both taps happen at the same clock time, so the second falls within the double-tap window.
    keyboard->sendAll({{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}, {KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}});
    QVERIFY(settled(*keyboard));
    QCOMPARE(harness.toggles.load(), 1);
    // The model answers the action from the main thread.
    QVERIFY(harness.remapper.toggleCapsLock());
    QTRY_COMPARE(harness.system->virtualKeyboard->peekLog(),
                 (KeyEvents{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}}));
}

void EvdevEngineTest::unpluggingAKeyboardReleasesItsKeys()
{
    Harness harness;
    const auto first = harness.system->addKeyboard(u"/dev/input/event3"_s);
    const auto second = harness.system->addKeyboard(u"/dev/input/event4"_s);
    QVERIFY(harness.start());

    // A goes down before the trigger, so only K carries the hyper modifiers.
    second->press(KEY_A);
    QVERIFY(settled(*second));
    first->sendAll({{KEY_CAPSLOCK, 1}, {KEY_K, 1}});
    QVERIFY(settled(*first));
    harness.system->virtualKeyboard->takeLog();

    // Unplugging the keyboard holding the trigger and K releases K and the four modifiers, but not
    // A, which the second keyboard still holds.
    harness.system->unplug(u"/dev/input/event3"_s);
    QTRY_COMPARE(
        harness.system->virtualKeyboard->peekLog(),
        (KeyEvents{{KEY_K, 0}, {KEY_LEFTCTRL, 0}, {KEY_LEFTALT, 0}, {KEY_LEFTSHIFT, 0}, {KEY_LEFTMETA, 0}}));
    // The engine keeps running on the remaining keyboard.
    QVERIFY(harness.engine.isRunning());
    harness.system->virtualKeyboard->takeLog();

    // The trigger went with the first keyboard: the second types plainly again.
    second->sendAll({{KEY_A, 0}, {KEY_B, 1}, {KEY_B, 0}});
    QVERIFY(settled(*second));
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), (KeyEvents{{KEY_A, 0}, {KEY_B, 1}, {KEY_B, 0}}));
    QVERIFY(!harness.system->virtualKeyboard->isAnythingDown());
}

void EvdevEngineTest::emergencyChord_data()
{
    QTest::addColumn<QString>("startingState");
    QTest::addColumn<KeyEvents>("typed");
    QTest::addColumn<bool>("stops");

    // Backspace, Escape and Enter down together, with no other key down, stop the engine.
    const KeyEvents chord = {{KEY_BACKSPACE, 1}, {KEY_ESC, 1}, {KEY_ENTER, 1}};
    QTest::newRow("the three keys alone") << u"nothing held"_s << chord << true;
    QTest::newRow("in another order")
        << u"nothing held"_s << KeyEvents{{KEY_ENTER, 1}, {KEY_ESC, 1}, {KEY_BACKSPACE, 1}} << true;
    QTest::newRow("with another key down")
        << u"nothing held"_s << KeyEvents{{KEY_A, 1}, {KEY_BACKSPACE, 1}, {KEY_ESC, 1}, {KEY_ENTER, 1}}
        << false;
    // Two of the three keys are not enough.
    QTest::newRow("two of them") << u"nothing held"_s << KeyEvents{{KEY_BACKSPACE, 1}, {KEY_ENTER, 1}}
                                 << false;
    // A key already down when a keyboard is opened is counted when it goes up, so it must count going down.
    QTest::newRow("after a key held at take-over") << u"held at take-over"_s << chord << true;
    QTest::newRow("after a key held at a udev re-add") << u"held at re-add"_s << chord << true;
    QTest::newRow("on a keyboard that came back with a key held") << u"came back"_s << chord << true;
    QTest::newRow("with the key held at take-over still down")
        << u"still held at take-over"_s << chord << false;
}

void EvdevEngineTest::emergencyChord()
{
    QFETCH(QString, startingState);
    QFETCH(KeyEvents, typed);
    QFETCH(bool, stops);

    Harness harness;
    std::atomic<int> emergencyStops = 0;
    harness.engine.setEmergencyStopHandler([&] { emergencyStops.fetch_add(1); });
    const QString path = u"/dev/input/event3"_s;
    auto keyboard = harness.system->addKeyboard(path);
    // Both take-over states open the keyboard with A already down.
    if (startingState.endsWith(u"at take-over"))
        keyboard->downAtOpen.set(KEY_A);
    QVERIFY(harness.start());

    if (startingState == u"held at take-over") {
        keyboard->release(KEY_A);
    } else if (startingState == u"held at re-add") {
        keyboard->press(KEY_A);
        QVERIFY(settled(*keyboard));
        // The re-add opens the keyboard again with A still physically down.
        keyboard->downAtOpen.set(KEY_A);
        // announceAgain repeats the add for a path that is already open.
        harness.system->announceAgain(path);
        QTRY_VERIFY(harness.system->areChangesTaken());
        keyboard->release(KEY_A);
        QVERIFY(settled(*keyboard));
        // The add changed nothing: A went up when the user let go, and the keyboard stayed grabbed.
        QCOMPARE(harness.system->virtualKeyboard->takeLog(), (KeyEvents{{KEY_A, 1}, {KEY_A, 0}}));
        QCOMPARE(keyboard->grabs.load(), 1);
    } else if (startingState == u"came back") {
        keyboard->press(KEY_A);
        QVERIFY(settled(*keyboard));
        harness.system->unplug(path);
        // The keyboard comes back as a new device with A down from the start.
        keyboard = harness.system->plugIn(path, {KEY_A});
        QTRY_VERIFY(harness.system->areChangesTaken());
        keyboard->release(KEY_A);
    }
    // A held since take-over keeps the keyboard ungrabbed, so there is no grab to wait for; A also
    // counts as another key down, so the chord fails.
    if (startingState != u"still held at take-over")
        QTRY_VERIFY(keyboard->isGrabbed);

    for (const auto& [code, value] : typed)
        keyboard->send(code, value);
    if (!stops) {
        QVERIFY(settled(*keyboard));
        QVERIFY(harness.engine.isRunning());
        QCOMPARE(emergencyStops.load(), 0);
        return;
    }
    // The emergency stop must run once, stop the engine, ungrab the keyboard and destroy the
    // virtual keyboard with nothing left down.
    QTRY_COMPARE(emergencyStops.load(), 1);
    QVERIFY(!harness.engine.isRunning());
    QVERIFY(!keyboard->isGrabbed);
    QCOMPARE(harness.system->virtualKeyboard->alive.load(), 0);
    QVERIFY(!harness.system->virtualKeyboard->isAnythingDown());
    harness.engine.stop();
}

void EvdevEngineTest::grabWaitsUntilHeldKeysAreReleased()
{
    Harness harness;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    // Ctrl down at open holds back the grab.
    keyboard->downAtOpen.set(KEY_LEFTCTRL);
    QVERIFY(harness.start());
    QVERIFY(!keyboard->isGrabbed);

    // Until the grab these reach the session straight from the keyboard.
    keyboard->sendAll({{KEY_A, 1}, {KEY_A, 0}, {KEY_LEFTCTRL, 0}});
    // The grab follows the release of the last key held at open.
    QTRY_VERIFY(keyboard->isGrabbed);
    keyboard->sendAll({{KEY_B, 1}, {KEY_B, 0}});
    QVERIFY(settled(*keyboard));
    // Only events after the grab reach the virtual keyboard.
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), (KeyEvents{{KEY_B, 1}, {KEY_B, 0}}));
}

void EvdevEngineTest::startWithoutUsableKeyboards_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("keyboards not readable") << u"unreadable"_s;
    QTest::newRow("uinput not writable") << u"no uinput"_s;
    QTest::newRow("no keyboard") << u"none"_s;
    QTest::newRow("only a keyboard with a pointer") << u"pointer"_s;
    QTest::newRow("only a keypad without letters") << u"keypad"_s;
    QTest::newRow("only the engine's own virtual keyboard") << u"own"_s;
}

void EvdevEngineTest::startWithoutUsableKeyboards()
{
    QFETCH(QString, situation);

    Harness harness;
    // Each situation takes away one thing start needs; "none" adds no keyboard at all.
    if (situation != u"none") {
        const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
        harness.system->canReadDevices = situation != u"unreadable";
        harness.system->canWriteUinput = situation != u"no uinput";
        keyboard->hasPointerAxes = situation == u"pointer";
        if (situation == u"keypad")
            keyboard->keys.reset(KEY_Q);
        if (situation == u"own") {
            // A device with the engine's own name, vendor and product is not taken as a keyboard.
            keyboard->name = EvdevHyperKeyEngine::virtualKeyboardName;
            keyboard->vendor = EvdevHyperKeyEngine::virtualKeyboardVendor;
            keyboard->product = EvdevHyperKeyEngine::virtualKeyboardProduct;
        }
    }

    // The critical message must be logged for every one of these situations.
    QTest::ignoreMessage(
        QtCriticalMsg,
        "no keyboard could be read or /dev/uinput could not be written — keyboard access is missing");
    QVERIFY(!harness.start());
    QVERIFY(!harness.engine.isRunning());
    for (const auto& keyboard : std::as_const(harness.system->keyboards))
        QVERIFY(!keyboard->isGrabbed);
    // A failed start leaves no virtual keyboard alive and no keyboard grabbed.
    QCOMPARE(harness.system->virtualKeyboard->alive.load(), 0);
}

void EvdevEngineTest::keyboardsComeAndGo()
{
    Harness harness;
    harness.system->addKeyboard(u"/dev/input/event3"_s);
    QVERIFY(harness.start());

    const auto plugged = harness.system->plugIn(u"/dev/input/event7"_s);
    QTRY_VERIFY(plugged->isGrabbed);
    plugged->sendAll({{KEY_A, 1}, {KEY_A, 0}});
    QVERIFY(settled(*plugged));
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), (KeyEvents{{KEY_A, 1}, {KEY_A, 0}}));

    // Suspend and resume, or a Bluetooth keyboard reconnecting: the same path comes back as a new device.
    harness.system->unplug(u"/dev/input/event7"_s);
    const auto back = harness.system->plugIn(u"/dev/input/event7"_s);
    QTRY_VERIFY(back->isGrabbed);
    back->sendAll({{KEY_B, 1}, {KEY_B, 0}});
    QVERIFY(settled(*back));
    QCOMPARE(harness.system->virtualKeyboard->takeLog(), (KeyEvents{{KEY_B, 1}, {KEY_B, 0}}));

    // One with keys the virtual keyboard lacks gets a larger virtual keyboard.
    auto wide = std::make_shared<FakeKeyboard>();
    wide->keys.set(KEY_MACRO1);
    {
        const std::lock_guard lock(harness.system->keyboardsMutex);
        harness.system->keyboards.insert(u"/dev/input/event9"_s, wide);
    }
    harness.system->monitorState->announce({KeyboardMonitor::Change::Kind::added, u"/dev/input/event9"_s});
    QTRY_VERIFY(wide->isGrabbed);
    // Two created but one alive: a larger virtual keyboard replaced the first.
    QCOMPARE(harness.system->virtualKeyboard->created.load(), 2);
    QCOMPARE(harness.system->virtualKeyboard->alive.load(), 1);
    // lastKeys is read under the virtual keyboard's mutex.
    const std::lock_guard lock(harness.system->virtualKeyboard->mutex);
    QVERIFY(harness.system->virtualKeyboard->lastKeys.test(KEY_MACRO1));
}

void EvdevEngineTest::ledsOfTheSessionReachTheKeyboards()
{
    Harness harness;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    QVERIFY(harness.start());

    // A Caps Lock LED request on the virtual keyboard stands for the session lighting the LED.
    harness.system->virtualKeyboard->requestLed(LED_CAPSL, true);
    // Copies a keyboard's LEDs under its ledMutex.
    const auto ledsOf = [](FakeKeyboard& target) {
        const std::lock_guard lock(target.ledMutex);
        return target.leds;
    };
    const QList<std::pair<quint16, bool>> capsLockOn = {{quint16(LED_CAPSL), true}};
    QTRY_COMPARE(ledsOf(*keyboard), capsLockOn);

    // A keyboard plugged in later lights up as the others.
    const auto plugged = harness.system->plugIn(u"/dev/input/event7"_s);
    QTRY_VERIFY(plugged->isGrabbed);
    // A keyboard plugged in later gets the LED state when it is grabbed.
    QCOMPARE(ledsOf(*plugged), capsLockOn);
}

void EvdevEngineTest::stopReleasesEverythingAndStartAgainReplaces()
{
    Harness harness;
    const auto keyboard = harness.system->addKeyboard(u"/dev/input/event3"_s);
    QVERIFY(harness.start());
    // Leaves Shift, the added hyper modifiers and K down on the virtual keyboard.
    keyboard->sendAll({{KEY_LEFTSHIFT, 1}, {KEY_CAPSLOCK, 1}, {KEY_K, 1}});
    QVERIFY(settled(*keyboard));
    QVERIFY(harness.system->virtualKeyboard->isAnythingDown());

    // stop releases every written key, ungrabs the keyboard and destroys the virtual keyboard.
    harness.engine.stop();
    QVERIFY(!harness.engine.isRunning());
    QVERIFY(!harness.system->virtualKeyboard->isAnythingDown());
    QVERIFY(!keyboard->isGrabbed);
    QCOMPARE(harness.system->virtualKeyboard->alive.load(), 0);
    // A second stop on a stopped engine is called as well.
    harness.engine.stop();

    // A second start replaces the first run: one virtual keyboard, the newer handler only.
    std::atomic<int> first = 0;
    std::atomic<int> second = 0;
    // The physical keys are released while nothing is grabbed, so the restart begins with no key
    // down.
    keyboard->sendAll({{KEY_K, 0}, {KEY_CAPSLOCK, 0}, {KEY_LEFTSHIFT, 0}});
    QVERIFY(harness.engine.start([&](const RawKeyEvent&) {
        first.fetch_add(1);
        return HyperKeyDisposition::passThrough();
    }));
    QVERIFY(harness.engine.start([&](const RawKeyEvent&) {
        second.fetch_add(1);
        return HyperKeyDisposition::passThrough();
    }));
    QCOMPARE(harness.system->virtualKeyboard->alive.load(), 1);
    keyboard->sendAll({{KEY_A, 1}, {KEY_A, 0}});
    QVERIFY(settled(*keyboard));
    QCOMPARE(first.load(), 0);
    // Only the newer handler sees the press and release of A.
    QCOMPARE(second.load(), 2);
}

void EvdevEngineTest::millionRandomEventsLeaveNothingDown()
{
    // Events are not recorded in this run; only isAnythingDown and the counters are checked.
    Harness harness(false);
    const std::array keyboards = {harness.system->addKeyboard(u"/dev/input/event3"_s),
                                  harness.system->addKeyboard(u"/dev/input/event4"_s)};
    QVERIFY(harness.start());

    // Backspace is left out, so the emergency chord cannot end the run.
    constexpr std::array<quint16, 14> keys = {
        KEY_CAPSLOCK,   KEY_J,        KEY_K,       KEY_A,        KEY_ESC,   KEY_ENTER, KEY_LEFTSHIFT,
        KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTMETA, KEY_PROG1, KEY_SPACE, KEY_RIGHTALT};
    std::array<std::bitset<KEY_CNT>, 2> down;
    // The fixed seed gives the same sequence of events on every run.
    QRandomGenerator random(20261212);
    constexpr int events = 1'000'000;
    for (int index = 0; index < events; ++index) {
        const std::size_t which = random.bounded(2);
        const quint16 code = keys[random.bounded(int(keys.size()))];
        // A key that is up goes down; a key that is down goes up, or one time in four repeats
        // instead and stays down.
        qint32 value = down[which].test(code) ? 0 : 1;
        if (value == 0 && random.bounded(4) == 0)
            value = 2;
        down[which].set(code, value != 0);
        keyboards[which]->sendKeyEvent(code, value);
        // Every 1000 events the clock moves 0.3, so some trigger presses fall inside the
        // double-tap window and some outside it.
        if (index % 1000 == 0)
            harness.clock = harness.clock + 0.3;
    }
    // Keys still down after the loop are released, so nothing should remain down on the virtual
    // keyboard.
    for (std::size_t which = 0; which < down.size(); ++which) {
        for (const quint16 code : keys) {
            if (down[which].test(code))
                keyboards[which]->release(code);
        }
    }
    QVERIFY(settled(*keyboards[0]));
    QVERIFY(settled(*keyboards[1]));
    QVERIFY(harness.engine.isRunning());
    QVERIFY(!harness.system->virtualKeyboard->isAnythingDown());
    // At least one chord with J must have been performed among the random events.
    QVERIFY(harness.performed.load() > 0);
}

void EvdevEngineTest::keyboardOptionsThatTakeCapsLock_data()
{
    // Keyboard options that give Caps Lock another role count as remapped; those that keep the
    // key, only light its LED or swap other keys do not.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("remapped");

    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("caps:escape") << QStringList{u"caps:escape"_s} << true;
    QTest::newRow("caps:ctrl_modifier among others")
        << QStringList{u"compose:ralt"_s, u"caps:ctrl_modifier"_s} << true;
    QTest::newRow("caps:none") << QStringList{u"caps:none"_s} << true;
    QTest::newRow("caps:capslock is the key itself") << QStringList{u"caps:capslock"_s} << false;
    QTest::newRow("ctrl:nocaps") << QStringList{u"ctrl:nocaps"_s} << true;
    QTest::newRow("ctrl:swapcaps") << QStringList{u"ctrl:swapcaps"_s} << true;
    QTest::newRow("grp:caps_toggle") << QStringList{u"grp:caps_toggle"_s} << true;
    QTest::newRow("grp:alt_caps_toggle keeps the key") << QStringList{u"grp:alt_caps_toggle"_s} << false;
    QTest::newRow("grp_led:caps only lights it") << QStringList{u"grp_led:caps"_s} << false;
    QTest::newRow("ctrl:swap_lalt_lctl leaves it") << QStringList{u"ctrl:swap_lalt_lctl"_s} << false;
}

void EvdevEngineTest::keyboardOptionsThatTakeCapsLock()
{
    QFETCH(QStringList, options);
    QFETCH(bool, remapped);

    const auto engine = std::make_shared<EvdevHyperKeyEngine>(std::make_shared<FakeInputSystem>());
    // The options callback is read by isCapsLockRemappedBySystem.
    EvdevCapsLockRemapper remapper(engine, [&] { return options; });
    QCOMPARE(remapper.isCapsLockRemappedBySystem(), remapped);
}

void EvdevEngineTest::togglingCapsLockNeedsARunningEngine()
{
    const auto engine = std::make_shared<EvdevHyperKeyEngine>(std::make_shared<FakeInputSystem>());
    // The engine is never started, so toggleCapsLock fails and logs a critical message.
    EvdevCapsLockRemapper remapper(engine, {});
    QTest::ignoreMessage(QtCriticalMsg, "could not toggle Caps Lock");
    QVERIFY(!remapper.toggleCapsLock());
    // An empty options callback reads as not remapped.
    QVERIFY(!remapper.isCapsLockRemappedBySystem());
}

QTEST_GUILESS_MAIN(EvdevEngineTest)
#include "tst_evdevengine.moc"
