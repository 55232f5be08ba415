/*
 * Tests DevicePermissionsAdapter, which is given a uinput path, an input folder and an installer
 * path along with callbacks that run a program and open a URL. The status tests build a fake
 * device tree in a temporary folder and read currentStatus, which is granted only when uinput is
 * writable and an event file can be read. The other tests record the callbacks to check what
 * requestAccessibility runs and what openAccessibilitySettings opens, and place installers under a
 * prefix for findInstaller to find.
 */
#include "TestFiles.h"
#include "Udev/DevicePermissionsAdapter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How the uinput file is set up; insideAFile puts its path under a regular file, where no file can
// exist.
enum class Uinput { writable, readOnly, missing, insideAFile };

// One recorded call of the program-running callback.
struct Call {
    QString program;
    QStringList arguments;
};

// Creates an empty file and sets its mode; a failing QVERIFY returns from this helper only, so the
// caller goes on.
void writeWithMode(const QString& path, QFile::Permissions permissions)
{
    writeBytes(path, {});
    QVERIFY(QFile::setPermissions(path, permissions));
}

} // namespace

Q_DECLARE_METATYPE(Uinput)

class TestDevicePermissions : public QObject {
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void requestRunsTheInstallerThroughPkexecAlone();
    void requestWithoutTheInstallerRunsNothing();
    void settingsOpenTheReadmeSection();
    void installerIsFoundInstalledOrInTheBuildTree_data();
    void installerIsFoundInstalledOrInTheBuildTree();
};

void TestDevicePermissions::status_data()
{
    QTest::addColumn<Uinput>("uinput");
    // Entries of the input folder: "name" readable, "name-" not readable, "name/" a folder.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("meaningfulForRoot");
    QTest::addColumn<bool>("granted");

    // Granted needs a writable uinput and a readable event device.
    QTest::newRow("uinput writable, a readable device")
        << Uinput::writable << QStringList{u"event0"_s} << true << true;
    // One readable event file is enough, even among unreadable ones.
    QTest::newRow("one readable device among others")
        << Uinput::writable << QStringList{u"event0-"_s, u"event7"_s, u"mouse0-"_s} << true << true;
    QTest::newRow("no uinput") << Uinput::missing << QStringList{u"event0"_s} << true << false;
    QTest::newRow("uinput where no file can be")
        << Uinput::insideAFile << QStringList{u"event0"_s} << true << false;
    // Readable mouse and joystick entries do not grant access; only event files count.
    QTest::newRow("no event device") << Uinput::writable << QStringList{u"mouse0"_s, u"js0"_s} << true
                                     << false;
    QTest::newRow("a folder named like a device")
        << Uinput::writable << QStringList{u"event0/"_s} << true << false;
    // With no entries, the input folder is never created.
    QTest::newRow("no input folder") << Uinput::writable << QStringList{} << true << false;
    // Rows with meaningfulForRoot false rely on file modes that root ignores.
    QTest::newRow("uinput read-only") << Uinput::readOnly << QStringList{u"event0"_s} << false << false;
    QTest::newRow("every device unreadable")
        << Uinput::writable << QStringList{u"event0-"_s, u"event1-"_s} << false << false;
}

void TestDevicePermissions::status()
{
    QFETCH(Uinput, uinput);
    QFETCH(QStringList, entries);
    QFETCH(bool, meaningfulForRoot);
    QFETCH(bool, granted);
    if (!meaningfulForRoot && geteuid() == 0)
        QSKIP("root may read and write any file whatever its mode, so this case cannot be set up as root");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());

    QString uinputPath = dir.filePath(u"uinput"_s);
    switch (uinput) {
    case Uinput::writable:
        writeWithMode(uinputPath, QFile::ReadOwner | QFile::WriteOwner);
        break;
    case Uinput::readOnly:
        writeWithMode(uinputPath, QFile::ReadOwner);
        break;
    case Uinput::missing:
        break;
    case Uinput::insideAFile:
        // "plain" is a regular file, so "plain/uinput" cannot be created or opened.
        writeBytes(dir.filePath(u"plain"_s), "x");
        uinputPath = dir.filePath(u"plain/uinput"_s);
        break;
    }

    const QString input = dir.filePath(u"input"_s);
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/'))
            QVERIFY(QDir().mkpath(input + u'/' + entry));
        else if (entry.endsWith(u'-'))
            writeWithMode(input + u'/' + entry.chopped(1), QFile::WriteOwner);
        else
            writeWithMode(input + u'/' + entry, QFile::ReadOwner | QFile::WriteOwner);
    }

    QList<Call> calls;
    // The installer path is never used here, since reading the status runs nothing.
    DevicePermissionsAdapter permissions(
        {uinputPath, input, u"/usr/libexec/jumplet/jumplet-grant-input-access"_s},
        [&](const QString& program, const QStringList& arguments) {
            calls.append({program, arguments});
        },
        [](const QUrl&) {});

    QCOMPARE(permissions.currentStatus(), PermissionStatus{granted});
    // Reading the status must not run any program.
    QVERIFY(calls.isEmpty());
}

