/*
 * Binds a query's name and parameters to a shared cache entry and keeps a transformed copy of its
 * data for pages to read. Name and parameter changes go through resubscribe(), which takes a new
 * subscription when the planned key differs. The entry's changed signal leads to refresh(), which
 * rebuilds m_data and emits stateChanged(). No subscription is taken before attach() has supplied
 * the queries.
 */
#include "queryelement.h"

#include "cataloguequeries.h"

#include <QJsonValue>

namespace elmiro {

CatalogueQuery::CatalogueQuery(QObject* parent)
    : QObject(parent)
{
}

CatalogueQuery::~CatalogueQuery() = default;

void CatalogueQuery::attach(CatalogueQueries* queries)
{
    m_queries = queries;
    if (m_queries)
        connect(&m_queries->cache(), &QueryCache::transformsChanged, this, [this] {
            // Video languages are part of the video lists' keys; hidden channels are not,
            // so an unchanged key still reads its data again.
            if (!resubscribe())
                refresh();
        });
    // Inputs set before this point were only stored, because resubscribe() returns early while the
    // flag is false; the call below subscribes once with all of them.
    m_complete = true;
    resubscribe();
}

void CatalogueQuery::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit inputChanged();
    resubscribe();
}

void CatalogueQuery::setParams(const QVariant& params)
{
    // Compared and keyed by their JSON form.
    if (QJsonValue::fromVariant(params) == QJsonValue::fromVariant(m_params))
        return;
    m_params = params;
    emit inputChanged();
    resubscribe();
}

void CatalogueQuery::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit inputChanged();
    // plan() is not given the enabled flag, so the key stays the same and the subscription is
    // switched instead of replaced. A plan that does not run keeps it off even when enabled is
    // true.
    if (m_sub && m_queries) {
        const bool runs = m_queries->plan(m_name, QJsonValue::fromVariant(m_params)).runs;
        m_sub->setEnabled(m_enabled && runs);
    }
    refresh();
}

void CatalogueQuery::setRefetchInterval(int ms)
{
    if (m_interval == ms)
        return;
    m_interval = ms;
    emit inputChanged();
    if (m_sub)
        m_sub->setRefetchInterval(ms);
}

void CatalogueQuery::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    emit inputChanged();
    refresh();
}

void CatalogueQuery::setKeepPreviousData(bool keep)
{
    m_keepPrevious = keep;
    emit inputChanged();
}

bool CatalogueQuery::resubscribe()
{
    if (!m_complete || !m_queries || !CatalogueQueries::isKnown(m_name))
        return false;
    const CatalogueQueries::Plan plan = m_queries->plan(m_name, QJsonValue::fromVariant(m_params));
    if (m_sub && m_sub->entry() && m_sub->entry()->key() == plan.key)
        return false;
    // The old entry can outlive this subscription in the cache, and would go on triggering
    // refresh() here if it stayed connected.
    disconnect(m_entryConnection);
    m_sub = m_queries->cache().subscribe(plan.key, plan.options, plan.fetcher,
                                         m_enabled && plan.runs, plan.backgroundFetcher);
    m_sub->setRefetchInterval(m_interval);
    m_entryConnection = connect(m_sub->entry(), &QueryEntry::changed, this, &CatalogueQuery::refresh);
    refresh();
    return true;
}

void CatalogueQuery::refresh()
{
    QueryEntry* e = entry();
    // Example: "videos-by-ids" moves from a loaded key to one without data. m_data keeps the
    // former list and m_placeholder turns true; once the new entry has data, the first branch
    // replaces the list and clears the flag. On a very first load m_data is invalid, so nothing
    // counts as a placeholder.
    if (e && e->hasData()) {
        m_data = m_queries->read(m_name, QJsonValue::fromVariant(m_params), e, m_filtered);
        m_placeholder = false;
    } else if (!keepPreviousData()) {
        m_data = QVariant();
        m_placeholder = false;
    } else {
        m_placeholder = m_data.isValid();
    }
    emit stateChanged();
}

QueryEntry* CatalogueQuery::entry() const
{
    return m_sub ? m_sub->entry() : nullptr;
}

QueryStatus CatalogueQuery::status() const
{
    const QueryEntry* e = entry();
    return e ? e->status() : QueryStatus::Pending;
}

bool CatalogueQuery::isFetching() const
{
    return entry() && entry()->isFetching();
}

bool CatalogueQuery::hasNextPage() const
{
    return entry() && entry()->hasNextPage();
}

bool CatalogueQuery::isFetchingNextPage() const
{
    return entry() && entry()->isFetchingNextPage();
}

bool CatalogueQuery::isFetchNextPageError() const
{
    return entry() && entry()->nextPageFailed();
}

void CatalogueQuery::refetch()
{
    // A disabled query is never fetched, not even on a retry of the whole page.
    if (m_queries && entry() && m_sub->isEnabled())
        m_queries->cache().refetch(entry());
}

void CatalogueQuery::fetchNextPage()
{
    if (m_queries && entry())
        m_queries->cache().fetchNextPage(entry());
}

} // namespace elmiro
