/*
 * Turns the address and the library's state into what the library page shows. A change of location
 * or store is read into the tab and its ids; tabChanged and pagesChanged then lead to
 * syncQueries(), which fits one query per page to those ids, and readList() gathers the answers
 * into a single value announced by listChanged. selectTab() changes only the address, and clearing
 * the history only the store, so both come back along the same path.
 */
#include "librarypagestate.h"

#include "cataloguequeries.h"
#include "entities.h"
#include "librarystore.h"
#include "queryelement.h"
#include "router.h"
#include "texts.h"
#include "windowsession.h"

#include <utility>

namespace elmiro {

namespace {

struct TabInfo {
    const char* key;
    const char* label;
    const char* icon;
};

// The order here is the order of the tabs, and the first row is what info() falls back to. The
// keys are compared again in readIds() and tabs(): a row added only here would show a count of 0
// and no entries.
constexpr TabInfo kTabs[] = {
    {"saved", "library.saved", "bookmark"},
    {"later", "library.watchLater", "clock"},
    {"reminders", "library.reminders", "bell-ring"},
    {"continue", "library.continueWatching", "circle-play"},
    {"history", "library.history", "history"},
    {"channels", "library.favoriteChannels", "heart"},
};

const TabInfo& info(const QString& key)
{
    for (const TabInfo& t : kTabs) {
        if (key == QLatin1StringView(t.key))
            return t;
    }
    return kTabs[0];
}

QStringList idsOf(const QList<LibraryEntry>& entries)
{
    QStringList ids;
    ids.reserve(entries.size());
    for (const LibraryEntry& e : entries)
        ids << e.id;
    return ids;
}

} // namespace

LibraryPageState::LibraryPageState(QObject* parent)
    : WindowObject(parent)
{}

LibraryPageState::~LibraryPageState() = default;

void LibraryPageState::takeServices(const WindowSession& session)
{
    m_library = session.service<LibraryStore>();
    m_router = session.service<Router>();
    m_texts = session.service<Texts>();
}

void LibraryPageState::attach(LibraryStore* library, Router* router, Texts* texts,
                              CatalogueQueries* queries)
{
    if (isAttached())
        return;
    m_library = library;
    m_router = router;
    m_texts = texts;
    begin(queries);
}

void LibraryPageState::start()
{
    if (catalogueQueries()) {
        // The full list: a favourite channel stays listed even when it is hidden.
        m_channels = addQuery(QStringLiteral("channels"), {}, false);
        m_channels->setFiltered(false);
        connect(m_channels, &CatalogueQuery::stateChanged, this, &LibraryPageState::readList);
    }
    connect(this, &LibraryPageState::pagesChanged, this, &LibraryPageState::syncQueries);
    connect(this, &LibraryPageState::tabChanged, this, &LibraryPageState::syncQueries);
    if (m_library) {
        connect(m_library, &LibraryStore::stateChanged, this, [this] {
            readIds();
            // Sent even when the shown ids stay the same, since the count of another tab may have
            // changed.
            emit tabsChanged();
        });
    }
    if (m_router)
        connect(m_router, &Router::locationChanged, this, &LibraryPageState::readTab);
    if (m_texts)
        connect(m_texts, &Texts::languageChanged, this, &LibraryPageState::tabsChanged);
    // Comes after the connections, because the signals sent from here are what creates the page
    // queries.
    readTab();
    // readTab() is silent when the address names the tab already set, as "saved" is at first, so
    // the initial values are announced here in any case.
    emit tabChanged();
    emit tabsChanged();
    emit pagesChanged();
}

void LibraryPageState::syncQueries()
{
    if (!catalogueQueries())
        return readList();
    // The channels tab needs no video queries; with 0 wanted, the loop below deletes those left
    // from a video tab.
    const int wanted = isVideoTab() ? m_pages : 0;
    // Pages go from the end, so the query at index i keeps belonging to page i.
    while (m_pageQueries.size() > wanted)
        delete m_pageQueries.takeLast();
    for (int i = 0; i < wanted; ++i) {
        const QStringList ids = pageIds(i);
        if (i == m_pageQueries.size()) {
            CatalogueQuery* query =
                addQuery(QStringLiteral("videos-by-ids"), QVariant(ids), !ids.isEmpty());
            connect(query, &CatalogueQuery::stateChanged, this, &LibraryPageState::readList);
            m_pageQueries.append(query);
        } else {
            // A page whose ids changed keeps its cards until the new answer comes.
            m_pageQueries.at(i)->setParams(QVariant(ids));
            m_pageQueries.at(i)->setEnabled(!ids.isEmpty());
        }
    }
    // The channel list is fetched only once its tab is open and has favourites to look up.
    if (m_channels)
        m_channels->setEnabled(!isVideoTab() && !m_ids.isEmpty());
    // Ids can leave the list without any query changing its state, so the result is computed again
    // here as well.
    readList();
}

void LibraryPageState::readList()
{
    // Videos of ids that left the list go at once, not when the new answer comes.
    const QSet<QString> listed(m_ids.cbegin(), m_ids.cend());
    QList<Video> videos;
    bool loadingMore = false;
    bool moreFailed = false;
    for (qsizetype i = 0; i < m_pageQueries.size(); ++i) {
        const CatalogueQuery* q = m_pageQueries.at(i);
        for (const QVariant& v : q->data().toList()) {
            Video video = v.value<Video>();
            if (listed.contains(video.id))
                videos.append(std::move(video));
        }
        // The first page's status decides the whole view, through viewFor(). Later pages only set
        // the two flags for the end of the list, so a failed page 2 leaves the videos of page 1 in
        // place.
        if (i > 0) {
            loadingMore = loadingMore || q->status() == QueryStatus::Pending;
            moreFailed = moreFailed || q->status() == QueryStatus::Error;
        }
    }
    const QueryStatus firstStatus =
        m_pageQueries.isEmpty() ? QueryStatus::Pending : m_pageQueries.first()->status();
    const bool channelsLoaded = m_channels && m_channels->status() == QueryStatus::Success;
    QList<Channel> channels = channelsLoaded ? channelsInOrder(m_channels->data()) : QList<Channel>();
    const View view = viewFor(firstStatus, int(videos.size()));
    // Unavailable counts too: when none of the first 48 ids gives a video, a later page still may.
    // After a failed later page the button gives way to moreFailed.
    const bool more = isVideoTab() && hasMore() && !moreFailed
        && (view == View::Grid || view == View::Unavailable);
    Shown shown{view, videos, loadingMore, moreFailed, more, channelsLoaded, std::move(channels)};
    // Several signals in a row can lead here with the same outcome; views hear of it only when
    // some part differs.
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    emit listChanged();
}

void LibraryPageState::retry()
{
    if (!m_pageQueries.isEmpty())
        m_pageQueries.first()->refetch();
}

void LibraryPageState::retryMore()
{
    // Starts at 1 because the first page has retry(), and skips pages that didn't fail so that
    // their answers aren't fetched again.
    for (qsizetype i = 1; i < m_pageQueries.size(); ++i)
        if (m_pageQueries.at(i)->status() == QueryStatus::Error)
            m_pageQueries.at(i)->refetch();
}

const QStringList& LibraryPageState::tabKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const TabInfo& t : kTabs)
            out << QLatin1StringView(t.key);
        return out;
    }();
    return keys;
}

