/*
 * Tests how keyboard options are read and removed per desktop. SessionKeyboardOptions reads the
 * session's XKB options from gsettings output, kxkbrc under XDG_CONFIG_HOME, XKB_DEFAULT_OPTIONS
 * or setxkbmap output, chosen by desktop and session type. DesktopKeyboardSettings picks the
 * settings app to open and the shell command that drops options. Programs run through
 * SimulatedProcessRunner, which answers from data columns, and installed programs come from a
 * lookup callback.
 */
#include "Desktop/DesktopKeyboardSettings.h"
#include "Desktop/SessionKeyboardOptions.h"
#include "Simulated/SimulatedProcessRunner.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class KeyboardOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void optionsOfTheSession_data();
    void optionsOfTheSession();
    void whereTheDesktopRemovesAnOption_data();
    void whereTheDesktopRemovesAnOption();
};

void KeyboardOptionsTest::optionsOfTheSession_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QByteArray>("gsettings");
    QTest::addColumn<QByteArray>("kxkbrc");
    QTest::addColumn<QString>("environmentOptions");
    QTest::addColumn<QByteArray>("setxkbmap");
    QTest::addColumn<QStringList>("options");

    // The setxkbmap text is given in every row, so a row that reads the wrong source shows up as
    // caps:escape,compose:ralt instead of its expected list.
    const QByteArray query =
        "rules:      evdev\nmodel:      pc105\nlayout:     us\noptions:    caps:escape,compose:ralt\n";
    QTest::newRow("GNOME on Wayland")
        << u"ubuntu:GNOME"_s << u"wayland"_s << QByteArray("['caps:ctrl_modifier', 'lv3:ralt_switch']\n")
        << QByteArray() << QString() << query << QStringList{u"caps:ctrl_modifier"_s, u"lv3:ralt_switch"_s};
    // "@as []" is the typed empty array in GVariant text and yields no options.
    QTest::newRow("GNOME without options") << u"GNOME"_s << u"wayland"_s << QByteArray("@as []\n")
                                           << QByteArray() << QString() << query << QStringList();
    QTest::newRow("KDE with a list") << u"KDE"_s << u"wayland"_s << QByteArray()
                                     << QByteArray("[Layout]\nOptions=ctrl:nocaps,compose:menu\nUse=true\n")
                                     << QString() << query
                                     << QStringList{u"ctrl:nocaps"_s, u"compose:menu"_s};
    // The environment value is split on commas and each item trimmed.
    QTest::newRow("sway from the environment")
        << u"sway"_s << u"wayland"_s << QByteArray() << QByteArray() << u"caps:swapescape, altwin:menu"_s
        << query << QStringList{u"caps:swapescape"_s, u"altwin:menu"_s};
    // An X11 session outside GNOME and KDE takes the options line of the setxkbmap output.
    QTest::newRow("an X11 session") << u"XFCE"_s << u"x11"_s << QByteArray() << QByteArray() << QString()
                                    << query << QStringList{u"caps:escape"_s, u"compose:ralt"_s};
    // With no options line the result is an empty list.
    QTest::newRow("an X11 session without options")
        << u"XFCE"_s << u"x11"_s << QByteArray() << QByteArray() << QString()
        << QByteArray("rules:      evdev\nlayout:     us\n") << QStringList();
}

