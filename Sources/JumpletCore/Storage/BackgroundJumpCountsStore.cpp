/*
 * Writes jump counts from a thread of its own. save() puts the latest counts into the single
 * pending slot under the mutex and wakes the thread. run() waits until the interval since the last
 * write has passed, unless a flush or shutdown is requested. It then writes outside the lock,
 * leaving out the counts of unbound ids, and posts the outcome to the thread that made the store.
 * flush() and the destructor wait on the idle condition.
 */
#include "BackgroundJumpCountsStore.h"

#include "JSONFile.h"
#include "JumpCountsJSONStore.h"
#include "Logic/CanonicalUuid.h"

#include <QDir>
#include <QJsonObject>
#include <QLoggingCategory>

#include <condition_variable>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBackgroundJumpCountsStore, "JumpCountsJSONStore")

namespace {

using Clock = std::chrono::steady_clock;

// One snapshot of the counts. A newer save replaces an unwritten older one, so only the latest
// counts reach the disk.
struct PendingWrite {
    JumpCounts counts;
    QSet<QString> idsInUse;
    QStringList bindingsFolders;
};

// The ids of the binding files in the folders, or nothing when a folder cannot be listed or none exists
// (an unmounted synchronised folder): then no count is dropped.
std::optional<QSet<QString>> idsHeldIn(const QStringList& folders)
{
    QSet<QString> ids;
    bool foundFolder = false;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // A missing folder is skipped rather than treated as a failure.
        if (!dir.exists())
            continue;
        // One unreadable folder makes the whole set unknown, so that no count is dropped on
        // partial knowledge.
        if (!dir.isReadable())
            return std::nullopt;
        foundFolder = true;
        // Only files directly in the folder are read, hidden ones included, and any name ending in
        // .json counts.
        const QStringList names = dir.entryList({u"*.json"_s}, QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            try {
                const QJsonValue value = JSONFile::parse(JSONFile::data(dir.filePath(name)));
                const std::optional<QUuid> id =
                    CanonicalUuid::parse(value.toObject().value("id"_L1).toString());
                // Formats the id the same way the counts are keyed, so two texts of one id still
                // match.
                if (id)
                    ids.insert(CanonicalUuid::format(*id));
            } catch (const JSONFile::Error&) {
                // Not a binding the model loads either.
            }
        }
    }
    if (!foundFolder)
        return std::nullopt;
    return ids;
}

JumpCounts withoutUnboundIds(const PendingWrite& write)
{
    const std::optional<QSet<QString>> held = idsHeldIn(write.bindingsFolders);
    if (!held)
        return write.counts;
    JumpCounts kept;
    for (auto it = write.counts.cbegin(); it != write.counts.cend(); ++it) {
        // For example, counts {A: 3, B: 1}, ids in use {A} and no id in any file keep only {A: 3}.
        if (write.idsInUse.contains(it.key()) || held->contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

} // namespace

// Everything the writing thread touches. Shared, so that a write still hanging at quit outlives the store.
struct BackgroundJumpCountsStore::Shared {
    explicit Shared(const QString& fileURL, std::chrono::milliseconds interval)
        : file(fileURL), interval(interval)
    {
    }

    void run();
    // Nothing waiting and no write under way; this is the condition flush() waits for.
    bool isIdle() const { return !pending && !isWriting; }

    JumpCountsJSONStore file;
    const std::chrono::milliseconds interval;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<PendingWrite> pending;
    // Nothing before the first write, which goes at once.
    std::optional<Clock::time_point> lastWrite;
    bool isWriting = false;
    bool isFlushRequested = false;
    bool isStopping = false;
    // Set to null by the destructor, so no outcome is posted after the store is gone.
    QObject* context = nullptr;
    std::function<void(bool)> onWritten;
};

void BackgroundJumpCountsStore::Shared::run()
{
    std::unique_lock lock(mutex);
    while (true) {
        if (!pending) {
            if (isStopping)
                return;
            // A spurious wakeup is harmless, because the loop checks the state again.
            wake.wait(lock);
            continue;
        }
        // With a 3000 ms interval and the last write ending at 10 s, a save at 11 s waits until 13
        // s; before any write, the save is due at once.
        const Clock::time_point due = lastWrite ? *lastWrite + interval : Clock::now();
        // Stopping or a flush skips the remaining wait.
        if (!isStopping && !isFlushRequested && Clock::now() < due) {
            wake.wait_until(lock, due);
            continue;
        }
        // Taking the pending write and clearing the slot lets saves made during the write form the
        // next write.
        const PendingWrite write = *std::move(pending);
        pending.reset();
        isWriting = true;
        // Unlocked during the disk work, so save() only briefly waits for the mutex.
        lock.unlock();

        // Listing and parsing the binding folders also happens here, off the caller's thread.
        const bool succeeded = file.save(withoutUnboundIds(write));

        lock.lock();
        isWriting = false;
        // Taken after the write ends, so the interval is counted from the end of each write.
        lastWrite = Clock::now();
        if (context != nullptr && onWritten) {
            // The callback is copied into the posted call, so a later setOnWritten() does not
            // change an outcome already posted; the queued call runs on the context's thread.
            QMetaObject::invokeMethod(
                context, [callback = onWritten, succeeded] { callback(succeeded); }, Qt::QueuedConnection);
        }
        // Wakes flush(), whose predicate is true only when no new save arrived during the write.
        idle.notify_all();
    }
}

BackgroundJumpCountsStore::BackgroundJumpCountsStore(const QString& fileURL,
                                                     std::chrono::milliseconds interval)
    : m_shared(std::make_shared<Shared>(fileURL, interval))
{
    m_shared->context = &m_context;
    // The thread holds its own shared_ptr, so Shared outlives the store when the thread is
    // detached.
    m_thread = std::thread([shared = m_shared] { shared->run(); });
}

BackgroundJumpCountsStore::~BackgroundJumpCountsStore()
{
    // Flushing first makes a waiting write run at once, rather than after the interval.
    const bool finished = flush(shutdownWait);
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->isStopping = true;
        // Cleared under the lock, so a write that finishes from here on posts nothing.
        m_shared->context = nullptr;
        m_shared->onWritten = nullptr;
    }
    m_shared->wake.notify_all();
    if (finished) {
        m_thread.join();
    } else {
        qCCritical(lcBackgroundJumpCountsStore) << "the jump counts were still being written at quit";
        // Once detached, the thread finishes its write on its own copy of Shared, then returns
        // because isStopping is set and nothing is pending.
        m_thread.detach();
    }
}

JumpCounts BackgroundJumpCountsStore::load()
{
    // Reads on the caller's thread, without going through the writing thread.
    return m_shared->file.load();
}

void BackgroundJumpCountsStore::save(const JumpCounts& counts, const QSet<QString>& idsInUse,
                                     const QStringList& bindingsFolders)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // Overwrites any write still waiting.
        m_shared->pending = PendingWrite{counts, idsInUse, bindingsFolders};
    }
    m_shared->wake.notify_all();
}

void BackgroundJumpCountsStore::setOnWritten(std::function<void(bool)> callback)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->onWritten = std::move(callback);
}

bool BackgroundJumpCountsStore::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->isFlushRequested = true;
    m_shared->wake.notify_all();
    // Returns at once when already idle; otherwise false when timeout passes first.
    const bool finished = m_shared->idle.wait_for(lock, timeout, [this] { return m_shared->isIdle(); });
    // Cleared even after a timeout, so later saves wait for the interval again.
    m_shared->isFlushRequested = false;
    return finished;
}