void TestDevicePermissions::requestRunsTheInstallerThroughPkexecAlone()
{
    // The space in the path shows that the installer goes to pkexec as one argument, with no shell
    // quoting.
    const QString installer = u"/opt/jumplet dir/libexec/jumplet/jumplet-grant-input-access"_s;
    QList<Call> calls;
    DevicePermissionsAdapter permissions(
        {u"/dev/uinput"_s, u"/dev/input"_s, installer},
        [&](const QString& program, const QStringList& arguments) {
            calls.append({program, arguments});
        },
        [](const QUrl&) { QFAIL("asking for access opens no page"); });

    permissions.requestAccessibility();

    // Exactly one run: pkexec with the installer as its only argument.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, u"pkexec"_s);
    QCOMPARE(calls.first().arguments, QStringList{installer});
}

void TestDevicePermissions::requestWithoutTheInstallerRunsNothing()
{
    QList<Call> calls;
    DevicePermissionsAdapter permissions(
        {u"/dev/uinput"_s, u"/dev/input"_s, QString()},
        [&](const QString& program, const QStringList& arguments) {
            calls.append({program, arguments});
        },
        [](const QUrl&) {});

    // An empty installer path logs a warning matching "installer.*not found" and runs nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"installer.*not found"_s));
    permissions.requestAccessibility();
    QVERIFY(calls.isEmpty());
}

void TestDevicePermissions::settingsOpenTheReadmeSection()
{
    QList<QUrl> opened;
    DevicePermissionsAdapter permissions(
        {u"/dev/uinput"_s, u"/dev/input"_s, QString()},
        [](const QString&, const QStringList&) { QFAIL("opening the page runs nothing"); },
        [&](const QUrl& url) { opened.append(url); });

    permissions.openAccessibilitySettings();

    QCOMPARE(opened, QList<QUrl>{DevicePermissionsAdapter::helpUrl()});
    QVERIFY(opened.first().isValid());
    // The anchor is the one a Markdown renderer gives the README's heading.
    const QByteArray readme = readBytes(QStringLiteral(JUMPLET_SOURCE_DIR "/README.md"));
    QVERIFY(readme.contains("\n## Keyboard access on Linux\n"));
    // The fragment is the heading in lower case, with its spaces turned into hyphens.
    QCOMPARE(opened.first().fragment(), u"keyboard-access-on-linux"_s);
}

void TestDevicePermissions::installerIsFoundInstalledOrInTheBuildTree_data()
{
    QTest::addColumn<QStringList>("installers");
    QTest::addColumn<QString>("found");

    // Both paths are relative to the prefix: one installed under libexec, the other beside the
    // program in bin.
    const QString installed = u"libexec/jumplet/jumplet-grant-input-access"_s;
    const QString beside = u"bin/jumplet-grant-input-access"_s;
    QTest::newRow("installed") << QStringList{installed} << installed;
    QTest::newRow("in the build tree") << QStringList{beside} << beside;
    // With both present, the installed one wins.
    QTest::newRow("both: the installed one") << QStringList{beside, installed} << installed;
    QTest::newRow("neither") << QStringList{} << QString();
}

void TestDevicePermissions::installerIsFoundInstalledOrInTheBuildTree()
{
    QFETCH(QStringList, installers);
    QFETCH(QString, found);

    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir dir(prefix.path());
    // bin always exists, since findInstaller is given that folder even when no installer is
    // placed.
    QVERIFY(dir.mkpath(u"bin"_s));
    for (const QString& installer : installers)
        writeWithMode(dir.filePath(installer), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // findInstaller returns a canonical path, so the expected path is made canonical too; no
    // installer gives an empty string.
    const QString expected = found.isEmpty() ? QString() : QFileInfo(dir.filePath(found)).canonicalFilePath();
    QCOMPARE(DevicePermissionsAdapter::findInstaller(dir.filePath(u"bin"_s)), expected);
}

QTEST_GUILESS_MAIN(TestDevicePermissions)
#include "tst_devicepermissions.moc"
