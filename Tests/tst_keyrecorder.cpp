/*
 * Exercises KeyRecorderView inside plain windows. A recorder is started, a synthetic key press
 * reaches the window, and the tests check the recorded BoundKey, its caption, the keyRecorded
 * signal and the recording state. Captions come from the model's KeyLabel: one test swaps in a
 * label function to name a Ctrl press, and another seeds stored bindings and defaults with older
 * Key N captions to see them renamed when the model is built. The last tests cover the rejection
 * hook with Escape and show that starting one recorder stops the others, across windows.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "Editor/KeyRecorderView.h"
#include "Storage/KeyBindingFileStore.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Recorders in a window of their own, as the General page and the binding editor hold them.
struct Recorders {
    // The layout makes each recorder a child of the window, so the window deletes them when the
    // struct is destroyed; all holds raw pointers for access only.
    explicit Recorders(AppModel& model, int count = 1)
    {
        auto* layout = new QVBoxLayout(&window);
        for (int index = 0; index < count; ++index) {
            all.append(new KeyRecorderView(model, true));
            layout->addWidget(all.last());
        }
        window.show();
    }

    // Capture begins on the next turn of the event loop.
    static void start(KeyRecorderView* recorder)
    {
        // Processing events right after start lets capture begin; without it, a key sent at once
        // could arrive before recording has started.
        recorder->start();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QList<KeyRecorderView*> all;
};

bool showsMessage(const KeyRecorderView& recorder)
{
    for (const QLabel* label : recorder.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            return true;
    }
    return false;
}

} // namespace

class KeyRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    void recordedKeysAreNamed_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<BoundKey>("recorded");
        // Each row gives the Qt key, its modifiers and the expected code and caption. Shift leaves
        // J's caption unchanged, and the arrow keys get arrow symbols.
        QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << BoundKey{96, u"F5"_s};
        QTest::newRow("F12") << int(Qt::Key_F12) << Qt::KeyboardModifiers() << BoundKey{111, u"F12"_s};
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << BoundKey{49, u"Space"_s};
        QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << BoundKey{48, u"Tab"_s};
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers()
                                << BoundKey{36, u"Return"_s};
        QTest::newRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << BoundKey{123, u"←"_s};
        QTest::newRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << BoundKey{124, u"→"_s};
        QTest::newRow("down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << BoundKey{125, u"↓"_s};
        QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << BoundKey{126, u"↑"_s};
        QTest::newRow("a letter") << int(Qt::Key_J) << Qt::KeyboardModifiers() << BoundKey{38, u"J"_s};
        QTest::newRow("a letter with Shift")
            << int(Qt::Key_J) << Qt::KeyboardModifiers(Qt::ShiftModifier) << BoundKey{38, u"J"_s};
        QTest::newRow("a digit") << int(Qt::Key_7) << Qt::KeyboardModifiers() << BoundKey{26, u"7"_s};
        QTest::newRow("a symbol") << int(Qt::Key_BracketLeft) << Qt::KeyboardModifiers()
                                  << BoundKey{33, u"["_s};
    }

    void recordedKeysAreNamed()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(BoundKey, recorded);
        ModelHarness h;
        Recorders recorders(h.build());
        KeyRecorderView* recorder = recorders.all.first();
        QSignalSpy spy(recorder, &KeyRecorderView::keyRecorded);

        Recorders::start(recorder);
        // The key is sent to the window rather than to the recorder itself.
        QTest::keyClick(&recorders.window, Qt::Key(qtKey), modifiers);
        QCOMPARE(recorder->recordedKey(), std::optional(recorded));
        QCOMPARE(spy.count(), 1);
        // One key ends recording and emits keyRecorded exactly once.
        QVERIFY(!recorder->isRecording());
    }

    // Ctrl+K reaches the window as a control character; the layout names the key.
    void aKeyPressedWithCtrlIsNamedByTheLayout()
    {
        ModelHarness h;
        // The replacement label names only code 40, as k; the expected caption K is that text
        // upper-cased.
        h.keyLabel = std::make_shared<KeyLabel>(
            [](PhysicalKeyCode code) { return code == 40 ? std::optional(u"k"_s) : std::nullopt; });
        Recorders recorders(h.build());
        KeyRecorderView* recorder = recorders.all.first();

        Recorders::start(recorder);
        // The event's text is the control character 0x0b, not k, so the caption can only come from
        // the layout.
        QTest::sendKeyEvent(QTest::Click, &recorders.window, Qt::Key_K, QString(QChar(0x0b)),
                            Qt::ControlModifier);
        QCOMPARE(recorder->recordedKey(), std::optional(BoundKey{40, u"K"_s}));
    }

    // Files written while the recorder captioned F5 "Key 96" and Space "Key 49" show the keys' names.
    void keysStoredWithAnOlderCaptionShowTheirName()
    {
        ModelHarness h;
        // The file is saved before build so the model loads it; Key 96 is the older caption that
        // the model should replace.
        const KeyBinding calculator{
            QUuid::createUuid(), BoundKey{96, u"Key 96"_s},       u"org.gnome.Calculator"_s,
            u"Calculator"_s,     QDateTime::currentDateTimeUtc(), 0};
        QCOMPARE(KeyBindingFileStore(h.locations().bindingsFolder(Profile::defaultID())).save({calculator}),
                 KeyBindingStorePort::Outcome::saved);
        // The layout key and menu key are stored in the defaults as JSON with the same kind of
        // older captions.
        h.defaults->setData(u"layoutKey"_s, QJsonDocument(BoundKey{49, u"Key 49"_s}.toJson()).toJson());
        h.defaults->setData(u"menuKey"_s, QJsonDocument(BoundKey{48, u"Key 48"_s}.toJson()).toJson());
        AppModel& model = h.build();

        // Once loaded, the stored Key N captions read F5, Space and Tab.
        QCOMPARE(model.bindings().value(0).key, (BoundKey{96, u"F5"_s}));
        QCOMPARE(model.gridKey(96).label, u"F5"_s);
        QCOMPARE(model.layoutKey(), std::optional(BoundKey{49, u"Space"_s}));
        QCOMPARE(model.menuKey(), std::optional(BoundKey{48, u"Tab"_s}));

        // An imported file of the same age too; keys typing something keep the caption they were saved with.
        model.importBindings({KeyBinding{QUuid::createUuid(), BoundKey{126, u"Key 126"_s},
                                         u"org.gnome.Maps"_s, u"Maps"_s, QDateTime::currentDateTimeUtc(), 0},
                              KeyBinding{QUuid::createUuid(), BoundKey{12, u"A"_s}, u"org.gnome.Music"_s,
                                         u"Music"_s, QDateTime::currentDateTimeUtc(), 0}},
                             false);
        // Code 126 was saved as Key 126 and now reads ↑, while code 12, saved as A, keeps A.
        QCOMPARE(model.gridKey(126).label, u"↑"_s);
        QCOMPARE(model.gridKey(12).binding->key.label, u"A"_s);
    }

    void escapeStopsAndForgetsARefusal()
    {
        ModelHarness h;
        Recorders recorders(h.build());
        KeyRecorderView* recorder = recorders.all.first();
        // The hook refuses every key with the same message, so the first press is refused.
        recorder->setRejection([](const BoundKey&) { return std::optional(u"Taken by Safari."_s); });

        Recorders::start(recorder);
        QTest::keyClick(&recorders.window, Qt::Key_S);
        // A refused key leaves recording on and shows the message in a visible label.
        QCOMPARE(recorder->rejectionMessage(), u"Taken by Safari."_s);
        QVERIFY(showsMessage(*recorder));
        QVERIFY(recorder->isRecording());

        // Escape ends recording, clears the message and leaves no key recorded.
        QTest::keyClick(&recorders.window, Qt::Key_Escape);
        QVERIFY(!recorder->isRecording());
        QVERIFY(recorder->rejectionMessage().isEmpty());
        QVERIFY(!showsMessage(*recorder));
        QVERIFY(!recorder->recordedKey());
    }

    // A recorder left recording must not take a key pressed for another, in this window or another one.
    void startingOneRecorderStopsTheOthers()
    {
        ModelHarness h;
        AppModel& model = h.build();
        Recorders page(model, 2);
        Recorders editor(model);
        KeyRecorderView* menuKey = page.all[0];
        KeyRecorderView* layoutKey = page.all[1];
        KeyRecorderView* bindingKey = editor.all[0];

        // Starting layoutKey stops menuKey in the same window, and starting bindingKey then stops
        // layoutKey from another window.
        Recorders::start(menuKey);
        Recorders::start(layoutKey);
        QVERIFY(!menuKey->isRecording());
        QVERIFY(layoutKey->isRecording());
        Recorders::start(bindingKey);
        QVERIFY(!layoutKey->isRecording());

        // K is sent to the editor window: only bindingKey records it, and the stopped recorders
        // hold nothing.
        QTest::keyClick(&editor.window, Qt::Key_K);
        QCOMPARE(bindingKey->recordedKey(), std::optional(BoundKey{40, u"K"_s}));
        QVERIFY(!menuKey->recordedKey());
        QVERIFY(!layoutKey->recordedKey());
    }
};

QTEST_MAIN(KeyRecorderTest)
#include "tst_keyrecorder.moc"
