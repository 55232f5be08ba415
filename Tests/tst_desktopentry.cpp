/*
 * Tests desktop entry handling: DesktopEntry::parse turns bytes into an optional entry, read adds
 * checks on the file itself, and localeKeys expands a locale into lookup keys that localeString
 * tries in turn. Only the "[Desktop Entry]" group is read through string and stringList.
 * DesktopExec::arguments splits an Exec line into arguments, filling field codes from a Fields
 * value. Every malformed input tested here gives nullopt, never a partial result.
 */
#include "TestFiles.h"
#include "Xdg/DesktopEntry.h"
#include "Xdg/DesktopExec.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void brokenFilesGiveNothing_data();
    void brokenFilesGiveNothing();
    void filesThatCannotBeEntriesAreNotRead();
    void localeKeys_data();
    void localeKeys();
    void localisedValues_data();
    void localisedValues();
    void execArguments_data();
    void execArguments();
};

void TestDesktopEntry::values_data()
{
    // Each row gives file bytes, the key to look up, its expected string form and its expected
    // list form.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QStringList>("list");

    const QByteArray head = "[Desktop Entry]\n";
    // Spaces on both sides of "=" and after the value are dropped: "Name =  Files  " reads as
    // "Files".
    QTest::newRow("spaces around the equals sign") << head + "Name =  Files  \n"
                                                   << u"Name"_s << u"Files"_s << QStringList{u"Files"_s};
    QTest::newRow("escapes") << head + "Comment=a\\sb\\nc\\td\\re\\\\f\n"
                             << u"Comment"_s << u"a b\nc\td\re\\f"_s << QStringList{u"a b\nc\td\re\\f"_s};
    // "\$" is no known escape, so the backslash and the dollar sign both stay.
    QTest::newRow("an unknown escape stays")
        << head + "Exec=echo \\$HOME\n"
        << u"Exec"_s << u"echo \\$HOME"_s << QStringList{u"echo \\$HOME"_s};
    // The string form decodes "\\" but keeps "\;", giving "four\;", while the list gives "four\"
    // as its own element; stringList is therefore not a split of string().
    QTest::newRow("a list with an escaped semicolon") << head + "Keywords=one;two\\;three;four\\\\;\n"
                                                      << u"Keywords"_s << u"one;two\\;three;four\\;"_s
                                                      << QStringList{u"one"_s, u"two;three"_s, u"four\\"_s};
    // The last element counts without a closing semicolon.
    QTest::newRow("a list without the final semicolon")
        << head + "Categories=Utility;Office\n"
        << u"Categories"_s << u"Utility;Office"_s << QStringList{u"Utility"_s, u"Office"_s};
    // Comments before the group, blank lines, indented comments and CRLF endings are all accepted.
    QTest::newRow("comments, blank lines, CRLF")
        << QByteArray("# leading comment\r\n\r\n[Desktop Entry]\r\n  # indented\r\nName=Files\r\n")
        << u"Name"_s << u"Files"_s << QStringList{u"Files"_s};
    // Keys in an action group are never read, so Exec comes back as an empty string and an empty
    // list.
    QTest::newRow("other groups are not read")
        << QByteArray("[Desktop Entry]\nName=Files\n[Desktop Action new]\nName=New Window\nExec=files -n\n")
        << u"Exec"_s << QString() << QStringList();
    // The entry group need not be the first group in the file.
    QTest::newRow("the entry group after another")
        << QByteArray("[Desktop Action new]\nName=New Window\n[Desktop Entry]\nName=Files\n") << u"Name"_s
        << u"Files"_s << QStringList{u"Files"_s};
    // With a key given twice, the first value wins.
    QTest::newRow("the first of two equal keys") << head + "Name=First\nName=Second\n"
                                                 << u"Name"_s << u"First"_s << QStringList{u"First"_s};
    // An empty value reads the same as a key that is absent.
    QTest::newRow("an empty value") << head + "Name=\n" << u"Name"_s << QString() << QStringList();
}

