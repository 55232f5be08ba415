/*
 * Implements the one-at-a-time queue. run either begins a jump at once or parks it as the single
 * waiting one, with a promise of its own. The continuations that begin attaches call startWaiting
 * when the running jump finishes or is cancelled. startWaiting clears the running flag, begins the
 * parked jump and passes its outcome on into that promise.
 */
#include "JumpQueue.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Cancelling before finishing leaves the replaced press's caller with a cancelled future that
// carries no result.
void cancel(QPromise<ActivationOutcome>& promise)
{
    promise.future().cancel();
    promise.finish();
}

} // namespace

JumpQueue::JumpQueue(QObject* parent) : QObject(parent) {}

QFuture<ActivationOutcome> JumpQueue::run(Start start)
{
    if (!m_running)
        return begin(start);
    if (m_waiting)
        cancel(*m_waiting->promise);
    auto promise = std::make_shared<QPromise<ActivationOutcome>>();
    promise->start();
    m_waiting = Waiting{std::move(start), promise};
    return promise->future();
}

QFuture<ActivationOutcome> JumpQueue::begin(const Start& start)
{
    m_running = true;
    // The application object, which outlives the queue, is the context: a continuation whose context is gone
    // before its future finishes would abort the process.
    const QPointer<JumpQueue> queue(this);
    return start()
        .then(QCoreApplication::instance(),
              [queue](const ActivationOutcome& outcome) {
                  if (queue)
                      queue->startWaiting();
                  return outcome;
              })
        .onCanceled(QCoreApplication::instance(), [queue] {
            if (queue)
                queue->startWaiting();
            return ActivationOutcome::failed(u"the jump was cancelled"_s);
        });
}

void JumpQueue::startWaiting()
{
    m_running = false;
    if (!m_waiting)
        return;
    // The waiting slot is emptied before the jump begins, so the next press while it runs can take
    // the slot.
    const Waiting next = *std::exchange(m_waiting, std::nullopt);
    begin(next.start)
        .then(QCoreApplication::instance(), [promise = next.promise](const ActivationOutcome& outcome) {
            promise->addResult(outcome);
            promise->finish();
        });
}