QString LibraryPageState::tabFromQuery(const QString& value)
{
    return tabKeys().contains(value) ? value : QStringLiteral("saved");
}

void LibraryPageState::readTab()
{
    // While another route is open the last tab and its ids stay as they were.
    if (!m_router || m_router->routeName() != u"library")
        return;
    const QString tab = tabFromQuery(m_router->queryValue(QStringLiteral("tab")));
    const bool changed = tab != m_tab;
    m_tab = tab;
    // Even a move to the same tab disarms, so the second click has to follow the first without
    // navigation in between.
    setArmed(false);
    if (changed) {
        // A new tab starts with one page; a mere change of the list, handled in readIds(), keeps
        // the pages already opened.
        m_pages = 1;
        emit tabChanged();
        emit pagesChanged();
    }
    readIds();
}

void LibraryPageState::readIds()
{
    QStringList ids;
    if (m_library) {
        const LibraryState& s = m_library->state();
        if (m_tab == u"saved")
            ids = idsOf(s.saved);
        else if (m_tab == u"later")
            ids = idsOf(s.watchLater);
        else if (m_tab == u"reminders")
            ids = idsOf(s.reminders);
        else if (m_tab == u"history")
            ids = idsOf(s.history);
        else if (m_tab == u"channels")
            ids = idsOf(s.favoriteChannels);
        else if (m_tab == u"continue") {
            for (const ProgressEntry& e : continueWatching(s))
                ids << e.id;
        }
    }
    // A position reported for the video already in front changes the store but not the ids, so it
    // ends here and the queries are left alone.
    if (ids == m_ids)
        return;
    m_ids = ids;
    emit idsChanged();
    // hasMore() depends on the number of ids, and the page queries need the new ids, though the
    // page count itself is the same.
    emit pagesChanged();
    // The clear button is hidden for an empty list; still armed, it would clear on the first click
    // when it came back.
    if (m_ids.isEmpty())
        setArmed(false);
}

