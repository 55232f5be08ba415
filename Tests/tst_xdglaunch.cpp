/*
 * Tests launching desktop entries by running a shell probe installed as a program; the probe
 * records the arguments, working folder and open descriptors it received. init gives each test a
 * fresh temporary folder holding bin, work and the data/applications entries that writeEntry adds.
 * environment() points XDG_DATA_HOME and PATH there and sets a German locale. Failure rows check
 * the outcome's reason and that shell syntax in Exec ran nothing. The D-Bus test runs a private
 * session bus with fixture objects that either answer Activate or never reply.
 */
#include "PrivateSessionBus.h"
#include "TestFiles.h"
#include "Xdg/LaunchOnlyAppActivator.h"
#include "Xdg/XdgLauncher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes its arguments, working directory and open descriptors, then moves the file into place whole.
const QByteArray probeScript = "#!/bin/sh\n"
                               "out=\"$(dirname \"$0\")/../probe-output\"\n"
                               "{ printf 'arg=%s\\n' \"$@\"; echo \"cwd=$(pwd)\"; ls -l /proc/$$/fd; } "
                               "> \"$out.part\" && mv \"$out.part\" \"$out\"\n";

} // namespace

// org.freedesktop.Application as a D-Bus activatable application exports it; a silent one never answers.
class FixtureApplication : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    // answers decides whether Activate replies at once or never.
    explicit FixtureApplication(bool answers) : answers(answers) {}

    const bool answers;
    int activations = 0;

public slots:
    // Counts every call; when silent, the reply is marked delayed and never sent, so the caller
    // waits until its own timeout.
    void Activate(const QVariantMap&)
    {
        ++activations;
        if (!answers)
            setDelayedReply(true);
    }
};

class TestXdgLaunch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startsTheProgramWithItsArgumentsAndNothingElseOpen();
    void failures_data();
    void failures();
    void theActivatorDeliversTheOutcomeOnTheMainThread();
    void dbusActivation();

private:
    void writeEntry(const QString& id, const QByteArray& keys);
    // Sits beside bin, which matches the script's dirname/../probe-output.
    QString probeOutput() const { return m_dir->filePath(u"probe-output"_s); }
    XdgEnvironment environment(const QString& busAddress = {}) const;

    // Recreated by init before every test, so entries and probe output never carry over between
    // tests.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestXdgLaunch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString probe = m_dir->filePath(u"bin/probe"_s);
    writeBytes(probe, probeScript);
    // Only the probe is made executable; the not-executable copy gets no permission change, which
    // the "not executable" row relies on.
    QVERIFY(QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeBytes(m_dir->filePath(u"bin/not-executable"_s), probeScript);
    QVERIFY(QDir().mkpath(m_dir->filePath(u"work"_s)));
}

void TestXdgLaunch::writeEntry(const QString& id, const QByteArray& keys)
{
    // Every entry gets Name Probe and the German Name[de] Sonde; keys are appended after them.
    writeBytes(m_dir->filePath(u"data/applications/"_s + id + u".desktop"_s),
               "[Desktop Entry]\nType=Application\nName=Probe\nName[de]=Sonde\n" + keys);
}

XdgEnvironment TestXdgLaunch::environment(const QString& busAddress) const
{
    QProcessEnvironment environment;
    environment.insert(u"XDG_DATA_HOME"_s, m_dir->filePath(u"data"_s));
    environment.insert(u"XDG_DATA_DIRS"_s, m_dir->filePath(u"none"_s));
    environment.insert(u"PATH"_s, m_dir->filePath(u"bin"_s) + u":/usr/bin:/bin"_s);
    // German messages make %c expand to Sonde, the localized Name.
    environment.insert(u"LANG"_s, u"de_DE.UTF-8"_s);
    // Without an address no session bus variable is set, which the "no session bus" row relies on.
    if (!busAddress.isEmpty())
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    return XdgEnvironment(environment);
}

