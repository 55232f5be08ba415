/*
 * Checks the XDG application catalog against a fixture tree of desktop entries spread over three
 * data folders. It covers which entries the list shows under different desktop and locale
 * settings, which file wins for an id found in several folders, and lookups of entries the list
 * leaves out. It also covers the identity fields taken from an entry, how application folders
 * follow XDG_DATA_HOME and XDG_DATA_DIRS, and icon rendering. Every test builds its own
 * QProcessEnvironment and hands it to XdgEnvironment, so the running session's variables never
 * reach the catalog.
 */
#include "TestFiles.h"
#include "Xdg/XdgAppCatalogAdapter.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Root of the fixture tree; JUMPLET_TEST_DATA must be a string literal, since it is joined to
// "/xdg" by literal concatenation.
const QString fixture = QStringLiteral(JUMPLET_TEST_DATA "/xdg");

// The fixture's three folders, most important first, with whatever else the row sets.
XdgEnvironment fixtureEnvironment(const QHash<QString, QString>& variables)
{
    QProcessEnvironment environment;
    // HOME points at a folder that does not exist, so no path derived from it can reach real
    // files.
    environment.insert(u"HOME"_s, u"/nonexistent"_s);
    environment.insert(u"XDG_DATA_HOME"_s, fixture + u"/home"_s);
    // Order matters: home comes first, then system, then extra, and an id found in more than one
    // folder is taken from the earliest, as thePathIsTheEntryThatWon checks.
    environment.insert(u"XDG_DATA_DIRS"_s, fixture + u"/system:"_s + fixture + u"/extra"_s);
    // A fixed PATH keeps TryExec lookups independent of the machine running the tests.
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    // Row variables go in after the defaults, so a row can replace any of them, for example
    // PATH=/nonexistent in the TryExec row.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    return XdgEnvironment(environment);
}

// Keeps the catalog's order, so comparing these strings checks the order as well as ids and names.
QStringList idsAndNames(const QList<AppInfo>& apps)
{
    QStringList list;
    for (const AppInfo& app : apps)
        list.append(app.bundleIdentifier + u'=' + app.name);
    return list;
}

} // namespace

using Variables = QHash<QString, QString>;

class TestXdgAppCatalog : public QObject {
    Q_OBJECT

private slots:
    void listsWhatMenusShow_data();
    void listsWhatMenusShow();
    void thePathIsTheEntryThatWon();
    void findsAnEntryTheListLeavesOut_data();
    void findsAnEntryTheListLeavesOut();
    void identity_data();
    void identity();
    void applicationFolders_data();
    void applicationFolders();
    void icons();
};

