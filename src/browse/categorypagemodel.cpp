/*
 * Serves one category's page from two sources: the slug goes into the video query that makeQuery
 * builds, and it is looked up in the catalogue's categories for the title. A change of slug drives
 * both, while news of the categories only reruns recompute.
 */
#include "categorypagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "queryelement.h"
#include "videoquery.h"

namespace elmiro {

CategoryPageModel::CategoryPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_categories(addQuery(QStringLiteral("categories")))
{
    setUpcomingKey(QStringLiteral("sv.feed.showUpcoming"));
}

void CategoryPageModel::setSlug(const QString& slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit slugChanged();
    recompute();
    refreshQuery();
}

void CategoryPageModel::startPage()
{
    // Titles follow the interface language: the query reads its answer again then.
    connect(m_categories, &CatalogueQuery::stateChanged, this, &CategoryPageModel::recompute);
    recompute();
}

void CategoryPageModel::recompute()
{
    // A slug set before attaching is only stored here; startPage runs recompute again to pick it
    // up.
    if (!isAttached())
        return;
    const QList<Category> categories = fromVariantList<Category>(m_categories->data());
    QString title = QStringLiteral("\u00a0");
    for (const Category& c : categories)
        if (c.slug == m_slug)
            title = c.title;
    // The success test goes in so that a list still loading can be told from one that lacks the
    // slug.
    const bool unknown =
        isUnknownCategory(m_slug, m_categories->status() == QueryStatus::Success, categories);
    if (title == m_title && unknown == m_unknown)
        return;
    m_title = title;
    m_unknown = unknown;
    emit viewChanged();
}

VideoQuery CategoryPageModel::makeQuery(const FilterState& filters,
                                        const QStringList& languages) const
{
    return categoryQuery(filters, languages, m_slug, showUpcoming(), searchText());
}

} // namespace elmiro
