/*
 * Tests that JumpQueue runs activations one at a time. A start function passed to run is called
 * only when the previous jump's future ends. A newer waiting start replaces an older waiting one
 * and cancels that one's future. A cancelled future frees the queue, and destroying the queue
 * cancels whatever still waits. ControlledJumps builds start functions backed by promises that the
 * test finishes by name, so each step is driven by hand and the started list records the order in
 * which the queue called them.
 */
#include "Xdg/JumpQueue.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Jumps whose end the test decides: each start records its turn and hands out a future the test finishes.
class ControlledJumps {
public:
    QStringList started;

    // Returns a start function that does nothing until the queue calls it; calling it logs the
    // name in started and keeps the promise under that name for finish.
    JumpQueue::Start jump(const QString& name)
    {
        return [this, name] {
            started.append(name);
            auto promise = std::make_shared<QPromise<ActivationOutcome>>();
            promise->start();
            m_running.insert(name, promise);
            return promise->future();
        };
    }

    void finish(const QString& name, const ActivationOutcome& outcome)
    {
        // take removes the entry, so finish expects a name whose start has run and whose jump has
        // not yet been finished.
        const auto promise = m_running.take(name);
        promise->addResult(outcome);
        promise->finish();
    }

private:
    QHash<QString, std::shared_ptr<QPromise<ActivationOutcome>>> m_running;
};

class TestJumpQueue : public QObject {
    Q_OBJECT

private slots:
    void startsTheNextWhenThePreviousEnds()
    {
        JumpQueue queue;
        ControlledJumps jumps;

        QFuture<ActivationOutcome> first = queue.run(jumps.jump(u"first"_s));
        QFuture<ActivationOutcome> second = queue.run(jumps.jump(u"second"_s));
        // The second start is held back while the first future is still running.
        QCOMPARE(jumps.started, QStringList{u"first"_s});

        jumps.finish(u"first"_s, ActivationOutcome::activated());
        QTRY_COMPARE(jumps.started, (QStringList{u"first"_s, u"second"_s}));
        QCOMPARE(first.result(), ActivationOutcome::activated());
        QVERIFY(!second.isFinished());

        jumps.finish(u"second"_s, ActivationOutcome::cycledToNextWindow());
        QTRY_VERIFY(second.isFinished());
        QCOMPARE(second.result(), ActivationOutcome::cycledToNextWindow());
    }

    void aNewerPressReplacesTheWaitingOne()
    {
        JumpQueue queue;
        ControlledJumps jumps;

        queue.run(jumps.jump(u"first"_s));
        QFuture<ActivationOutcome> replaced = queue.run(jumps.jump(u"second"_s));
        QFuture<ActivationOutcome> newest = queue.run(jumps.jump(u"third"_s));
        // The second was waiting, not running, so the third press replaces it and its future is
        // cancelled at once while the first keeps running.
        QVERIFY(replaced.isCanceled());

        jumps.finish(u"first"_s, ActivationOutcome::failed(u"gone"_s));
        // A failed outcome still ends the running jump; the replaced second is never started.
        QTRY_COMPARE(jumps.started, (QStringList{u"first"_s, u"third"_s}));
        jumps.finish(u"third"_s, ActivationOutcome::launched());
        QTRY_VERIFY(newest.isFinished());
        QCOMPARE(newest.result(), ActivationOutcome::launched());
    }

    // A jump whose future is cancelled must not hold up the ones after it.
    void aCancelledJumpFreesTheQueue()
    {
        JumpQueue queue;
        ControlledJumps jumps;

        // A start whose future is already cancelled and finished when the queue receives it.
        queue.run([] {
            QPromise<ActivationOutcome> promise;
            promise.start();
            promise.future().cancel();
            promise.finish();
            return promise.future();
        });
        QFuture<ActivationOutcome> next = queue.run(jumps.jump(u"next"_s));
        QTRY_COMPARE(jumps.started, QStringList{u"next"_s});
        jumps.finish(u"next"_s, ActivationOutcome::activated());
        QTRY_VERIFY(next.isFinished());
    }

    // Jumps still waiting when their activator goes away end cancelled, not never.
    void waitingJumpsEndWithTheQueue()
    {
        ControlledJumps jumps;
        QFuture<ActivationOutcome> waiting;
        {
            JumpQueue queue;
            queue.run(jumps.jump(u"first"_s));
            waiting = queue.run(jumps.jump(u"second"_s));
        }
        // Destroying the queue cancels the waiting future at once; finishing the first afterwards
        // starts nothing, checked after a short wait.
        QVERIFY(waiting.isCanceled());
        jumps.finish(u"first"_s, ActivationOutcome::activated());
        QTest::qWait(10);
        QCOMPARE(jumps.started, QStringList{u"first"_s});
    }
};

QTEST_MAIN(TestJumpQueue)
#include "tst_jumpqueue.moc"
