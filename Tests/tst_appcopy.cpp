/*
 * Checks the app's text lookup against the English translation file and against the sources that
 * use it. keysUsedInSources scans every source file under Sources for string literals passed to
 * qtTrId or AppCopy::text, plus key-shaped literals in files named AppCopy*. readTable parses the
 * .ts file into a map from id to text and collects repeated ids. The slots require each used key
 * to be in that map, and each text in the map to be non-empty and equal to what AppCopy::text
 * returns. They also check the fallback for unknown keys, distinct setup-issue texts, plural
 * choice and locale-dependent number formatting.
 */
#include "AppCopy.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The path is built at compile time by joining the JUMPLET_SOURCE_DIR macro's string literal to
// the relative path.
const QString tablePath = u"" JUMPLET_SOURCE_DIR "/Resources/translations/jumplet_en.ts"_s;

QString readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string rather than failing here. A missing
    // translation file then yields an empty table, which the test that requires a non-empty table
    // catches.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The string literals inside the parentheses of each call that starts at a match of `call`.
QSet<QString> literalsInCalls(const QString& source, const QRegularExpression& call)
{
    // Matches a double-quoted run that contains no quote or backslash, capturing the text inside.
    // A literal containing an escape sequence is therefore not collected at all.
    static const QRegularExpression literal(u"\"([^\"\\\\]*)\""_s);
    QSet<QString> found;
    for (const auto& match : call.globalMatch(source)) {
        // Depth starts at 1 because the call match ends just after its opening parenthesis. The
        // scan stops one past the matching close, so for `qtTrId("a.b").arg(n)` the slice is
        // `"a.b")` and the later `.arg(n)` is excluded. Parentheses inside string literals are
        // counted too, and an unclosed call runs to the end of the source.
        int depth = 1;
        qsizetype end = match.capturedEnd();
        for (; end < source.size() && depth > 0; ++end) {
            if (source[end] == u'(')
                ++depth;
            else if (source[end] == u')')
                --depth;
        }
        const QString arguments = source.mid(match.capturedEnd(), end - match.capturedEnd());
        for (const auto& quoted : literal.globalMatch(arguments))
            found.insert(quoted.captured(1));
    }
    return found;
}

// Every text key the sources name: literals handed to qtTrId or AppCopy::text anywhere, and every literal
// shaped like a key inside the text table's own sources.
QSet<QString> keysUsedInSources()
{
    // Word boundary, either lookup name, optional whitespace, then the opening parenthesis; the
    // match end is where the argument scan begins.
    static const QRegularExpression lookup(u"\\b(?:qtTrId|AppCopy::text)\\s*\\("_s);
    // A key literal starts with a lowercase letter and has at least one dot-separated group of
    // letters only. "common.done" qualifies, while "Default" (no dot) and "a.b1" (digit) do not.
    static const QRegularExpression keyLiteral(u"\"([a-z][A-Za-z]*(?:\\.[A-Za-z]+)+)\""_s);
    QSet<QString> keys;
    QDirIterator files(u"" JUMPLET_SOURCE_DIR "/Sources"_s, {u"*.cpp"_s, u"*.h"_s, u"*.mm"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString source = readAll(path);
        keys.unite(literalsInCalls(source, lookup));
        // The table's own sources also count any key-shaped literal, so keys that never appear
        // directly inside a qtTrId or AppCopy::text call are still checked.
        if (QFileInfo(path).fileName().startsWith(u"AppCopy"_s)) {
            for (const auto& match : keyLiteral.globalMatch(source))
                keys.insert(match.captured(1));
        }
    }
    return keys;
}

// Holds the parsed translation file: text by message id, and a list of problems. The list holds
// every id seen a second time, plus an entry for an XML parse error.
struct Table {
    QHash<QString, QString> translations;
    QStringList duplicates;
};

Table readTable()
{
    Table table;
    QXmlStreamReader xml(readAll(tablePath));
    // The id of the latest message element, which the next translation element is stored under.
    QString id;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message") {
            id = xml.attributes().value(u"id"_s).toString();
            // The repeat is detected at the message element, before its translation overwrites the
            // earlier text. The map therefore keeps the last text for a repeated id.
            if (table.translations.contains(id))
                table.duplicates << id;
        } else if (xml.name() == u"translation") {
            table.translations.insert(id, xml.readElementText());
        }
    }
    if (xml.hasError())
        table.duplicates << u"(XML error: %1)"_s.arg(xml.errorString());
    return table;
}

} // namespace

class TestAppCopy : public QObject {
    Q_OBJECT

private slots:
    // Installs the compiled table once, before any slot, so every lookup below goes through it.
    void initTestCase() { AppCopy::install(); }
    // Runs after each slot, because integersFollowTheLocale changes the process-wide default
    // locale.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void textsComeFromTheCompiledTable()
    {
        QCOMPARE(AppCopy::Profiles::defaultName(), u"Default"_s);
        QCOMPARE(AppCopy::Profiles::copyName(u"Work"_s), u"Work Copy"_s);
    }

    // An unknown key comes back as the key itself rather than as an empty string.
    void aMissingKeyShowsTheKey() { QCOMPARE(AppCopy::text("common.noSuchText"), u"common.noSuchText"_s); }

