/*
 * Tests AppDelegate, which joins the model to the tray menu, main window, cheat-sheet overlay and
 * About window, using the model doubles from ModelHarness. Each Launcher call destroys the current
 * delegate and builds a fresh model and delegate. Preferences and doubles survive, so two launch()
 * calls stand for a first start and a later one. LaunchRecorder filters every application event.
 * It logs the remapper calls and event-tap state at the moment the tray is probed and the moment
 * the main window is shown, and it counts quit events. The slots then drive the delegate through
 * model actions, tray menu items, main-window menus and key clicks.
 */
#include "PortDoubles.h"

#include "About/AboutWindow.h"
#include "AppCopy.h"
#include "AppDelegate.h"
#include "CheatSheet/LayoutPanel.h"
#include "Main/MainWindow.h"
#include "MainMenu.h"
#include "Model/HyperKeyTrigger.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers HyperKeyAction with the meta-type system so it can travel inside a QVariant.
Q_DECLARE_METATYPE(HyperKeyAction)

namespace {

// Writes what the doubles had seen when the tray was asked for and when the main window appeared.
class LaunchRecorder : public QObject {
public:
    // The filter sits on the application object so it sees events for every object. The destructor
    // removes it so no event reaches a destroyed recorder.
    explicit LaunchRecorder(ModelHarness& harness) : harness(harness) { qApp->installEventFilter(this); }
    ~LaunchRecorder() override { qApp->removeEventFilter(this); }

    void record(const QString& step)
    {
        // An entry reads as step, comma-joined remapper calls so far, and tap state. Before the
        // model starts it is "tray: remap , tap stopped".
        timeline << u"%1: remap %2, tap %3"_s.arg(step, harness.remapper->calls.join(u','))
                        .arg(harness.eventTap->isRunning() ? u"running"_s : u"stopped"_s);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<MainWindow*>(watched) != nullptr)
            record(u"main window"_s);
        if (event->type() == QEvent::Quit)
            ++quits;
        // Returning false only observes; every event still reaches its target.
        return false;
    }

    ModelHarness& harness;
    QStringList timeline;
    int quits = 0;
};

// The delegate over the model doubles; preferences, files and doubles outlive a delegate, as across restarts.
struct Launcher {
    // The delegate is reset first so the old one is gone before the harness builds a new model.
    // That model is then moved into the delegate, leaving harness.model empty.
    AppDelegate& make(bool simulated = false)
    {
        delegate.reset();
        harness.build();
        delegate = std::make_unique<AppDelegate>(std::move(harness.model), harness.defaults,
                                                 AppDelegate::Options{simulated,
                                                                      [this] {
                                                                          // The probe records the launch state and returns
                                                                          // trayAvailable as it is at each call, so a test can
                                                                          // flip it between probes.
                                                                          recorder.record(u"tray"_s);
                                                                          return trayAvailable;
                                                                      },
                                                                      {},
                                                                      trayGrace});
        // A 10 ms retry interval keeps tests that wait for a late tray short.
        delegate->menuBar().setTrayRetry(std::chrono::milliseconds(10), 1000);
        return *delegate;
    }

    AppDelegate& launch()
    {
        AppDelegate& made = make();
        made.launch();
        return made;
    }

    // Members are destroyed in reverse order, so the delegate, which holds a lambda capturing
    // this, dies first. The recorder, which refers to the harness, dies before the harness.
    ModelHarness harness;
    LaunchRecorder recorder{harness};
    bool trayAvailable = true;
    std::chrono::milliseconds trayGrace{50};
    std::unique_ptr<AppDelegate> delegate;
};

QAction* menuItem(QMenu& menu, const QString& text)
{
    // aboutToShow is emitted first so a menu that builds its items when opened has them. A match
    // may carry a tab-separated shortcut after its text, and nullptr means no item matched.
    emit menu.aboutToShow();
    for (QAction* item : menu.actions()) {
        if (item->text() == text || item->text().startsWith(text + u'\t'))
            return item;
    }
    return nullptr;
}

} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT

