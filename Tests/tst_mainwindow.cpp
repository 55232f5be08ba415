/*
 * Drives the main window and its profile dialogs with real clicks and key presses against an
 * AppModel built by a ModelHarness, then checks both the widgets and the model's state. Most tests
 * mark onboarding as done in the harness's defaults before build(), so the window opens on the
 * main pages. The model is built before the window, and later changes made on the model are
 * expected to reach the widgets already on screen. Modal dialogs that block inside a click are
 * answered from timers that fire within the dialog's own event loop, and layout tests let pending
 * events run before measuring geometry.
 */
#include "BindingFixtures.h"
#include "PortDoubles.h"

#include "AppCopy.h"
#include "CheatSheet/ExportKeyboardImage.h"
#include "Keyboard/KeyboardView.h"
#include "Main/MainTabBar.h"
#include "Main/MainToolbar.h"
#include "Main/MainWindow.h"
#include "Onboarding/OnboardingView.h"
#include "Profiles/ListRowButton.h"
#include "Profiles/ProfileList.h"
#include "Profiles/ProfileRenameDialog.h"
#include "Profiles/ProfileSelector.h"
#include "Settings/GeneralSettingsView.h"
#include "Shortcuts/SetupIssueBanner.h"
#include "Shortcuts/ShortcutsView.h"
#include "Style/JumpletSwitch.h"
#include "Style/Palette.h"
#include "Style/WellButton.h"
#include "Style/WhatsNewButton.h"
#include "WhatsNew/WhatsNewDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A fixed id for the second profile, so tests can compare the active profile against it.
const QUuid workID = QUuid(u"8D2F6A0C-1B7E-4C2A-9F3D-5E6B7A8C9D0E"_s);