// Expected lists are ordered by displayed name, ignoring case and comparing digits by value: "App
// 9" precedes "App 10", and lower-case "maps" falls between "GNOME Only" and "Not On KDE".
void TestXdgAppCatalog::listsWhatMenusShow_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("apps");

    // Always left out: the user's Hidden copy and broken file shadow the system's, NoDisplay, a link, a
    // missing TryExec, an entry without Name and one without Exec; notes.txt is no entry.
    QTest::newRow("GNOME, Swiss German")
        << Variables{{u"XDG_CURRENT_DESKTOP"_s, u"GNOME"_s}, {u"LANG"_s, u"de_CH.UTF-8"_s}}
        << QStringList{u"app9=App 9"_s,
                       u"app10=App 10"_s,
                       u"editor=Editor (Schweiz)"_s,
                       u"gnome-only=GNOME Only"_s,
                       u"org.example.Maps=maps"_s,
                       u"not-kde=Not On KDE"_s,
                       u"kde-okular=Okular"_s,
                       u"okular=Okular Plain"_s,
                       u"shell=Shell"_s,
                       u"duplicate=User Copy"_s};
    // Under KDE, gnome-only and not-kde drop out, and with LANG=C editor shows its untranslated
    // Name.
    QTest::newRow("KDE, C locale") << Variables{{u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s}, {u"LANG"_s, u"C"_s}}
                                   << QStringList{u"app9=App 9"_s,        u"app10=App 10"_s,
                                                  u"editor=Editor"_s,     u"org.example.Maps=maps"_s,
                                                  u"kde-okular=Okular"_s, u"okular=Okular Plain"_s,
                                                  u"shell=Shell"_s,       u"duplicate=User Copy"_s};
    // LC_ALL outranks LANG, so the de_DE name Bearbeiter is used; a colon-separated desktop list
    // counts as GNOME because GNOME is one of its names.
    QTest::newRow("a desktop list, LC_ALL over LANG")
        << Variables{{u"XDG_CURRENT_DESKTOP"_s, u"ubuntu:GNOME"_s},
                     {u"LC_ALL"_s, u"de_DE.UTF-8"_s},
                     {u"LANG"_s, u"sr_RS@latin"_s}}
        << QStringList{u"app9=App 9"_s,
                       u"app10=App 10"_s,
                       u"editor=Bearbeiter"_s,
                       u"gnome-only=GNOME Only"_s,
                       u"org.example.Maps=maps"_s,
                       u"not-kde=Not On KDE"_s,
                       u"kde-okular=Okular"_s,
                       u"okular=Okular Plain"_s,
                       u"shell=Shell"_s,
                       u"duplicate=User Copy"_s};
    // With no desktop set, gnome-only is left out but not-kde stays; LC_MESSAGES outranks LANG,
    // and the Serbian name Urednik moves editor to sort after Shell.
    QTest::newRow("no desktop, LC_MESSAGES over LANG")
        << Variables{{u"LC_MESSAGES"_s, u"sr_RS@latin"_s}, {u"LANG"_s, u"de_DE.UTF-8"_s}}
        << QStringList{u"app9=App 9"_s,         u"app10=App 10"_s,      u"org.example.Maps=maps"_s,
                       u"not-kde=Not On KDE"_s, u"kde-okular=Okular"_s, u"okular=Okular Plain"_s,
                       u"shell=Shell"_s,        u"editor=Urednik"_s,    u"duplicate=User Copy"_s};
    // Compared with the KDE row only shell is gone, so TryExec is resolved with the PATH given to
    // the catalog, not the test process's own PATH.
    QTest::newRow("TryExec looked up in the given PATH")
        << Variables{{u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s}, {u"PATH"_s, u"/nonexistent"_s}}
        << QStringList{u"app9=App 9"_s,         u"app10=App 10"_s,
                       u"editor=Editor"_s,      u"org.example.Maps=maps"_s,
                       u"kde-okular=Okular"_s,  u"okular=Okular Plain"_s,
                       u"duplicate=User Copy"_s};
}

void TestXdgAppCatalog::listsWhatMenusShow()
{
    QFETCH(Variables, variables);
    QFETCH(QStringList, apps);

    XdgAppCatalogAdapter catalog(fixtureEnvironment(variables));
    // One comparison covers membership, localized names and order together.
    QCOMPARE(idsAndNames(catalog.installedApplications()), apps);
}

void TestXdgAppCatalog::thePathIsTheEntryThatWon()
{
    // No desktop is set here, so the not-kde and gnome-only entries are also listed.
    XdgAppCatalogAdapter catalog(fixtureEnvironment({}));
    QHash<QString, QString> paths;
    for (const AppInfo& app : catalog.installedApplications())
        paths.insert(app.bundleIdentifier, app.path);
    // The user's copy in home wins over any copy in the system folders.
    QCOMPARE(paths.value(u"duplicate"_s), fixture + u"/home/applications/duplicate.desktop"_s);
    // The subfolder entry kde/okular.desktop gets the id kde-okular, so it does not clash with the
    // plain okular.desktop in extra and both are listed.
    QCOMPARE(paths.value(u"kde-okular"_s), fixture + u"/system/applications/kde/okular.desktop"_s);
    QCOMPARE(paths.value(u"okular"_s), fixture + u"/extra/applications/okular.desktop"_s);
}

