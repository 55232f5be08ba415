/*
 * Renders the application's windows, dialogs and styled widgets to PNG files, once with a light
 * palette and once with a dark one, plus one pixel test of the keyboard tiles. Each scene starts
 * from a ModelHarness. Its fakes and defaults are set before build(), and some fakes are changed
 * after build() and then read through refresh calls. save() flushes pending events and grabs the
 * widget, and the test fails only if the file cannot be written. snapshotPath() adds a suffix
 * taken from the device pixel ratio, so runs at different scales write separate files.
 * initTestCase must create the folder before any save.
 */
#include "PortDoubles.h"
#include "TestFiles.h"

#include "About/AboutWindow.h"
#include "AppCopy.h"
#include "CheatSheet/ExportKeyboardImage.h"
#include "CheatSheet/LayoutOverlay.h"
#include "CheatSheet/LayoutPanel.h"
#include "Editor/AppPickerView.h"
#include "Editor/BindingEditorSheet.h"
#include "Editor/KeyRecorderView.h"
#include "Keyboard/KeyboardView.h"
#include "Logic/ChangelogParser.h"
#include "Main/MainToolbar.h"
#include "Main/MainWindow.h"
#include "Onboarding/AppRow.h"
#include "Onboarding/OnboardingView.h"
#include "Profiles/ProfileList.h"
#include "Profiles/ProfileRenameDialog.h"
#include "Profiles/ProfileSelector.h"
#include "Settings/GeneralSettingsView.h"
#include "Settings/ModifierKeysHelpSheet.h"
#include "Shortcuts/BindingConflictDialog.h"
#include "Shortcuts/ShortcutsView.h"
#include "Storage/JSONFile.h"
#include "Style/BeamButton.h"
#include "Style/JumpletSwitch.h"
#include "Style/Keycap.h"
#include "Style/Notice.h"
#include "Style/PageHeader.h"
#include "Style/SectionCaption.h"
#include "Style/SettingRow.h"
#include "Style/SettingsCard.h"
#include "Style/StyleSheet.h"
#include "Style/Well.h"
#include "Style/WellButton.h"
#include "WhatsNew/WhatsNewDialog.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Renders every screen to PNG files under the build folder, in light and dark, for a person to look at.
// The checks here only make sure each picture was made; the looking is done by people.
QString snapshotFolder()
{
    // Resolved from the executable's folder rather than the working directory, so the pictures
    // land in the same place however the test is started.
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"../snapshots"_s);
}

// The light theme is Fusion's standard palette unchanged. The dark theme overrides six roles with
// two fixed colours and keeps every other role, such as Highlight, from the standard palette.
QPalette themed(bool dark)
{
    QPalette palette = QStyleFactory::create(u"Fusion"_s)->standardPalette();
    if (!dark)
        return palette;
    const QColor window(0x2B, 0x29, 0x36);
    const QColor text(0xF0, 0xEE, 0xF8);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    // darker(120) divides the colour's HSV value by 1.2, so input fields sit slightly below the
    // window colour.
    palette.setColor(QPalette::Base, window.darker(120));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// The snapshots run at 100 %, 150 % and 200 %: a scaled run marks its pictures, as in "keyboard-light@2x".
QString snapshotPath(const QString& name)
{
    const qreal ratio = qApp->devicePixelRatio();
    // QString::arg with a double uses the shortest form: a ratio of 1.5 gives "@1.5x" and 2 gives
    // "@2x". A ratio of 1 adds nothing, so 100 % pictures keep their plain names.
    const QString scale = ratio == 1 ? QString() : u"@%1x"_s.arg(ratio);
    return QDir(snapshotFolder()).filePath(name + scale + u".png"_s);
}

void save(QWidget* widget, const QString& name)
{
    // Polishing with the style sheet asks for another layout pass, which asks for a repaint.
    for (int pass = 0; pass < 3; ++pass) {
        // Three rounds give the follow-up layout and paint events time to arrive before the grab,
        // so a half-laid-out widget is not captured.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The QVERIFY2 message is the path that failed. A failure returns from save() only, so the
    // calling slot goes on to its next screen.
    QVERIFY2(widget->grab().save(snapshotPath(name)), qPrintable(snapshotPath(name)));
}

// Shows a page at the given width and as tall as its content, wrapped text included.
void showWhole(QWidget* page, int width)
{
    // Showing the page at a provisional height first lets the layout settle at the real width.
    // Height-for-width layouts, such as those with wrapped labels, then report the height they
    // need at exactly that width. Other layouts fall back to their size hint. The page must
    // already have a layout.
    page->resize(width, 400);
    page->show();
    QLayout* layout = page->layout();
    page->resize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                    : layout->totalSizeHint().height());
}

} // namespace