private slots:
    // Installs the compiled text table before any slot, so texts looked up here match what the
    // delegate shows.
    void initTestCase() { AppCopy::install(); }

    void firstLaunchRunsInOrderAndOpensTheWindow()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();

        // The tray before the model's start, the first-launch window after it.
        QCOMPARE(l.recorder.timeline, (QStringList{u"tray: remap , tap stopped"_s,
                                                   u"main window: remap remove,apply, tap running"_s}));
        // The timeline shows the tray probed before the model started, and the first-launch window
        // shown after remap and tap were running.
        QVERIFY(delegate.model().hasSecureInputPoll());
        // The first launch records hasLaunchedBeforeKey; that record is what keeps later launches
        // in the tray.
        QVERIFY(l.harness.defaults->boolean(AppDelegate::hasLaunchedBeforeKey));
        QVERIFY(delegate.mainWindow()->isVisible());
        QCOMPARE(delegate.mainWindow()->windowTitle(), u"Jumplet"_s);
        QVERIFY(delegate.model().isTrayAvailable());
    }

    void laterLaunchesStayInTheTray()
    {
        Launcher l;
        l.launch();
        // The second launch finds hasLaunchedBeforeKey set and opens no window. Its last timeline
        // entry is therefore the tray probe, with no window entry after it.
        AppDelegate& second = l.launch();
        QVERIFY(second.menuBar().isInstalled());
        QCOMPARE(second.mainWindow(), nullptr);
        QCOMPARE(l.recorder.timeline.last(), u"tray: remap , tap stopped"_s);
    }

    void closingTheMainWindowKeepsJumpletRunning()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        MainWindow* window = delegate.mainWindow();

        // The events from the close are processed before the checks. Closing the only window must
        // neither post a quit nor stop the tap.
        window->close();
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());
        QCOMPARE(l.recorder.quits, 0);
        QVERIFY(l.harness.eventTap->isRunning());

        delegate.showMainWindow();
        QCOMPARE(delegate.mainWindow(), window); // made once
        QVERIFY(window->isVisible());
    }

    void mainWindowPlaceIsKeptAcrossRestarts()
    {
        Launcher l;
        AppDelegate& first = l.launch();
        // The geometry is read back after setting it, since the window may adjust it. Closing
        // writes it under mainWindowGeometryKey for the next launch to restore.
        first.mainWindow()->setGeometry(60, 50, 600, 400);
        const QRect placed = first.mainWindow()->geometry();
        first.mainWindow()->close();
        QVERIFY(l.harness.defaults->data(AppDelegate::mainWindowGeometryKey));

        AppDelegate& second = l.launch();
        second.showMainWindow();
        QCOMPARE(second.mainWindow()->geometry(), placed);
    }

    void menuKeyShowsTheWindow()
    {
        Launcher l;
        l.launch();
        AppDelegate& delegate = l.launch();
        // On a later launch no window exists yet, so the menu-key action must create one as well
        // as show it.
        delegate.model().perform(HyperKeyAction::showMenu());
        QVERIFY(delegate.mainWindow() != nullptr && delegate.mainWindow()->isVisible());
    }

    void layoutKeyAndTrayToggleTheCheatSheet()
    {
        Launcher l;
        l.launch();
        AppDelegate& delegate = l.launch();
        // The overlay's panel may not exist until first shown, so null counts as hidden.
        const auto isShown = [&delegate] {
            return delegate.layoutOverlay().panel() != nullptr &&
                   delegate.layoutOverlay().panel()->isVisible();
        };

        delegate.model().perform(HyperKeyAction::toggleLayout());
        QVERIFY(isShown());
        QCOMPARE(delegate.mainWindow(), nullptr);
        delegate.model().perform(HyperKeyAction::toggleLayout());
        QVERIFY(!isShown());

        // The tray item toggles the same panel as the layout key, showing and hiding on alternate
        // triggers.
        QAction* item = menuItem(*delegate.menuBar().menu(), AppCopy::text("menuBar.showCheatSheet"));
        item->trigger();
        QVERIFY(isShown());
        item->trigger();
        QVERIFY(!isShown());
    }

    void settingsOpenOnTheGeneralTab()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        delegate.mainWindow()->close();

        // The settings item reopens the closed window and selects the general tab.
        menuItem(*delegate.menuBar().menu(), AppCopy::text("menuBar.openSettings"))->trigger();
        QCOMPARE(delegate.model().tab(), MainTab::general);
        QVERIFY(delegate.mainWindow()->isVisible());

        // A different tab is selected first, so the later check proves the Preferences item
        // switches back to general. The item is found by its shortcut rather than by its position.
        delegate.model().setTab(MainTab::shortcuts);
        const QKeySequence preferences =
            MainMenu::standardKey(QKeySequence::Preferences, Qt::CTRL | Qt::Key_Comma);
        QMenu* application = delegate.mainWindow()->menuBar()->actions().first()->menu();
        const auto items = application->actions();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction* candidate) {
            return candidate->shortcut() == preferences;
        });
        QVERIFY(item != items.end());
        (*item)->trigger();
        QCOMPARE(delegate.model().tab(), MainTab::general);
    }

    void mainMenus()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        QMenuBar& bar = *delegate.mainWindow()->menuBar();

        // Each title and item has its own Alt letter within its menu; the texts are read without them.
        const auto checkMnemonics = [](const QList<QAction*>& items) {
            // QKeySequence::mnemonic gives an empty sequence when the text has no & marker. A
            // missing letter and a repeated letter both fail, named by the item's text.
            QSet<QKeySequence> letters;
            for (QAction* item : items) {
                if (item->isSeparator())
                    continue;
                const QKeySequence letter = QKeySequence::mnemonic(item->text());
                QVERIFY2(!letter.isEmpty() && !letters.contains(letter), qPrintable(item->text()));
                letters.insert(letter);
            }
        };
        checkMnemonics(bar.actions());
        QStringList lines;
        for (QAction* menu : bar.actions()) {
            // Markers are stripped so the listing compares readable texts; items become "  text
            // [shortcut]" and separators "  ---".
            lines << menu->text().remove(u'&');
            checkMnemonics(menu->menu()->actions());
            for (QAction* item : menu->menu()->actions())
                lines << (item->isSeparator()
                              ? u"  ---"_s
                              : u"  %1 [%2]"_s.arg(item->text().remove(u'&'), item->shortcut().toString()));
        }
        const auto line = [](const char* key, const QString& shortcut) {
            return u"  %1 [%2]"_s.arg(AppCopy::text(key), shortcut);
        };
        const QString jumplet = u"Jumplet"_s;
        // The expected bar has exactly three menus: the application menu, Edit and Window.
        // Application items take the app name as %1.
        QCOMPARE(
            lines,
            (QStringList{
                jumplet,
                u"  %1 []"_s.arg(AppCopy::text("menu.about").arg(jumplet)),
                u"  ---"_s,
                line("preferences.open",
                     MainMenu::standardKey(QKeySequence::Preferences, Qt::CTRL | Qt::Key_Comma).toString()),
                u"  ---"_s,
                u"  %1 [Ctrl+H]"_s.arg(AppCopy::text("menu.hide").arg(jumplet)),
                u"  ---"_s,
                u"  %1 [Ctrl+Q]"_s.arg(AppCopy::text("menu.quit").arg(jumplet)),
                AppCopy::text("menu.edit"),
                line("menu.undo", QKeySequence(QKeySequence::Undo).toString()),
                line("menu.redo", QKeySequence(QKeySequence::Redo).toString()),
                u"  ---"_s,
                line("menu.cut", u"Ctrl+X"_s),
                line("menu.copy", u"Ctrl+C"_s),
                line("menu.paste", u"Ctrl+V"_s),
                line("menu.selectAll", u"Ctrl+A"_s),
                AppCopy::text("menu.window"),
                u"  Jumplet [Ctrl+0]"_s,
                u"  ---"_s,
                line("menu.minimize", u"Ctrl+M"_s),
                line("menu.close", u"Ctrl+W"_s)}));

        MainMenu::install(bar, {});
        QCOMPARE(bar.actions().size(), 3); // a second installation changes nothing
    }

    // Alt+E opens Edit, whose items are enabled only while a text field has the focus.
    void editMenuFollowsTheFocus()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        MainWindow* window = delegate.mainWindow();
        window->show();
        // Waiting for activation lets the focus changes below take effect.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Edit is the second menu of the bar.
        QMenu* edit = window->menuBar()->actions().at(1)->menu();
        const auto enabledItems = [edit] {
            QStringList enabled;
            for (QAction* item : edit->actions()) {
                if (!item->isSeparator() && item->isEnabled())
                    enabled << item->text().remove(u'&');
            }
            return enabled;
        };

        auto* field = window->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // With a line edit focused, all six Edit items are enabled: undo, redo, cut, copy, paste
        // and select all.
        QCOMPARE(enabledItems().size(), 6);
        field->setText(u"Firefox"_s);
        field->selectAll();
        // Index 3 is Cut because undo, redo and a separator come before it.
        edit->actions().at(3)->trigger(); // Cut
        QVERIFY(field->text().isEmpty());

        field->clearFocus();
        // With no text field focused, every Edit item is disabled.
        QCOMPARE(enabledItems(), QStringList());

        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        // Closed so the open popup does not outlive this slot.
        edit->close();
    }

    void aboutWindowIsMadeOnceWhileOpen()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();

        delegate.showAbout();
        // A QPointer, because closing the window deletes it and the test must see the pointer
        // clear.
        const QPointer<AboutWindow> first = delegate.aboutWindow();
        QVERIFY(first && first->isVisible());
        delegate.showAbout();
        QCOMPARE(delegate.aboutWindow(), first.data());

        first->close();
        QTRY_VERIFY(first.isNull());
        // The delegate holds the window weakly too: after deletion it reports nullptr and the next
        // showAbout makes a new window.
        QCOMPARE(delegate.aboutWindow(), nullptr);

        delegate.showAbout();
        QVERIFY(delegate.aboutWindow() != nullptr && delegate.aboutWindow()->isVisible());
    }

    void aboutWindowClosesFromTheKeyboard_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeyCombination(Qt::ControlModifier, Qt::Key_W);
    }

    void aboutWindowClosesFromTheKeyboard()
    {
        QFETCH(QKeyCombination, key);
        Launcher l;
        AppDelegate& delegate = l.launch();
        delegate.showAbout();
        const QPointer<AboutWindow> window = delegate.aboutWindow();
        // The window is activated so the synthetic key clicks reach it.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));

        QTest::keyClick(window, key.key(), key.keyboardModifiers());
        // Either shortcut closes the window, which then deletes itself, so the guarded pointer
        // becomes null.
        QTRY_VERIFY(window.isNull());
    }

    // No updater serves this build: neither the tray menu nor the About window offers to check.
    void withoutAnUpdaterNothingOffersToCheck()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        const QString check = AppCopy::text("menu.checkForUpdates");
        // No tray item may even start with the check-for-updates text.
        for (const QAction* item : delegate.menuBar().menu()->actions())
            QVERIFY2(!item->text().startsWith(check), qPrintable(item->text()));
        delegate.showAbout();
        QCOMPARE(delegate.aboutWindow()->checkForUpdatesButton(), nullptr);
    }

    void trayMirrorsTheModel()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();

        // Tray marks follow the model through queued updates, so each check waits with QTRY.
        l.harness.eventTap->feed(HyperKeyTrigger::virtualKeyCode, RawKeyEventKind::keyDown);
        QTRY_VERIFY(delegate.menuBar().marks().hyperKeyHeld);
        l.harness.eventTap->feed(HyperKeyTrigger::virtualKeyCode, RawKeyEventKind::keyUp);
        QTRY_VERIFY(!delegate.menuBar().marks().hyperKeyHeld);

        // The model's secure-input poll picks up the double's flag, which sets the tray mark and
        // replaces the tooltip.
        l.harness.system->secureInput = true;
        QTRY_VERIFY(delegate.menuBar().marks().secureInputBlocked);
        QCOMPARE(delegate.menuBar().toolTip(), AppCopy::text("menuBar.secureInputTooltip"));
    }

    void withoutATrayTheWindowOpensAtEveryStart()
    {
        Launcher l;
        l.trayAvailable = false;
        // The first launch passes first-run, so the second window below is due only to the missing
        // tray.
        l.launch();
        AppDelegate& delegate = l.launch();

        QTRY_VERIFY(delegate.mainWindow() != nullptr && delegate.mainWindow()->isVisible());
        QVERIFY(!delegate.model().isTrayAvailable());
        QVERIFY(delegate.model().setupIssues().contains(SetupIssue::trayUnavailable()));

        // The retry timer keeps probing; once the tray appears the item is installed and the
        // trayUnavailable issue is dropped.
        l.trayAvailable = true;
        QTRY_VERIFY(delegate.menuBar().isInstalled());
        QVERIFY(delegate.model().isTrayAvailable());
        QVERIFY(!delegate.model().setupIssues().contains(SetupIssue::trayUnavailable()));
    }

    // A panel that offers its tray a moment after Jumplet starts gets the item, and no window pops up.
    void aSlowTrayKeepsTheWindowClosed()
    {
        Launcher l;
        l.launch();
        l.trayAvailable = false;
        // The tray is absent at start but appears after about 50 ms, inside the 400 ms grace. The
        // 500 ms wait then runs past the grace to show no window opened afterwards.
        l.trayGrace = std::chrono::milliseconds(400);
        AppDelegate& delegate = l.launch();
        QTest::qWait(50);
        l.trayAvailable = true;
        QTRY_VERIFY(delegate.menuBar().isInstalled());
        QTest::qWait(500);
        QVERIFY(delegate.mainWindow() == nullptr || !delegate.mainWindow()->isVisible());
    }

    void terminationStopsTheEngineAndThePoll()
    {
        Launcher l;
        AppDelegate& delegate = l.launch();
        QVERIFY(l.harness.eventTap->isRunning());

        // Termination stops the tap, removes the remap as the last remapper call, and ends the
        // secure-input poll.
        delegate.terminate();
        QVERIFY(!l.harness.eventTap->isRunning());
        QCOMPARE(l.harness.remapper->calls.last(), u"remove"_s);
        QVERIFY(!delegate.model().hasSecureInputPoll());
    }

    void simulatedRunSaysSoInTheTitle()
    {
        Launcher l;
        // make(true) passes the simulated option; launch is then called separately because
        // launch() always builds a non-simulated delegate.
        AppDelegate& delegate = l.make(true);
        delegate.launch();
        QCOMPARE(delegate.mainWindow()->windowTitle(), u"Jumplet (simulated)"_s);
    }
};

// A full application object is needed because these tests create widgets.
QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
