/*
 * Matches the search text against five catalogue lists and builds the video query for the feed
 * below them. A new text redoes both halves, while a new sort order touches only the feed.
 * startPage connects the lists and the interface language to recompute, which compares its result
 * with the one on show before announcing it.
 */
#include "searchpagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "queryelement.h"
#include "texts.h"
#include "videoquery.h"

namespace elmiro {

SearchPageModel::SearchPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_channels(addQuery(QStringLiteral("channels")))
    , m_categories(addQuery(QStringLiteral("categories")))
    , m_collections(addQuery(QStringLiteral("collections"), false))
    , m_speakers(addQuery(QStringLiteral("tags"), QStringLiteral("person")))
    , m_topics(addQuery(QStringLiteral("tags"), QStringLiteral("topic")))
{
}

void SearchPageModel::setQ(const QString& q)
{
    // Text that differs only in outer spaces counts as the same: " jazz " after "jazz" changes
    // nothing.
    const QString trimmed = q.trimmed();
    if (m_q == trimmed)
        return;
    m_q = trimmed;
    emit qChanged();
    recompute();
    refreshQuery();
}

void SearchPageModel::setSort(const QString& sort)
{
    // An order outside searchSorts() is dropped, leaving the former one in force.
    if (m_sort == sort || !searchSorts().contains(sort))
        return;
    m_sort = sort;
    emit sortChanged();
    refreshQuery();
}

void SearchPageModel::startPage()
{
    for (CatalogueQuery* q : {m_channels, m_categories, m_collections, m_speakers, m_topics})
        connect(q, &CatalogueQuery::stateChanged, this, &SearchPageModel::recompute);
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &SearchPageModel::recompute);
    recompute();
}

void SearchPageModel::recompute()
{
    const Texts* texts = services().texts;
    // setQ can come before the page is attached; startPage ends with the pass that makes up for
    // it.
    if (!isAttached() || !texts)
        return;
    Shown next;
    next.sections = searchSections(
        m_q, texts->language(), fromVariantList<Category>(m_categories->data()),
        fromVariantList<Tag>(m_speakers->data()), fromVariantList<Tag>(m_topics->data()),
        fromVariantList<Collection>(m_collections->data()),
        fromVariantList<Channel>(m_channels->data()));
    // Paired by position with searchSorts(): the labels must keep its order, and an order added
    // there needs a key here too.
    static const char* keys[] = {"search.sortRelevance", "search.sortNewest", "search.sortOldest",
                                 "search.sortLongest", "search.sortShortest"};
    const QStringList& values = searchSorts();
    for (qsizetype i = 0; i < values.size(); ++i)
        next.sorts.append({values[i], texts->translate(QLatin1StringView(keys[i]))});
    if (next == m_shown)
        return;
    m_shown = next;
    emit sectionsChanged();
}

VideoQuery SearchPageModel::makeQuery(const FilterState& filters,
                                      const QStringList& languages) const
{
    return searchQuery(filters, languages, m_q, m_sort);
}

} // namespace elmiro
