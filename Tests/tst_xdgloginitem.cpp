/*
 * Tests the login item that writes, reads and removes a start-up desktop entry in the autostart
 * folder under the XDG config home. init gives each test an empty temporary HOME, and
 * environment() sets only HOME, so the entry lands in HOME/.config/autostart. The written entry is
 * read back with DesktopEntry and its Exec parsed with DesktopExec, to check the session would
 * start exactly the given program. Other tests cover removal, entries the item treats as off,
 * write failures, and a symbolic link placed at the entry's name.
 */
#include "TestFiles.h"
#include "Xdg/DesktopEntry.h"
#include "Xdg/DesktopExec.h"
#include "Xdg/XdgLoginItem.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestXdgLoginItem : public QObject {
    Q_OBJECT

private slots:
    void init();
    void configHome_data();
    void configHome();
    void onWritesAnEntryThatStartsTheProgram_data();
    void onWritesAnEntryThatStartsTheProgram();
    void offRemovesTheEntry();
    void aHiddenOrBrokenEntryIsOff_data();
    void aHiddenOrBrokenEntryIsOff();
    void failuresAreReported();
    void aLinkAtTheEntryIsReplacedNotFollowed();

private:
    XdgEnvironment environment() const;
    // A new empty folder for every test, so no entry survives from an earlier one.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestXdgLoginItem::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

XdgEnvironment TestXdgLoginItem::environment() const
{
    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, m_home->path());
    return XdgEnvironment(environment);
}

void TestXdgLoginItem::configHome_data()
{
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("file");

    // Unset falls back to HOME/.config; a trailing slash is dropped; a relative value is ignored,
    // as if it were unset.
    QTest::newRow("unset") << QString() << u"/home/ada/.config/autostart/jumplet.desktop"_s;
    QTest::newRow("set") << u"/cfg/"_s << u"/cfg/autostart/jumplet.desktop"_s;
    QTest::newRow("relative") << u"cfg"_s << u"/home/ada/.config/autostart/jumplet.desktop"_s;
}

void TestXdgLoginItem::configHome()
{
    QFETCH(QString, configHome);
    QFETCH(QString, file);

    QProcessEnvironment environment;
    environment.insert(u"HOME"_s, u"/home/ada"_s);
    if (!configHome.isEmpty())
        environment.insert(u"XDG_CONFIG_HOME"_s, configHome);
    // The file name is the given name plus .desktop.
    QCOMPARE(XdgLoginItem(u"jumplet"_s, u"/usr/bin/jumplet"_s, XdgEnvironment(environment)).filePath(), file);
}

void TestXdgLoginItem::onWritesAnEntryThatStartsTheProgram_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("plain") << u"/usr/bin/jumplet"_s;
    // Each of these would change what the session runs if it were written unquoted or unescaped.
    QTest::newRow("awkward characters") << u"/opt/My Apps/$HOME \"q\" `x` 100% a\\b;c/jumplet"_s;
}

