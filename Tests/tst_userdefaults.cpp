/*
 * Tests the UserDefaults interface through its in-memory and JSON-file stores. fill writes one
 * value of each supported kind, and verifyFilled reads each one back through the typed getters, so
 * the same pair checks both stores and a JSON store reopened from its file. Typed getters answer
 * only for the matching stored type, so an integer 1 is no boolean and a byte array is no string.
 * Further tests show that removal is saved, unsupported values are not written, and a file that
 * cannot be parsed is renamed aside with a critical message while the store starts empty.
 */
#include "Storage/InMemoryUserDefaults.h"
#include "Storage/JSONFileUserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void fill(UserDefaults& defaults)
{
    defaults.setBoolean(u"flag"_s, true);
    // 2 to the power 40 does not fit in 32 bits, so a truncated integer would fail verifyFilled.
    defaults.setInteger(u"count"_s, qint64(1) << 40);
    defaults.setString(u"mode"_s, u"iCloud"_s);
    defaults.setData(u"menuKey"_s, QByteArray("{\"keyCode\":36}"));
    // An empty byte array is still an entry: verifyFilled expects contains to be true and data to
    // give an empty array, not nullopt.
    defaults.setData(u"cleared"_s, QByteArray());
    // A value written as a string stays a string after a reload; data() must return nullopt for
    // it.
    defaults.setString(u"looksLikeData"_s, u"e30="_s);
    defaults.setDictionary(
        u"state"_s,
        QVariantMap{{u"enabled"_s, true}, {u"keyCode"_s, 57}, {u"raw"_s, QByteArray("\x00\xff", 2)}});
    defaults.setList(u"list"_s, QVariantList{u"a"_s, qint64(2), QVariantList{false}});
    // A QStringList written through setValue reads back through list() as a QVariantList of the
    // same strings.
    defaults.setValue(u"names"_s, QStringList{u"x"_s, u"y"_s});
}

void verifyFilled(const UserDefaults& defaults)
{
    QCOMPARE(defaults.boolean(u"flag"_s), true);
    QCOMPARE(defaults.integer(u"count"_s), qint64(1) << 40);
    QCOMPARE(defaults.string(u"mode"_s), u"iCloud"_s);
    QCOMPARE(defaults.data(u"menuKey"_s), QByteArray("{\"keyCode\":36}"));
    QCOMPARE(defaults.data(u"cleared"_s), QByteArray());
    QVERIFY(defaults.contains(u"cleared"_s));
    QCOMPARE(defaults.string(u"looksLikeData"_s), u"e30="_s);
    QCOMPARE(defaults.data(u"looksLikeData"_s), std::nullopt);
    const auto state = defaults.dictionary(u"state"_s);
    QVERIFY(state);
    // The metatype is checked, not just the value, so a boolean that came back as a number fails.
    QCOMPARE(state->value(u"enabled"_s).metaType(), QMetaType::fromType<bool>());
    // The int 57 written in fill reads back as a qint64.
    QCOMPARE(state->value(u"keyCode"_s), QVariant(qint64(57)));
    QCOMPARE(state->value(u"raw"_s), QVariant(QByteArray("\x00\xff", 2)));
    QCOMPARE(defaults.list(u"list"_s), (QVariantList{u"a"_s, qint64(2), QVariantList{false}}));
    QCOMPARE(defaults.list(u"names"_s), (QVariantList{u"x"_s, u"y"_s}));
}

} // namespace

class UserDefaultsTest : public QObject {
    Q_OBJECT

private slots:
    void typedReads_data();
    void typedReads();
    void jsonFileKeepsTypesAcrossRestart();
    void removeAndUnsupportedValues();
    void unreadableFileIsMovedAside();

private:
    // Shared by the tests of one run; each test uses its own file name inside it.
    QTemporaryDir m_dir;
};

