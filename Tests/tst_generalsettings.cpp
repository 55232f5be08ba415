/*
 * Exercises GeneralSettingsView through its widgets. The model comes from a ModelHarness whose
 * defaults, remapper, login item, permissions and desktop facts are test doubles, and a Page shows
 * the view over that model with S bound to Safari and M to Mail. Tests find controls by object
 * name, click them or send keys, then check the model, the stored defaults and which widgets are
 * visible. Questions and folder dialogs are answered by zero-delay timers queued before the click
 * that opens them. Import and export files are chosen through fileTransfer().setFileChoice, except
 * in the export test, which drives the real dialog.
 */
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "AppCopy.h"
#include "Editor/KeyRecorderView.h"
#include "Settings/CapsLockNotice.h"
#include "Settings/GeneralSettingsView.h"
#include "Settings/ModifierKeysHelpSheet.h"
#include "Settings/PermissionStatusRow.h"
#include "Settings/SyncSettingsCard.h"
#include "Storage/ShortcutsFile.h"
#include "Style/JumpletSwitch.h"
#include "Style/LinkButton.h"
#include "Style/Notice.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

using namespace BindingFixtures;

namespace {

// "S=Safari" for each binding, in the order of the labels.
QStringList appsByKey(const QList<KeyBinding>& bindings)
{
    // Sorting the "label=app" strings makes comparisons independent of the order the model returns
    // bindings in; with single-letter labels this is label order, e.g. {"M=Mail", "S=Safari"}.
    QStringList apps;
    for (const KeyBinding& binding : bindings)
        apps.append(binding.key.label + u'=' + binding.appName);
    apps.sort();
    return apps;
}

// Returns the first visible top-level widget of type Widget, or nullptr; hidden widgets of that
// type are skipped.
template <typename Widget> Widget* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Matches the button text exactly. Returns nullptr when no button has that text or the match is
// not a QPushButton.
QPushButton* buttonLabelled(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// Searches all descendants, not only direct children, and requires the notice to be visible with
// exactly this text.
bool noticeShown(QWidget* parent, const QString& text)
{
    for (Notice* notice : parent->findChildren<Notice*>()) {
        if (notice->isVisible() && notice->text() == text)
            return true;
    }
    return false;
}

// Clicks the button of the message box that the next modal loop shows.
void answerNextQuestion(const QString& buttonText)
{
    // The zero-delay timer fires on the next turn of the event loop, which is inside the modal
    // loop opened by the following click, so this must be called before that click. A failing
    // QVERIFY records the failure and leaves only the lambda.
    QTimer::singleShot(0, [buttonText] {
        QMessageBox* box = visibleTopLevel<QMessageBox>();
        QVERIFY(box);
        QPushButton* button = buttonLabelled(box, buttonText);
        QVERIFY(button);
        button->click();
    });
}

// The page in a window of its own, over a model with S bound to Safari and M to Mail.
struct Page {
    // Marks onboarding done in defaults before build, so the model starts from that stored value.
    // The two bindings are set before the view is created, so the view is built over both.
    explicit Page(ModelHarness& h)
    {
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        model.setBinding(keyS, safari);
        model.setBinding(keyM, mail);
        view = std::make_unique<GeneralSettingsView>(model);
        view->resize(720, 1400);
        view->show();
    }

    // Answers the file dialogs with path, or cancels them when it is empty.
    void chooseFile(const QString& path)
    {
        // Each dialog request is answered at once through the chosen callback: with the path, or
        // with std::nullopt for an empty string, which the view treats as a cancelled dialog. The
        // Dialog kind is ignored, so one answer serves both import and export.
        view->fileTransfer().setFileChoice([path](ShortcutsFileTransfer::Dialog, const auto& chosen) {
            chosen(path.isEmpty() ? std::nullopt : std::optional(path));
        });
    }

    template <typename Widget> Widget* find(const QString& name) const
    {
        // qFatal stops the run and names the missing control, instead of letting a test
        // dereference nullptr.
        auto* widget = view->findChild<Widget*>(name);
        if (widget == nullptr)
            qFatal("no %s", qPrintable(name));
        return widget;
    }

    std::unique_ptr<GeneralSettingsView> view;
};

} // namespace

class GeneralSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Installs the application's strings before any data function or test builds text with
    // AppCopy.
    void initTestCase() { AppCopy::install(); }