// One changelog entry, enough for the toolbar to offer the What's New button.
const QList<ChangelogEntry> notes = {
    {u"1.1"_s, u"1 May 2026"_s, {{ChangelogChange::Kind::newFeature, u"Profiles"_s, u"Group bindings."_s}}}};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The app texts are installed once, before any test compares captions or dialog text against
    // them.
    void initTestCase() { AppCopy::install(); }

    void onboardingShowsNothingElse()
    {
        ModelHarness h;
        AppModel& model = h.build();
        // A harness with no defaults set reports onboarding as not done, which is the case this
        // test needs.
        QVERIFY(!model.hasCompletedOnboarding());
        MainWindow window(model);
        QVERIFY(qobject_cast<OnboardingView*>(window.currentPage()));
        // isVisibleTo checks visibility relative to the window, so the window need not be shown.
        QVERIFY(!window.toolbar()->isVisibleTo(&window));
        // Completing onboarding on the model reveals the toolbar in the same window, without
        // rebuilding it.
        model.completeOnboarding({});
        QVERIFY(window.toolbar()->isVisibleTo(&window));
    }

    void tabShortcuts()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        MainWindow window(model);
        window.show();
        // Key clicks go to the focused window, so it must be active first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy tabs(&model, &AppModel::tabChanged);

        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(model.tab(), MainTab::general);
        // The row switches belong to the keyboard picture on the shortcuts tab.
        QVERIFY(!window.toolbar()->numberRowSwitch()->isVisible());
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        // Ctrl+2 while already on the general tab emits no second tabChanged.
        QCOMPARE(tabs.size(), 1);
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(model.tab(), MainTab::shortcuts);
        QVERIFY(window.toolbar()->numberRowSwitch()->isVisible());

        QTest::mouseClick(window.toolbar()->numberRowSwitch(), Qt::LeftButton);
        QVERIFY(model.showsNumberRow());
        // The switch both updates the model and writes the choice to the defaults.
        QCOMPARE(h.defaults->boolean(u"showsNumberRow"_s), true);
    }

    void theWindowCyclingRequestScrollsTheGeneralPage()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        MainWindow window(model);
        window.resize(1040, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The request is set before the tab change, and arriving on the general page consumes it.
        model.setWindowCyclingSettingRequested(true);
        model.setTab(MainTab::general);
        QVERIFY(!model.isWindowCyclingSettingRequested());
        auto* scroll = qobject_cast<QScrollArea*>(window.currentPage());
        QVERIFY(scroll);
        const auto* page = qobject_cast<GeneralSettingsView*>(scroll->widget());
        QVERIFY(page);
        const QScrollBar* bar = scroll->verticalScrollBar();
        // The section's top, or as near as the page's length allows.
        const auto target = [&] {
            // The section's top in page coordinates is also the scroll offset that puts it at the
            // viewport's top. When the page is too short, the bar's maximum caps it, so a top at
            // 900 with a maximum of 500 expects 500.
            return std::min(page->windowsSection()->mapTo(page, QPoint(0, 0)).y(), bar->maximum());
        };
        // Polled because the scroll lands after the tab change; value > 0 proves the page actually
        // moved.
        QTRY_VERIFY(bar->value() > 0 && bar->value() == target());
    }

    void theShortcutsPageShowsTheWholePicture_data()
    {
        QTest::addColumn<bool>("numberRow");
        QTest::addColumn<bool>("symbolRow");
        QTest::newRow("letters") << false << false;
        QTest::newRow("numbers") << true << false;
        QTest::newRow("symbols") << false << true;
        QTest::newRow("numbers and symbols") << true << true;
    }

    // At the default size, with a banner and a key outside the grid, the page scrolls; nothing of the
    // picture is cut, and the explanation below it has the lines it needs.
    void theShortcutsPageShowsTheWholePicture()
    {
        QFETCH(bool, numberRow);
        QFETCH(bool, symbolRow);
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        model.setTrayAvailable(false);
        model.setBinding(BoundKey{96, u"F5"_s}, BindingFixtures::safari);
        MainWindow window(model);
        window.resize(1040, 780);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The rows change after the window is shown, so the layout must adapt while visible;
        // processing events lets it settle before measuring.
        model.setShowsNumberRow(numberRow);
        model.setShowsSymbolRow(symbolRow);
        QCoreApplication::processEvents();

        ShortcutsView* page = window.shortcutsView();
        // The page is the scroll area's widget, whose parent is the viewport, so two parents up is
        // the scroll area itself.
        auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        QVERIFY(scroll);
        KeyboardView* keyboard = page->keyboard();
        // The picture is never squeezed below its preferred size.
        QCOMPARE(keyboard->size(), keyboard->sizeHint());
        // The window grows to a wider picture rather than scroll sideways.
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(page->width() <= scroll->viewport()->width());
        for (SetupIssueBanner* banner : page->banners())
            QVERIFY(banner->geometry().right() < scroll->viewport()->width());

        // Scrolled to the end, the bottom row is whole; scrolled to the picture, all of it is.
        const auto shown = [&] {
            // The picture moves only after events run, so its geometry is read after processing
            // them.
            QCoreApplication::processEvents();
            return QRect(keyboard->mapTo(scroll->viewport(), QPoint()), keyboard->size());
        };
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QVERIFY(shown().bottom() <= scroll->viewport()->rect().bottom());
        // Zero margins scroll just far enough for the whole picture to fit.
        scroll->ensureWidgetVisible(keyboard, 0, 0);
        QVERIFY(scroll->viewport()->rect().contains(shown()));
        QLabel* explanation = page->explanation();
        QVERIFY(explanation->geometry().top() >= keyboard->geometry().bottom());
        // A wrapped label whose height equals heightForWidth at its width shows every line it
        // needs.
        QCOMPARE(explanation->height(), explanation->heightForWidth(explanation->width()));
    }

    void theToolbarKeepsItsCaptionsAndItsTabsInPlace_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("default width") << 1040;
        // Zero asks for less than the minimum, so the window must clamp to the toolbar's minimum
        // width.
        QTest::newRow("as narrow as it goes") << 0;
        QTest::newRow("wide") << 1600;
    }

    // The window is never narrower than its toolbar, whose captions stay whole; switching tabs, which hides
    // the row switches, leaves the tab control where it is.
    void theToolbarKeepsItsCaptionsAndItsTabsInPlace()
    {
        QFETCH(int, width);
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        h.changelog = notes;
        AppModel& model = h.build();
        model.setBinding(BindingFixtures::keyS, BindingFixtures::safari);
        MainWindow window(model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(width, 780);
        QCoreApplication::processEvents();
        MainToolbar* toolbar = window.toolbar();
        QVERIFY(window.width() >= toolbar->minimumSizeHint().width());
        for (QLabel* caption : toolbar->findChildren<QLabel*>()) {
            if (caption->isVisible())
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(caption->text()));
        }
        for (QAbstractButton* control : toolbar->findChildren<QAbstractButton*>()) {
            // Each button's rectangle is mapped into toolbar coordinates and, when visible, must
            // lie wholly inside the toolbar.
            const QRect placed(control->mapTo(toolbar, QPoint()), control->size());
            if (control->isVisible())
                QVERIFY2(toolbar->rect().contains(placed), qPrintable(control->text()));
        }

        auto* tabs = toolbar->findChild<MainTabBar*>();
        // The tab control's place in window coordinates on the shortcuts tab, compared again after
        // the general tab hides the row switches.
        const QRect onShortcuts(tabs->mapTo(&window, QPoint()), tabs->size());
        model.setTab(MainTab::general);
        QCoreApplication::processEvents();
        QCOMPARE(QRect(tabs->mapTo(&window, QPoint()), tabs->size()), onShortcuts);
    }

    void theSwitchWorksFromKeyboardAndPointer()
    {
        JumpletSwitch control;
        control.show();
        // A click four pixels in from the left edge, at mid-height, must turn it on.
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(4, control.height() / 2));
        QVERIFY(control.isChecked());
        control.setFocus();
        // Space toggles it back once the switch has focus.
        QTest::keyClick(&control, Qt::Key_Space);
        QVERIFY(!control.isChecked());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
        QVERIFY(accessible);
        // Accessibility tools see it as a checkable check box.
        QCOMPARE(accessible->role(), QAccessible::CheckBox);
        QVERIFY(accessible->state().checkable);
    }

    void whatsNewButton_data()
    {
        QTest::addColumn<QList<ChangelogEntry>>("changelog");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("no notes: no button") << QList<ChangelogEntry>() << false;
        QTest::newRow("notes") << notes << false;
        QTest::newRow("notes, highlighted") << notes << true;
    }

    void whatsNewButton()
    {
        QFETCH(QList<ChangelogEntry>, changelog);
        QFETCH(bool, highlighted);
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        h.changelog = changelog;
        AppModel& model = h.build();
        model.setWhatsNewHighlighted(highlighted);
        MainWindow window(model);
        WhatsNewButton* button = window.toolbar()->whatsNewButton();
        if (changelog.isEmpty()) {
            // Without notes the toolbar gives a null button, so the test stops before using it.
            QVERIFY(!button);
            return;
        }
        QCOMPARE(button->isHighlighted(), highlighted);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        // The highlight goes before the sheet shows, and stays off.
        QVERIFY(!model.isWhatsNewHighlighted());
        QVERIFY(!button->isHighlighted());
        // The sheet appears after the click returns, so its arrival is polled.
        QTRY_VERIFY(window.whatsNewDialog() && window.whatsNewDialog()->isVisible());
        window.whatsNewDialog()->accept();
        // Once accepted, the window must no longer hold a dialog.
        QTRY_VERIFY(!window.whatsNewDialog());
    }

    void keyboardImageIsSavedFromTheToolbar()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        MainWindow window(model);
        window.show();
        WellButton* button = window.toolbar()->exportImageButton();
        QVERIFY(!button->isVisible()); // nothing to picture yet
        model.setBinding(BoundKey{1, u"S"_s}, AppInfo{u"com.apple.Safari"_s, u"Safari"_s, {}});
        // Adding a binding shows the button straight away.
        QVERIFY(button->isVisible());

        // The save dialog suggests the picture's name and gets a path in a temporary folder.
        QTemporaryDir folder;
        const QString path = folder.filePath(u"keyboard.png"_s);
        QString suggested;
        QTimer answer;
        answer.setInterval(10);
        // The save dialog is modal and blocks inside mouseClick. This timer fires within its event
        // loop every 10 ms until a QFileDialog is the active modal widget, then answers it once.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            answer.stop();
            // Records the name the dialog suggested before replacing it with the temporary path.
            suggested = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            // QFileDialog::accept is protected, so it is called through QDialog; the virtual call
            // still reaches the file dialog's override.
            static_cast<QDialog*>(dialog)->accept();
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);

        QCOMPARE(QFileInfo(suggested).fileName(), AppCopy::KeyboardImage::fileName());
        const QImage saved(path);
        QVERIFY(!saved.isNull());
        // The saved picture must match a fresh render of the same model in size.
        QCOMPARE(saved.size(), ExportKeyboardImage::render(model).size());
    }

    void profileListSwitchesAndCreates()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        *h.profilesFile = ProfilesFile{
            {Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, Profile::defaultID()};
        AppModel& model = h.build();
        MainWindow window(model);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ProfileSelector* selector = window.toolbar()->profileSelector();
        QCOMPARE(selector->text(), u"Default"_s);

        // Ctrl+P opens the profile list, which shows up after the key event, hence the polling.
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(selector->list() && selector->list()->isVisible());
        const QList<ListRowButton*> rows = selector->list()->profileRows();
        QCOMPARE(rows.size(), 2);
        // Only the active profile's row is marked.
        QVERIFY(rows.at(0)->isMarked());
        QVERIFY(!rows.at(1)->isMarked());
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        QCOMPARE(model.activeProfile().id, workID);
        QCOMPARE(selector->text(), u"Work"_s);
        // Choosing a row closes the list after the click, hence the polling.
        QTRY_VERIFY(!selector->list());

        selector->openList();
        // The selector then shows the new third profile, named from the active one with Copy
        // added.
        QTest::mouseClick(selector->list()->newProfileRow(), Qt::LeftButton);
        QCOMPARE(model.profiles().size(), 3);
        QCOMPARE(selector->text(), u"Work Copy"_s);
        QTRY_VERIFY(!selector->list());
    }

    // The list opens like a menu: on the active profile, highlighted; Up and Down move between the rows,
    // the pencils left to Tab; Return chooses.
    void profileListWorksFromTheKeyboard()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        *h.profilesFile = ProfilesFile{
            {Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, Profile::defaultID()};
        AppModel& model = h.build();
        MainWindow window(model);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ProfileSelector* selector = window.toolbar()->profileSelector();

        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(selector->list() && selector->list()->isVisible());
        ProfileList* list = selector->list();
        const QList<ListRowButton*> rows = list->profileRows();
        // Focus lands on the active profile's row once the list opens.
        QTRY_COMPARE(QApplication::focusWidget(), rows.at(0));
        // Highlighted at once, not only after a Tab.
        const auto highlighted = [](ListRowButton* row) {
            // Samples a pixel three rows down at the row's centre; the well colour there means the
            // row is drawn highlighted.
            return row->grab().toImage().pixelColor(row->width() / 2, 3) == Palette::well();
        };
        QVERIFY(highlighted(rows.at(0)));
        QVERIFY(!highlighted(rows.at(1)));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        QVERIFY(highlighted(rows.at(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list->newProfileRow());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Down on the last row keeps focus there, with no wrap-around.
        QCOMPARE(QApplication::focusWidget(), list->newProfileRow());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));

        // Return chooses the focused row, the Work profile.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(model.activeProfile().id, workID);
        QTRY_VERIFY(!selector->list());
    }

    void renameSheet_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("stored");
        // Spaces are trimmed. A name of spaces only disables Save and leaves the old name.
        QTest::newRow("trimmed") << u"  Work  "_s << true << u"Work"_s;
        QTest::newRow("only spaces") << u"   "_s << false << u"Home"_s;
    }

    void renameSheet()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saves);
        QFETCH(QString, stored);
        ModelHarness h;
        *h.profilesFile = ProfilesFile{{Profile{Profile::defaultID(), u"Home"_s}}, Profile::defaultID()};
        AppModel& model = h.build();
        ProfileRenameDialog dialog(model, model.activeProfile());
        // The last profile cannot be deleted.
        QVERIFY(!dialog.deleteButton()->isEnabled());
        dialog.nameField()->setText(typed);
        QCOMPARE(dialog.saveButton()->isEnabled(), saves);
        dialog.show();
        // Return saves only when Save is enabled; otherwise the dialog is not accepted.
        QTest::keyClick(dialog.nameField(), Qt::Key_Return);
        QCOMPARE(model.activeProfile().name, stored);
        QCOMPARE(dialog.result() == QDialog::Accepted, saves);
    }

    void deletingTheActiveProfileShowsTheNext()
    {
        ModelHarness h;
        *h.profilesFile =
            ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, workID};
        AppModel& model = h.build();
        // Created before the deletion, so it must follow the change of active profile while it
        // exists.
        ProfileSelector selector(model);
        ProfileRenameDialog dialog(model, model.activeProfile());
        QVERIFY(dialog.deleteButton()->isEnabled());
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        QCOMPARE(model.profiles().size(), 1);
        // Deleting the active Work profile leaves Default as the one shown.
        QCOMPARE(selector.text(), u"Default"_s);
    }

    void deletingTheSharedDefaultProfileAsksFirst_data()
    {
        QTest::addColumn<bool>("confirms");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete") << true;
    }

    void deletingTheSharedDefaultProfileAsksFirst()
    {
        QFETCH(bool, confirms);
        ModelHarness h;
        *h.profilesFile =
            ProfilesFile{{Profile{Profile::defaultID(), u"Default"_s}, Profile{workID, u"Work"_s}}, workID};
        const QString shared = h.dir.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(shared));
        AppModel& model = h.build();
        // When custom sync asks for a folder, the chooser answers with the shared folder.
        model.setFolderChooser([&] { return std::optional(shared); });
        model.setSync(SyncMode::custom);
        // Polled because switching sync moves the storage location after the call returns.
        QTRY_COMPARE(model.locations().portable, shared);
        // Puts one binding file in Default's bindings folder at the shared location.
        KeyBindingFileStore(model.locations().bindingsFolder(Profile::defaultID()))
            .save({BindingFixtures::bindingOn(BindingFixtures::keyS, BindingFixtures::safari)});

        // Default is not the active profile here; Work is.
        ProfileRenameDialog dialog(model, model.profiles().first());
        dialog.show();
        QString asked;
        // The confirmation box is modal and opens inside the delete click, so a zero-delay timer
        // running in its event loop reads its text and presses Delete or Cancel. A failing QVERIFY
        // here returns only from the lambda.
        QTimer::singleShot(0, [&] {
            auto* box = dialog.findChild<QMessageBox*>();
            QVERIFY(box);
            asked = box->text() + u'\n' + box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() ==
                    (confirms ? AppCopy::Profiles::deleteProfile() : AppCopy::Common::cancel()))
                    button->click();
            }
        });
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        QCOMPARE(asked, AppCopy::Profiles::deleteSharedTitle(u"Default"_s) + u'\n' +
                            AppCopy::Profiles::deleteSharedMessage());
        // Confirming removes Default and closes the dialog; cancelling keeps both profiles and
        // leaves the dialog open.
        QCOMPARE(model.profiles().size(), confirms ? 1 : 2);
        QCOMPARE(dialog.isVisible(), !confirms);
        // The other computers' bindings are set aside in the shared folder, not deleted.
        const QStringList setAside =
            QDir(shared).entryList({u"bindings (deleted *)"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(setAside.size(), confirms ? 1 : 0);
        // After confirming, no folder remains under the original bindings name.
        QCOMPARE(QFileInfo::exists(QDir(shared).filePath(u"bindings"_s)), !confirms);
        if (confirms)
            QCOMPARE(QDir(QDir(shared).filePath(setAside.first())).entryList(QDir::Files),
                     QStringList{u"1.json"_s});
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
