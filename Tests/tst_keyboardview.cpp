/*
 * Drives KeyboardView with synthetic drag, key and mouse events over a model built by
 * ModelHarness. It checks what the view selects, outlines and emits, and what it writes back into
 * the model. KeyDrop::parse is tested on its own for which drop texts name a key code. The drop
 * tests then show that such text moves or swaps a binding and that the change reaches the bindings
 * folder on disk. Each test builds its own harness and view, so no state carries between tests,
 * and AppCopy::install runs once in initTestCase before all of them.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "Keyboard/KeyboardView.h"
#include "Keyboard/KeyDrop.h"
#include "Model/KeyBindingList.h"
#include "Storage/KeyBindingFileStore.h"

#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first three keys of the top letter row sit at tiles {0, 0}, {0, 1} and {0, 2}, which is how
// the drop tests address Q, W and E.
constexpr PhysicalKeyCode keyQ = 12;
constexpr PhysicalKeyCode keyW = 13;
constexpr PhysicalKeyCode keyE = 14;

// The checks below read back each binding's display name, Safari or Mail, to tell the two
// applications apart.
const AppInfo safari{u"com.apple.Safari"_s, u"Safari"_s, u"/Applications/Safari.app"_s};
const AppInfo mail{u"com.apple.mail"_s, u"Mail"_s, u"/Applications/Mail.app"_s};

// Returns a new QMimeData holding only plain text, and the caller owns it; drop and dragOver wrap
// it in a unique_ptr.
QMimeData* textDrop(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// Drops text on the tile at this position, as a drag from anywhere would.
bool drop(KeyboardView& view, KeyboardGrid::Position target, const QString& text)
{
    // The events only borrow the mime data, so it must outlive both sendEvent calls; the
    // unique_ptr frees it after the drop.
    const std::unique_ptr<QMimeData> data(textDrop(text));
    const QPointF point = view.tileRect(target).center();
    // The enter event comes before the drop, in the order of a real drag, so whatever the view
    // decides on entering is in place when the drop arrives.
    QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDropEvent dropped(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropped);
    // The drop counts as taken only if the view accepted the drop event itself.
    return dropped.isAccepted();
}

} // namespace

class KeyboardViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    // The rows accept ASCII digits, with an optional leading plus, up to 65535. They refuse a
    // minus sign, leading white space, trailing letters, Arabic-Indic digits, a URL, an empty
    // string, a lone plus and 99999.
    void dropPayloadIsStrict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<PhysicalKeyCode>>("keyCode");
        QTest::newRow("a key code") << u"12"_s << std::optional<PhysicalKeyCode>(12);
        QTest::newRow("with a plus") << u"+12"_s << std::optional<PhysicalKeyCode>(12);
        QTest::newRow("the largest") << u"65535"_s << std::optional<PhysicalKeyCode>(65535);
        QTest::newRow("too large") << u"99999"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("negative") << u"-1"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("trailing letters") << u"12abc"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("empty") << QString() << std::optional<PhysicalKeyCode>();
        QTest::newRow("a plus alone") << u"+"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("a URL") << u"https://example.com/12"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("white space") << u" 12"_s << std::optional<PhysicalKeyCode>();
        QTest::newRow("Arabic-Indic digits") << u"١٢"_s << std::optional<PhysicalKeyCode>();
    }

    void dropPayloadIsStrict()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<PhysicalKeyCode>, keyCode);
        QCOMPARE(KeyDrop::parse(text), keyCode);
    }

    // The test starts with Safari on Q and Mail on W. Dropping Q's code on E moves Safari there
    // and frees Q. Dropping E's code on W then swaps the two, leaving Safari on W and Mail on E.
    void dropsMoveAndSwapAndRefuseTheRest()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.setBinding(BoundKey{keyQ, u"Q"_s}, safari);
        model.setBinding(BoundKey{keyW, u"W"_s}, mail);
        KeyboardView view(model, {});

        // Onto a free key: moves. Top letter row: Q W E R T ...
        QVERIFY(drop(view, {0, 2}, QString::number(keyQ)));
        QCOMPARE(KeyBindingList::binding(model.bindings(), keyE)->appName, u"Safari"_s);
        QVERIFY(!KeyBindingList::binding(model.bindings(), keyQ));

        // Onto an occupied key: swaps.
        QVERIFY(drop(view, {0, 1}, QString::number(keyE)));
        QCOMPARE(KeyBindingList::binding(model.bindings(), keyW)->appName, u"Safari"_s);
        QCOMPARE(KeyBindingList::binding(model.bindings(), keyE)->appName, u"Mail"_s);

        // The files follow: W holds Safari, E holds Mail, Q holds nothing.
        const QDir folder(h.locations().bindingsFolder(Profile::defaultID()));
        // There is one JSON file per bound key, named by its code: W is 13 and E is 14. After the
        // swap the folder therefore holds 13.json and 14.json, and nothing named for Q's 12.
        QCOMPARE(folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name),
                 (QStringList{u"13.json"_s, u"14.json"_s}));
        // Reading the folder through a fresh store shows that the file contents carry the swap,
        // not only the model in memory.
        QCOMPARE(KeyBindingList::binding(KeyBindingFileStore(folder.path()).load(), keyW)->appName,
                 u"Safari"_s);

        // Each refused drop must leave the bindings exactly as they were, as checked against this
        // snapshot; the target {0, 0} is Q, which is now free.
        const QList<KeyBinding> before = model.bindings();
        for (const QString& hostile : {u"12abc"_s, u"-1"_s, u"99999"_s, QString(), u"file:///etc/passwd"_s})
            QVERIFY2(!drop(view, {0, 0}, hostile), qPrintable(hostile));
        QCOMPARE(model.bindings(), before);
    }

    // A tile is outlined under a drag only when it would take the drop: not a reserved key, not for text
    // that names no key.
    void onlyATileThatTakesTheDropIsOutlined()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.setBinding(BoundKey{keyQ, u"Q"_s}, safari);
        // With these three options the last row's first key is reserved, which the QVERIFY below
        // confirms before the test relies on it.
        KeyboardView view(model, {true, true, true});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const qsizetype reservedRow = view.rows().size() - 1;
        QVERIFY(view.keyAt({reservedRow, 0}).reserved);

        // Sends either an enter event or a move event with the given text at the target tile's
        // centre. It then returns the tile the view now outlines, if any, so both events are
        // checked for setting the outline.
        const auto dragOver = [&](KeyboardGrid::Position target, const QString& text, bool entering) {
            const std::unique_ptr<QMimeData> data(textDrop(text));
            const QPoint point = view.tileRect(target).center().toPoint();
            if (entering) {
                QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&view, &enter);
            } else {
                QDragMoveEvent move(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&view, &move);
            }
            return view.dropTarget();
        };
        const QString fromQ = QString::number(keyQ);
        // Q's code names a real key, yet the reserved tile refuses it both on entering and on
        // moving.
        QCOMPARE(dragOver({reservedRow, 0}, fromQ, true), std::nullopt);
        QCOMPARE(dragOver({reservedRow, 0}, fromQ, false), std::nullopt);
        // Over the free W tile the text is outlined, because a drop there would move Q's binding.
        QCOMPARE(dragOver({0, 1}, fromQ, false), std::optional(KeyboardGrid::Position{0, 1}));
        // Text that parses to no key outlines nothing on a free tile, whether it arrives by a move
        // or by an enter.
        QCOMPARE(dragOver({0, 2}, u"not a key"_s, false), std::nullopt);
        QCOMPARE(dragOver({0, 2}, u"not a key"_s, true), std::nullopt);
    }

    void arrowsMoveAndReturnEdits()
    {
        ModelHarness h;
        AppModel& model = h.build();
        KeyboardView view(model, {});
        view.show();
        view.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // The expected place after Right then Down is computed with KeyboardGrid::move on the
        // view's own rows, so the check does not depend on one fixed layout.
        QCOMPARE(view.selection(), std::optional(KeyboardGrid::Position{0, 0}));

        QTest::keyClick(&view, Qt::Key_Right);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.selection(),
                 KeyboardGrid::move(KeyboardGrid::move({0, 0}, KeyboardGrid::Direction::right, view.rows()),
                                    KeyboardGrid::Direction::down, view.rows()));

        // Return emits editRequested once. Its second argument is a GridKey, compared with the
        // model's key at row 1, key 1, where Right then Down is taken to land.
        QSignalSpy edits(&view, &KeyboardView::editRequested);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.first().at(1).value<GridKey>().keyCode,
                 model.gridKey(view.rows()[1].keyCodes[1]).keyCode);
    }

    void clickEditsAndDeleteRemoves()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.setBinding(BoundKey{keyQ, u"Q"_s}, safari);
        KeyboardView view(model, {});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QSignalSpy edits(&view, &KeyboardView::editRequested);
        // A single click both selects the tile and asks for an edit.
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.tileRect({0, 1}).center().toPoint());
        QCOMPARE(edits.count(), 1);
        QCOMPARE(view.selection(), std::optional(KeyboardGrid::Position{0, 1}));

        // Delete on a free key is not the view's; on a bound one it removes the binding.
        QTest::keyClick(&view, Qt::Key_Delete);
        // W is free, so the single binding on Q survives. Moving the selection to Q lets the
        // second Delete remove it.
        QCOMPARE(model.bindings().size(), 1);
        view.setSelection(KeyboardGrid::Position{0, 0});
        QTest::keyClick(&view, Qt::Key_Delete);
        QVERIFY(model.bindings().isEmpty());
    }

    void aJumpFlashesTheTilesOfItsApplication()
    {
        ModelHarness h;
        AppModel& model = h.build();
        model.setBinding(BoundKey{keyQ, u"Q"_s}, safari);
        KeyboardView view(model, {});
        QVERIFY(view.flashingBundleIdentifier().isEmpty());
        // Activating Safari through the model makes the view flash its tiles; QTRY_COMPARE polls
        // because the flash may be set after activate returns.
        model.activate(safari.bundleIdentifier, true);
        QTRY_COMPARE(view.flashingBundleIdentifier(), safari.bundleIdentifier);
        // It fades within 0.6 s, and the next jump flashes again.
        QTRY_VERIFY_WITH_TIMEOUT(view.flashingBundleIdentifier().isEmpty(), 2000);
        // A second jump after the fade must flash again, so flashing is not limited to the first
        // jump.
        model.activate(safari.bundleIdentifier, true);
        QTRY_COMPARE(view.flashingBundleIdentifier(), safari.bundleIdentifier);
    }
};

QTEST_MAIN(KeyboardViewTest)
#include "tst_keyboardview.moc"