void TestXdgAppCatalog::findsAnEntryTheListLeavesOut_data()
{
    QTest::addColumn<QString>("id");
    // Empty when nothing is found.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    // These three are missing from the list yet are still found by id.
    QTest::newRow("NoDisplay") << u"settings-daemon"_s << u"Settings Daemon"_s
                               << u"/system/applications/settings-daemon.desktop"_s;
    QTest::newRow("TryExec missing") << u"uninstalled"_s << u"Uninstalled"_s
                                     << u"/system/applications/uninstalled.desktop"_s;
    QTest::newRow("another desktop's")
        << u"gnome-only"_s << u"GNOME Only"_s << u"/system/applications/gnome-only.desktop"_s;
    QTest::newRow("listed") << u"duplicate"_s << u"User Copy"_s << u"/home/applications/duplicate.desktop"_s;
    // The user's Hidden copy and the broken file shadow the system copies; the lookup does not
    // fall back to them.
    QTest::newRow("Hidden by the user's copy") << u"removed"_s << QString() << QString();
    QTest::newRow("broken, shadowing a good one") << u"broken"_s << QString() << QString();
    QTest::newRow("a link") << u"website"_s << QString() << QString();
    QTest::newRow("no Name") << u"nameless"_s << QString() << QString();
    QTest::newRow("no Exec") << u"no-exec"_s << QString() << QString();
    QTest::newRow("not installed") << u"org.example.Missing"_s << QString() << QString();
    // Both spellings would reach system/applications/shell (through the dash-to-slash mapping or
    // as a literal path) and must find nothing even though shell exists.
    QTest::newRow("climbing out of the folder")
        << u"..-..-system-applications-shell"_s << QString() << QString();
    QTest::newRow("a path") << u"../../system/applications/shell"_s << QString() << QString();
}

void TestXdgAppCatalog::findsAnEntryTheListLeavesOut()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, path);

    // KDE as the desktop keeps gnome-only out of the list, so the "another desktop's" row tests a
    // lookup the list does not cover.
    XdgAppCatalogAdapter catalog(fixtureEnvironment({{u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s}}));
    // Taken before the lookup so the final comparison can show that a lookup leaves the list
    // unchanged.
    const QList<AppInfo> listed = catalog.installedApplications();
    const std::optional<AppInfo> app = catalog.appInfoForBundleIdentifier(id);
    if (name.isEmpty()) {
        QVERIFY(!app);
    } else {
        QVERIFY(app);
        // Row paths are relative to the fixture root.
        QCOMPARE(*app, (AppInfo{id, name, fixture + path}));
    }
    QCOMPARE(catalog.installedApplications(), listed);
}

void TestXdgAppCatalog::identity_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("startupWmClass");
    QTest::addColumn<QString>("executable");

    QTest::newRow("StartupWMClass") << u"editor"_s << u"EditorMain"_s << u"editor"_s;
    // Exec gives an absolute program path, and executable keeps only its file name.
    QTest::newRow("an absolute Exec") << u"settings-daemon"_s << QString() << u"settings-daemon"_s;
    // The id comes from the subfolder path while executable comes from the Exec line, so the two
    // differ.
    QTest::newRow("in a subfolder") << u"kde-okular"_s << QString() << u"okular"_s;
    // An entry with no Exec leaves executable empty.
    QTest::newRow("D-Bus only") << u"org.example.Maps"_s << QString() << QString();
}

void TestXdgAppCatalog::identity()
{
    QFETCH(QString, id);
    QFETCH(QString, startupWmClass);
    QFETCH(QString, executable);

    // Without a desktop set, the NoDisplay settings-daemon entry still yields an identity.
    const XdgAppCatalogAdapter catalog(fixtureEnvironment({}));
    const std::optional<AppIdentity> identity = catalog.identity(id);
    QVERIFY(identity);
    QCOMPARE(identity->desktopId, id);
    QCOMPARE(identity->startupWmClass, startupWmClass);
    QCOMPARE(identity->executable, executable);
    // An id whose winning copy is Hidden yields no identity.
    QVERIFY(!catalog.identity(u"removed"_s));
}