void TestXdgLaunch::startsTheProgramWithItsArgumentsAndNothingElseOpen()
{
    // Expected expansion: --title=%c gives --title=Sonde, %i gives the two arguments --icon and
    // probe-icon, the quoted text stays one argument, %k gives the entry's file path, --file=%f
    // with no files gives --file=, and %U with no URLs gives nothing.
    writeEntry(u"org.example.Probe"_s, "Exec=probe --title=%c %i \"two words\" %k --file=%f %U\n"
                                       "Icon=probe-icon\nPath=" +
                                           m_dir->filePath(u"work"_s).toUtf8() + '\n');
    // Opened without close-on-exec, as a descriptor from a library or an older Qt would be.
    const QByteArray leakPath = QFile::encodeName(m_dir->filePath(u"leak-probe"_s));
    // Opened without O_CLOEXEC, so it would be inherited unless the launcher closes extra
    // descriptors itself.
    const int leak = ::open(leakPath.constData(), O_CREAT | O_RDWR, 0600);
    QVERIFY(leak >= 0);
    const auto closeLeak = qScopeGuard([leak] { ::close(leak); });

    // The outcome comes once the process is started; the probe writes its file later, hence the
    // retrying check.
    QCOMPARE(XdgLauncher(environment()).launch(u"org.example.Probe"_s), ActivationOutcome::launched());
    QTRY_VERIFY(QFileInfo::exists(probeOutput()));

    const QStringList lines = QString::fromUtf8(readBytes(probeOutput())).split(u'\n');
    const QStringList arguments = lines.filter(QRegularExpression(u"^arg="_s));
    QCOMPARE(arguments,
             (QStringList{u"arg=--title=Sonde"_s, u"arg=--icon"_s, u"arg=probe-icon"_s, u"arg=two words"_s,
                          u"arg="_s + m_dir->filePath(u"data/applications/org.example.Probe.desktop"_s),
                          u"arg=--file="_s}));
    QVERIFY(lines.contains(u"cwd="_s + m_dir->filePath(u"work"_s)));
    const QString descriptors = lines.join(u'\n');
    // ls -l on /proc/<pid>/fd shows each descriptor's target, so the leak file's path appears only
    // if the child inherited it.
    QVERIFY2(!descriptors.contains(QFile::decodeName(leakPath)), qPrintable(descriptors));
}

void TestXdgLaunch::failures_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("reasonPart");

    // An empty keys value means no entry is written at all.
    QTest::newRow("not installed") << u"org.example.Missing"_s << QByteArray() << u"no application"_s;
    // Shell operators and substitutions in Exec are refused as malformed; the marker file checks
    // in failures confirm nothing ran.
    QTest::newRow("a shell command line")
        << u"hostile"_s << QByteArray("Exec=probe; touch pwned\n") << u"malformed"_s;
    QTest::newRow("command substitution")
        << u"hostile"_s << QByteArray("Exec=probe $(touch pwned)\n") << u"malformed"_s;
    QTest::newRow("unbalanced quote") << u"hostile"_s << QByteArray("Exec=probe \"arg\n") << u"malformed"_s;
    QTest::newRow("no such program") << u"missing-program"_s << QByteArray("Exec=jumplet-no-such-program\n")
                                     << u"not found"_s;
    QTest::newRow("not executable") << u"plain-file"_s << QByteArray("Exec=not-executable\n")
                                    << u"not found"_s;
    // Exec names bin/probe, a relative path, and the launch reports not found even though that
    // file exists under the temporary folder.
    QTest::newRow("a relative program path")
        << u"relative"_s << QByteArray("Exec=bin/probe\n") << u"not found"_s;
    // The program exists, but the Path folder does not, so the failure comes only when starting
    // the process.
    QTest::newRow("working folder missing")
        << u"nowhere"_s << QByteArray("Exec=probe\nPath=/nonexistent/jumplet\n") << u"could not be started"_s;
    // environment() is called without an address here, so no bus is available.
    QTest::newRow("D-Bus only, no session bus")
        << u"org.example.Maps"_s << QByteArray("DBusActivatable=true\n") << u"no session bus"_s;
}

void TestXdgLaunch::failures()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, keys);
    QFETCH(QString, reasonPart);

    if (!keys.isEmpty())
        writeEntry(id, keys);
    const ActivationOutcome outcome = XdgLauncher(environment()).launch(id);
    QCOMPARE(outcome.kind, ActivationOutcome::Kind::failed);
    QVERIFY2(outcome.reason.contains(reasonPart), qPrintable(outcome.reason));
    // The marker is looked for in both the entry's working folder and the test's current folder.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"work/pwned"_s)));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(u"pwned"_s)));
}

