/*
 * Shows one collection as its query's answer narrowed by the watch history, the "unwatched only"
 * setting and the search text. Each of these inputs leads to recompute, which collects them, lets
 * collectionView choose the videos and the body, and replaces the View only when the result
 * differs.
 */
#include "collectionpagemodel.h"

#include "entities.h"
#include "librarystore.h"
#include "pagerules.h"
#include "queryelement.h"
#include "settings.h"

#include <QSet>

namespace elmiro {

CollectionPageModel::CollectionPageModel(QObject* parent)
    : PageModel(parent)
    , m_query(addQuery(QStringLiteral("collection"), QString(), false))
{
}

void CollectionPageModel::start()
{
    connect(m_query, &CatalogueQuery::stateChanged, this, &CollectionPageModel::recompute);
    if (services().settings)
        connect(services().settings, &Settings::unwatchedOnlyChanged, this,
                &CollectionPageModel::recompute);
    if (services().library)
        connect(services().library, &LibraryStore::historyChanged, this,
                &CollectionPageModel::recompute);
    recompute();
}

void CollectionPageModel::setSlug(const QString& slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    // The slug is set before enabling, and an empty one turns the query off. The View is not
    // touched here: recompute follows from the query's stateChanged.
    m_query->setParams(slug);
    m_query->setEnabled(!slug.isEmpty());
    emit slugChanged();
}

void CollectionPageModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchTextChanged();
    recompute();
}

void CollectionPageModel::recompute()
{
    if (!isAttached())
        return;
    const QVariantMap data = m_query->data().toMap();
    const Collection record = data.value(QStringLiteral("collection")).value<Collection>();
    const QList<Video> all = fromVariantList<Video>(data.value(QStringLiteral("videos")));
    // Stays empty without a library, so no video then counts as watched.
    QSet<QString> history;
    if (services().library)
        for (const LibraryEntry& e : services().library->state().history)
            history.insert(e.id);
    const bool unwatchedOnly = services().settings && services().settings->unwatchedOnly();
    const CollectionView view = collectionView(all, history, unwatchedOnly, m_search);
    // The cast to Body below goes by number, so reordering either enum alone must stop the build.
    static_assert(int(CollectionBody::Empty) == int(Body::Empty)
                  && int(CollectionBody::AllWatched) == int(Body::AllWatched)
                  && int(CollectionBody::NoMatch) == int(Body::NoMatch)
                  && int(CollectionBody::Grid) == int(Body::Grid));

    // The values follow the order of View's fields. hasVideos looks at the unfiltered list: five
    // videos that are all filtered out still give true.
    View next{!data.isEmpty(), record.title, record.description, !all.isEmpty(), Body(view.body),
              view.videos};
    // A watch that leaves the list as it was (the filter off, or another video) changes nothing.
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit viewChanged();
}

} // namespace elmiro
