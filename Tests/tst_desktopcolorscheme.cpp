/*
 * Runs DesktopColorScheme against a FakeSettingsPortal on a private session bus and checks that
 * the color-scheme setting selects a Preference and turns the application palette dark or light.
 * Each test creates the portal before the scheme, so the scheme's start-up read finds it. cleanup
 * drops every bus connection and resets the palette, so each test starts with no portal and the
 * light platform palette.
 */
#include "DesktopColorScheme.h"
#include "FakeSettingsPortal.h"
#include "PrivateSessionBus.h"
#include "Style/Palette.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

using Preference = DesktopColorScheme::Preference;

class DesktopColorSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a dbus-daemon program no private bus can run, so the whole case is skipped
        // rather than failed.
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
        // The offscreen platform's palette is light.
        QVERIFY(!Palette::isDark());
    }

    void cleanup()
    {
        // Drops the finished test's connections, so its portal cannot answer the next test's
        // scheme.
        bus.disconnectAll();
        // A dark palette left by one test would break the light assumption the next one starts
        // from.
        QApplication::setPalette(QPalette());
    }

    void readsThePreferenceAtStart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Preference>("preference");
        QTest::addColumn<bool>("dark");

        // Values 1 and 2 give dark and light; 0 and any unknown value, such as 7, give none and
        // leave the palette light.
        QTest::newRow("prefers dark") << QVariant(1u) << Preference::dark << true;
        QTest::newRow("prefers light") << QVariant(2u) << Preference::light << false;
        QTest::newRow("no preference") << QVariant(0u) << Preference::none << false;
        QTest::newRow("a value from a later portal") << QVariant(7u) << Preference::none << false;
    }

    void readsThePreferenceAtStart()
    {
        QFETCH(QVariant, value);
        QFETCH(Preference, preference);
        QFETCH(bool, dark);

        FakeSettingsPortal portal(bus.connect());
        portal.settings.insert(u"org.freedesktop.appearance/color-scheme"_s, value);
        DesktopColorScheme scheme(bus.connect());
        // A known preference arrives asynchronously, so it is polled; for none nothing changes, so
        // a fixed 200 ms wait gives a wrong answer time to show.
        if (preference != Preference::none)
            QTRY_COMPARE(scheme.preference(), preference);
        else
            QTest::qWait(200);
        QCOMPARE(scheme.preference(), preference);
        QCOMPARE(Palette::isDark(), dark);
    }

    // Switching the desktop's style turns the open windows dark and back; no preference restores the
    // platform's palette.
    void followsChanges()
    {
        FakeSettingsPortal portal(bus.connect());
        const QPalette platform = QApplication::palette();
        DesktopColorScheme scheme(bus.connect());

        // change sends the portal's change notice for a namespace and key, as a live desktop
        // would.
        portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 1u);
        QTRY_VERIFY(Palette::isDark());
        QCOMPARE(QApplication::palette().color(QPalette::Window), Palette::window());

        // A change with the same key in another namespace is sent first; after the appearance
        // change that follows, the preference must be light.
        portal.change(u"org.gnome.desktop.interface"_s, u"color-scheme"_s, 2u);
        portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 2u);
        QTRY_VERIFY(!Palette::isDark());
        QCOMPARE(scheme.preference(), Preference::light);

        portal.change(u"org.freedesktop.appearance"_s, u"color-scheme"_s, 0u);
        QTRY_COMPARE(scheme.preference(), Preference::none);
        // Going back to no preference restores the Window color of the palette saved before the
        // scheme was created.
        QCOMPARE(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
    }

    void withoutAPortalThePlatformPaletteStays()
    {
        const QPalette platform = QApplication::palette();
        // No portal is registered on the bus, so the scheme's read finds nothing to answer it.
        DesktopColorScheme scheme(bus.connect());
        QTest::qWait(100);
        QCOMPARE(scheme.preference(), Preference::none);
        QCOMPARE(QApplication::palette(), platform);
    }

private:
    // One bus serves every test; initTestCase starts it and each test opens its own connections
    // with connect().
    PrivateSessionBus bus;
};

QTEST_MAIN(DesktopColorSchemeTest)
#include "moc_FakeSettingsPortal.cpp"
#include "tst_desktopcolorscheme.moc"