void KeyboardOptionsTest::optionsOfTheSession()
{
    QFETCH(QString, desktop);
    QFETCH(QString, sessionType);
    QFETCH(QByteArray, gsettings);
    QFETCH(QByteArray, kxkbrc);
    QFETCH(QString, environmentOptions);
    QFETCH(QByteArray, setxkbmap);
    QFETCH(QStringList, options);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    // kxkbrc is written only for rows that supply it; the other rows see a config directory
    // without it.
    if (!kxkbrc.isEmpty())
        writeBytes(config.filePath(u"kxkbrc"_s), kxkbrc);
    SimulatedProcessRunner runner;
    runner.setResponder([&](const SimulatedProcessRunner::Call& call) {
        ProcessRunner::Result result{true, {}, 0, false, {}};
        // Only the gsettings program gets the gsettings bytes; every other program gets the
        // setxkbmap text.
        result.standardOutput = call.program == u"gsettings" ? gsettings : setxkbmap;
        return result;
    });
    QProcessEnvironment environment;
    environment.insert(u"XDG_CURRENT_DESKTOP"_s, desktop);
    environment.insert(u"XDG_SESSION_TYPE"_s, sessionType);
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    environment.insert(u"DISPLAY"_s, u":0"_s);
    // The variable is set even when empty, so only the rows that use it carry a value.
    environment.insert(u"XKB_DEFAULT_OPTIONS"_s, environmentOptions);
    const SessionKeyboardOptions reader(runner, environment);
    QCOMPARE(reader.read(), options);
}

void KeyboardOptionsTest::whereTheDesktopRemovesAnOption_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("swaySocket");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("openCommand");
    QTest::addColumn<QString>("removalCommand");

    // Removing ctrl:nocaps from ctrl:nocaps,compose:ralt leaves compose:ralt, which each command
    // sets as the complete option list.
    const QStringList both{u"gnome-control-center"_s, u"systemsettings"_s};
    QTest::newRow("GNOME")
        << u"ubuntu:GNOME"_s << QString() << both << QStringList{u"gnome-control-center"_s, u"keyboard"_s}
        << u"gsettings set org.gnome.desktop.input-sources xkb-options \"['compose:ralt']\""_s;
    // Without its control center GNOME gets no open command, but the gsettings removal command is
    // still produced.
    QTest::newRow("GNOME without its settings installed")
        << u"GNOME"_s << QString() << QStringList() << QStringList()
        << u"gsettings set org.gnome.desktop.input-sources xkb-options \"['compose:ralt']\""_s;
    // KDE removes options through setxkbmap, first clearing them with an empty -option and then
    // adding each one kept.
    QTest::newRow("KDE Plasma") << u"KDE"_s << QString() << both
                                << QStringList{u"systemsettings"_s, u"kcm_keyboard"_s}
                                << u"setxkbmap -option '' -option 'compose:ralt'"_s;
    // sway is recognized with SWAYSOCK set and uses swaymsg; it has no settings app to open.
    QTest::newRow("sway") << u"sway"_s << u"/run/user/1000/sway-ipc.sock"_s << both << QStringList()
                          << u"swaymsg input type:keyboard xkb_options 'compose:ralt'"_s;
    QTest::newRow("another X11 desktop") << u"XFCE"_s << QString() << both << QStringList()
                                         << u"setxkbmap -option '' -option 'compose:ralt'"_s;
}

void KeyboardOptionsTest::whereTheDesktopRemovesAnOption()
{
    QFETCH(QString, desktop);
    QFETCH(QString, swaySocket);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, openCommand);
    QFETCH(QString, removalCommand);
    QProcessEnvironment environment;
    environment.insert(u"XDG_CURRENT_DESKTOP"_s, desktop);
    if (!swaySocket.isEmpty())
        environment.insert(u"SWAYSOCK"_s, swaySocket);
    // Names listed as installed resolve to a path under /usr/bin and any other name to an empty
    // string, which leaves the open command empty.
    const DesktopKeyboardSettings settings(environment, [installed](const QString& name) {
        return installed.contains(name) ? u"/usr/bin/"_s + name : QString();
    });

    QCOMPARE(settings.openCommand(), openCommand);
    QCOMPARE(settings.removalCommand({u"ctrl:nocaps"_s, u"compose:ralt"_s}, {u"ctrl:nocaps"_s}),
             removalCommand);
}

QTEST_GUILESS_MAIN(KeyboardOptionsTest)
#include "tst_keyboardoptions.moc"
