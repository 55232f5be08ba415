/*
 * Holds the search query and emits queryChanged only when the value actually changes.
 */
#include "CheatSheetSearch.h"

void CheatSheetSearch::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
}