void TestXdgAppCatalog::applicationFolders_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("folders");

    // With only HOME set, the data home defaults to HOME/.local/share and the data folders default
    // to /usr/local/share then /usr/share.
    QTest::newRow("defaults") << Variables{{u"HOME"_s, u"/home/ada"_s}}
                              << QStringList{u"/home/ada/.local/share/applications"_s,
                                             u"/usr/local/share/applications"_s,
                                             u"/usr/share/applications"_s};
    // Trailing slashes are dropped before applications is appended: "/data/" gives
    // "/data/applications".
    QTest::newRow("set") << Variables{{u"HOME"_s, u"/home/ada"_s},
                                      {u"XDG_DATA_HOME"_s, u"/data/"_s},
                                      {u"XDG_DATA_DIRS"_s, u"/var/lib/flatpak/exports/share:/usr/share/"_s}}
                         << QStringList{u"/data/applications"_s,
                                        u"/var/lib/flatpak/exports/share/applications"_s,
                                        u"/usr/share/applications"_s};
    // A relative XDG_DATA_HOME falls back to the HOME default, and XDG_DATA_DIRS loses its
    // relative item and the empty one between the colons, leaving only /opt/share; the /usr
    // defaults are not added back.
    QTest::newRow("relative paths are ignored")
        << Variables{{u"HOME"_s, u"/home/ada"_s},
                     {u"XDG_DATA_HOME"_s, u"data"_s},
                     {u"XDG_DATA_DIRS"_s, u"share::/opt/share"_s}}
        << QStringList{u"/home/ada/.local/share/applications"_s, u"/opt/share/applications"_s};
}

void TestXdgAppCatalog::applicationFolders()
{
    QFETCH(Variables, variables);
    QFETCH(QStringList, folders);

    // Unlike fixtureEnvironment, only the row's variables exist here.
    QProcessEnvironment environment;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    QCOMPARE(XdgEnvironment(environment).applicationFolders(), folders);
}

void TestXdgAppCatalog::icons()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A solid colour, so any sampled pixel shows whether this image was used.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString iconPath = dir.filePath(u"red.png"_s);
    QVERIFY(red.save(iconPath));
    // Icon holds an absolute file path rather than a theme name.
    writeBytes(dir.filePath(u"applications/painted.desktop"_s),
               "[Desktop Entry]\nType=Application\nName=Painted\nExec=painted\nIcon=" + iconPath.toUtf8() +
                   '\n');
    writeBytes(
        dir.filePath(u"applications/unthemed.desktop"_s),
        "[Desktop Entry]\nType=Application\nName=Unthemed\nExec=unthemed\nIcon=jumplet-no-such-icon\n");
    QProcessEnvironment environment;
    environment.insert(u"XDG_DATA_HOME"_s, dir.path());
    // The data folders point at a path that does not exist, so the temporary folder is the only
    // source of entries.
    environment.insert(u"XDG_DATA_DIRS"_s, dir.filePath(u"none"_s));
    const XdgAppCatalogAdapter catalog{XdgEnvironment(environment)};

    // Renders at 16 pixels and samples the centre.
    QCOMPARE(catalog.icon(u"painted"_s).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Without the icon the generic one is drawn, the same for an unknown theme name and an unknown entry.
    const QImage generic = catalog.icon(u"org.example.Missing"_s).pixmap(16).toImage();
    // A null generic image would make the next comparison pass between two empty images.
    QVERIFY(!generic.isNull());
    QCOMPARE(catalog.icon(u"unthemed"_s).pixmap(16).toImage(), generic);
}

// QTEST_MAIN rather than the GUI-less variant, since rendering pixmaps needs a GUI application.
QTEST_MAIN(TestXdgAppCatalog)
#include "tst_xdgappcatalog.moc"