QList<TabRow> LibraryPageState::tabs() const
{
    QList<TabRow> out;
    // Stands in while there is no store, giving every tab a count of 0.
    const LibraryState empty;
    const LibraryState& s = m_library ? m_library->state() : empty;
    for (const TabInfo& t : kTabs) {
        const QString key = QLatin1StringView(t.key);
        qsizetype count = 0;
        if (key == u"saved")
            count = s.saved.size();
        else if (key == u"later")
            count = s.watchLater.size();
        else if (key == u"reminders")
            count = s.reminders.size();
        else if (key == u"continue")
            count = continueWatching(s).size();
        else if (key == u"history")
            count = s.history.size();
        else if (key == u"channels")
            count = s.favoriteChannels.size();
        out << TabRow{key, m_texts ? m_texts->translate(QLatin1StringView(t.label)) : QString(),
                      QLatin1StringView(t.icon), int(count)};
    }
    return out;
}

int LibraryPageState::placeholderCount() const
{
    // The smallest of the three limits: 3 ids give 3 placeholders, 200 ids give 10.
    return int(std::min<qsizetype>(std::min<qsizetype>(m_ids.size(), kPageSize), kMaxPlaceholders));
}

QString LibraryPageState::emptyIcon() const
{
    return QLatin1StringView(info(m_tab).icon);
}

QString LibraryPageState::emptyHint() const
{
    if (!m_texts)
        return {};
    if (m_tab == u"reminders")
        return m_texts->translate(QStringLiteral("reminders.emptyHint"));
    if (m_tab == u"channels")
        return m_texts->translate(QStringLiteral("library.favoriteChannelsHint"));
    return m_texts->translate(QStringLiteral("library.emptyHint"));
}

void LibraryPageState::selectTab(const QString& key)
{
    setArmed(false);
    // m_tab isn't touched here; it follows when the router reports the new location to readTab().
    // An unknown key leads to "saved".
    if (m_router)
        m_router->replace(QStringLiteral("/library?tab=") + tabFromQuery(key));
}

QStringList LibraryPageState::pageIds(int index) const
{
    if (index < 0 || index >= m_pages)
        return {};
    // The last page may be short: of 100 ids, page 2 starts at 96 and holds 4.
    return m_ids.mid(qsizetype(index) * kPageSize, kPageSize);
}

void LibraryPageState::showMore()
{
    if (!hasMore())
        return;
    ++m_pages;
    emit pagesChanged();
}

// The order of the tests matters. No ids means Empty whatever the query says, and videos already
// there win over an error, so a failed refetch doesn't take the grid away. Success without a
// single video means the catalogue no longer gives the saved ids.
LibraryPageState::View LibraryPageState::viewFor(QueryStatus firstStatus, int videoCount) const
{
    if (m_ids.isEmpty())
        return View::Empty;
    if (videoCount > 0)
        return View::Grid;
    if (firstStatus == QueryStatus::Error)
        return View::Error;
    if (firstStatus == QueryStatus::Success)
        return View::Unavailable;
    return View::Loading;
}

QList<Channel> LibraryPageState::channelsInOrder(const QVariant& channels) const
{
    QHash<QString, Channel> byId;
    const QVariantList list = channels.toList();
    for (const QVariant& c : list) {
        Channel channel = c.value<Channel>();
        byId.insert(channel.id, std::move(channel));
    }
    QList<Channel> out;
    if (!m_library)
        return out;
    // Walking the favourites rather than the catalogue's list gives their order; a favourite the
    // catalogue doesn't list is left out.
    for (const LibraryEntry& e : m_library->state().favoriteChannels) {
        const auto it = byId.constFind(e.id);
        if (it != byId.constEnd())
            out << *it;
    }
    return out;
}

void LibraryPageState::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    emit clearArmedChanged();
}

void LibraryPageState::pressClearHistory()
{
    if (!m_armed) {
        // Arms only where the button is shown, that is on the history tab with at least one entry.
        if (showsClearHistory())
            setArmed(true);
        return;
    }
    setArmed(false);
    if (m_library)
        m_library->clearHistory();
}

void LibraryPageState::disarmClearHistory()
{
    setArmed(false);
}

} // namespace elmiro
