/*
 * Keeps the rows of a feed in step with two catalogue queries, or with a list handed in directly.
 * Setters of the queries' inputs go through updateQueries, and each stateChanged leads to rebuild,
 * which joins the results, drops watched videos and passes the list to replace. updateState then
 * derives the view and the button from the new rows. The queries are made by the first setQuery
 * and subscribe once attach has run too, so these two may come in either order.
 */
#include "feedmodel.h"

#include "cataloguequeries.h"
#include "feedrules.h"
#include "librarystore.h"
#include "queryelement.h"
#include "windowsession.h"


namespace elmiro {

namespace {

// A null query gives an empty list, and entries that do not convert to Video are skipped rather
// than turned into blank ones.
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

// updateState casts the rules' enums to the model's by number, so each pair must keep equal values
// even where names differ, as with None and NoButton.
static_assert(int(FeedView::Grid) == int(FeedModel::View::Grid)
              && int(FeedView::AllWatched) == int(FeedModel::View::AllWatched)
              && int(FeedView::Empty) == int(FeedModel::View::Empty)
              && int(FeedView::Error) == int(FeedModel::View::Error)
              && int(FeedView::Placeholder) == int(FeedModel::View::Placeholder));
static_assert(int(MoreButton::None) == int(FeedModel::MoreButton::NoButton)
              && int(MoreButton::Loading) == int(FeedModel::MoreButton::Loading)
              && int(MoreButton::Retry) == int(FeedModel::MoreButton::Retry)
              && int(MoreButton::More) == int(FeedModel::MoreButton::ShowMore));

} // namespace

FeedModel::FeedModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The queries go first, while the model they report to is whole.
FeedModel::~FeedModel()
{
    for (CatalogueQuery* query : {m_pages, m_upcoming}) {
        if (query) {
            // Disconnected before deletion, so that a signal sent while the query goes away cannot
            // run rebuild, which reads both queries.
            disconnect(query, nullptr, this, nullptr);
            delete query;
        }
    }
}

void FeedModel::setVideos(const QList<Video>& list)
{
    const bool countsChanged = m_listCount != int(list.size());
    m_listCount = m_pageVideoCount = int(list.size());
    // The counts can change while the rows do not. After setList with three videos the counts are
    // still 0; setVideos with the same three makes them 3, replace reports nothing, and the signal
    // is sent here.
    if (!replace(list) && countsChanged)
        emit videosChanged();
}

void FeedModel::setList(const QList<Video>& videos)
{
    replace(videos);
}

bool FeedModel::replace(const QList<Video>& videos)
{
    const qsizetype old = m_videos.size();
    // True when the current ids are a prefix of the new ones. From a, b the list a, b, c inserts
    // one row, while b, a or a alone resets the model.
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
        // Both ends are inclusive: growing from 20 videos to 50 announces rows 20 to 49.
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

void FeedModel::setQuery(const FeedQuery& query)
{
    // The m_pages test lets a first query through even when it equals the default one, since the
    // queries are still to be made.
    if (m_query == query && m_pages)
        return;
    m_query = query;
    ensureQueries();
    emit sourcesChanged();
    updateQueries();
}

void FeedModel::setUpcomingFirst(bool on)
{
    if (m_upcomingFirst == on)
        return;
    m_upcomingFirst = on;
    emit sourcesChanged();
    updateQueries();
}

void FeedModel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit sourcesChanged();
    updateQueries();
}

void FeedModel::attach(CatalogueQueries* queries)
{
    // Once subscribed, the feed's queries stay on their catalogue.
    if (m_subscribed)
        return;
    m_queries = queries;
    m_complete = true;
    updateQueries();
}

void FeedModel::componentComplete()
{
    // Queries already handed in through attach take precedence over the window's.
    if (m_queries)
        return;
    WindowSession* session = WindowSession::of(qmlEngine(this));
    attach(session ? session->service<CatalogueQueries>() : nullptr);
}

// A model of a fixed list never makes queries; a feed makes its two with its first query.
void FeedModel::ensureQueries()
{
    if (m_pages)
        return;
    m_pages = new CatalogueQuery(this);
    m_pages->setName(QStringLiteral("video-pages"));
    m_upcoming = new CatalogueQuery(this);
    m_upcoming->setName(QStringLiteral("videos"));
    connect(m_pages, &CatalogueQuery::stateChanged, this, &FeedModel::rebuild);
    connect(m_upcoming, &CatalogueQuery::stateChanged, this, &FeedModel::rebuild);
}

void FeedModel::updateQueries()
{
    if (!m_pages)
        return;
    const VideoQuery& query = m_query.query;
    // The page query depends on upcomingFirst as well, so switching that flag changes the
    // parameters of both queries.
    m_pages->setParams(feedPageQuery(query, m_upcomingFirst).toJson().toVariantMap());
    m_pages->setEnabled(m_enabled);
    m_upcoming->setParams(upcomingBlockQuery(query).toJson().toVariantMap());
    m_upcoming->setEnabled(m_enabled && m_upcomingFirst);
    // The queries subscribe once they have their first inputs, so none asks with others.
    if (m_complete && !m_subscribed) {
        m_subscribed = true;
        m_pages->attach(m_queries);
        m_upcoming->attach(m_queries);
    }
    // Called directly because switching the upcoming block off must take its videos out of the
    // list even if neither query signals.
    rebuild();
}

bool FeedModel::canFetchMore(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent never has more. Placeholder and Error are
    // excluded because there the first page is still to come; reload is the way to retry it.
    if (parent.isValid() || !m_pages || !m_enabled || m_view == View::Placeholder
        || m_view == View::Error)
        return false;
    return canFetchNextPage(m_pages->hasNextPage(), m_pages->isFetchingNextPage(),
                            m_pages->isFetchNextPageError());
}

void FeedModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_pages->fetchNextPage();
}

