/*
 * Tests WindowOwnership, which tells whether one installed entry, given as an AppIdentity of
 * desktop ID, startup WM class and executable, owns a window described by WindowTraits. Each
 * WindowOwnership is built from its own entry together with the list of all entries, so entries
 * that run the same program compete for its windows and only the best match takes one. The
 * data-driven test asks every entry in installed about each window and expects exactly the listed
 * owners. The remaining tests cover an entry missing from the list and two entries that match
 * equally well.
 */
#include "Xdg/WindowOwnership.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Entries installed side by side whose windows come from one program or look alike.
const QList<AppIdentity> installed = {
    {u"xterm"_s, {}, u"xterm"_s},
    {u"epsilon-term"_s, u"EpsilonTerm"_s, u"xterm"_s},
    {u"delta-term"_s, u"DeltaTerm"_s, u"xterm"_s},
    {u"google-chrome"_s, {}, u"google-chrome-stable"_s},
    {u"chrome-abcdef-Default"_s, u"crx_abcdef"_s, u"google-chrome-stable"_s},
    {u"steam"_s, {}, u"steam"_s},
    {u"Steam Game 440"_s, {}, u"steam"_s},
    {u"org.gnome.Nautilus"_s, {}, u"nautilus"_s},
    {u"org.mozilla.firefox"_s, {}, u"firefox"_s},
    {u"org.gnome.Terminal"_s, {}, u"gnome-terminal"_s},
};

} // namespace

// Registers WindowTraits with the metatype system so that it can be a QTest column.
Q_DECLARE_METATYPE(WindowTraits)

class TestWindowOwnership : public QObject {
    Q_OBJECT

private slots:
    void eachWindowHasOneOwner_data()
    {
        QTest::addColumn<WindowTraits>("window");
        QTest::addColumn<QStringList>("owners");

        // xterm sets WM_CLASS to ("xterm", "XTerm"), and -class replaces the class name only.
        QTest::newRow("plain xterm") << WindowTraits{{}, u"XTerm"_s, u"xterm"_s, {}, {u"xterm"_s}}
                                     << QStringList{u"xterm"_s};
        // The class EpsilonTerm equals epsilon-term's startup WM class, so that entry beats the
        // plain xterm entry although both run xterm.
        QTest::newRow("xterm started as EpsilonTerm")
            << WindowTraits{{}, u"EpsilonTerm"_s, u"xterm"_s, {}, {u"xterm"_s}}
            << QStringList{u"epsilon-term"_s};
        QTest::newRow("xterm started as DeltaTerm")
            << WindowTraits{{}, u"DeltaTerm"_s, u"xterm"_s, {}, {u"xterm"_s}} << QStringList{u"delta-term"_s};
        // No entry names GammaTerm, so the window falls back to the entry that only runs xterm.
        QTest::newRow("xterm under another class, no entry of its own")
            << WindowTraits{{}, u"GammaTerm"_s, u"xterm"_s, {}, {u"xterm"_s}} << QStringList{u"xterm"_s};
        QTest::newRow("browser window")
            << WindowTraits{{}, u"Google-chrome"_s, u"google-chrome"_s, {}, {u"chrome"_s}}
            << QStringList{u"google-chrome"_s};
        // The instance crx_abcdef equals the web app's startup WM class, so google-chrome does not
        // also claim the window.
        QTest::newRow("web app on X11")
            << WindowTraits{{}, u"Google-chrome"_s, u"crx_abcdef"_s, {}, {u"chrome"_s}}
            << QStringList{u"chrome-abcdef-Default"_s};
        // Here the window carries the web app's desktop ID directly, with no class or instance.
        QTest::newRow("web app on Wayland")
            << WindowTraits{u"chrome-abcdef-Default"_s, {}, {}, {}, {u"chrome"_s}}
            << QStringList{u"chrome-abcdef-Default"_s};
        QTest::newRow("the launcher's own window")
            << WindowTraits{{}, u"Steam"_s, u"steam"_s, {}, {u"steam"_s}} << QStringList{u"steam"_s};
        // The steam entry does not take a game's window: neither its names nor its process match
        // any entry, so there is no owner.
        QTest::newRow("a game the launcher started")
            << WindowTraits{{}, u"steam_app_440"_s, u"hl2_linux"_s, {}, {u"hl2_linux"_s}} << QStringList();
        QTest::newRow("last part of a reverse-DNS ID")
            << WindowTraits{u"nautilus"_s, {}, {}, {}, {}} << QStringList{u"org.gnome.Nautilus"_s};
        // The class and process name match no entry, but the GTK application ID equals
        // org.gnome.Terminal's desktop ID.
        QTest::newRow("GTK application ID of a server process") << WindowTraits{{},
                                                                                u"Gnome-terminal"_s,
                                                                                u"gnome-terminal-server"_s,
                                                                                u"org.gnome.Terminal"_s,
                                                                                {u"gnome-terminal-server"_s}}
                                                                << QStringList{u"org.gnome.Terminal"_s};
        // The process name matches no entry, so the firefox match comes from the last part of
        // org.mozilla.firefox.
        QTest::newRow("a Flatpak named after its program")
            << WindowTraits{u"firefox"_s, {}, {}, {}, {u"firefox-bin"_s}}
            << QStringList{u"org.mozilla.firefox"_s};
        // xtermination begins with xterm but only whole names match, so no entry owns it.
        QTest::newRow("a prefix is no match")
            << WindowTraits{u"xtermination"_s, {}, {}, {}, {}} << QStringList();
    }

    // Every entry is asked; exactly the expected ones answer yes.
    void eachWindowHasOneOwner()
    {
        QFETCH(WindowTraits, window);
        QFETCH(QStringList, owners);

        // found follows the order of installed, so each row lists its expected owners in that
        // order.
        QStringList found;
        for (const AppIdentity& identity : installed)
            if (WindowOwnership(identity, installed).owns(window))
                found.append(identity.desktopId);
        QCOMPARE(found, owners);
    }

    // A binding may name an entry the menus leave out: it still competes with the listed ones.
    void anUnlistedEntryCompetes()
    {
        // betaterm is not in installed; built against the list, it still takes its own BetaTerm
        // windows and leaves XTerm windows to the xterm entry.
        const AppIdentity hidden{u"betaterm"_s, u"BetaTerm"_s, u"xterm"_s};
        const WindowOwnership ownership(hidden, installed);

        QVERIFY(ownership.owns(WindowTraits{{}, u"BetaTerm"_s, u"xterm"_s, {}, {u"xterm"_s}}));
        QVERIFY(!ownership.owns(WindowTraits{{}, u"XTerm"_s, u"xterm"_s, {}, {u"xterm"_s}}));
    }

    // Two entries that match a window equally well do not both take it.
    void aTieHasOneOwner()
    {
        const QList<AppIdentity> twins = {{u"vim"_s, {}, u"gvim"_s}, {u"gvim-alt"_s, {}, u"gvim"_s}};
        const WindowTraits window{{}, u"Gvim"_s, u"gvim"_s, {}, {}};

        // Comparing the two booleans for inequality asserts that exactly one entry claims the
        // window; which one is not checked.
        QVERIFY(WindowOwnership(twins.at(1), twins).owns(window) !=
                WindowOwnership(twins.at(0), twins).owns(window));
    }
};

QTEST_MAIN(TestWindowOwnership)
#include "tst_windowownership.moc"