    // Each row names the switch, the model property it drives, the defaults key it writes and its
    // initial state. The window-cycling row shows that the property name and the defaults key can
    // differ.
    void switchesWriteTheirPreference_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("defaultsKey");
        QTest::addColumn<bool>("initial");
        QTest::newRow("hyper key") << u"hyperKeyEnabled"_s << QByteArray("isHyperKeyEnabled")
                                   << u"hyperKeyEnabled"_s << true;
        QTest::newRow("escape on tap") << u"sendsEscapeWhenTapped"_s << QByteArray("sendsEscapeWhenTapped")
                                       << u"sendsEscapeWhenTapped"_s << false;
        QTest::newRow("double tap") << u"togglesCapsLockOnDoubleTap"_s
                                    << QByteArray("togglesCapsLockOnDoubleTap")
                                    << u"togglesCapsLockOnDoubleTap"_s << true;
        QTest::newRow("window cycling") << u"cyclesAcrossDesktops"_s << QByteArray("cyclesAcrossDesktops")
                                        << u"switchesWindowsViaScripting"_s << false;
    }

    void switchesWriteTheirPreference()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, property);
        QFETCH(QString, defaultsKey);
        QFETCH(bool, initial);
        ModelHarness h;
        Page page(h);
        auto* toggle = page.find<JumpletSwitch>(control);
        QCOMPARE(toggle->isChecked(), initial);

        // One click flips the model property, writes the opposite value under the defaults key and
        // updates the switch.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(h.model->property(property).toBool(), !initial);
        QCOMPARE(h.defaults->boolean(defaultsKey), std::optional(!initial));
        QCOMPARE(toggle->isChecked(), !initial);

        // A change made elsewhere, from the tray or another profile, shows too.
        h.model->setProperty(property, initial);
        QCOMPARE(toggle->isChecked(), initial);
    }

    // Columns: the recorder under test, the key pressed, the expected rejection message (empty
    // when the key is accepted), and the labels the menu and layout keys hold afterwards. Both
    // keys start as Return and Space, so rejected rows leave both unchanged, while a free key
    // replaces only the recorder's own key.
    void keyRecordersRefuseTheOtherKeyAndBoundKeys_data()
    {
        QTest::addColumn<QString>("recorder");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("layoutKey");
        QTest::newRow("menu key: the layout key")
            << u"menuKey"_s << int(Qt::Key_Space) << AppCopy::General::menuKeyIsLayoutKey() << u"Return"_s
            << u"Space"_s;
        QTest::newRow("menu key: a bound key")
            << u"menuKey"_s << int(Qt::Key_S) << AppCopy::General::menuKeyBound(u"Safari"_s) << u"Return"_s
            << u"Space"_s;
        QTest::newRow("menu key: a free key")
            << u"menuKey"_s << int(Qt::Key_J) << QString() << u"J"_s << u"Space"_s;
        QTest::newRow("layout key: the menu key")
            << u"layoutKey"_s << int(Qt::Key_Return) << AppCopy::General::layoutKeyIsMenuKey() << u"Return"_s
            << u"Space"_s;
        QTest::newRow("layout key: a bound key")
            << u"layoutKey"_s << int(Qt::Key_M) << AppCopy::General::menuKeyBound(u"Mail"_s) << u"Return"_s
            << u"Space"_s;
        QTest::newRow("layout key: a free key")
            << u"layoutKey"_s << int(Qt::Key_K) << QString() << u"Return"_s << u"K"_s;
    }

    void keyRecordersRefuseTheOtherKeyAndBoundKeys()
    {
        QFETCH(QString, recorder);
        QFETCH(int, qtKey);
        QFETCH(QString, refusal);
        QFETCH(QString, menuKey);
        QFETCH(QString, layoutKey);
        ModelHarness h;
        Page page(h);
        // The key click goes to the view's window, so that window must be active for the recorder
        // to capture it.
        QVERIFY(QTest::qWaitForWindowActive(page.view.get()));
        auto* control = page.find<KeyRecorderView>(recorder);

        control->start();
        // Capture begins on the next turn of the event loop.
        QCoreApplication::processEvents();
        QTest::keyClick(page.view.get(), Qt::Key(qtKey));
        // A refused key keeps the recorder recording and sets the message; an accepted key stops
        // recording and leaves the message empty.
        QCOMPARE(control->rejectionMessage(), refusal);
        QCOMPARE(control->isRecording(), !refusal.isEmpty());
        QCOMPARE(h.model->menuKey().value_or(BoundKey()).label, menuKey);
        QCOMPARE(h.model->layoutKey().value_or(BoundKey()).label, layoutKey);
        // Ends capture in case a refused key left it running.
        control->stop();
    }

    void clearingAKeyAndShadowingIt()
    {
        ModelHarness h;
        Page page(h);
        auto* shadowed = page.find<Notice>(u"menuKeyShadowed"_s);
        QVERIFY(!shadowed->isVisible());

        // A binding made on the menu key afterwards takes the key over; the page says so.
        h.model->setBinding(BoundKey{36, u"Return"_s}, safari);
        // A binding on the key labelled Return, which is the menu key's starting value, makes the
        // notice visible with the bound app's name.
        QVERIFY(shadowed->isVisible());
        QCOMPARE(shadowed->text(), AppCopy::General::menuKeyShadowed(u"Safari"_s));

        auto* control = page.find<KeyRecorderView>(u"menuKey"_s);
        LinkButton* clear = nullptr;
        // Finds the clear link among the recorder's children by its text; if several match, the
        // last one wins.
        for (LinkButton* button : control->findChildren<LinkButton*>()) {
            if (button->text() == AppCopy::BindingEditor::clear())
                clear = button;
        }
        QVERIFY(clear && clear->isVisible());
        clear->click();
        QVERIFY(!h.model->menuKey());
        // Clearing stores an empty byte array under menuKey rather than dropping the entry. It
        // also hides the shadowed notice, since no menu key remains to shadow.
        QCOMPARE(h.defaults->data(u"menuKey"_s), std::optional(QByteArray()));
        QVERIFY(!shadowed->isVisible());
        QVERIFY(!control->recordedKey());
    }

    // Expected visibility: the Caps Lock notice needs the hyper key and a system remapping, and
    // the launcher notice needs the hyper key and the launcher's hyper key. The last row shows
    // that neither condition counts with the hyper key off.
    void noticesNeedTheHyperKey_data()
    {
        QTest::addColumn<bool>("hyperKey");
        QTest::addColumn<bool>("remappedBySystem");
        QTest::addColumn<bool>("launcher");
        QTest::newRow("nothing in the way") << true << false << false;
        QTest::newRow("Caps Lock remapped") << true << true << false;
        QTest::newRow("launcher on Caps Lock") << true << false << true;
        QTest::newRow("both, hyper key off") << false << true << true;
    }

    void noticesNeedTheHyperKey()
    {
        QFETCH(bool, hyperKey);
        QFETCH(bool, remappedBySystem);
        QFETCH(bool, launcher);
        ModelHarness h;
        // Written before Page builds the model, so the model starts with this value.
        h.defaults->setBoolean(u"hyperKeyEnabled"_s, hyperKey);
        Page page(h);
        // The page reads both conditions again each time it is shown.
        h.remapper->remappedBySystem = remappedBySystem;
        h.system->launcherHyperKey = launcher;
        page.view->hide();
        page.view->show();
        QCOMPARE(page.find<QWidget>(u"capsLockNotice"_s)->isVisible(), hyperKey && remappedBySystem);
        QCOMPARE(page.find<QWidget>(u"raycastNotice"_s)->isVisible(), hyperKey && launcher);
    }

    // The notice offers what the desktop offers: its settings, the option by name, the command, the picture.
    void theCapsLockNoticeLeadsToTheDesktopsSettings_data()
    {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("steps");

        // Three cases: the desktop can open its keyboard settings and names the option; it names
        // the option but cannot open settings; or it names nothing and supplies no picture.
        const QStringList nocaps{u"ctrl:nocaps"_s};
        const QString picture = u":/images/CapsLockOptionsHelp.svg"_s;
        QTest::newRow("settings to open, the option named")
            << true << nocaps << picture << AppCopy::General::capsLockOptionInSettings(u"ctrl:nocaps"_s);
        QTest::newRow("no settings to open: the command alone")
            << false << nocaps << picture << AppCopy::General::capsLockOptionByCommand(u"ctrl:nocaps"_s);
        QTest::newRow("nothing named, no picture")
            << true << QStringList() << QString() << AppCopy::General::capsLockRemappedSteps();
    }

    void theCapsLockNoticeLeadsToTheDesktopsSettings()
    {
        QFETCH(bool, canOpen);
        QFETCH(QStringList, options);
        QFETCH(QString, picture);
        QFETCH(QString, steps);
        ModelHarness h;
        int opened = 0;
        // Only rows that can open settings install an opener; without one the settings button must
        // stay hidden.
        if (canOpen)
            h.facts.keyboardSettings.open = [&opened] { ++opened; };
        // The options lambda returns the row's options, and the command lambda returns a fixed
        // string, so the notice's command label can be compared with that literal below.
        h.facts.keyboardSettings.capsLockOptions = [options] { return options; };
        h.facts.keyboardSettings.removalCommand = [] { return u"setxkbmap -option ''"_s; };
        h.facts.capsLockHelpPicture = picture;
        Page page(h);
        h.remapper->remappedBySystem = true;
        page.view->hide();
        page.view->show();

        auto* notice = page.find<CapsLockNotice>(u"capsLockNotice"_s);
        QVERIFY(notice->isVisible());
        // The instruction text is one of the notice's labels; its wording depends on whether
        // settings can be opened and whether an option is named.
        QVERIFY(std::ranges::any_of(notice->findChildren<QLabel*>(),
                                    [&](const QLabel* label) { return label->text() == steps; }));
        // The removal command is shown only when the desktop names at least one option.
        QCOMPARE(notice->command()->isVisible(), !options.isEmpty());
        if (!options.isEmpty())
            QCOMPARE(notice->command()->text(), u"setxkbmap -option ''"_s);
        QCOMPARE(notice->openSettingsButton()->isVisible(), canOpen);
        if (canOpen) {
            notice->openSettingsButton()->click();
            QCOMPARE(opened, 1);
        }
        // The help button appears only with a picture; the row without one stops here.
        QCOMPARE(notice->helpButton()->isVisible(), !picture.isEmpty());
        if (picture.isEmpty())
            return;
        notice->helpButton()->click();
        // QTRY polls until the help sheet shows. Return then closes it, and the view's pointer to
        // it becomes null.
        QTRY_VERIFY(page.view->modifierKeysHelp() && page.view->modifierKeysHelp()->isVisible());
        QTest::keyClick(page.view->modifierKeysHelp(), Qt::Key_Return);
        QTRY_VERIFY(!page.view->modifierKeysHelp());
    }

    void launchAtLoginShowsTheSystemState()
    {
        ModelHarness h;
        Page page(h);
        auto* toggle = page.find<JumpletSwitch>(u"launchAtLogin"_s);
        QVERIFY(!toggle->isChecked());

        // With no failure set, the login-item double accepts the change and the switch follows it.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(h.loginItem->enabled);
        QVERIFY(toggle->isChecked());

        // Refused: the reason shows and the switch goes back to what really holds.
        h.loginItem->failure = u"Operation not permitted"_s;
        // The refused request leaves the switch checked, matching the still-enabled login item,
        // and shows the failure notice with the system's reason.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        const QString failed = AppCopy::General::loginItemFailed(u"Operation not permitted"_s);
        QVERIFY(noticeShown(page.view.get(), failed));

        h.loginItem->failure.reset();
        // A successful change clears the failure notice.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!toggle->isChecked());
        QVERIFY(!noticeShown(page.view.get(), failed));
    }

    void thePermissionRowFixesAMissingPermission()
    {
        ModelHarness h;
        // Set before Page builds the model, so the page opens with the permission missing.
        h.permissionGranted = false;
        Page page(h);
        auto* row = page.view->findChild<PermissionStatusRow*>();
        QVERIFY(row->openSettingsButton()->isVisible());
        QLabel* detail = nullptr;
        for (QLabel* label : page.view->findChildren<QLabel*>()) {
            if (label->text() == AppCopy::General::permissionsDetail())
                detail = label;
        }
        QVERIFY(detail && detail->isVisible());

        // One click requests the permission, opens the system settings once and starts a poll that
        // watches for the grant.
        row->openSettingsButton()->click();
        QCOMPARE(h.permissions->requests, 1);
        QCOMPARE(h.permissions->settingsOpened, 1);
        QVERIFY(h.model->hasPermissionPoll());

        h.permissions->granted = true;
        // Granting changes only the double. QTRY waits for the poll to notice it and hide the
        // detail text and the row's button.
        QTRY_VERIFY(!detail->isVisible());
        QVERIFY(!row->openSettingsButton()->isVisible());
    }

    // The file binds S to Notes, and the model has S to Safari and M to Mail. Replace all leaves
    // only the file's binding. Keep others merges, so the file's S wins and M stays. Cancel leaves
    // the model's two bindings.
    void importAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("bindings");
        QTest::newRow("replace all") << AppCopy::General::importReplaceAll() << QStringList{u"S=Notes"_s};
        QTest::newRow("keep others") << AppCopy::General::importKeepOthers()
                                     << QStringList{u"M=Mail"_s, u"S=Notes"_s};
        QTest::newRow("cancel") << AppCopy::Common::cancel() << QStringList{u"M=Mail"_s, u"S=Safari"_s};
    }

    void importAsksBeforeReplacing()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, bindings);
        ModelHarness h;
        Page page(h);
        const QString path = h.dir.filePath(u"shortcuts.json"_s);
        writeBytes(path, ShortcutsFile::encode({bindingOn(keyS, notes)}));
        page.chooseFile(path);

        // Queued before the click, because the question opens from inside that click.
        answerNextQuestion(answer);
        QTest::mouseClick(page.find<QPushButton>(u"importShortcuts"_s), Qt::LeftButton);
        QCOMPARE(appsByKey(h.model->bindings()), bindings);
        // Whatever the answer, the import finishes: no longer importing, button enabled again, and
        // no error.
        QVERIFY(!page.view->isImporting());
        QVERIFY(page.find<QPushButton>(u"importShortcuts"_s)->isEnabled());
        QVERIFY(!page.view->importError());
    }

    // Built without Page so the model has no bindings. With nothing to replace, the import applies
    // the file directly, and no answer is queued for any question.
    void importWithoutBindingsAsksNothing()
    {
        ModelHarness h;
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        AppModel& model = h.build();
        GeneralSettingsView view(model);
        const QString path = h.dir.filePath(u"shortcuts.json"_s);
        writeBytes(path, ShortcutsFile::encode({bindingOn(keyS, notes)}));
        view.fileTransfer().setFileChoice([path](auto, const auto& chosen) { chosen(path); });
        view.show();
        QTest::mouseClick(view.findChild<QPushButton*>(u"importShortcuts"_s), Qt::LeftButton);
        QCOMPARE(appsByKey(model.bindings()), QStringList{u"S=Notes"_s});
    }

    void importErrorsAreShownUntilTheNextImport_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        // Pads an encoded empty list with spaces to exactly 1,000,001 bytes: an encoding of n
        // bytes gets 1,000,001 - n spaces appended. The row expects this size to be reported as
        // too large.
        QByteArray tooLarge = ShortcutsFile::encode({});
        tooLarge.append(QByteArray(1'000'001 - tooLarge.size(), ' '));
        QTest::newRow("1,000,001 bytes") << tooLarge << AppCopy::General::importTooLarge();
        // A file whose createdAt is an ISO date string is reported as unreadable rather than
        // imported.
        QTest::newRow("ISO dates") << QByteArray(
                                          R"([{"appName":"Safari","bundleIdentifier":"com.apple.Safari",)"
                                          R"("createdAt":"2025-03-01T09:30:00Z",)"
                                          R"("id":"1F0C2A3B-4D5E-6F70-8192-A3B4C5D6E7F8",)"
                                          R"("key":{"keyCode":1,"label":"S"}}])")
                                   << AppCopy::General::importUnreadable();
    }

    void importErrorsAreShownUntilTheNextImport()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        ModelHarness h;
        Page page(h);
        const QString path = h.dir.filePath(u"shortcuts.json"_s);
        writeBytes(path, contents);
        page.chooseFile(path);
        auto* import = page.find<QPushButton>(u"importShortcuts"_s);
        auto* error = page.find<QLabel>(u"importError"_s);

        QTest::mouseClick(import, Qt::LeftButton);
        QCOMPARE(page.view->importError(), std::optional(message));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), message);
        // A failed import leaves the model's two bindings as they were.
        QCOMPARE(appsByKey(h.model->bindings()), (QStringList{u"M=Mail"_s, u"S=Safari"_s}));

        // The next import clears it, even one whose dialog is cancelled.
        page.chooseFile(QString());
        QTest::mouseClick(import, Qt::LeftButton);
        QVERIFY(!page.view->importError());
        QVERIFY(!error->isVisible());
    }

    void exportWritesWhatImportReadsBack()
    {
        ModelHarness h;
        Page page(h);
        const QList<KeyBinding> before = h.model->bindings();
        const QString path = h.dir.filePath(u"exported.json"_s);

        // The real dialog: JSON files only, with the suggested name; the page waits for it to close.
        QTest::mouseClick(page.find<QPushButton>(u"exportShortcuts"_s), Qt::LeftButton);
        // The click returns while the dialog is still open, so QTRY polls the page's window until
        // the dialog appears.
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = page.view->window()->findChild<QFileDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->mimeTypeFilters(), QStringList{u"application/json"_s});
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 AppCopy::General::shortcutsFileName());
        // While the dialog is open, the view reports exporting and disables the export button.
        QVERIFY(page.view->isExporting());
        QVERIFY(!page.find<QPushButton>(u"exportShortcuts"_s)->isEnabled());
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        QTRY_VERIFY(!page.view->isExporting());
        // The written file is byte for byte the encoding of the bindings as they were before.
        QCOMPARE(readBytes(path), ShortcutsFile::encode(before));

        // Changing S and then importing the exported file with replace all restores exactly the
        // earlier bindings, so export and import round-trip.
        h.model->setBinding(keyS, notes);
        page.chooseFile(path);
        answerNextQuestion(AppCopy::General::importReplaceAll());
        QTest::mouseClick(page.find<QPushButton>(u"importShortcuts"_s), Qt::LeftButton);
        QCOMPARE(h.model->bindings(), before);
    }

    void aFailedExportSaysWhyUntilTheNextExport_data()
    {
        QTest::addColumn<QString>("target"); // below the test's folder
        QTest::newRow("a folder whose parent is a file") << u"file.txt/exported.json"_s;
        QTest::newRow("a folder where the file should be") << u"folder"_s;
    }

    void aFailedExportSaysWhyUntilTheNextExport()
    {
        QFETCH(QString, target);
        ModelHarness h;
        Page page(h);
        // Both obstacles are created in every row. file.txt is a file, so a path beneath it cannot
        // be written, and folder is a directory standing where the file would go.
        writeBytes(h.dir.filePath(u"file.txt"_s), "not a folder");
        QVERIFY(QDir().mkpath(h.dir.filePath(u"folder"_s)));
        auto* error = page.find<QLabel>(u"exportError"_s);
        QVERIFY(!error->isVisible());

        page.chooseFile(h.dir.filePath(target));
        // The view logs a critical line on failure; the pattern accepts any path and reason.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not write the shortcuts file .+"_s));
        QTest::mouseClick(page.find<QPushButton>(u"exportShortcuts"_s), Qt::LeftButton);
        QVERIFY(!page.view->isExporting());
        const std::optional<QString> message = page.view->exportError();
        // The reason follows the sentence, whatever words the system has for it.
        const QString sentence = AppCopy::General::exportFailed(QString());
        QVERIFY(message && message->startsWith(sentence) && message->size() > sentence.size());
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), *message);

        // The next export clears it.
        const QString path = h.dir.filePath(u"exported.json"_s);
        page.chooseFile(path);
        // A successful export to a writable path hides the old error and writes the current
        // bindings.
        QTest::mouseClick(page.find<QPushButton>(u"exportShortcuts"_s), Qt::LeftButton);
        QVERIFY(!page.view->exportError());
        QVERIFY(!error->isVisible());
        QCOMPARE(readBytes(path), ShortcutsFile::encode(h.model->bindings()));
    }

    void syncRowsFollowTheMode_data()
    {
        // Per mode: whether the change-folder button, the layout note and the shared-folder note
        // are visible.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("folderRow");
        QTest::addColumn<bool>("layoutNote");
        QTest::addColumn<bool>("sharedFolderNote");
        QTest::newRow("off") << u"off"_s << false << false << false;
        QTest::newRow("iCloud") << u"iCloud"_s << false << true << false;
        QTest::newRow("custom") << u"custom"_s << true << true << true;
    }

    void syncRowsFollowTheMode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, folderRow);
        QFETCH(bool, layoutNote);
        QFETCH(bool, sharedFolderNote);
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(shared));
        // Both values are stored before Page builds the model; the folder path exists even in rows
        // whose mode does not use it.
        h.defaults->setString(u"syncMode"_s, mode);
        h.defaults->setString(u"syncFolderPath"_s, shared);
        Page page(h);
        SyncSettingsCard* card = page.view->syncCard();
        // Stored "off" and "iCloud" map to their AppCopy labels, and any other string is expected
        // to show as custom.
        QCOMPARE(card->modePicker()->currentText(), mode == u"off"      ? AppCopy::Sync::off()
                                                    : mode == u"iCloud" ? AppCopy::Sync::iCloud()
                                                                        : AppCopy::Sync::custom());
        QCOMPARE(card->changeFolderButton()->isVisible(), folderRow);
        const auto labelShown = [card](const QString& text) {
            for (QLabel* label : card->findChildren<QLabel*>()) {
                if (label->text() == text && label->isVisible())
                    return true;
            }
            return false;
        };
        QCOMPARE(labelShown(AppCopy::Sync::layoutNote()), layoutNote);
        QCOMPARE(labelShown(AppCopy::Sync::sharedFolderNote()), sharedFolderNote);
        // The harness's cloud drive is not set up; the custom folder is usable.
        QCOMPARE(noticeShown(card, AppCopy::Sync::unavailable()), mode == u"iCloud");
    }

    // A desktop without a cloud drive offers only the local folder and one of the user's.
    void syncOffersOnlyTheDesktopsProviders()
    {
        ModelHarness h;
        // With no cloud drive root, the picker holds only off and custom, in that order.
        h.facts.cloudDriveRoot.reset();
        Page page(h);
        const QComboBox* picker = page.view->syncCard()->modePicker();
        QStringList offered;
        for (int index = 0; index < picker->count(); ++index)
            offered.append(picker->itemText(index));
        QCOMPARE(offered, (QStringList{AppCopy::Sync::off(), AppCopy::Sync::custom()}));
    }

    void theCustomFolderComesFromAFolderDialog()
    {
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(shared));
        Page page(h);
        SyncSettingsCard* card = page.view->syncCard();
        // Answers the folder dialog that choosing custom opens. The dialog must accept directories
        // only and use the Select label; the timer then selects the shared folder and accepts.
        QTimer::singleShot(0, [shared] {
            auto* dialog = visibleTopLevel<QFileDialog>();
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            QCOMPARE(dialog->labelText(QFileDialog::Accept), AppCopy::Common::select());
            dialog->selectFile(shared);
            static_cast<QDialog*>(dialog)->accept();
        });
        // Emitting activated stands in for the user picking custom in the combo box.
        emit card->modePicker()->activated(card->modePicker()->findText(AppCopy::Sync::custom()));
        // QTRY waits until the portable location moves to the chosen folder; the sync folder and
        // the picker's text then match it.
        QTRY_COMPARE(h.model->locations().portable, shared);
        QCOMPARE(h.model->syncFolder(), std::optional(shared));
        QCOMPARE(card->modePicker()->currentText(), AppCopy::Sync::custom());
    }

    void syncToAFolderHoldingBindingsAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("bindings");
        // Columns: the confirmation button to press, the bindings expected afterwards and the
        // resulting mode. Cancel keeps off and the model's bindings, adopt takes the folder's S to
        // Notes, and replace keeps this computer's bindings.
        QTest::addColumn<int>("modeValue");
        QTest::newRow("cancel") << AppCopy::Common::cancel() << QStringList{u"M=Mail"_s, u"S=Safari"_s}
                                << int(SyncMode::off);
        QTest::newRow("use the folder's")
            << AppCopy::Sync::adopt() << QStringList{u"S=Notes"_s} << int(SyncMode::custom);
        QTest::newRow("use this computer's")
            << AppCopy::Sync::replace() << QStringList{u"M=Mail"_s, u"S=Safari"_s} << int(SyncMode::custom);
    }

    void syncToAFolderHoldingBindingsAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, bindings);
        QFETCH(int, modeValue);
        const auto mode = SyncMode(modeValue);
        ModelHarness h;
        const QString shared = h.dir.filePath(u"shared"_s);
        const QString sharedBindings = QDir(shared).filePath(u"bindings"_s);
        // Before the view exists, the shared folder already holds one binding, S to Notes.
        KeyBindingFileStore(sharedBindings).save({bindingOn(keyS, notes)});
        const QString localBindings = h.locations().bindingsFolder(Profile::defaultID());
        Page page(h);
        // Set after Page builds the model, so choosing custom takes the shared folder without a
        // dialog.
        h.model->setFolderChooser([&] { return std::optional(shared); });
        // Raw bytes of each copy of S before the switch, for the comparisons at the end.
        const QByteArray localS = readBytes(QDir(localBindings).filePath(u"1.json"_s));
        const QByteArray sharedS = readBytes(QDir(sharedBindings).filePath(u"1.json"_s));
        SyncSettingsCard* card = page.view->syncCard();

        emit card->modePicker()->activated(card->modePicker()->findText(AppCopy::Sync::custom()));
        QTRY_VERIFY(card->confirmation() && card->confirmation()->isVisible());
        // Nothing is stored or copied before the answer.
        QVERIFY(!h.defaults->contains(u"syncMode"_s));
        // The picker still shows off while the question is open.
        QCOMPARE(card->modePicker()->currentText(), AppCopy::Sync::off());

        buttonLabelled(card->confirmation(), answer)->click();
        // Mode, switching state and bindings are each polled until the switch settles.
        QTRY_COMPARE(h.model->syncMode(), mode);
        QTRY_VERIFY(!h.model->isSyncSwitching());
        QTRY_COMPARE(appsByKey(h.model->bindings()), bindings);
        // No cloud files remain pending once the switch is done.
        QVERIFY(!h.model->pendingCloudFiles());
        QCOMPARE(card->modePicker()->currentText(),
                 mode == SyncMode::off ? AppCopy::Sync::off() : AppCopy::Sync::custom());
        // Whatever the answer, both copies of S are still somewhere.
        QCOMPARE(readBytes(QDir(localBindings).filePath(u"1.json"_s)), localS);
        // Replace moves the folder's bindings aside into exactly one "bindings (replaced …)"
        // folder, whose S file keeps its bytes. The other answers leave the shared S file where it
        // was and unchanged.
        if (answer == AppCopy::Sync::replace()) {
            const QStringList setAside =
                QDir(shared).entryList({u"bindings (replaced *)"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(setAside.size(), 1);
            QCOMPARE(readBytes(QDir(shared).filePath(setAside.first() + u"/1.json"_s)), sharedS);
        } else {
            QCOMPARE(readBytes(QDir(sharedBindings).filePath(u"1.json"_s)), sharedS);
        }
    }
};

// QTEST_MAIN sets up a full application object, since these tests show widgets; the event-tap test
// uses the GUI-less main.
QTEST_MAIN(GeneralSettingsTest)
#include "tst_generalsettings.moc"
