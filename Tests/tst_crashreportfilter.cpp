/*
 * Checks that CrashReportFilter::scrubbed replaces a home folder with "~" in breadcrumb messages,
 * event messages and exception values, while other fields and absent text stay as they were. The
 * message cases run through both breadcrumbs and events, so the two overloads must agree on every
 * row. The exception cases build whole events with any number of exceptions and compare them in
 * one step.
 */
#include "CrashReportFilter.h"

#include <QTest>

using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
using OptionalTexts = QList<std::optional<QString>>;

// Registering the optional types lets QTest keep them in data columns and hand them back through
// QFETCH.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalTexts)

namespace {

// Home folder for exceptionValues; the message rows carry their own in the homeFolder column.
const QString home = u"/home/ada"_s;

} // namespace

class TestCrashReportFilter : public QObject {
    Q_OBJECT

private slots:
    void breadcrumbAndEventMessages_data()
    {
        QTest::addColumn<QString>("homeFolder");
        QTest::addColumn<OptionalText>("message");
        QTest::addColumn<OptionalText>("expected");

        // Both paths lose the prefix, so every match is replaced, not just the first.
        QTest::newRow("home path twice")
            << home << OptionalText(u"copy /home/ada/a.json to /home/ada/b.json failed"_s)
            << OptionalText(u"copy ~/a.json to ~/b.json failed"_s);
        QTest::newRow("no home path") << home << OptionalText(u"tap disabled by timeout"_s)
                                      << OptionalText(u"tap disabled by timeout"_s);
        // An absent message must stay absent rather than turn into an empty string.
        QTest::newRow("no message") << home << OptionalText() << OptionalText();
        QTest::newRow("empty message") << home << OptionalText(u""_s) << OptionalText(u""_s);
        // A home of "/" would otherwise turn every separator into "~".
        QTest::newRow("root as home")
            << u"/"_s << OptionalText(u"/etc/passwd"_s) << OptionalText(u"/etc/passwd"_s);
    }

    void breadcrumbAndEventMessages()
    {
        QFETCH(QString, homeFolder);
        QFETCH(OptionalText, message);
        QFETCH(OptionalText, expected);

        // The category "storage" holds no home path and must come back unchanged, so only the
        // message may differ.
        const CrashBreadcrumb breadcrumb =
            CrashReportFilter::scrubbed(CrashBreadcrumb{u"storage"_s, message}, homeFolder);
        QCOMPARE(breadcrumb, (CrashBreadcrumb{u"storage"_s, expected}));

        // An event with no exceptions checks the event message alone against the same row.
        const CrashEvent event = CrashReportFilter::scrubbed(CrashEvent{message, {}}, homeFolder);
        QCOMPARE(event, (CrashEvent{expected, {}}));
    }

    void exceptionValues_data()
    {
        QTest::addColumn<OptionalTexts>("values");
        QTest::addColumn<OptionalTexts>("expected");

        // The missing middle value stays nullopt, and the third value shows that the bare folder
        // and a path below it are both replaced.
        QTest::newRow("three, one without a value")
            << OptionalTexts{u"cannot read /home/ada/x"_s, std::nullopt, u"/home/ada and /home/ada/y"_s}
            << OptionalTexts{u"cannot read ~/x"_s, std::nullopt, u"~ and ~/y"_s};
        QTest::newRow("none") << OptionalTexts{} << OptionalTexts{};
        // A path under another user's folder shares the "/home/" parent but is left alone, because
        // only the given home is replaced.
        QTest::newRow("another user's folder")
            << OptionalTexts{u"/home/bob/x"_s} << OptionalTexts{u"/home/bob/x"_s};
    }

    void exceptionValues()
    {
        QFETCH(OptionalTexts, values);
        QFETCH(OptionalTexts, expected);

        // The event message also holds the home folder, so even the "none" row, with zero
        // exceptions, checks that the message is scrubbed.
        CrashEvent event{u"at /home/ada"_s, {}};
        CrashEvent wanted{u"at ~"_s, {}};
        // Each side gets types Error0, Error1 and so on, so only the values can differ; the shared
        // index requires both columns to be the same length.
        for (qsizetype i = 0; i < values.size(); ++i) {
            event.exceptions.append({u"Error%1"_s.arg(i), values.at(i)});
            wanted.exceptions.append({u"Error%1"_s.arg(i), expected.at(i)});
        }
        QCOMPARE(CrashReportFilter::scrubbed(event, home), wanted);
    }
};

QTEST_GUILESS_MAIN(TestCrashReportFilter)
#include "tst_crashreportfilter.moc"
