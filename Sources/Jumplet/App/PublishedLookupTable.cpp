#include "PublishedLookupTable.h"

PublishedLookupTable::PublishedLookupTable() : m_current(new BindingLookupTable()) {}

PublishedLookupTable::~PublishedLookupTable()
{
    for (const BindingLookupTable* table : m_retired)
        delete table;
    delete m_current.load();
}

void PublishedLookupTable::publish(BindingLookupTable table)
{
    m_retired.push_back(m_current.exchange(new BindingLookupTable(std::move(table))));
    // A reader counted in after the exchange sees the new table, so with none counted in now, no one can be
    // reading a retired one. The acquire pairs with each reader's release when it counts itself out.
    if (m_readers.load(std::memory_order_seq_cst) != 0)
        return;
    for (const BindingLookupTable* table : m_retired)
        delete table;
    m_retired.clear();
}