void TestDesktopEntry::values()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, key);
    QFETCH(QString, string);
    QFETCH(QStringList, list);

    const std::optional<DesktopEntry> entry = DesktopEntry::parse(contents);
    QVERIFY(entry);
    QCOMPARE(entry->string(key), string);
    QCOMPARE(entry->stringList(key), list);
}

void TestDesktopEntry::brokenFilesGiveNothing_data()
{
    // Each row must make parse return nullopt.
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no entry group") << QByteArray("[Desktop Action new]\nName=New\n");
    QTest::newRow("a key before any group") << QByteArray("Name=Files\n[Desktop Entry]\nType=Application\n");
    QTest::newRow("a line that is no key") << QByteArray("[Desktop Entry]\nName=Files\njust words\n");
    QTest::newRow("an unclosed group header") << QByteArray("[Desktop Entry\nName=Files\n");
    QTest::newRow("a key with a space") << QByteArray("[Desktop Entry]\nMy Name=Files\n");
    QTest::newRow("an empty locale") << QByteArray("[Desktop Entry]\nName[]=Files\n");
    // A second entry group fails the whole file rather than merging with or replacing the first.
    QTest::newRow("the entry group twice")
        << QByteArray("[Desktop Entry]\nName=A\n[Desktop Entry]\nName=B\n");
    QTest::newRow("not UTF-8") << QByteArray("[Desktop Entry]\nName=Caf\xe9\n");
    // The length 10 is given because the bytes hold NULs, where the char pointer constructor would
    // stop.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10);
}

void TestDesktopEntry::brokenFilesGiveNothing()
{
    QFETCH(QByteArray, contents);
    QVERIFY(!DesktopEntry::parse(contents));
}

// read rejects files by size and kind before parsing them.
void TestDesktopEntry::filesThatCannotBeEntriesAreNotRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray entry = "[Desktop Entry]\nName=Files\n";

    const QString fine = dir.filePath(u"fine.desktop"_s);
    // The padding brings the file to exactly maximumFileSize bytes, which is still read; the next
    // file is larger by the entry's length and is refused, so the limit is inclusive.
    writeBytes(fine, entry + QByteArray(DesktopEntry::maximumFileSize - entry.size(), '#'));
    QVERIFY(DesktopEntry::read(fine));

    const QString large = dir.filePath(u"large.desktop"_s);
    writeBytes(large, entry + QByteArray(DesktopEntry::maximumFileSize, '#'));
    QVERIFY(!DesktopEntry::read(large));

    // Reading a fifo would wait for a writer that never comes.
    const QString fifo = dir.filePath(u"fifo.desktop"_s);
    // mkfifo returns 0 on success; mode 0600 lets the owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!DesktopEntry::read(fifo));

    // A missing path and a folder also give nothing instead of failing later.
    QVERIFY(!DesktopEntry::read(dir.filePath(u"missing.desktop"_s)));
    QVERIFY(!DesktopEntry::read(dir.path()));
}

void TestDesktopEntry::localeKeys_data()
{
    // A locale has the form language_COUNTRY.ENCODING@MODIFIER; the encoding is dropped and the
    // keys run from the most specific to the least.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("keys");

    // "sr_RS.UTF-8@latin" yields sr_RS@latin, then sr_RS, then sr@latin, then sr.
    QTest::newRow("all parts") << u"sr_RS.UTF-8@latin"_s
                               << QStringList{u"sr_RS@latin"_s, u"sr_RS"_s, u"sr@latin"_s, u"sr"_s};
    QTest::newRow("country") << u"de_CH.UTF-8"_s << QStringList{u"de_CH"_s, u"de"_s};
    QTest::newRow("modifier") << u"ca@valencia"_s << QStringList{u"ca@valencia"_s, u"ca"_s};
    QTest::newRow("language") << u"fr"_s << QStringList{u"fr"_s};
    // C, C.UTF-8 and POSIX yield no keys, so only unlocalised values are read.
    QTest::newRow("C") << u"C"_s << QStringList();
    QTest::newRow("C.UTF-8") << u"C.UTF-8"_s << QStringList();
    QTest::newRow("POSIX") << u"POSIX"_s << QStringList();
}

