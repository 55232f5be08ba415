/*
 * Drives the shortcuts page through its widgets. It covers clicking keyboard tiles and the add
 * button to open the binding editor, searching and picking an application, recording a key and
 * letter suggestions. It also covers the empty-search message, setup banners and their fix
 * buttons, resolving a conflicted binding file, footer statistics and selection across the number
 * row. Most tests build a Page, which fills a fake catalogue with mail, notes and safari, builds
 * the model through ModelHarness and shows the view and footer in one window. Results are read
 * back from the model, the bindings folder and the widgets.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "Editor/AppPickerView.h"
#include "Editor/BindingEditorSheet.h"
#include "Editor/KeyRecorderView.h"
#include "Keyboard/KeyboardView.h"
#include "Model/KeyBindingList.h"
#include "Shortcuts/BindingConflictDialog.h"
#include "Shortcuts/SetupIssueBanner.h"
#include "Shortcuts/ShortcutsFooter.h"
#include "Shortcuts/ShortcutsView.h"
#include "Storage/JSONFile.h"
#include "Style/BeamButton.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr PhysicalKeyCode keyQ = 12;
constexpr PhysicalKeyCode keyW = 13;
constexpr PhysicalKeyCode keyS = 1;

const AppInfo mail{u"com.apple.mail"_s, u"Mail"_s, u"/Applications/Mail.app"_s};
const AppInfo notes{u"com.apple.Notes"_s, u"Notes"_s, u"/Applications/Notes.app"_s};
const AppInfo safari{u"com.apple.Safari"_s, u"Safari"_s, u"/Applications/Safari.app"_s};

QStringList names(const QList<AppInfo>& apps)
{
    QStringList found;
    for (const AppInfo& app : apps)
        found.append(app.name);
    return found;
}

// Only jumps matters to the footer statistics, and the label and bundle identifier derive from the
// key code so each binding stays distinct.
KeyBinding withJumps(PhysicalKeyCode keyCode, qint64 jumps)
{
    KeyBinding binding;
    binding.id = QUuid::createUuid();
    binding.key = BoundKey{keyCode, QString::number(keyCode)};
    binding.bundleIdentifier = u"app.%1"_s.arg(keyCode);
    binding.appName = u"App"_s;
    binding.jumps = jumps;
    return binding;
}

// The page in a shown window, over a model whose catalogue lists Mail, Notes and Safari.
struct Page {
    Page()
    {
        // The catalogue is filled before build, which creates the model the widgets are built on.
        harness.installedApps->apps = {mail, notes, safari};
        AppModel& model = harness.build();
        view = new ShortcutsView(model, &window);
        footer = new ShortcutsFooter(model, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(footer);
        window.show();
        window.activateWindow();
    }

    AppModel& model() { return *harness.model; }
    // Each binding is saved as <key code>.json in the default profile's bindings folder, so keyQ
    // maps to 12.json.
    QString bindingFile(PhysicalKeyCode keyCode) const
    {
        return QDir(harness.locations().bindingsFolder(Profile::defaultID()))
            .filePath(u"%1.json"_s.arg(keyCode));
    }
    // Returns null when no sheet is a child of the window, which is how the tests wait for it to
    // close.
    BindingEditorSheet* openEditor() const { return window.findChild<BindingEditorSheet*>(); }

    // Members are destroyed in reverse order, so the window and its widgets go before the harness
    // that holds the model they were built on.
    ModelHarness harness;
    QWidget window;
    ShortcutsView* view = nullptr;
    ShortcutsFooter* footer = nullptr;
};

} // namespace

class ShortcutsPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    void clickingATileBindsTheKeyToTheSearchedApplication()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        KeyboardView* keyboard = page.view->keyboard();
        // Tile {0, 0} is the Q key, as the title check shows, and a sheet opened for a known key
        // has no recorder.
        QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->tileRect({0, 0}).center().toPoint());

        BindingEditorSheet* editor = page.openEditor();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), AppCopy::BindingEditor::titleForKey(u"Q"_s));
        QVERIFY(!editor->recorder());
        // Focus reaches the search field asynchronously, so the check retries.
        QTRY_VERIFY(editor->picker()->searchField()->hasFocus());

        QTest::keyClicks(editor->picker()->searchField(), u"ot"_s);
        // Of the three catalogue names, only notes contains ot.
        QCOMPARE(names(editor->picker()->shownApps()), QStringList{u"Notes"_s});
        QTest::keyClick(editor->picker()->searchField(), Qt::Key_Return);

        // Return binds the only match at once: the model, the file 12.json, the closed sheet and
        // the keyboard regaining focus all follow.
        QCOMPARE(KeyBindingList::binding(page.model().bindings(), keyQ)->appName, u"Notes"_s);
        QVERIFY(QFileInfo::exists(page.bindingFile(keyQ)));
        QTRY_VERIFY(!page.openEditor());
        QTRY_COMPARE(page.window.focusWidget(), keyboard);
    }

    void addingRecordsAKeyAfterTheApplication()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.model().setBinding(BoundKey{keyQ, u"Q"_s}, mail);
        QTest::mouseClick(page.footer->addButton(), Qt::LeftButton);
        BindingEditorSheet* editor = page.openEditor();
        QVERIFY(editor);
        // mail already holds Q, so the picker offers only notes and safari, and the recorder stays
        // disabled until an application is chosen.
        QCOMPARE(names(editor->picker()->shownApps()), (QStringList{u"Notes"_s, u"Safari"_s}));
        KeyRecorderView* recorder = editor->recorder();
        QVERIFY(!recorder->isEnabled());

        // Return with an empty search takes the first application and starts recording.
        QTest::keyClick(editor->picker()->searchField(), Qt::Key_Return);
        QCOMPARE(editor->picker()->selection(), std::optional(notes));
        QVERIFY(recorder->isRecording());
        // Lets any queued delivery of the Return reach the recorder before the check below.
        QCoreApplication::processEvents();
        // The Return that started recording is not taken as the key.
        QVERIFY(recorder->rejectionMessage().isEmpty());

        // Keys the recorder refuses keep it recording, with the reason shown.
        const struct {
            Qt::Key key;
            QString reason;
        } refused[] = {{Qt::Key_Return, AppCopy::BindingEditor::menuKeyTaken()},
                       {Qt::Key_Space, AppCopy::BindingEditor::layoutKeyTaken()},
                       {Qt::Key_Q, AppCopy::BindingEditor::alreadyBound(u"Mail"_s)},
                       {Qt::Key_CapsLock, AppCopy::BindingEditor::reservedKey()},
                       {Qt::Key_F18, AppCopy::BindingEditor::reservedKey()}};
        for (const auto& [key, reason] : refused) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(recorder->rejectionMessage(), reason);
            QVERIFY(recorder->isRecording());
            QVERIFY(page.openEditor());
        }

        // Escape only stops recording; the sheet stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!recorder->isRecording());
        QVERIFY(page.openEditor());

        // The recorder's button starts recording again, pending events run before W is sent, and W
        // then binds notes and closes the sheet.
        QTest::mouseClick(recorder->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(recorder->isRecording());
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W);
        QCOMPARE(KeyBindingList::binding(page.model().bindings(), keyW)->appName, u"Notes"_s);
        QVERIFY(QFileInfo::exists(page.bindingFile(keyW)));
        QTRY_VERIFY(!page.openEditor());
    }

    void suggestionsAreTheFreeLettersOfTheName()
    {
        Page page;
        // S is given to mail first, so the suggestions must skip it.
        page.model().setBinding(BoundKey{keyS, u"S"_s}, mail);
        BindingEditorSheet editor(page.model(), std::nullopt, &page.window);
        editor.show();
        // The spaces around saf are trimmed, so Return picks safari.
        QTest::keyClicks(editor.picker()->searchField(), u"  saf "_s);
        QTest::keyClick(editor.picker()->searchField(), Qt::Key_Return);
        QStringList letters;
        for (const BoundKey& key : editor.suggestions())
            letters.append(key.label);
        QCOMPARE(letters, (QStringList{u"A"_s, u"F"_s, u"R"_s, u"I"_s}));

        // The F suggestion is found by its button text and clicked, which binds safari at once.
        const auto buttons = editor.findChildren<QPushButton*>();
        const auto letterF = std::find_if(buttons.begin(), buttons.end(),
                                          [](QPushButton* button) { return button->text() == u"F"_s; });
        QVERIFY(letterF != buttons.end());
        (*letterF)->click();
        QCOMPARE(KeyBindingList::binding(page.model().bindings(), 3)->appName, u"Safari"_s);
    }

    // Screen readers hear which application is chosen: its row alone is selected, wherever the cursor is.
    void chosenRowIsTheSelectedOne()
    {
        Page page;
        BindingEditorSheet editor(page.model(), std::nullopt, &page.window);
        editor.show();
        // a matches mail and safari, and Return chooses mail. The two Down presses then move the
        // cursor off it, yet only mail's row must be reported selected.
        QTest::keyClicks(editor.picker()->searchField(), u"a"_s);
        QTest::keyClick(editor.picker()->searchField(), Qt::Key_Return);
        QTest::keyClick(editor.picker()->searchField(), Qt::Key_Down);
        QTest::keyClick(editor.picker()->list(), Qt::Key_Down);

        // Reads selection through the accessibility table interface, as a screen reader does,
        // checking one cell per row.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(editor.picker()->list());
        QVERIFY(list && list->tableInterface());
        QStringList selected;
        for (int row = 0; row < list->tableInterface()->rowCount(); ++row) {
            QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
            if (cell->state().selected)
                selected.append(cell->text(QAccessible::Name));
        }
        QCOMPARE(selected, QStringList{u"Mail"_s});
    }

    // Every free letter of a long name is offered, on as many lines as it takes, within the editor's width.
    void suggestionsOfALongNameWrap()
    {
        Page page;
        const AppInfo longName{u"org.example.suite"_s, u"Quickly Browse Journals Of Zany Vexed Wombats"_s,
                               u"/usr/share/applications/suite.desktop"_s};
        // The long name is added after the model is built, and the search below still finds it.
        page.harness.installedApps->apps.append(longName);
        BindingEditorSheet editor(page.model(), std::nullopt, &page.window);
        editor.show();
        // This is the width before any suggestions appear, and the suggestions must wrap instead
        // of widening the editor.
        const int width = editor.width();
        QTest::keyClicks(editor.picker()->searchField(), u"wombats"_s);
        QTest::keyClick(editor.picker()->searchField(), Qt::Key_Return);
        QVERIFY(editor.suggestions().size() > 12);
        QCoreApplication::processEvents();

        QCOMPARE(editor.width(), width);
        // Each visible button, mapped into editor coordinates, must lie inside the editor, and a
        // failure names the button.
        for (QPushButton* button : editor.findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            const QRect inEditor(button->mapTo(&editor, QPoint(0, 0)), button->size());
            QVERIFY2(editor.rect().contains(inEditor), qPrintable(button->text()));
        }
    }

    void pickerFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // Matching is a case-insensitive substring test of the trimmed query on the name only. An
        // empty or blank query keeps the whole list in its order, and sfr fails because its
        // letters are not adjacent in the name.
        QTest::newRow("empty") << QString() << QStringList{u"Mail"_s, u"Notes"_s, u"Safari"_s};
        QTest::newRow("spaces only") << u"   "_s << QStringList{u"Mail"_s, u"Notes"_s, u"Safari"_s};
        QTest::newRow("any case, trimmed") << u" SAF "_s << QStringList{u"Safari"_s};
        QTest::newRow("inside the name") << u"a"_s << QStringList{u"Mail"_s, u"Safari"_s};
        QTest::newRow("not a subsequence") << u"sfr"_s << QStringList{};
        QTest::newRow("the identifier is not searched") << u"apple"_s << QStringList{};
    }

    void pickerFilter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QCOMPARE(names(AppPickerView::filter({mail, notes, safari}, query)), found);
    }

    // A search that finds nothing says so instead of showing an empty list.
    void aPickerSearchFindingNothingSaysSo()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.view->edit(page.model().gridKey(keyQ));
        BindingEditorSheet* editor = page.openEditor();
        QVERIFY(editor);
        AppPickerView* picker = editor->picker();
        // isVisibleTo judges the widget relative to the picker, whether or not the sheet itself is
        // on screen.
        QVERIFY(!picker->noMatch()->isVisibleTo(picker));

        QTest::keyClicks(picker->searchField(), u"zzz"_s);
        QVERIFY(picker->noMatch()->isVisibleTo(picker));
        QCOMPARE(picker->noMatch()->text(), AppCopy::Common::noMatchingApps(u"zzz"_s));
        QVERIFY(!picker->list()->isVisibleTo(picker));

        // Clearing the field brings the list back and hides the message.
        picker->searchField()->clear();
        QVERIFY(!picker->noMatch()->isVisibleTo(picker));
        QVERIFY(picker->list()->isVisibleTo(picker));
        editor->reject();
    }

    void bannersFollowTheSetupIssuesWithTheirFixes()
    {
        ModelHarness harness;
        // Secure input on and accessibility permission denied give two issues, shown in this fixed
        // order.
        harness.system->secureInput = true;
        harness.permissionGranted = false;
        AppModel& model = harness.build();
        model.startSecureInputWatch();
        model.refreshSetupStatus();
        ShortcutsView view(model);

        const auto kinds = [&view] {
            QList<SetupIssue::Kind> shown;
            for (SetupIssueBanner* banner : view.banners())
                shown.append(banner->issue().kind);
            return shown;
        };
        QCOMPARE(kinds(),
                 (QList{SetupIssue::Kind::accessibilityMissing, SetupIssue::Kind::secureInputBlocked}));
        // The secure input banner offers no fix button.
        QVERIFY(!view.banners().last()->fixButton());

        // Pressed twice, the permission fix asks each time but polls once.
        view.banners().first()->fixButton()->click();
        view.banners().first()->fixButton()->click();
        QCOMPARE(harness.permissions->requests, 2);
        QCOMPARE(harness.permissions->settingsOpened, 2);
        QVERIFY(model.hasPermissionPoll());

        // Turning the hyper key off puts its issue in the first banner, and its fix switches to
        // the general tab.
        model.setHyperKeyEnabled(false);
        QCOMPARE(kinds(), (QList{SetupIssue::Kind::hyperKeyOff, SetupIssue::Kind::secureInputBlocked}));
        view.banners().first()->fixButton()->click();
        QCOMPARE(model.tab(), MainTab::general);
    }

    void aConflictsFixKeepsTheChosenVersion()
    {
        Page page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        const QString folder = page.harness.locations().bindingsFolder(Profile::defaultID());
        // Their version puts notes on W, while the model then gives W to mail in the regular file
        // 13.json.
        const KeyBinding theirs{QUuid::createUuid(),
                                BoundKey{keyW, u"W"_s},
                                notes.bundleIdentifier,
                                notes.name,
                                QDateTime(QDate(2025, 3, 1), QTime(9, 31), Qt::UTC),
                                0};
        page.model().setBinding(BoundKey{keyW, u"W"_s}, mail);
        // A second file for key 13 has a suffix in its name. Once the model starts and the store
        // callback runs, it is reported as one conflict.
        QFile copy(QDir(folder).filePath(u"13 (conflicted copy 2025-03-01).json"_s));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(JSONFile::encode(theirs.toJson()));
        copy.close();
        page.model().start();
        page.harness.store().callback();
        QTRY_COMPARE(page.model().bindingConflicts().size(), 1);

        SetupIssueBanner* banner = page.view->banners().last();
        QCOMPARE(banner->issue(), SetupIssue::bindingConflict(keyW, u"W"_s));
        QTest::mouseClick(banner->fixButton(), Qt::LeftButton);
        BindingConflictDialog* dialog = page.view->conflictDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->keepButtons().size(), 2);
        // Of the two keep buttons, the last keeps their version, so afterwards W's binding has
        // their id and the lookup activates notes.
        QTest::mouseClick(dialog->keepButtons().last(), Qt::LeftButton);

        QTRY_VERIFY(!page.view->conflictDialog());
        QVERIFY(page.model().bindingConflicts().isEmpty());
        QVERIFY(page.view->banners().isEmpty());
        QCOMPARE(KeyBindingList::binding(page.model().bindings(), keyW)->id, theirs.id);
        QCOMPARE(page.model().bindingLookup().value(keyW), HyperKeyAction::activate(notes.bundleIdentifier));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    void footerStatistics_data()
    {
        QTest::addColumn<QList<qint64>>("jumps");
        QTest::addColumn<QString>("line");
        // The expected lines fit 0.8 s saved per jump, with minutes rounded down. 74 jumps are
        // 59.2 s and show no time, and 112 jumps are 89.6 s, shown as 1 min. 4,500 jumps are 3,600
        // s, and 7,003 jumps are about 5,602 s, or 1 hr 33 min.
        QTest::newRow("none") << QList<qint64>{} << u"0 shortcuts  ·  0 jumps"_s;
        QTest::newRow("one and one") << QList<qint64>{1} << u"1 shortcut  ·  1 jump"_s;
        QTest::newRow("just under a minute") << QList<qint64>{70, 4} << u"2 shortcuts  ·  74 jumps"_s;
        QTest::newRow("a minute and a half, shown as one")
            << QList<qint64>{100, 12} << u"2 shortcuts  ·  112 jumps  ·  about 1 min saved"_s;
        QTest::newRow("whole hour") << QList<qint64>{4500}
                                    << u"1 shortcut  ·  4,500 jumps  ·  about 1 hr saved"_s;
        QTest::newRow("hours and minutes")
            << QList<qint64>{5000, 2000, 3} << u"3 shortcuts  ·  7,003 jumps  ·  about 1 hr, 33 min saved"_s;
    }

    void footerStatistics()
    {
        QFETCH(QList<qint64>, jumps);
        QFETCH(QString, line);
        QList<KeyBinding> bindings;
        for (qsizetype index = 0; index < jumps.size(); ++index)
            bindings.append(withJumps(PhysicalKeyCode(index), jumps[index]));
        // A fixed US English locale keeps the thousands separator a comma, and the HTML is reduced
        // to plain text before comparing.
        const QString html =
            ShortcutsFooter::statistics(bindings, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(QTextDocumentFragment::fromHtml(html).toPlainText(), line);
    }

    void numberRowKeepsTheSelectedKey()
    {
        ModelHarness harness;
        AppModel& model = harness.build();
        KeyboardView view(model, {});
        // P, the last key of the top letter row, which is longer than the row under it.
        view.setSelection(KeyboardGrid::Position{0, 9});
        // Showing the number row moves the same key from row 0 to row 1, and hiding it moves the
        // key back.
        model.setShowsNumberRow(true);
        QCOMPARE(view.selection(), std::optional(KeyboardGrid::Position{1, 9}));
        model.setShowsNumberRow(false);
        QCOMPARE(view.selection(), std::optional(KeyboardGrid::Position{0, 9}));
    }

    void reservedKeysAndTheCyclingLinkLeadToGeneral()
    {
        ModelHarness harness;
        AppModel& model = harness.build();
        ShortcutsView view(model);
        GridKey menu = model.gridKey(36);
        menu.reserved = GridKey::Reserved::menu;
        // A key reserved for the menu is not edited: the page switches to the general tab and
        // opens no editor.
        view.edit(menu);
        QCOMPARE(model.tab(), MainTab::general);
        QVERIFY(!view.editor());

        model.setTab(MainTab::shortcuts);
        QVERIFY(view.explanation()->text().contains(u"href=\"jumplet:windows\""_s));
        // Emitting linkActivated acts like a click on the windows link in the explanation.
        emit view.explanation()->linkActivated(u"jumplet:windows"_s);
        QCOMPARE(model.tab(), MainTab::general);
        QVERIFY(model.isWindowCyclingSettingRequested());
    }
};

QTEST_MAIN(ShortcutsPageTest)
#include "tst_shortcutspage.moc"
