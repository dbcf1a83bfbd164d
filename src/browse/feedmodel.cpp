/*
 * Keeps the rows of a feed and turns each new list into row updates, appended rows or a full
 * reset. Lists come from QML through setVideos, from C++ through setList, or from the bound
 * queries, whose stateChanged runs rebuild. All three paths end in replace, which compares by id
 * and tells whether it emitted videosChanged. The callers that also keep counts emit the signal
 * themselves when the counts moved but no row did.
 */
#include "feedmodel.h"

#include "feedrules.h"
#include "librarystore.h"
#include "queryelement.h"
#include "windowsession.h"

#include <QJSValue>

namespace elmiro {

namespace {

// A null query gives an empty list, and entries that do not hold a Video are skipped, so the
// result can be shorter than the query's data.
QList<Video> videosOf(const CatalogueQuery* query)
{
    QList<Video> out;
    if (!query)
        return out;
    const QVariantList list = query->data().toList();
    out.reserve(list.size());
    for (const QVariant& v : list)
        if (v.canConvert<Video>())
            out.append(v.value<Video>());
    return out;
}

} // namespace

QVariantList FeedModel::videos() const
{
    QVariantList out;
    out.reserve(m_videos.size());
    for (const Video& v : m_videos)
        out.append(QVariant::fromValue(v));
    return out;
}

void FeedModel::setVideos(const QVariantList& videos)
{
    QList<Video> list;
    list.reserve(videos.size());
    for (const QVariant& v : videos) {
        // Elements of a script array can arrive wrapped in QJSValue, which has to be unwrapped
        // before the Video can be taken out.
        if (v.canConvert<Video>())
            list.append(v.value<Video>());
        else if (v.userType() == qMetaTypeId<QJSValue>())
            list.append(v.value<QJSValue>().toVariant().value<Video>());
    }
    const bool countsChanged = m_listCount != int(list.size());
    // Stored before replace runs, because replace emits videosChanged and its listeners read these
    // counts.
    m_listCount = m_pageVideoCount = int(list.size());
    if (!replace(list) && countsChanged)
        emit videosChanged();
}

void FeedModel::setList(const QList<Video>& videos)
{
    replace(videos);
}

bool FeedModel::replace(const QList<Video>& videos)
{
    // The new list extends the old one when the old ids are its prefix. From [a, b], the list [a,
    // b, c] inserts row 2, while [b, a] or [a] resets the model.
    const qsizetype old = m_videos.size();
    bool extends = videos.size() >= old;
    for (qsizetype i = 0; extends && i < old; ++i)
        extends = videos[i].id == m_videos[i].id;
    if (extends && videos.size() == old) {
        // Same ids: refresh the rows whose records changed.
        bool changed = false;
        for (qsizetype i = 0; i < old; ++i) {
            if (!(videos[i] == m_videos[i])) {
                m_videos[i] = videos[i];
                emit dataChanged(index(int(i)), index(int(i)));
                changed = true;
            }
        }
        if (changed)
            emit videosChanged();
        return changed;
    }
    if (extends) {
        beginInsertRows({}, int(old), int(videos.size() - 1));
        m_videos = videos;
        endInsertRows();
    } else {
        beginResetModel();
        m_videos = videos;
        endResetModel();
    }
    emit videosChanged();
    return true;
}

void FeedModel::bind(QPointer<CatalogueQuery>& slot, CatalogueQuery* query)
{
    if (slot == query)
        return;
    // Without this the old query would go on triggering rebuild after it was replaced.
    if (slot)
        disconnect(slot, nullptr, this, nullptr);
    slot = query;
    if (query)
        connect(query, &CatalogueQuery::stateChanged, this, &FeedModel::rebuild);
    emit sourcesChanged();
    rebuild();
}

void FeedModel::setPages(CatalogueQuery* query)
{
    bind(m_pages, query);
}

void FeedModel::setUpcoming(CatalogueQuery* query)
{
    bind(m_upcoming, query);
}

void FeedModel::setHideWatched(bool hide)
{
    if (m_hideWatched == hide)
        return;
    m_hideWatched = hide;
    emit sourcesChanged();
    rebuild();
}

void FeedModel::setLibrary(LibraryStore* library)
{
    m_library = library;
    // Ends the link to the previous store's history; rebuild connects again once it finds this
    // connection invalid.
    disconnect(m_historyConnection);
    rebuild();
}

LibraryStore* FeedModel::library()
{
    // Looked up on first use. An object without a QML engine gets null, and rebuild then leaves
    // watched videos in.
    if (!m_library)
        if (QQmlEngine* engine = qmlEngine(this))
            m_library = sessionService<LibraryStore>(engine);
    return m_library;
}

void FeedModel::rebuild()
{
    // With no query bound the rows may come from setVideos or setList, and rebuilding would wipe
    // them.
    if (!m_pages && !m_upcoming)
        return;
    // Upcoming videos count only once their block has loaded.
    const QList<Video> upcoming =
        m_upcoming && m_upcoming->status() == u"success" ? videosOf(m_upcoming) : QList<Video>();
    const QList<Video> pages = videosOf(m_pages);
    QList<Video> list = feedList(upcoming, pages);
    // Counted before watched videos are removed: with 3 videos listed and all 3 watched, listCount
    // is 3 and count is 0.
    const bool countsChanged =
        m_pageVideoCount != int(pages.size()) || m_listCount != int(list.size());
    m_pageVideoCount = int(pages.size());
    m_listCount = int(list.size());
    if (m_hideWatched) {
        if (LibraryStore* store = library()) {
            if (!m_historyConnection)
                m_historyConnection = connect(store, &LibraryStore::historyChanged, this,
                                              &FeedModel::rebuild);
            QSet<QString> history;
            for (const LibraryEntry& e : store->state().history)
                history.insert(e.id);
            list = withoutWatched(list, history);
        }
    }
    // When a page brings only watched videos the rows stay the same but the counts grow, so the
    // signal has to come from here.
    if (!replace(list) && countsChanged)
        emit videosChanged();
}

int FeedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant FeedModel::data(const QModelIndex& index, int role) const
{
    // The check also covers the row's upper bound, so the list access below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != VideoRole)
        return {};
    return QVariant::fromValue(m_videos[index.row()]);
}

QHash<int, QByteArray> FeedModel::roleNames() const
{
    return {{VideoRole, "modelData"}};
}

} // namespace elmiro