void TestDesktopEntry::localeKeys()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, keys);
    QCOMPARE(DesktopEntry::localeKeys(locale), keys);
}

void TestDesktopEntry::localisedValues_data()
{
    // The entry below has a value for each key form of sr_RS@latin plus one for de_DE;
    // localeString takes the first key that has a value, else the plain key.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    QTest::newRow("exact with modifier") << u"sr_RS.UTF-8@latin"_s << u"sr_RS@latin"_s;
    // The keys are sr_RS@ijekavian, sr_RS, sr@ijekavian and sr; the first of them present is
    // sr_RS.
    QTest::newRow("country beats modifier") << u"sr_RS@ijekavian"_s << u"sr_RS"_s;
    QTest::newRow("language with modifier") << u"sr_ME@latin"_s << u"sr@latin"_s;
    // The keys for sr_ME are sr_ME and sr, so sr is taken.
    QTest::newRow("language alone") << u"sr_ME"_s << u"sr"_s;
    // A value for another country is never taken, even of the same language.
    QTest::newRow("another country") << u"de_AT.UTF-8"_s << u"unlocalised"_s;
    QTest::newRow("C") << u"C"_s << u"unlocalised"_s;
}

void TestDesktopEntry::localisedValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);

    const std::optional<DesktopEntry> entry = DesktopEntry::parse("[Desktop Entry]\n"
                                                                  "Name=unlocalised\n"
                                                                  "Name[sr_RS@latin]=sr_RS@latin\n"
                                                                  "Name[sr_RS]=sr_RS\n"
                                                                  "Name[sr@latin]=sr@latin\n"
                                                                  "Name[sr]=sr\n"
                                                                  "Name[de_DE]=de_DE\n");
    QVERIFY(entry);
    QCOMPARE(entry->localeString(u"Name"_s, DesktopEntry::localeKeys(locale)), name);
}

