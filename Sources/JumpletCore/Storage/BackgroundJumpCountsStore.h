#pragma once

#include "Ports/JumpCountsStorePort.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <thread>

// The jump-count file written by a thread of its own: a jump never waits for the disk (an fsync on a busy
// disk or a network home can take seconds). Writes are coalesced to one per interval, so a crash loses at
// most that interval of counts; the file itself is always replaced whole.
class BackgroundJumpCountsStore : public JumpCountsStorePort {
public:
    static constexpr std::chrono::milliseconds defaultInterval{3000};
    // How long quitting waits for the last write before leaving it to the writing thread.
    static constexpr std::chrono::milliseconds shutdownWait{2000};

    explicit BackgroundJumpCountsStore(const QString& fileURL,
                                       std::chrono::milliseconds interval = defaultInterval);
    // Writes what is still waiting, waiting at most shutdownWait.
    ~BackgroundJumpCountsStore() override;

    JumpCounts load() override;
    void save(const JumpCounts& counts, const QSet<QString>& idsInUse,
              const QStringList& bindingsFolders) override;
    void setOnWritten(std::function<void(bool succeeded)> callback) override;

    // Writes what is waiting now, without waiting for the interval; false when the write did not finish
    // within timeout.
    bool flush(std::chrono::milliseconds timeout);

private:
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    // Where the writing thread posts its outcomes: the thread that made the store.
    QObject m_context;
    std::thread m_thread;
};
