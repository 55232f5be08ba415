#pragma once

#include "Model/KeyBindingList.h"

#include <atomic>
#include <vector>

// The binding table as the keyboard thread reads it while the main thread replaces it. Reading takes no lock
// and allocates nothing: a reader counts itself in, loads the pointer, reads, and counts itself out. Only the
// main thread frees a replaced table, and only when it sees no reader counted in; until then it keeps every
// replaced table and tries again at the next publish. The last table is freed with this object, by whoever
// drops it last.
class PublishedLookupTable {
public:
    PublishedLookupTable();
    ~PublishedLookupTable();
    PublishedLookupTable(const PublishedLookupTable&) = delete;
    PublishedLookupTable& operator=(const PublishedLookupTable&) = delete;

    // Any thread: calls use with the current table, which stays valid until use returns.
    template <typename Use> auto read(Use&& use) const
    {
        const Reader reader(m_readers);
        return use(*m_current.load());
    }

    // The main thread only, like every member below.
    void publish(BindingLookupTable table);
    const BindingLookupTable& current() const { return *m_current.load(); }
    // Tables replaced but not yet freed, because a reader was counted in at the last publish.
    std::size_t retainedCount() const { return m_retired.size(); }

private:
    class Reader {
    public:
        explicit Reader(std::atomic<int>& readers) : m_readers(readers) { m_readers.fetch_add(1); }
        ~Reader() { m_readers.fetch_sub(1, std::memory_order_release); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

    private:
        std::atomic<int>& m_readers;
    };

    static_assert(std::atomic<const BindingLookupTable*>::is_always_lock_free);
    static_assert(std::atomic<int>::is_always_lock_free);

    std::atomic<const BindingLookupTable*> m_current;
    mutable std::atomic<int> m_readers = 0;
    std::vector<const BindingLookupTable*> m_retired;
};
