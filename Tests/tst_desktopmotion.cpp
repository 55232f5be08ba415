/*
 * Runs DesktopMotionSetting against a FakeSettingsPortal on a private session bus. reducesMotion
 * turns true when an enable-animations flag is false or an animation duration factor is 0, follows
 * changes to the flag, and stays false with no portal or with an unknown key. The portal is
 * created before the setting, so the setting's start-up reads reach it.
 */
#include "DesktopMotionSetting.h"
#include "FakeSettingsPortal.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class DesktopMotionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a dbus-daemon program no private bus can run, so the whole case is skipped.
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
    }

    // Drops each test's connections, so its portal cannot answer the next test.
    void cleanup() { bus.disconnectAll(); }

    void readsTheDesktopsSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reduces");

        // A false flag or a factor of 0.0 reduces motion; a true flag or a factor of 2.0 does not.
        QTest::newRow("GNOME animations off")
            << u"org.gnome.desktop.interface/enable-animations"_s << QVariant(false) << true;
        QTest::newRow("GNOME animations on")
            << u"org.gnome.desktop.interface/enable-animations"_s << QVariant(true) << false;
        QTest::newRow("KDE animation speed none")
            << u"org.kde.kdeglobals.KDE/AnimationDurationFactor"_s << QVariant(0.0) << true;
        QTest::newRow("KDE animation speed slow")
            << u"org.kde.kdeglobals.KDE/AnimationDurationFactor"_s << QVariant(2.0) << false;
        // A key the setting does not know leaves motion on, even with the value false.
        QTest::newRow("neither known") << u"org.example/other"_s << QVariant(false) << false;
    }

    void readsTheDesktopsSetting()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, reduces);

        // The portal and the setting each get their own connection to the same bus.
        FakeSettingsPortal portal(connect());
        portal.settings.insert(key, value);
        DesktopMotionSetting setting(connect());
        // Both reads are answered (one with an error) before the wait ends.
        QTest::qWait(200);
        QCOMPARE(setting.reducesMotion(), reduces);
    }

    void followsChanges()
    {
        FakeSettingsPortal portal(connect());
        DesktopMotionSetting setting(connect());
        // Lets the start-up reads be answered before any change, with no value set, so motion
        // starts on.
        QTest::qWait(100);
        QVERIFY(!setting.reducesMotion());

        portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, false);
        QTRY_VERIFY(setting.reducesMotion());
        portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, true);
        QTRY_VERIFY(!setting.reducesMotion());
    }

    void withoutAPortalAnimationsStayOn()
    {
        // No portal is on the bus, so both reads fail and motion stays on.
        DesktopMotionSetting setting(connect());
        QTest::qWait(100);
        QVERIFY(!setting.reducesMotion());
    }

private:
    // Opens a new connection to the private bus; inside this class the name hides
    // QObject::connect.
    QDBusConnection connect() { return bus.connect(); }

    PrivateSessionBus bus;
};

QTEST_MAIN(DesktopMotionTest)
#include "moc_FakeSettingsPortal.cpp"
#include "tst_desktopmotion.moc"
