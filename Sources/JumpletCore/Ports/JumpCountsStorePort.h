#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Jump counts keyed by the canonical upper-case id of a binding.
using JumpCounts = QHash<QString, qint64>;

// Where the jump counts are kept. Never fails: a missing or bad file gives an empty map.
class JumpCountsStorePort {
public:
    virtual ~JumpCountsStorePort() = default;

    virtual JumpCounts load() = 0;
    // Hands over the latest counts and returns at once; they reach the disk later, off the caller's thread.
    // Counts of ids that are neither in idsInUse nor in a binding file of bindingsFolders are left out then,
    // so that replaced bindings do not keep their counts for ever.
    virtual void save(const JumpCounts& counts, const QSet<QString>& idsInUse,
                      const QStringList& bindingsFolders) = 0;
    // Told on the thread that made the store whether each write succeeded; the store has logged why not.
    virtual void setOnWritten(std::function<void(bool succeeded)> callback) = 0;
};
