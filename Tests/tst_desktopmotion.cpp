#include "DesktopMotionSetting.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString portalInterface = u"org.freedesktop.portal.Settings"_s;

// The desktop portal's settings as a private bus offers them: Read answers from a table, wrapping the value
// twice as the portals before version 2 do; unknown keys are an error.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortal(QDBusConnection bus) : bus(std::move(bus))
    {
        this->bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots);
        this->bus.registerService(u"org.freedesktop.portal.Desktop"_s);
    }
    ~FakePortal() override { bus.unregisterService(u"org.freedesktop.portal.Desktop"_s); }

    void change(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, portalInterface, u"SettingChanged"_s);
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        const auto found = settings.constFind(group + u'/' + key);
        if (found == settings.constEnd()) {
            message.setDelayedReply(true);
            bus.send(message.createErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"no such key"_s));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }

public:
    QDBusConnection bus;
    QHash<QString, QVariant> settings;
};

} // namespace

class DesktopMotionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (PrivateSessionBus::program().isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        QVERIFY(bus.start());
    }

    void cleanup() { bus.disconnectAll(); }

    void readsTheDesktopsSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reduces");

        QTest::newRow("GNOME animations off")
            << u"org.gnome.desktop.interface/enable-animations"_s << QVariant(false) << true;
        QTest::newRow("GNOME animations on")
            << u"org.gnome.desktop.interface/enable-animations"_s << QVariant(true) << false;
        QTest::newRow("KDE animation speed none")
            << u"org.kde.kdeglobals.KDE/AnimationDurationFactor"_s << QVariant(0.0) << true;
        QTest::newRow("KDE animation speed slow")
            << u"org.kde.kdeglobals.KDE/AnimationDurationFactor"_s << QVariant(2.0) << false;
        QTest::newRow("neither known") << u"org.example/other"_s << QVariant(false) << false;
    }

    void readsTheDesktopsSetting()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, reduces);

        FakePortal portal(connect());
        portal.settings.insert(key, value);
        DesktopMotionSetting setting(connect());
        // Both reads are answered (one with an error) before the wait ends.
        QTest::qWait(200);
        QCOMPARE(setting.reducesMotion(), reduces);
    }

    void followsChanges()
    {
        FakePortal portal(connect());
        DesktopMotionSetting setting(connect());
        QTest::qWait(100);
        QVERIFY(!setting.reducesMotion());

        portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, false);
        QTRY_VERIFY(setting.reducesMotion());
        portal.change(u"org.gnome.desktop.interface"_s, u"enable-animations"_s, true);
        QTRY_VERIFY(!setting.reducesMotion());
    }

    void withoutAPortalAnimationsStayOn()
    {
        DesktopMotionSetting setting(connect());
        QTest::qWait(100);
        QVERIFY(!setting.reducesMotion());
    }

private:
    QDBusConnection connect() { return bus.connect(); }

    PrivateSessionBus bus;
};

QTEST_MAIN(DesktopMotionTest)
#include "tst_desktopmotion.moc"
