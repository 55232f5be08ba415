/*
 * Tests the GNOME Shell panel item on a private session bus. One connection claims org.gnome.Shell
 * and calls Menu, Activate and State through ask, while the item serves from another. The
 * MenuBarController is built once, with actions that only append their names to calls, so
 * Activate's effect is read from that list. The list is never cleared, and onlyGnomeShellIsServed
 * relies on the two entries the test before it left. The last test checks that the item's shown
 * state follows the extension's bus name as it appears and vanishes.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "GnomeShellPanelItem.h"
#include "MenuBarController.h"
#include "PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The top bar item as GNOME Shell reads it over a private bus: the tray's menu and marks, choices that run
// the tray's actions, and nobody but the shell served.
class TestGnomeShellPanelItem : public QObject {
    Q_OBJECT

    PrivateSessionBus bus;
    ModelHarness harness;
    AppModel* model = nullptr;
    // Names of the actions run, in order, kept across tests.
    QStringList calls;
    std::unique_ptr<MenuBarController> menuBar;

    QDBusMessage ask(QDBusConnection from, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(GnomeShellPanelItem::serviceName, GnomeShellPanelItem::objectPath,
                                           u"io.github.jumplet.PanelItem"_s, method);
        call.setArguments(arguments);
        // The item answers on this thread's event loop, which a blocking call would stop.
        QDBusPendingCall pending = from.asyncCall(call, 2000);
        // The wait's result is ignored; callers judge the message returned.
        [[maybe_unused]] const bool answered =
            QTest::qWaitFor([&pending] { return pending.isFinished(); }, 3000);
        return pending.reply();
    }

    static QList<GnomeShellPanelItem::MenuItem> itemsOf(const QDBusMessage& reply)
    {
        QList<GnomeShellPanelItem::MenuItem> items;
        reply.arguments().value(0).value<QDBusArgument>() >> items;
        return items;
    }

private slots:
    void initTestCase()
    {
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
        // The copy texts must be installed before the menu is built and compared.
        AppCopy::install();
        model = &harness.build();
        // Actions in order: main window, cheat sheet, settings, about, updates; each only records
        // its name.
        menuBar = std::make_unique<MenuBarController>(
            *model,
            MenuBarController::Actions{[this] { calls << u"main window"_s; },
                                       [this] { calls << u"cheat sheet"_s; },
                                       [this] { calls << u"settings"_s; }, [this] { calls << u"about"_s; },
                                       [this] { calls << u"updates"_s; }},
            [] { return false; });
    }

    void shellReadsTheMenuAndChooses()
    {
        QDBusConnection shell = bus.connect();
        // Only this connection holds the shell's name, so only its calls should be served.
        QVERIFY(shell.registerService(u"org.gnome.Shell"_s));
        GnomeShellPanelItem item(*menuBar, bus.connect());
        QVERIFY(item.publish());

        // Each entry is rendered as one line: an empty id as ---, a checked entry prefixed [x],
        // and a shortcut after |.
        const QList<GnomeShellPanelItem::MenuItem> items = itemsOf(ask(shell, u"Menu"_s));
        QStringList lines;
        for (const auto& entry : items)
            lines.append(entry.id.isEmpty()
                             ? u"---"_s
                             : (entry.checked ? u"[x] "_s : QString()) + entry.label +
                                   (entry.shortcut.isEmpty() ? QString() : u" | "_s + entry.shortcut));
        const QString hyper = AppCopy::text("menuBar.hyperShortcut");
        // Quit's shortcut is taken from the rendered line itself, so only its label is fixed here.
        QCOMPARE(lines,
                 (QStringList{u"[x] "_s + model->activeProfile().name, u"---"_s,
                              AppCopy::text("menuBar.showApp") + u" | "_s + hyper.arg(u"Return"_s),
                              AppCopy::text("menuBar.showCheatSheet") + u" | "_s + hyper.arg(u"Space"_s),
                              AppCopy::text("menuBar.openSettings"), AppCopy::text("menuBar.about"),
                              AppCopy::text("menu.checkForUpdates"), u"---"_s,
                              AppCopy::text("menu.quit").arg(u"Jumplet"_s) + u" | "_s +
                                  lines.last().section(u" | "_s, 1)}));

        // About and then settings are chosen, by label, so the order of calls matches the
        // comparison below.
        for (const QString& label : {AppCopy::text("menuBar.about"), AppCopy::text("menuBar.openSettings")}) {
            const auto chosen = std::find_if(items.cbegin(), items.cend(),
                                             [&label](const auto& entry) { return entry.label == label; });
            QVERIFY(chosen != items.cend());
            QCOMPARE(ask(shell, u"Activate"_s, {chosen->id}).type(), QDBusMessage::ReplyMessage);
        }
        // A separator, a number past the end and no number at all choose nothing.
        for (const QString& id : {u"1"_s, u"99"_s, u"about"_s})
            ask(shell, u"Activate"_s, {id});
        // Only the two valid choices ran, in the order chosen.
        QTRY_COMPARE(calls, (QStringList{u"about"_s, u"settings"_s}));

        QSignalSpy changed(&item, &GnomeShellPanelItem::StateChanged);
        menuBar->setSecureInputBlocked(true);
        // Blocking secure input emits StateChanged exactly once.
        QCOMPARE(changed.count(), 1);
        const QDBusMessage state = ask(shell, u"State"_s);
        QCOMPARE(state.arguments(), (QVariantList{false, true, AppCopy::text("menuBar.secureInputTooltip")}));
        // Unblocked again because menuBar is shared with the later tests.
        menuBar->setSecureInputBlocked(false);
        bus.disconnectAll();
    }

    void onlyGnomeShellIsServed()
    {
        QDBusConnection shell = bus.connect();
        QVERIFY(shell.registerService(u"org.gnome.Shell"_s));
        GnomeShellPanelItem item(*menuBar, bus.connect());
        QVERIFY(item.publish());
        // A third connection without the shell's name.
        QDBusConnection stranger = bus.connect();
        for (const QString& method : {u"Menu"_s, u"State"_s}) {
            const QDBusMessage reply = ask(stranger, method);
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.AccessDenied"_s);
        }
        ask(stranger, u"Activate"_s, {u"2"_s});
        // The wait lets a wrongly served Activate land before the count is checked; the two calls
        // are the previous test's.
        QTest::qWait(50);
        QVERIFY(calls.size() == 2);
        bus.disconnectAll();
    }

    void shownWhileTheExtensionRuns()
    {
        GnomeShellPanelItem item(*menuBar, bus.connect());
        QVERIFY(item.publish());
        // Not shown until the extension's name is on the bus.
        QVERIFY(!item.isShown());
        QSignalSpy shown(&item, &GnomeShellPanelItem::shownChanged);
        QDBusConnection extension = bus.connect();
        QVERIFY(extension.registerService(u"io.github.jumplet.Shell"_s));
        QTRY_VERIFY(item.isShown());
        QVERIFY(extension.unregisterService(u"io.github.jumplet.Shell"_s));
        QTRY_VERIFY(!item.isShown());
        // One change on appearing and one on vanishing, no more.
        QCOMPARE(shown.count(), 2);
        bus.disconnectAll();
    }
};

QTEST_MAIN(TestGnomeShellPanelItem)
#include "tst_gnomeshellpanelitem.moc"