void UserDefaultsTest::typedReads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("asBoolean");
    QTest::addColumn<bool>("isString");
    QTest::addColumn<bool>("isData");
    QTest::newRow("absent") << QVariant() << false << false << false;
    QTest::newRow("true") << QVariant(true) << true << false << false;
    QTest::newRow("integer 1 is no boolean") << QVariant(1) << false << false << false;
    QTest::newRow("string \"true\" is no boolean") << QVariant(u"true"_s) << false << true << false;
    QTest::newRow("data is no string") << QVariant(QByteArray("x")) << false << false << true;
}

void UserDefaultsTest::typedReads()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, asBoolean);
    QFETCH(bool, isString);
    QFETCH(bool, isData);
    InMemoryUserDefaults defaults;
    if (stored.isValid())
        defaults.setValue(u"key"_s, stored);
    QCOMPARE(defaults.contains(u"key"_s), stored.isValid());
    QCOMPARE(defaults.boolean(u"key"_s), asBoolean);
    QCOMPARE(defaults.string(u"key"_s).has_value(), isString);
    QCOMPARE(defaults.data(u"key"_s).has_value(), isData);
    // integer() answers only for an int value: a boolean, string or byte array gives nullopt.
    QCOMPARE(defaults.integer(u"key"_s).has_value(), stored.metaType() == QMetaType::fromType<int>());
}

void UserDefaultsTest::jsonFileKeepsTypesAcrossRestart()
{
    // The prefs subdirectory does not exist in the fresh temporary directory, so the store has to
    // create it before it can write.
    const QString path = m_dir.filePath(u"prefs/settings.json"_s);
    {
        // The scope ends before the reopen, so everything written must be on disk once this store
        // is destroyed.
        JSONFileUserDefaults defaults(path);
        fill(defaults);
        verifyFilled(defaults);
    }
    JSONFileUserDefaults restarted(path);
    verifyFilled(restarted);

    // The in-memory store runs the same fill and checks, with no reload.
    InMemoryUserDefaults memory;
    fill(memory);
    verifyFilled(memory);
}

void UserDefaultsTest::removeAndUnsupportedValues()
{
    const QString path = m_dir.filePath(u"remove.json"_s);
    {
        JSONFileUserDefaults defaults(path);
        defaults.setString(u"a"_s, u"x"_s);
        defaults.setString(u"b"_s, u"y"_s);
        defaults.remove(u"a"_s);
        // A double is not a supported type: the write is dropped and b still reads "y" after the
        // reload.
        defaults.setValue(u"b"_s, QVariant(1.5)); // not a stored type: b keeps its value
        // A list that holds an unsupported value is dropped whole, so c is never saved.
        defaults.setValue(u"c"_s, QVariantList{QVariant(QDate(2025, 1, 1))});
    }
    JSONFileUserDefaults restarted(path);
    QVERIFY(!restarted.contains(u"a"_s));
    QCOMPARE(restarted.string(u"b"_s), u"y"_s);
    QVERIFY(!restarted.contains(u"c"_s));
}

void UserDefaultsTest::unreadableFileIsMovedAside()
{
    // A temporary directory of its own, so the file-name pattern below can only find this test's
    // files.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.json"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Entry a is well formed, but b carries an unknown type tag; the whole file is rejected,
        // so a is not loaded either.
        file.write(R"({"a" : {"string" : "x"}, "b" : {"unknown" : 1}})");
    }
    // The expected message has to be registered before the constructor that logs it.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(u"^could not read the preferences, moving the file aside: .+"_s));
    JSONFileUserDefaults defaults(path);
    QVERIFY(!defaults.contains(u"a"_s));
    // Exactly one renamed copy matching settings.corrupt-*.json is left beside the original path.
    QCOMPARE(QDir(dir.path()).entryList({u"settings.corrupt-*.json"_s}).size(), 1);
    defaults.setBoolean(u"fresh"_s, true);
    // A second store on the same path reads the new value, so the original path is written to
    // again after the move.
    QCOMPARE(JSONFileUserDefaults(path).boolean(u"fresh"_s), true);
}

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "tst_userdefaults.moc"