void TestDesktopEntry::execArguments_data()
{
    QTest::addColumn<QString>("exec");
    // Empty for a malformed line.
    QTest::addColumn<QStringList>("arguments");

    // Wraps a braced list in a QStringList so it can follow << in the data rows.
    const auto args = [](std::initializer_list<QString> list) { return QStringList(list); };
    QTest::newRow("plain") << u"gedit --new-window"_s << args({u"gedit"_s, u"--new-window"_s});
    QTest::newRow("repeated spaces") << u"  gedit   -s "_s << args({u"gedit"_s, u"-s"_s});
    // %U, with no files given, is dropped together with its argument.
    QTest::newRow("file codes dropped")
        << u"vlc --started-from-file %U"_s << args({u"vlc"_s, u"--started-from-file"_s});
    // An %f inside an argument is dropped and the rest of that argument stays.
    QTest::newRow("an embedded file code") << u"app --file=%f"_s << args({u"app"_s, u"--file="_s});
    QTest::newRow("deprecated codes dropped") << u"app %d %D %n %N %v %m -x"_s << args({u"app"_s, u"-x"_s});
    // A lone %i becomes two arguments, "--icon" and the icon; %c is replaced with the name even
    // inside an argument; %k becomes the entry's path.
    QTest::newRow("icon, name, entry") << u"app %i --title=%c %k"_s
                                       << args({u"app"_s, u"--icon"_s, u"app-icon"_s, u"--title=Our App"_s,
                                                u"/usr/share/applications/app.desktop"_s});
    // %% gives a single percent sign.
    QTest::newRow("percent") << u"printf 100%%"_s << args({u"printf"_s, u"100%"_s});
    QTest::newRow("quoted with escapes")
        << u"\"/opt/My App/run\" \"say \\\"hi\\\"\" \"\\$HOME\" \"a\\\\b\" \"\\`x\\`\""_s
        << args({u"/opt/My App/run"_s, u"say \"hi\""_s, u"$HOME"_s, u"a\\b"_s, u"`x`"_s});
    QTest::newRow("reserved characters quoted")
        << u"sh -c \"echo one; ls | wc > /tmp/x & (true)\""_s
        << args({u"sh"_s, u"-c"_s, u"echo one; ls | wc > /tmp/x & (true)"_s});
    // A quoted empty argument is kept, though an empty program is refused below.
    QTest::newRow("an empty quoted argument") << u"app \"\" x"_s << args({u"app"_s, u""_s, u"x"_s});
    QTest::newRow("percent inside quotes") << u"app \"100%%\""_s << args({u"app"_s, u"100%"_s});

    // Every row from here on expects nullopt, written as an empty list.
    QTest::newRow("unbalanced quote") << u"app \"unclosed"_s << QStringList();
    QTest::newRow("quote inside an argument") << u"env FOO=\"bar\" app"_s << QStringList();
    QTest::newRow("text after a closing quote") << u"app \"a\"b"_s << QStringList();
    QTest::newRow("percent at the end") << u"app 100%"_s << QStringList();
    QTest::newRow("unknown field code") << u"app %x"_s << QStringList();
    // Field codes are refused inside quotes, though %% is accepted there.
    QTest::newRow("field code inside quotes") << u"app \"%f\""_s << QStringList();
    // %U and %i are accepted only as a whole argument, unlike %f, %c and %k.
    QTest::newRow("%U not alone") << u"app --urls=%U"_s << QStringList();
    QTest::newRow("%i not alone") << u"app --icon=%i"_s << QStringList();
    // Characters a shell reserves must be quoted; unquoted, they refuse the whole line.
    QTest::newRow("semicolon unquoted") << u"app; rm -rf ~"_s << QStringList();
    QTest::newRow("pipe unquoted") << u"app | sh"_s << QStringList();
    QTest::newRow("command substitution") << u"app $(id)"_s << QStringList();
    QTest::newRow("backtick") << u"app `id`"_s << QStringList();
    QTest::newRow("redirection") << u"app >/tmp/out"_s << QStringList();
    QTest::newRow("single quotes") << u"sh -c 'id'"_s << QStringList();
    QTest::newRow("backslash unquoted") << u"app a\\ b"_s << QStringList();
    QTest::newRow("tab unquoted") << u"app\t-x"_s << QStringList();
    QTest::newRow("newline unquoted") << u"app\nid"_s << QStringList();
    // Inside quotes, $ and ` must be escaped, and only the four escapes above are known.
    QTest::newRow("dollar unescaped in quotes") << u"app \"$HOME\""_s << QStringList();
    QTest::newRow("backtick unescaped in quotes") << u"app \"`id`\""_s << QStringList();
    QTest::newRow("unknown escape in quotes") << u"app \"a\\nb\""_s << QStringList();
    QTest::newRow("backslash at the end of quotes") << u"app \"a\\"_s << QStringList();
    // An empty line, or one whose only parts are dropped field codes, leaves no program.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("only field codes") << u"%f %U"_s << QStringList();
    QTest::newRow("an empty program") << u"\"\" app"_s << QStringList();
}

void TestDesktopEntry::execArguments()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, arguments);

    // The icon, name and entry path that %i, %c and %k are replaced with.
    const DesktopExec::Fields fields{u"app-icon"_s, u"Our App"_s, u"/usr/share/applications/app.desktop"_s};
    const std::optional<QStringList> parsed = DesktopExec::arguments(exec, fields);
    // An empty expected list stands for nullopt, so no accepted row can expect an empty list.
    QCOMPARE(parsed.has_value(), !arguments.isEmpty());
    if (parsed)
        QCOMPARE(*parsed, arguments);
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