void TestXdgLaunch::theActivatorDeliversTheOutcomeOnTheMainThread()
{
    writeEntry(u"org.example.Probe"_s, "Exec=probe\n");
    LaunchOnlyAppActivator activator{XdgLauncher(environment())};

    QThread* completedOn = nullptr;
    QFuture<ActivationOutcome> future = activator.activateOrCycle(u"org.example.Probe"_s, false);
    // A Sync continuation runs in the thread that finishes the future, so the recorded thread is
    // the one that delivered the outcome.
    future.then(QtFuture::Launch::Sync,
                [&](const ActivationOutcome&) { completedOn = QThread::currentThread(); });
    QTRY_VERIFY(future.isFinished());
    QCOMPARE(future.result(), ActivationOutcome::launched());
    QCOMPARE(completedOn, QThread::currentThread());
    QTRY_VERIFY(QFileInfo::exists(probeOutput()));

    // ignoreMessage silences the warning, and the test fails if the warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^failed to launch org.example.Missing: "_s));
    future = activator.activateOrCycle(u"org.example.Missing"_s, true);
    QTRY_VERIFY(future.isFinished());
    QCOMPARE(future.result().kind, ActivationOutcome::Kind::failed);
}

void TestXdgLaunch::dbusActivation()
{
    // The test is skipped on machines without dbus-daemon.
    if (PrivateSessionBus::program().isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus-daemon)");
    PrivateSessionBus bus;
    QVERIFY(bus.start());
    const QString address = bus.address();
    QDBusConnection service = bus.connect();
    FixtureApplication application(true);
    // The object is registered before the service name is claimed.
    QVERIFY(service.registerObject(u"/org/example/Maps"_s, &application, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(u"org.example.Maps"_s));
    writeEntry(u"org.example.Maps"_s, "DBusActivatable=true\n");
    FixtureApplication silent(false);
    // The object path has an underscore where the service name has a dash, because D-Bus object
    // paths cannot contain dashes.
    QVERIFY(service.registerObject(u"/org/example/Slow_Start"_s, &silent, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(u"org.example.Slow-Start"_s));
    writeEntry(u"org.example.Slow-Start"_s, "DBusActivatable=true\nExec=probe\n");
    // Not on the bus: the Exec line is used instead.
    writeEntry(u"org.example.Probe"_s, "DBusActivatable=true\nExec=probe\n");
    // No service owns this name and the entry has no Exec, so there is nothing to fall back to.
    writeEntry(u"org.example.Gone"_s, "DBusActivatable=true\n");

    // The launch waits for the answer, which the fixture gives on this thread: it runs through the activator.
    LaunchOnlyAppActivator activator{XdgLauncher(environment(address))};
    QFuture<ActivationOutcome> future = activator.activateOrCycle(u"org.example.Maps"_s, false);
    QTRY_VERIFY(future.isFinished());
    QCOMPARE(future.result(), ActivationOutcome::launched());
    // Exactly one Activate call, so the Exec path was not also taken.
    QCOMPARE(application.activations, 1);

    // A service still starting when the wait ends: starting the Exec line too would run it twice.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^failed to launch org.example.Slow-Start: D-Bus"_s));
    future = activator.activateOrCycle(u"org.example.Slow-Start"_s, false);
    // Allows twice the launcher's activation timeout for the wait on the silent service to end.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 2 * XdgLauncher::activationTimeoutMs);
    QCOMPARE(future.result().kind, ActivationOutcome::Kind::failed);
    QCOMPARE(silent.activations, 1);
    // No probe output means the Exec line was not run after the timeout.
    QVERIFY(!QFileInfo::exists(probeOutput()));

    future = activator.activateOrCycle(u"org.example.Probe"_s, false);
    QTRY_VERIFY(future.isFinished());
    QCOMPARE(future.result(), ActivationOutcome::launched());
    // Here the name has no owner, so the launcher falls back to Exec, and the probe output
    // appears.
    QTRY_VERIFY(QFileInfo::exists(probeOutput()));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^failed to launch org.example.Gone: D-Bus"_s));
    future = activator.activateOrCycle(u"org.example.Gone"_s, false);
    QTRY_VERIFY(future.isFinished());
    QCOMPARE(future.result().kind, ActivationOutcome::Kind::failed);
}

// A core application is enough here; QTRY macros and future continuations need its event loop.
QTEST_GUILESS_MAIN(TestXdgLaunch)
#include "tst_xdglaunch.moc"