// QTest runs the private slots in declaration order. initTestCase runs first, and screens runs
// once for each row added by screens_data.
class SnapshotsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppCopy::install();
        // Fusion keeps the pictures the same whatever the desktop's own style, and it matches the
        // base palette that themed() starts from.
        QApplication::setStyle(u"Fusion"_s);
        // mkpath also succeeds when the folder already exists, so repeated runs overwrite their
        // pictures.
        QVERIFY(QDir().mkpath(snapshotFolder()));
    }

    // Each tile fills its own rectangle and none of the gaps around it, in device pixels, whatever the scale.
    void tilesKeepTheirPlace()
    {
        ModelHarness h;
        AppModel& model = h.build();
        // One bound key, so a bound tile is among those sampled.
        model.setBinding(BoundKey{13, u"W"_s}, {u"org.gnome.Nautilus"_s, u"Files"_s, {}});
        KeyboardView view(model, {});
        view.resize(view.sizeHint());
        view.show();
        // Waits until the window is on screen, so the grab reflects real painting at the screen's
        // scale.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = view.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // colourAt assumes the grabbed image has the application's ratio. If the two differed,
        // every sample would land on the wrong device pixel.
        QCOMPARE(ratio, qApp->devicePixelRatio());
        // Maps a logical point to device pixels and rounds. At ratio 1.5, (10, 20) samples pixel
        // (15, 30).
        const auto colourAt = [&](const QPointF& point) { return image.pixel((point * ratio).toPoint()); };
        // Right of the bottom row, which is three keys shorter than the top one.
        const QRgb background = colourAt({KeyboardView::pitchX * 8.5, view.tileRect({2, 0}).center().y()});
        // Each position is probed at its centre and 2 logical pixels inside its right and bottom
        // edges, which must differ from the background. The probes 4 pixels past the right edge
        // and below the bottom edge must equal it.
        for (const KeyboardGrid::Position position : {KeyboardGrid::Position{0, 0}, {0, 1}, {1, 3}, {2, 6}}) {
            const QRectF tile = view.tileRect(position);
            const QPointF centre = tile.center();
            const QString where = u"row %1, column %2"_s.arg(position.row).arg(position.column);
            QVERIFY2(colourAt(centre) != background, qPrintable(where));
            QVERIFY2(colourAt({tile.right() - 2, centre.y()}) != background, qPrintable(where));
            QVERIFY2(colourAt({centre.x(), tile.bottom() - 2}) != background, qPrintable(where));
            QVERIFY2(colourAt({tile.right() + 4, centre.y()}) == background, qPrintable(where));
            // The gap below a tile is checked only when another row follows it.
            if (position.row + 1 < view.rows().size())
                QVERIFY2(colourAt({centre.x(), tile.bottom() + 4}) == background, qPrintable(where));
        }
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        // Each row runs screens() once; the theme name becomes part of every file name.
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screens()
    {
        QFETCH(bool, dark);
        // Set before any widget of this run is created. In the dark row it replaces the light
        // palette left by the previous row.
        QApplication::setPalette(themed(dark));
        const QString theme = dark ? u"dark"_s : u"light"_s;

        ModelHarness h;
        // Marked as completed here, the window opens on its main pages. The harness near the end
        // leaves this unset and gets the onboarding page.
        h.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        *h.profilesFile = ProfilesFile{
            {Profile{Profile::defaultID(), u"Personal"_s}, Profile{QUuid::createUuid(), u"Work"_s}},
            Profile::defaultID()};
        // Reads the changelog from the source tree, so the What's New dialog shows real entries.
        // It is set on the harness before build().
        QFile changelog(QStringLiteral(JUMPLET_SOURCE_DIR "/Resources/CHANGELOG.md"));
        QVERIFY(changelog.open(QIODevice::ReadOnly));
        h.changelog = ChangelogParser::parse(changelog.readAll());
        AppModel& model = h.build();
        model.setWhatsNewHighlighted(true);

        MainWindow window(model);
        window.resize(1040, 780);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        save(&window, u"main-shortcuts-"_s + theme);
        // The tab is switched back afterwards, so later grabs of this window start from the
        // shortcuts page.
        model.setTab(MainTab::general);
        save(&window, u"main-general-"_s + theme);
        model.setTab(MainTab::shortcuts);

        // The whole General page, as it is and with every notice it can show.
        {
            GeneralSettingsView page(model);
            StyleSheet::follow(&page);
            showWhole(&page, 760);
            save(&page, u"general-"_s + theme);

            // A second harness, configured so that as many of the General page's notices as it can
            // set appear together.
            ModelHarness troubled;
            troubled.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
            troubled.defaults->setString(u"syncMode"_s, u"custom"_s);
            troubled.defaults->setString(u"syncFolderPath"_s,
                                         troubled.dir.filePath(u"a folder that is not there any more"_s));
            // Set before build(), like the defaults above.
            troubled.permissionGranted = false;
            // A GNOME desktop whose keyboard options take Caps Lock.
            troubled.facts.keyboardSettings = {[] {}, [] { return QStringList{u"ctrl:nocaps"_s}; },
                                               [] {
                                                   return u"gsettings set org.gnome.desktop.input-sources "
                                                          u"xkb-options \"['compose:ralt']\""_s;
                                               }};
            troubled.facts.capsLockHelpPicture = u":/images/CapsLockOptionsHelp.svg"_s;
            AppModel& troubledModel = troubled.build();
            // These fakes are changed after build(), while the page built next reads them.
            troubled.remapper->remappedBySystem = true;
            troubled.system->launcherHyperKey = true;
            troubledModel.setLoginItemError(u"The autostart folder is read-only."_s);
            GeneralSettingsView notices(troubledModel);
            StyleSheet::follow(&notices);
            // Shown once for the page to read the Caps Lock options, then measured with their texts.
            notices.show();
            showWhole(&notices, 760);
            save(&notices, u"general-notices-"_s + theme);

            ModifierKeysHelpSheet help(u":/images/CapsLockOptionsHelp.svg"_s);
            help.show();
            save(&help, u"modifier-keys-help-"_s + theme);
        }

        ProfileSelector* selector = window.toolbar()->profileSelector();
        // The profile list is a separate popup, so it is grabbed on its own and closed before the
        // next dialog.
        selector->openList();
        save(selector->list(), u"profile-list-"_s + theme);
        selector->list()->close();

        ProfileRenameDialog rename(model, model.activeProfile(), &window);
        rename.show();
        save(&rename, u"profile-rename-"_s + theme);
        rename.close();

        // The dialog only exists once shown, so it is resized after showWhatsNew().
        window.showWhatsNew();
        window.whatsNewDialog()->resize(560, 520);
        save(window.whatsNewDialog(), u"whats-new-"_s + theme);
        window.whatsNewDialog()->close();

        AboutWindow about(model, {});
        about.show();
        save(&about, u"about-"_s + theme);

        QWidget gallery;
        // Widgets below are made without parents. Adding them to the layout reparents them to
        // gallery, which deletes them when it leaves scope.
        gallery.setObjectName(u"page"_s);
        StyleSheet::follow(&gallery);
        auto* layout = new QVBoxLayout(&gallery);
        layout->setContentsMargins(32, 24, 32, 24);
        layout->setSpacing(14);
        auto* detail = new QLabel(u"Every binding of this profile, on your keyboard."_s);
        detail->setWordWrap(true);
        layout->addWidget(new PageHeader(u"Components"_s, detail));
        layout->addWidget(new SectionCaption(u"Hyper key"_s));
        auto* card = new SettingsCard;
        auto* on = new JumpletSwitch;
        on->setChecked(true);
        card->addRow(
            new SettingRow(u"Send Escape on tap"_s, u"A tap of Caps Lock alone sends Escape."_s, on));
        card->addRow(new SettingRow(u"Toggle Caps Lock"_s, QString(), new JumpletSwitch));
        layout->addWidget(card);
        auto* keys = new QHBoxLayout;
        keys->addWidget(new Keycap(u"J"_s, QSize(44, 44)));
        // A pressed keycap beside an unpressed one, so both looks appear in one picture.
        auto* pressed = new Keycap(u"K"_s, QSize(44, 44));
        pressed->setPressed(true);
        keys->addWidget(pressed);
        keys->addWidget(new BeamButton(u"Done"_s));
        keys->addWidget(new WellButton(u"Cancel"_s));
        keys->addStretch(1);
        layout->addLayout(keys);
        layout->addWidget(new Notice(u"Caps Lock is remapped in the keyboard settings."_s));
        layout->addWidget(new Well(new QLabel(u"Bindings live in a folder of small files."_s)));
        gallery.resize(560, 480);
        gallery.show();
        save(&gallery, u"components-"_s + theme);

        // The keyboard picture with bindings, jump counts, a reserved key, a selection and a search.
        const QList<std::pair<PhysicalKeyCode, AppInfo>> bound = {
            {12, {u"org.mozilla.firefox"_s, u"Firefox"_s, {}}},
            {13, {u"org.gnome.Nautilus"_s, u"Files"_s, {}}},
            {14, {u"org.gnome.Evolution"_s, u"Evolution"_s, {}}},
            {15, {u"org.gnome.Rhythmbox3"_s, u"Rhythmbox"_s, {}}},
            {17, {u"org.gnome.Terminal"_s, u"Terminal"_s, {}}},
            {0, {u"com.visualstudio.code"_s, u"Visual Studio Code"_s, {}}},
            {1, {u"com.slack.Slack"_s, u"Slack"_s, {}}},
            {96, {u"org.gnome.Calculator"_s, u"Calculator"_s, {}}}};
        for (const auto& [keyCode, app] : bound)
            model.setBinding(BoundKey{keyCode, KeyboardGrid::qwertyLabels().value(keyCode, u"F5"_s)}, app);
        QWidget picture;
        picture.setObjectName(u"page"_s);
        StyleSheet::follow(&picture);
        auto* pictureLayout = new QVBoxLayout(&picture);
        pictureLayout->setContentsMargins(24, 24, 24, 24);
        auto* view = new KeyboardView(model, {});
        pictureLayout->addWidget(view);
        picture.show();
        view->setFocus();
        view->setSelection(KeyboardGrid::Position{1, 2});
        save(&picture, u"keyboard-"_s + theme);
        // The second view is added under the first, so the second grab shows both the plain and
        // the searched keyboard.
        auto* search = new KeyboardView(model, {false, false, true});
        search->setQuery(u"fi"_s);
        pictureLayout->addWidget(search);
        save(&picture, u"keyboard-search-"_s + theme);
        // With bindings the toolbar offers to save the keyboard as an image.
        save(window.toolbar(), u"main-toolbar-bound-"_s + theme);

        // The shortcuts page with ten bindings, then the binding editor over it, for a key and for adding.
        model.setBinding(BoundKey{2, u"D"_s}, {u"org.gnome.Calendar"_s, u"Calendar"_s, {}});
        // With the eight above, this makes the ten bindings the shortcuts picture is meant to
        // show.
        model.setBinding(BoundKey{3, u"F"_s}, {u"org.gnome.Settings"_s, u"Settings"_s, {}});
        // Installed apps are filled in after build(); the binding editor's picker lists them.
        h.installedApps->apps = {{u"org.gnome.Maps"_s, u"Maps"_s, {}},
                                 {u"org.gnome.Music"_s, u"Music"_s, {}},
                                 {u"org.gnome.Notes"_s, u"Notes"_s, {}},
                                 {u"org.gnome.Photos"_s, u"Photos"_s, {}},
                                 {u"org.gnome.TextEditor"_s, u"Text Editor"_s, {}},
                                 {u"org.gnome.Weather"_s, u"Weather"_s, {}}};
        window.activateWindow();
        save(&window, u"shortcuts-bound-"_s + theme);
        // Opens the editor sheet for grid key 16. Typing into its search field filters the picker
        // before the grab.
        window.shortcutsView()->edit(model.gridKey(16));
        BindingEditorSheet* forKey = window.shortcutsView()->editor();
        QTest::keyClicks(forKey->picker()->searchField(), u"o"_s);
        save(forKey, u"editor-key-"_s + theme);
        // Closed before the adding sheet opens, so the two sheets never overlap.
        forKey->reject();
        // std::nullopt means no key is given, so the sheet opens in its adding form.
        BindingEditorSheet adding(model, std::nullopt, &window);
        adding.show();
        // Setting the current index does not emit clicked, so the signal is emitted by hand to run
        // the picker's selection handling.
        adding.picker()->list()->setCurrentIndex(adding.picker()->list()->model()->index(3, 0));
        emit adding.picker()->list()->clicked(adding.picker()->list()->model()->index(3, 0));
        // Recording is started only for the grab and stopped before the sheet closes.
        adding.recorder()->start();
        save(&adding, u"editor-add-"_s + theme);
        adding.recorder()->stop();
        adding.close();

        // Every banner the page can show at once.
        ModelHarness troubled;
        // A third harness set up so the shortcuts page shows all its banners at once.
        troubled.permissionGranted = false;
        troubled.system->secureInput = true;
        troubled.system->nextWindowShortcutOff = true;
        troubled.defaults->setBoolean(u"hasCompletedOnboarding"_s, true);
        // E changed on two computers at once: this one chose Mail, the other Notes.
        const QString troubledFolder = troubled.locations().bindingsFolder(Profile::defaultID());
        const QDateTime morning(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
        const KeyBinding mine{
            QUuid::createUuid(), BoundKey{14, u"E"_s}, u"org.gnome.Evolution"_s, u"Evolution"_s, morning, 0};
        const KeyBinding theirs{QUuid::createUuid(), BoundKey{14, u"E"_s}, u"org.gnome.TextEditor"_s,
                                u"Text Editor"_s,    morning.addSecs(95),  0};
        KeyBindingFileStore(troubledFolder).save({mine});
        // A second file for key 14 is written beside the stored one, so the model finds two
        // versions of the binding.
        writeBytes(QDir(troubledFolder).filePath(u"14.sync-conflict-20250301-093135-ABCDEFG.json"_s),
                   JSONFile::encode(theirs.toJson()));
        // Built only after both files exist, so loading sees the conflict.
        AppModel& issues = troubled.build();
        troubled.remapper->remappedBySystem = true;
        troubled.activator->raising = AppActivatorPort::WindowRaising::unsupported;
        issues.setBinding(BoundKey{36, u"Return"_s}, {u"org.gnome.Terminal"_s, u"Terminal"_s, {}});
        issues.setTrayAvailable(false);
        // These calls re-read the fakes changed after build(), so the banners reflect them.
        issues.startSecureInputWatch();
        issues.refreshSetupStatus();
        issues.refreshCapsLockConflict();
        MainWindow banners(issues);
        // Tall enough for every banner and the list below them.
        banners.resize(1040, 1300);
        banners.show();
        save(&banners, u"shortcuts-banners-"_s + theme);
        // Opens on the first conflict the model reports, which is expected to be the one for key
        // E.
        BindingConflictDialog conflict(issues, issues.bindingConflicts().value(0), u"E"_s, &banners);
        conflict.show();
        QVERIFY(QTest::qWaitForWindowExposed(&conflict));
        save(&conflict, u"binding-conflict-"_s + theme);
        conflict.close();

        // The cheat sheet as the layout key shows it, before typing and with a search; and the saved image.
        LayoutOverlay overlay({});
        // The first toggle opens the panel and the second closes it again.
        overlay.toggle(model);
        LayoutPanel& panel = *overlay.panel();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        save(&panel, u"cheat-sheet-"_s + theme);
        QTest::keyClicks(&panel, u"te"_s);
        save(&panel, u"cheat-sheet-search-"_s + theme);
        overlay.toggle(model);
        // Goes through snapshotPath, so the exported image gets the same scale suffix as the
        // grabs.
        const QString image = snapshotPath(u"keyboard-image-"_s + theme);
        QVERIFY(ExportKeyboardImage::render(model).save(image));

        // A first run with three applications picked out of a small catalogue, one found by a search.
        ModelHarness first;
        // No onboarding flag is set on this harness, so the window opens on the onboarding page.
        AppModel& fresh = first.build();
        first.installedApps->apps = {{u"org.gnome.Calculator"_s, u"Calculator"_s, {}},
                                     {u"org.gnome.Evolution"_s, u"Evolution"_s, {}},
                                     {u"org.gnome.Nautilus"_s, u"Files"_s, {}},
                                     {u"org.mozilla.firefox"_s, u"Firefox"_s, {}},
                                     {u"com.slack.Slack"_s, u"Slack"_s, {}},
                                     {u"org.gnome.Terminal"_s, u"Terminal"_s, {}},
                                     {u"com.visualstudio.code"_s, u"Visual Studio Code"_s, {}}};
        MainWindow onboarding(fresh);
        onboarding.resize(1040, 780);
        onboarding.show();
        // Fails the run here if the first page is not the onboarding view, rather than crashing on
        // a null pointer below.
        auto* page = qobject_cast<OnboardingView*>(onboarding.currentPage());
        QVERIFY(page);
        // Picks three apps by display name; rows for the other catalogue entries are left
        // unchosen.
        for (AppRow* row : page->rows()) {
            if (row->app().name == u"Firefox"_s || row->app().name == u"Files"_s ||
                row->app().name == u"Terminal"_s)
                row->click();
        }
        save(&onboarding, u"onboarding-"_s + theme);
        QTest::keyClicks(page->searchField(), u"co"_s);
        save(&onboarding, u"onboarding-search-"_s + theme);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets, palettes and grabs all need.
QTEST_MAIN(SnapshotsTest)
#include "tst_snapshots.moc"
