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
    , m_sections{{QStringLiteral("categories"), QVariantList()},
                 {QStringLiteral("speakers"), QVariantList()},
                 {QStringLiteral("topics"), QVariantList()},
                 {QStringLiteral("collections"), QVariantList()},
                 {QStringLiteral("channels"), QVariantList()},
                 {QStringLiteral("any"), false}}
{
}

void SearchPageModel::setQ(const QString& q)
{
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
    if (!isAttached() || !texts)
        return;
    const SearchSections s = searchSections(
        m_q, texts->language(), fromVariantList<Category>(m_categories->data()),
        fromVariantList<Tag>(m_speakers->data()), fromVariantList<Tag>(m_topics->data()),
        fromVariantList<Collection>(m_collections->data()),
        fromVariantList<Channel>(m_channels->data()));
    const QVariantMap sections{{QStringLiteral("categories"), toVariantList(s.categories)},
                               {QStringLiteral("speakers"), toVariantList(s.speakers)},
                               {QStringLiteral("topics"), toVariantList(s.topics)},
                               {QStringLiteral("collections"), toVariantList(s.collections)},
                               {QStringLiteral("channels"), toVariantList(s.channels)},
                               {QStringLiteral("any"), !s.isEmpty()}};
    static const char* keys[] = {"search.sortRelevance", "search.sortNewest", "search.sortOldest",
                                 "search.sortLongest", "search.sortShortest"};
    QVariantList sorts;
    const QStringList& values = searchSorts();
    for (qsizetype i = 0; i < values.size(); ++i)
        sorts.append(
            QVariantMap{{QStringLiteral("value"), values[i]},
                        {QStringLiteral("label"), texts->translate(QLatin1StringView(keys[i]))}});
    if (sections == m_sections && sorts == m_sorts)
        return;
    m_sections = sections;
    m_sorts = sorts;
    emit sectionsChanged();
}

VideoQuery SearchPageModel::makeQuery(const FilterState& filters,
                                      const QStringList& languages) const
{
    return searchQuery(filters, languages, m_q, m_sort);
}

} // namespace elmiro
