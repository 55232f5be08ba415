/*
 * Checks that a table handed to a reader through read stays alive after later publishes replace
 * it. A second thread enters read, and two semaphores hold it there while the main thread
 * publishes twice. The test then counts the tables kept back, lets the reader finish, and checks
 * that it saw the first table while current and read already give the last one. A final publish
 * with no reader active must drop every kept table.
 */
#include "PublishedLookupTable.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr PhysicalKeyCode keyS = 1;

BindingLookupTable tableOpening(const QString& bundleIdentifier)
{
    return {{keyS, HyperKeyAction::activate(bundleIdentifier)}};
}

} // namespace

class TestPublishedLookupTable : public QObject {
    Q_OBJECT

private slots:
    void aTableBeingReadOutlivesItsReplacement();
};

// A reader holds the table across two publishes; the sanitizer run shows a table freed under it.
void TestPublishedLookupTable::aTableBeingReadOutlivesItsReplacement()
{
    PublishedLookupTable published;
    published.publish(tableOpening(u"first"_s));
    // reading tells the main thread that the reader is inside read, and replaced keeps the reader
    // there until both publishes are done.
    QSemaphore reading;
    QSemaphore replaced;
    std::optional<HyperKeyAction> seen;
    std::unique_ptr<QThread> keyboard(QThread::create([&] {
        published.read([&](const BindingLookupTable& table) {
            reading.release();
            replaced.acquire();
            seen = table.value(keyS);
        });
    }));
    keyboard->start();
    reading.acquire();
    published.publish(tableOpening(u"second"_s));
    published.publish(tableOpening(u"third"_s));
    QCOMPARE(published.retainedCount(), std::size_t(2));
    replaced.release();
    QVERIFY(keyboard->wait(5000));
    QCOMPARE(seen, std::optional(HyperKeyAction::activate(u"first"_s)));
    QCOMPARE(published.current(), tableOpening(u"third"_s));
    QCOMPARE(published.read([](const BindingLookupTable& table) { return table; }), tableOpening(u"third"_s));

    // With no reader left, the next publish frees every table it kept.
    published.publish({});
    QCOMPARE(published.retainedCount(), std::size_t(0));
}

QTEST_GUILESS_MAIN(TestPublishedLookupTable)
#include "tst_publishedlookuptable.moc"
