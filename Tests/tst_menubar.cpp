/*
 * Tests the tray menu controller against a model built by a test harness. It checks the menu's
 * items and check marks, profile switching, the actions behind each item, the tooltip and marks,
 * the icon's dots and contrast, saved pictures, and the search for a tray that appears late.
 * TrayFixture builds the model at once but creates the controller only on the first controller()
 * call, so offersUpdates must be set before that call; trayAvailable is read through a callback
 * and may change at any time. menuLines and itemNamed emit aboutToShow before reading, as opening
 * the menu would. The painting tests swap the application palette and put it back with a scope
 * guard.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "MenuBarController.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The menu as the user reads it: "[x]" and "[ ]" for checkable items, "---" for separators.
QStringList menuLines(QMenu& menu)
{
    // Emitting the signal runs any handler connected to it before the items are read, just as when
    // the user opens the menu.
    emit menu.aboutToShow();
    QStringList lines;
    // Items are read in menu order. A non-checkable item keeps its whole text, including any
    // shortcut text after a tab.
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator())
            lines.append(u"---"_s);
        else if (item->isCheckable())
            lines.append((item->isChecked() ? u"[x] "_s : u"[ ] "_s) + item->text());
        else
            lines.append(item->text());
    }
    return lines;
}

// Matches either the exact text or the text followed by a tab, so a label is found with or without
// a shortcut suffix. Returns nullptr when nothing matches.
QAction* itemNamed(QMenu& menu, const QString& text)
{
    emit menu.aboutToShow();
    for (QAction* item : menu.actions()) {
        if (item->text() == text || item->text().startsWith(text + u'\t'))
            return item;
    }
    return nullptr;
}

// The suffix expected on an item: a tab, then the hyper shortcut copy with label filled into its
// first placeholder.
QString hyper(const QString& label)
{
    return u"\t"_s + AppCopy::text("menuBar.hyperShortcut").arg(label);
}

// Light returns the style's standard palette untouched. Dark first sets each listed role with the
// group-less setColor, which writes every colour group. The disabled text colours come after the
// loop; the other order would have the loop overwrite them.
QPalette paletteFor(bool dark)
{
    QPalette palette = QApplication::style()->standardPalette();
    if (!dark)
        return palette;
    for (const auto& [role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
             {QPalette::Window, QColor(0x2B2B2E)},
             {QPalette::WindowText, QColor(0xF2F2F2)},
             {QPalette::Base, QColor(0x1F1F22)},
             {QPalette::Text, QColor(0xF2F2F2)},
             {QPalette::Button, QColor(0x333336)},
             {QPalette::ButtonText, QColor(0xF2F2F2)},
             {QPalette::Light, QColor(0x48484C)},
             {QPalette::Mid, QColor(0x3A3A3E)},
             {QPalette::Dark, QColor(0x111113)}})
        palette.setColor(role, colour);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8A8A8E));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8A8A8E));
    return palette;
}

// harness is declared before model, so it is constructed first and build() can be called from the
// initialiser list.
struct TrayFixture {
    TrayFixture() : model(harness.build()) {}

    MenuBarController& controller()
    {
        if (!made) {
            // The action callbacks append labels to calls, so a test can compare both which
            // actions ran and their order. When offersUpdates is false, the update action is
            // passed as an empty function. All of this is fixed once made exists, but the tray
            // callback reads trayAvailable on every query.
            made = std::make_unique<MenuBarController>(
                model,
                MenuBarController::Actions{
                    [this] { calls << u"main window"_s; }, [this] { calls << u"cheat sheet"_s; },
                    [this] { calls << u"settings"_s; }, [this] { calls << u"about"_s; },
                    offersUpdates ? std::function<void()>([this] { calls << u"updates"_s; }) : nullptr},
                [this] { return trayAvailable; });
        }
        return *made;
    }

    ModelHarness harness;
    AppModel& model;
    QStringList calls;
    bool trayAvailable = false;
    bool offersUpdates = true;
    // Stays null until controller() is first called.
    std::unique_ptr<MenuBarController> made;
};

} // namespace

class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    // The expected strings below are read from the installed copy, so it must be installed before
    // any test runs.
    void initTestCase() { AppCopy::install(); }

    void menuItems_data()
    {
        QTest::addColumn<bool>("hyperKeyEnabled");
        QTest::addColumn<bool>("hasMenuKey");
        QTest::addColumn<bool>("secondProfile");
        QTest::addColumn<QStringList>("lines");

        const QString showApp = AppCopy::text("menuBar.showApp");
        const QString cheatSheet = AppCopy::text("menuBar.showCheatSheet");
        // Every row ends the same way: settings, about, updates (the fixture offers them by
        // default), a separator, then quit with the name filled in and Ctrl+Q after a tab.
        const QStringList tail{AppCopy::text("menuBar.openSettings"), AppCopy::text("menuBar.about"),
                               AppCopy::text("menu.checkForUpdates"), u"---"_s,
                               AppCopy::text("menu.quit").arg(u"Jumplet"_s) + u"\tCtrl+Q"_s};

        QTest::newRow("one profile, hyper key on")
            << true << true << false
            << (QStringList{u"[x] Default"_s, u"---"_s, showApp + hyper(u"Return"_s),
                            cheatSheet + hyper(u"Space"_s)} +
                tail);
        QTest::newRow("hyper key off: no shortcut texts")
            << false << true << false
            << (QStringList{u"[x] Default"_s, u"---"_s, showApp, cheatSheet} + tail);
        // Without a menu key, only the show-app item loses its hyper shortcut text.
        QTest::newRow("no menu key: only the cheat sheet's")
            << true << false << false
            << (QStringList{u"[x] Default"_s, u"---"_s, showApp, cheatSheet + hyper(u"Space"_s)} + tail);
        // The profile is renamed "R&D" but expected as "R&&D", because in Qt action text "&&"
        // shows one literal ampersand instead of marking a mnemonic. The new profile is active, so
        // Default is unchecked.
        QTest::newRow("second profile active, its & shown as written")
            << true << true << true
            << (QStringList{u"[ ] Default"_s, u"[x] R&&D"_s, u"---"_s, showApp + hyper(u"Return"_s),
                            cheatSheet + hyper(u"Space"_s)} +
                tail);
    }

    void menuItems()
    {
        QFETCH(bool, hyperKeyEnabled);
        QFETCH(bool, hasMenuKey);
        QFETCH(bool, secondProfile);
        QFETCH(QStringList, lines);

        TrayFixture f;
        // createProfile makes the new profile active, which the rename on the next line relies on.
        if (secondProfile) {
            f.model.createProfile();
            f.model.renameProfile(f.model.activeProfile().id, u"R&D"_s);
        }
        f.model.setHyperKeyEnabled(hyperKeyEnabled);
        // Clearing the menu key with std::nullopt.
        if (!hasMenuKey)
            f.model.setMenuKey(std::nullopt);

        QCOMPARE(menuLines(*f.controller().menu()), lines);
    }

    void menuIsRebuiltFromTheModelEachTime()
    {
        TrayFixture f;
        // The same QMenu is read before and after the model changes. The second reading must show
        // the new profile and no hyper shortcut texts, so the items follow the model at reading
        // time.
        QMenu& menu = *f.controller().menu();
        QCOMPARE(menuLines(menu).first(), u"[x] Default"_s);
        f.model.setHyperKeyEnabled(false);
        f.model.createProfile();
        const QStringList lines = menuLines(menu);
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{u"[ ] Default"_s, u"[x] "_s + f.model.activeProfile().name, u"---"_s}));
        // The fourth line is show-app with no shortcut text, because the hyper key was turned off.
        QCOMPARE(lines.at(3), AppCopy::text("menuBar.showApp"));
    }

    void choosingAProfileSwitchesToIt()
    {
        TrayFixture f;
        f.model.createProfile();
        const Profile second = f.model.activeProfile();
        QMenu& menu = *f.controller().menu();
        // The spy is attached before either trigger, so both counts below count from zero.
        QSignalSpy switched(&f.model, &AppModel::activeProfileChanged);

        itemNamed(menu, second.name)->trigger();
        QCOMPARE(switched.size(), 0); // the checked one is already active

        itemNamed(menu, u"Default"_s)->trigger();
        QCOMPARE(f.model.activeProfile().id, Profile::defaultID());
        QCOMPARE(switched.size(), 1);
        // The check marks move along with the active profile.
        QCOMPARE(menuLines(menu).mid(0, 2), (QStringList{u"[x] Default"_s, u"[ ] "_s + second.name}));
    }

    // StatusNotifierItem hosts export the menu without showing it first: it is complete from the start and
    // follows the model's changes on its own.
    void menuIsReadyWithoutBeingShown()
    {
        TrayFixture f;
        QMenu& menu = *f.controller().menu();
        // Reads the actions directly, without emitting aboutToShow as menuLines does. It sees only
        // what the controller put there on its own.
        const auto texts = [&menu] {
            QStringList result;
            for (const QAction* item : menu.actions())
                result.append(item->text());
            return result;
        };
        QVERIFY(texts().contains(u"Default"_s));
        QVERIFY(texts().contains(AppCopy::text("menuBar.about")));

        f.model.createProfile();
        f.model.renameProfile(f.model.activeProfile().id, u"Work"_s);
        // QTRY_VERIFY polls while processing events, with the default five-second timeout, so an
        // update that arrives through the event loop still counts.
        QTRY_VERIFY(texts().contains(u"Work"_s));
    }

    void itemsRunTheirActions()
    {
        TrayFixture f;
        QMenu& menu = *f.controller().menu();
        // The update item exists because offersUpdates defaults to true. calls must then list the
        // five actions in exactly this order.
        for (const char* key : {"menuBar.showApp", "menuBar.showCheatSheet", "menuBar.openSettings",
                                "menuBar.about", "menu.checkForUpdates"})
            itemNamed(menu, AppCopy::text(key))->trigger();
        QCOMPARE(f.calls,
                 (QStringList{u"main window"_s, u"cheat sheet"_s, u"settings"_s, u"about"_s, u"updates"_s}));
    }

    void marksAndTooltip()
    {
        TrayFixture f;
        MenuBarController& controller = f.controller();
        QCOMPARE(controller.toolTip(), AppCopy::text("menuBar.tooltip"));

        // While secure input is blocked, the tooltip switches to its own text. The hyper-held mark
        // can still be set at the same time.
        controller.setSecureInputBlocked(true);
        QCOMPARE(controller.toolTip(), AppCopy::text("menuBar.secureInputTooltip"));
        controller.setHyperKeyHeld(true);
        QVERIFY(controller.marks().hyperKeyHeld);

        controller.setSecureInputBlocked(false);
        controller.setHyperKeyHeld(false);
        // Clearing both flags must restore the plain tooltip and clear both marks.
        QCOMPARE(controller.toolTip(), AppCopy::text("menuBar.tooltip"));
        QVERIFY(!controller.marks().hyperKeyHeld && !controller.marks().secureInputBlocked);
    }

    void iconDots_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("secureInput");

        QTest::newRow("none") << false << false;
        QTest::newRow("held") << true << false;
        QTest::newRow("secure input") << false << true;
        QTest::newRow("both") << true << true;
    }

    void iconDots()
    {
        QFETCH(bool, held);
        QFETCH(bool, secureInput);

        // Worked through: at 44 the unit is 2, so the held dot's centre is (33, 31) and the
        // secure-input dot's is (33, 13). At 22 they are (qRound(16.5), qRound(15.5)) = (17, 16)
        // and (17, 7). Each dot's colour must appear exactly when its mark is set.
        for (const int size : {22, 44}) {
            const QImage image = TrayIcon::pixmap(size, 1.0, {held, secureInput}).toImage();
            // The dots' centres: 2 + 3.5 in from the right, 3 + 3.5 in from the bottom or the top (of 22).
            const qreal unit = size / 22.0;
            const QPoint heldCentre(qRound(size - 5.5 * unit), qRound(size - 6.5 * unit));
            const QPoint secureCentre(qRound(size - 5.5 * unit), qRound(6.5 * unit));
            QCOMPARE(image.pixelColor(heldCentre) == TrayIcon::heldColor(), held);
            QCOMPARE(image.pixelColor(secureCentre) == TrayIcon::secureInputColor(), secureInput);
        }
    }

    // The panel's colour is the desktop's, not the application's: a dark top bar under a light theme is
    // common. Laid on either panel, under either theme, much of the glyph stands out at 3:1 or more.
    void glyphReadsOnAnyPanel_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("panel");

        QTest::newRow("light theme, dark panel") << QColor(0xF0F0F0) << QColor(0x1E1E1E);
        QTest::newRow("light theme, light panel") << QColor(0xF0F0F0) << QColor(0xF6F5F4);
        QTest::newRow("dark theme, dark panel") << QColor(0x202020) << QColor(0x1E1E1E);
        QTest::newRow("dark theme, light panel") << QColor(0x202020) << QColor(0xF6F5F4);
    }

    void glyphReadsOnAnyPanel()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, panel);

        // Only the Window colour is replaced, so the icon is drawn as under that theme.
        const QPalette original = QApplication::palette();
        QPalette palette = original;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
        // The guard restores the palette even when a failed check returns from the test early.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });

        // The image has no alpha channel, so the measured pixels are the icon blended over the
        // panel colour.
        QImage onPanel(22, 22, QImage::Format_RGB32);
        onPanel.fill(panel);
        QPainter painter(&onPanel);
        painter.drawPixmap(0, 0, TrayIcon::pixmap(22, 1.0, {}));
        painter.end();
        // Relative luminance: each sRGB channel is made linear, then weighted with green counting
        // most.
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double c) {
                return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
                   0.0722 * linear(colour.blueF());
        };
        int standingOut = 0;
        for (int y = 0; y < onPanel.height(); ++y) {
            for (int x = 0; x < onPanel.width(); ++x) {
                const double a = luminance(onPanel.pixelColor(x, y));
                const double b = luminance(panel);
                // The contrast ratio is (lighter + 0.05) / (darker + 0.05). White on black gives
                // 1.05 / 0.05 = 21. A pixel the icon left untouched equals the panel and gives 1,
                // so it is never counted.
                if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3)
                    ++standingOut;
            }
        }
        // More than 40 of the 484 pixels must reach 3:1. On failure, the count is printed.
        QVERIFY2(standingOut > 40, qPrintable(QString::number(standingOut)));
    }

    // Pictures of the menu and the icon for a reviewer, under the build folder; not compared with anything.
    void snapshots_data()
    {
        QTest::addColumn<bool>("dark");

        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void snapshots()
    {
        QFETCH(bool, dark);

        const QPalette original = QApplication::palette();
        QApplication::setPalette(paletteFor(dark));
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });

        TrayFixture f;
        // This must come before controller() is first called, because the actions are fixed when
        // the controller is made.
        f.offersUpdates = false; // as on Linux, where no updater serves the build
        f.model.createProfile();
        f.model.renameProfile(f.model.activeProfile().id, u"Work"_s);
        QMenu& menu = *f.controller().menu();
        // The signal fills the items and adjustSize gives the menu its fitting size. Without them,
        // grab would picture an unsized, possibly empty menu.
        emit menu.aboutToShow();
        menu.adjustSize();
        const QPixmap menuPicture = menu.grab();
        QVERIFY(!menuPicture.isNull());

        const int iconSize = 44;
        // Four 44-pixel icons, 10 pixels apart, starting at x = 10. The last one ends at 10 + 3 ×
        // 54 + 44 = 216, which leaves 10 pixels of the 226-pixel width on the right. The height is
        // 44 + 20, with 10 pixels above and below.
        QPixmap icons(iconSize * 4 + 50, iconSize + 20);
        icons.fill(QApplication::palette().color(QPalette::Window));
        QPainter painter(&icons);
        int x = 10;
        for (const TrayIcon::Marks marks :
             {TrayIcon::Marks{false, false}, {true, false}, {false, true}, {true, true}}) {
            painter.drawPixmap(x, 10, TrayIcon::pixmap(iconSize, 1.0, marks));
            x += iconSize + 10;
        }
        painter.end();

        const QString appearance = dark ? u"dark"_s : u"light"_s;
        // Beside the other screens' snapshots, in the build folder.
        const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(u"../snapshots"_s));
        // mkpath(".") creates the folder if it is missing and succeeds if it already exists.
        QVERIFY(folder.mkpath(u"."_s));
        QVERIFY(menuPicture.save(folder.filePath(u"tray-menu-%1.png"_s.arg(appearance))));
        QVERIFY(icons.save(folder.filePath(u"tray-icon-%1.png"_s.arg(appearance))));
    }

    void trayThatAppearsLaterGetsTheItem()
    {
        TrayFixture f;
        MenuBarController& controller = f.controller();
        // A short interval with a large limit keeps the search running until the test makes a tray
        // available.
        controller.setTrayRetry(std::chrono::milliseconds(10), 1000);
        QSignalSpy installed(&controller, &MenuBarController::installed);

        controller.show();
        QVERIFY(!controller.isInstalled());
        QVERIFY(controller.isLookingForTray());

        // The fixture's callback reads this flag on the next try. The item must then be installed
        // once, with installed emitted once, and the search must stop.
        f.trayAvailable = true;
        QTRY_VERIFY(controller.isInstalled());
        QCOMPARE(installed.size(), 1);
        QVERIFY(!controller.isLookingForTray());
    }

    void searchForATrayEnds()
    {
        TrayFixture f;
        MenuBarController& controller = f.controller();
        // A limit of 3 at 5 ms lets the search give up well within the QTRY timeout, with nothing
        // installed.
        controller.setTrayRetry(std::chrono::milliseconds(5), 3);
        controller.show();
        QTRY_VERIFY(!controller.isLookingForTray());
        QVERIFY(!controller.isInstalled());
    }
};

// QTEST_MAIN creates a QApplication here, which the widget and palette tests need.
QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