void FeedModel::showMore()
{
    // Skips canFetchMore on purpose: that check takes a failed next page into account, and the
    // viewer's retry must get past it.
    if (m_pages && m_enabled)
        m_pages->fetchNextPage();
}

void FeedModel::reload()
{
    if (m_pages)
        m_pages->refetch();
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
    // Drops the link to the previous store and leaves the handle false, so rebuild connects to the
    // new store if watched videos are hidden.
    disconnect(m_historyConnection);
    rebuild();
}

LibraryStore* FeedModel::library()
{
    // Looked up only when needed. The QPointer turns null if the store is destroyed, and the next
    // call then searches again; without an engine the result stays null.
    if (!m_library)
        if (QQmlEngine* engine = qmlEngine(this))
            m_library = sessionService<LibraryStore>(engine);
    return m_library;
}

void FeedModel::rebuild()
{
    if (!m_pages)
        return;
    // Upcoming videos count only once their block has loaded.
    const QList<Video> upcoming = m_upcomingFirst && m_upcoming->status() == QueryStatus::Success
        ? videosOf(m_upcoming)
        : QList<Video>();
    const QList<Video> pages = videosOf(m_pages);
    QList<Video> list = feedList(upcoming, pages);
    const bool countsChanged =
        m_pageVideoCount != int(pages.size()) || m_listCount != int(list.size());
    // Taken before watched videos are dropped. With 20 listed and all 20 watched, listCount is 20
    // and count is 0, and updateState passes both on to tell that case from an empty feed.
    m_pageVideoCount = int(pages.size());
    m_listCount = int(list.size());
    if (m_hideWatched) {
        if (LibraryStore* store = library()) {
            // Connected once, since rebuild runs again on every history change and would otherwise
            // add a connection each time.
            if (!m_historyConnection)
                m_historyConnection = connect(store, &LibraryStore::historyChanged, this,
                                              &FeedModel::rebuild);
            QSet<QString> history;
            for (const LibraryEntry& e : store->state().history)
                history.insert(e.id);
            list = withoutWatched(list, history);
        }
    }
    if (!replace(list) && countsChanged)
        emit videosChanged();
    // Must follow replace, because it reads count() from the new rows.
    updateState();
}

void FeedModel::updateState()
{
    // Videos already held count as data even when the status is no longer Success.
    const bool hasData = m_pages->status() == QueryStatus::Success || m_pageVideoCount > 0;
    m_view = View(feedView(m_pages->status(), hasData, m_listCount, count(),
                           m_pages->hasNextPage()));
    m_moreButton = MoreButton(moreButtonState(m_pages->hasNextPage(),
                                              m_pages->isFetchingNextPage(),
                                              m_pages->isFetchNextPageError()));
    // Every change of the queries is announced: whether more can be fetched follows them.
    emit feedStateChanged();
}

int FeedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant FeedModel::data(const QModelIndex& index, int role) const
{
    // checkIndex turns away invalid indexes, rows out of range and indexes of another model before
    // the list is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != VideoRole)
        return {};
    return QVariant::fromValue(m_videos[index.row()]);
}

QHash<int, QByteArray> FeedModel::roleNames() const
{
    // Delegates get the whole record under modelData, the name QML also uses for plain list
    // models.
    return {{VideoRole, "modelData"}};
}

} // namespace elmiro
