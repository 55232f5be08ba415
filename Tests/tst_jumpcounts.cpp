#include "AppModelFactory.h"
#include "BindingFixtures.h"
#include "PortDoubles.h"
#include "TestFiles.h"

#include "Logic/CanonicalUuid.h"
#include "Storage/BackgroundJumpCountsStore.h"
#include "Storage/JumpCountsJSONStore.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

using namespace Qt::StringLiterals;
using namespace BindingFixtures;

namespace {

using namespace std::chrono_literals;

QString id(int number)
{
    return u"00000000-0000-0000-0000-%1"_s.arg(number, 12, 10, QChar(u'0'));
}

void writeBindingWithId(const QString& folder, int keyCode, const QString& bindingId)
{
    writeBytes(QDir(folder).filePath(u"%1.json"_s.arg(keyCode)),
               u"{\"id\" : \"%1\", \"key\" : {\"keyCode\" : %2}}"_s.arg(bindingId).arg(keyCode).toUtf8());
}

// The preloaded shim's switch, or nothing when the test runs without it.
using SetFsyncDelay = void (*)(long);
SetFsyncDelay fsyncDelaySwitch()
{
    return reinterpret_cast<SetFsyncDelay>(::dlsym(RTLD_DEFAULT, "jumplet_test_set_fsync_delay_ms"));
}

// The model over real stores in one data folder, as the program builds it; activations are faked.
std::unique_ptr<AppModel> fileModel(const QString& local)
{
    return AppModelFactory::make(fakeAdapters(), std::make_shared<InMemoryUserDefaults>(),
                                 {{u"JUMPLET_LOCAL_DIR"_s, local}}, Locations::folderName(), u"Default"_s);
}

bool jump(AppModel& model, const QString& bundleIdentifier)
{
    const int before = model.lastJump() ? model.lastJump()->number : 0;
    model.activate(bundleIdentifier, true);
    return QTest::qWaitFor([&] { return model.lastJump() && model.lastJump()->number == before + 1; });
}

} // namespace

class JumpCountsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QLoggingCategory::setFilterRules(u"*.info=false"_s); }

    // The first save is written at once; later ones within the interval wait and only the latest is written,
    // when the interval ends or the store goes.
    void savesAreCoalescedAndTheLastIsWrittenAtTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"jumps.json"_s);
        int writes = 0;
        {
            BackgroundJumpCountsStore store(path, 1h);
            store.setOnWritten([&writes](bool succeeded) { writes += succeeded ? 1 : 100; });
            store.save({{id(1), 1}}, {id(1)}, {});
            QTRY_COMPARE(writes, 1);
            for (int count = 2; count <= 50; ++count)
                store.save({{id(1), count}}, {id(1)}, {});
            QTest::qWait(200);
            QCOMPARE(writes, 1);
            QCOMPARE(JumpCountsJSONStore(path).load(), (JumpCounts{{id(1), 1}}));
        }
        QCOMPARE(JumpCountsJSONStore(path).load(), (JumpCounts{{id(1), 50}}));

        BackgroundJumpCountsStore shortInterval(path, 50ms);
        shortInterval.save({{id(1), 51}}, {id(1)}, {});
        shortInterval.save({{id(1), 52}}, {id(1)}, {});
        QTRY_COMPARE(JumpCountsJSONStore(path).load(), (JumpCounts{{id(1), 52}}));
    }

    void countsOfIdsNoFolderHoldsAreDropped_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<JumpCounts>("written");

        const JumpCounts all{{id(1), 1}, {id(2), 2}, {id(3), 3}, {id(4), 4}};
        // id(1) is in use in memory, id(2) in the active folder, id(3) in another profile's, id(4) nowhere.
        QTest::newRow("every profile's folder")
            << QStringList{u"active"_s, u"other"_s} << JumpCounts{{id(1), 1}, {id(2), 2}, {id(3), 3}};
        QTest::newRow("a profile without a folder yet")
            << QStringList{u"active"_s, u"never-made"_s} << JumpCounts{{id(1), 1}, {id(2), 2}};
        // A synchronised folder that is not mounted tells nothing: no count is dropped.
        QTest::newRow("no folder there") << QStringList{u"unmounted"_s, u"never-made"_s} << all;
    }

    void countsOfIdsNoFolderHoldsAreDropped()
    {
        QFETCH(QStringList, folders);
        QFETCH(JumpCounts, written);

        QTemporaryDir dir;
        QDir(dir.path()).mkpath(u"active"_s);
        QDir(dir.path()).mkpath(u"other"_s);
        writeBindingWithId(dir.filePath(u"active"_s), 1, id(2));
        writeBindingWithId(dir.filePath(u"other"_s), 14, id(3).toLower());
        writeBytes(dir.filePath(u"other/notes.json"_s), "{\"id\" : 5}");
        writeBytes(dir.filePath(u"other/2.json"_s), "not JSON");
        for (QString& folder : folders)
            folder = dir.filePath(folder);

        const QString path = dir.filePath(u"jumps.json"_s);
        {
            BackgroundJumpCountsStore store(path);
            store.save({{id(1), 1}, {id(2), 2}, {id(3), 3}, {id(4), 4}}, {id(1)}, folders);
        }
        QCOMPARE(JumpCountsJSONStore(path).load(), written);
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"blocker"_s), "");
        BackgroundJumpCountsStore store(dir.filePath(u"blocker/jumps.json"_s));
        QList<bool> outcomes;
        store.setOnWritten([&outcomes](bool succeeded) { outcomes.append(succeeded); });
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^could not save jump counts: .+"_s));
        store.save({{id(1), 1}}, {id(1)}, {});
        QTRY_COMPARE(outcomes, QList<bool>{false});
    }

    // Rebinding a key gives it a new id each time: the file keeps the count of the binding there is.
    void rebindingAndJumpingKeepsOneEntry()
    {
        QTemporaryDir dir;
        {
            const std::unique_ptr<AppModel> model = fileModel(dir.path());
            for (int cycle = 0; cycle < 1000; ++cycle) {
                const AppInfo& app = cycle % 2 == 0 ? safari : mail;
                model->setBinding(keyS, app);
                QVERIFY(jump(*model, app.bundleIdentifier));
            }
        }
        const JumpCounts counts = JumpCountsJSONStore(dir.filePath(u"jumps.json"_s)).load();
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.cbegin().value(), 1);
    }

    // Each jump saves the counts; an fsync that takes half a second must never hold up the main thread.
    void slowDiskNeverStallsTheMainThread()
    {
        const SetFsyncDelay setFsyncDelay = fsyncDelaySwitch();
        if (setFsyncDelay == nullptr)
            QSKIP("runs with Tests/SlowFsyncShim preloaded, as CTest starts it");
        QTemporaryDir dir;
        qint64 longestGap = 0;
        {
            const std::unique_ptr<AppModel> model = fileModel(dir.path());
            model->setBinding(keyS, safari);
            setFsyncDelay(500);
            QElapsedTimer sinceTick;
            QTimer ticks;
            QObject::connect(&ticks, &QTimer::timeout, &ticks,
                             [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
            sinceTick.start();
            ticks.start(10);
            for (int jumps = 0; jumps < 20; ++jumps) {
                QVERIFY(jump(*model, safari.bundleIdentifier));
                QTest::qWait(30);
            }
            ticks.stop();
        }
        setFsyncDelay(0);
        // A write on the main thread would stall it for 500 ms; the bound leaves room for a loaded machine.
        QVERIFY2(longestGap < 250, qPrintable(u"the main thread stalled for %1 ms"_s.arg(longestGap)));
        QCOMPARE(JumpCountsJSONStore(dir.filePath(u"jumps.json"_s)).load().values(), QList<qint64>{20});
    }
};

QTEST_GUILESS_MAIN(JumpCountsTest)
#include "tst_jumpcounts.moc"