    void everyKeyUsedInTheSourcesIsInTheTable()
    {
        const QSet<QString> used = keysUsedInSources();
        // The scan itself works: keys reached only through the table's sources are found.
        QVERIFY(used.contains(u"common.done"_s));
        // These keys anchor the scan: if the regular expressions or the AppCopy-file rule stopped
        // matching, the set would shrink silently and the missing-key check would pass vacuously.
        QVERIFY(used.contains(u"dashboard.issue.menuKey.detail"_s));
        QVERIFY(used.contains(u"shortcuts.jumpCount.other"_s));

        const Table table = readTable();
        QStringList missing;
        for (const QString& key : used) {
            if (!table.translations.contains(key))
                missing << key;
        }
        // Sorted so the failure message lists missing keys in a stable order.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(u"not in jumplet_en.ts: "_s + missing.join(u", "_s)));
    }

    void everyKeyOfTheTableHasATextInTheCompiledTable()
    {
        const Table table = readTable();
        // Guards against an unreadable or empty file, which would make the loop below check
        // nothing.
        QVERIFY(!table.translations.isEmpty());
        QVERIFY2(table.duplicates.isEmpty(), qPrintable(table.duplicates.join(u", "_s)));
        QStringList wrong;
        for (auto it = table.translations.cbegin(); it != table.translations.cend(); ++it) {
            // AppCopy::text takes a C string, so the key is converted to UTF-8 and kept alive in a
            // named QByteArray for the call.
            const QByteArray key = it.key().toUtf8();
            // Flags texts that are empty or only whitespace, and texts that the compiled table
            // returns differently from the file.
            if (it.value().trimmed().isEmpty() || AppCopy::text(key.constData()) != it.value())
                wrong << it.key();
        }
        wrong.sort();
        QVERIFY2(wrong.isEmpty(), qPrintable(u"empty or not compiled: "_s + wrong.join(u", "_s)));
    }

    void everySetupIssueHasItsOwnTexts()
    {
        // One issue of each kind, with arguments where the factory takes them, so every title and
        // detail text is produced once.
        const QList<SetupIssue> issues{
            SetupIssue::menuKeyShadowed(u"Mail"_s),  SetupIssue::hyperKeyOff(),
            SetupIssue::accessibilityMissing(),      SetupIssue::capsLockRemappedBySystem(),
            SetupIssue::nextWindowShortcutOff(),     SetupIssue::secureInputBlocked(),
            SetupIssue::trayUnavailable(),           SetupIssue::windowsNotRaised(),
            SetupIssue::windowSwitchingAfterLogin(), SetupIssue::windowSwitchingOff(),
            SetupIssue::changesNotSaved(u"/data"_s), SetupIssue::syncFolderMissing(u"/media/drive"_s),
            SetupIssue::bindingConflict(14, u"E"_s)};
        QSet<QString> texts;
        for (const SetupIssue& issue : issues) {
            const QString title = AppCopy::Dashboard::issueTitle(issue);
            const QString detail = AppCopy::Dashboard::issueDetail(issue);
            // A text starting with "dashboard." means the lookup fell back to returning its key.
            QVERIFY2(!title.startsWith(u"dashboard."_s), qPrintable(title));
            QVERIFY2(!detail.startsWith(u"dashboard."_s), qPrintable(detail));
            texts << title << detail;
        }
        // Every title and detail must differ from all others: 13 issues must give 26 distinct
        // strings, and any shared text shrinks the set.
        QCOMPARE(texts.size(), 2 * issues.size());
        const QString shadowed = AppCopy::Dashboard::issueDetail(SetupIssue::menuKeyShadowed(u"Mail"_s));
        QVERIFY(shadowed.contains(u"Mail"_s));
        // Each argument must be substituted, with no %1 placeholder left behind.
        QVERIFY(!shadowed.contains(u"%1"_s));
        const QString conflict = AppCopy::Dashboard::issueTitle(SetupIssue::bindingConflict(14, u"E"_s));
        QVERIFY(conflict.contains(u" E "_s));
        QVERIFY(!conflict.contains(u"%1"_s));
        const QString unsaved = AppCopy::Dashboard::issueDetail(SetupIssue::changesNotSaved(u"/data"_s));
        QVERIFY(unsaved.contains(u"/data"_s));
        QVERIFY(!unsaved.contains(u"%1"_s));
    }

    void jumpCountPicksTheFormByCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("key");
        // Only a count of 1 takes the singular form; 0 and 2 both take the other form.
        QTest::newRow("none") << 0 << u"shortcuts.jumpCount.other"_s;
        QTest::newRow("one") << 1 << u"shortcuts.jumpCount.one"_s;
        QTest::newRow("two") << 2 << u"shortcuts.jumpCount.other"_s;
    }

    void jumpCountPicksTheFormByCount()
    {
        QFETCH(int, count);
        QFETCH(QString, key);
        const QByteArray rawKey = key.toUtf8();
        // The expected value is built from the same table text, so the test checks which form is
        // chosen, not its wording.
        QCOMPARE(AppCopy::Shortcuts::jumpCount(count), AppCopy::text(rawKey.constData()).arg(count));
    }

    void integersFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("written");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << u"1,234"_s;
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << u"1.234"_s;
        QTest::newRow("C") << QLocale::c() << u"1234"_s;
    }

    void integersFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, written);
        // The expected strings are preformatted, so jumpCount and selectedCount must format 1234
        // with the default locale's grouping: "1,234" for US English, "1.234" for German, "1234"
        // for C. The count 5 has no separator in any of them.
        QLocale::setDefault(locale);
        QCOMPARE(AppCopy::Shortcuts::jumpCount(1234),
                 AppCopy::text("shortcuts.jumpCount.other").arg(written));
        QCOMPARE(AppCopy::Onboarding::selectedCount(1234, 5),
                 AppCopy::text("onboarding.selectedCount").arg(written, u"5"_s));
    }
};

// No widgets are needed, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestAppCopy)
#include "tst_appcopy.moc"