void TestXdgLoginItem::onWritesAnEntryThatStartsTheProgram()
{
    QFETCH(QString, program);

    const XdgLoginItem item(u"jumplet"_s, program, environment());
    QVERIFY(!item.isEnabled());
    // set returns nullopt on success and an error message otherwise.
    QCOMPARE(item.set(true), std::nullopt);
    QVERIFY(item.isEnabled());
    QCOMPARE(item.filePath(), m_home->filePath(u".config/autostart/jumplet.desktop"_s));

    const std::optional<DesktopEntry> entry = DesktopEntry::read(item.filePath());
    QVERIFY(entry);
    QCOMPARE(entry->string(u"Type"_s), u"Application"_s);
    // Parsing Exec with no files must give back exactly the program path as one argument, whatever
    // characters it holds.
    QCOMPARE(DesktopExec::arguments(entry->string(u"Exec"_s), {}), QStringList{program});

    // Turning it on again keeps it on; nothing else is left in the folder.
    QCOMPARE(item.set(true), std::nullopt);
    QVERIFY(item.isEnabled());
    // Hidden is included so that a leftover dot-file, such as a temporary copy, would make the
    // list differ.
    QCOMPARE(QDir(QFileInfo(item.filePath()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"jumplet.desktop"_s});
}

void TestXdgLoginItem::offRemovesTheEntry()
{
    const XdgLoginItem item(u"jumplet"_s, u"/usr/bin/jumplet"_s, environment());
    // Turning off an item that is already off succeeds too.
    QCOMPARE(item.set(false), std::nullopt);
    QCOMPARE(item.set(true), std::nullopt);
    QCOMPARE(item.set(false), std::nullopt);
    QVERIFY(!item.isEnabled());
    QVERIFY(!QFileInfo::exists(item.filePath()));
}

void TestXdgLoginItem::aHiddenOrBrokenEntryIsOff_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("shown") << QByteArray("[Desktop Entry]\nType=Application\nName=Jumplet\nExec=jumplet\n")
                           << true;
    QTest::newRow("hidden by the session's settings")
        << QByteArray("[Desktop Entry]\nType=Application\nName=Jumplet\nExec=jumplet\nHidden=true\n")
        << false;
    // Contents that do not parse as an entry count as off.
    QTest::newRow("broken") << QByteArray("not an entry") << false;
}

void TestXdgLoginItem::aHiddenOrBrokenEntryIsOff()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, enabled);

    const XdgLoginItem item(u"jumplet"_s, u"/usr/bin/jumplet"_s, environment());
    // The contents go straight to the item's path, standing in for an entry the item did not
    // write.
    writeBytes(item.filePath(), contents);
    QCOMPARE(item.isEnabled(), enabled);
    // Turning it on replaces what was there.
    QCOMPARE(item.set(true), std::nullopt);
    QVERIFY(item.isEnabled());
}

void TestXdgLoginItem::failuresAreReported()
{
    // A file where the configuration folder should be: nothing can be written under it.
    writeBytes(m_home->filePath(u".config"_s), "in the way");
    const XdgLoginItem item(u"jumplet"_s, u"/usr/bin/jumplet"_s, environment());
    // .config is a plain file, so the autostart folder cannot be created beneath it.
    const std::optional<QString> error = item.set(true);
    QVERIFY(error);
    QVERIFY(!error->isEmpty());
    QVERIFY(!item.isEnabled());
    // The blocking file is left untouched by the failed attempt.
    QCOMPARE(readBytes(m_home->filePath(u".config"_s)), QByteArray("in the way"));
}

void TestXdgLoginItem::aLinkAtTheEntryIsReplacedNotFollowed()
{
    // Another program's start-up entry, which a link at our entry's name points to.
    const QString other = m_home->filePath(u"other.desktop"_s);
    writeBytes(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    const XdgLoginItem item(u"jumplet"_s, u"/usr/bin/jumplet"_s, environment());
    QVERIFY(QDir().mkpath(QFileInfo(item.filePath()).absolutePath()));
    QVERIFY(QFile::link(other, item.filePath()));

    // The link itself is replaced by a regular file rather than written through, so the other
    // entry's contents stay the same.
    QCOMPARE(item.set(true), std::nullopt);
    QVERIFY(!QFileInfo(item.filePath()).isSymLink());
    QVERIFY(item.isEnabled());
    QCOMPARE(readBytes(other), QByteArray("[Desktop Entry]\nType=Application\nName=Other\nExec=other\n"));

    QVERIFY(QFile::remove(item.filePath()));
    QVERIFY(QFile::link(other, item.filePath()));
    // Turning off removes the link, not the file it points to.
    QCOMPARE(item.set(false), std::nullopt);
    QVERIFY(!QFileInfo(item.filePath()).isSymLink());
    QVERIFY(QFileInfo::exists(other));
}

// No GUI is needed; only files and the environment are involved.
QTEST_GUILESS_MAIN(TestXdgLoginItem)
#include "tst_xdgloginitem.moc"
