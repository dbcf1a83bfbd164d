/*
 * Keeps the state behind the category, channel, new videos, search and tag pages, and makes the
 * video query that each page's feed runs. The shared base holds filters, search text and the
 * upcoming switch; its refreshQuery calls the page's makeQuery and signals only a changed result.
 * Catalogue answers, and on some pages language or follow changes, arrive through signals
 * connected in startPage and lead to a recompute, which derives the page's visible outputs from
 * scratch and signals when they differ. Most recomputes wait until the page is attached, while
 * refreshQuery needs only the settings, so a query can exist before the page starts.
 */
#include "feedpagemodels.h"

#include "entities.h"
#include "followsstore.h"
#include "pagerules.h"
#include "queryelement.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "videoquery.h"

#include <QJsonObject>

namespace elmiro {

// --- FeedPageModel ----------------------------------------------------------------------

FeedPageModel::FeedPageModel(QObject* parent)
    : PageModel(parent)
{
}

void FeedPageModel::classBegin()
{
    // The base goes first because refreshQuery does nothing until services() can give the
    // settings. This cannot move to the constructor either: makeQuery is pure virtual there and
    // the subclass does not exist yet.
    PageModel::classBegin();
    refreshQuery();
}

void FeedPageModel::setFilters(const QVariantMap& filters)
{
    // The comparison is made on the parsed state, so two maps that parse to the same FilterState
    // count as no change and signal nothing.
    const FilterState next = FilterState::fromMap(filters);
    if (next == m_filters)
        return;
    m_filters = next;
    emit filtersChanged();
    refreshQuery();
}

void FeedPageModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchTextChanged();
    refreshQuery();
}

bool FeedPageModel::isSearching() const
{
    return isActiveSearch(m_search);
}

void FeedPageModel::setUpcomingKey(const QString& key)
{
    if (m_upcomingKey == key)
        return;
    m_upcomingKey = key;
    // The key shares its signal with the switch. If the stored value then moves the switch,
    // setShowUpcoming emits the signal a second time.
    emit upcomingChanged();
    readStoredUpcoming();
}

void FeedPageModel::setShowUpcoming(bool on)
{
    // Set before the equality check on purpose: a page that asks for false while the switch is
    // already false has still decided, and a stored "1" read later must not turn it on.
    m_upcomingSet = true;
    if (m_showUpcoming == on)
        return;
    m_showUpcoming = on;
    emit upcomingChanged();
    refreshQuery();
}

void FeedPageModel::readStoredUpcoming()
{
    // Called both when the key arrives and at start, because either the key or the storage may
    // come last. The first call that gets past this line ends in setShowUpcoming, which sets
    // m_upcomingSet, so the stored value is applied at most once.
    if (m_upcomingSet || m_upcomingKey.isEmpty() || !services().storage)
        return;
    const std::optional<QString> raw = services().storage->readRaw(m_upcomingKey);
    // A missing value is normal and is not marked; only text other than "1" or "0" is reported as
    // damaged. In every case storedSwitchValue decides what the switch becomes.
    if (raw && *raw != u"1" && *raw != u"0")
        services().storage->markDamagedRaw(m_upcomingKey);
    setShowUpcoming(storedSwitchValue(raw));
}

void FeedPageModel::start()
{
    readStoredUpcoming();
    if (Settings* settings = services().settings)
        connect(settings, &Settings::contentLanguagesChanged, this, &FeedPageModel::refreshQuery);
    // Comes after the stored switch is read and before the query is made, so startPage sees the
    // final switch and the query below sees what startPage computed, such as a speaker's chosen
    // series.
    startPage();
    refreshQuery();
}

void FeedPageModel::refreshQuery()
{
    // Made as soon as the settings are known, so that a feed never asks with a query
    // that is not the page's yet.
    if (!services().settings)
        return;
    const QStringList languages = services().settings->contentLanguages();
    // The query is kept as the map QML receives, and the comparison is made on that form. An input
    // that the page's makeQuery ignores therefore gives an equal map and no signal, so the feed is
    // not disturbed.
    const QVariantMap next = makeQuery(m_filters, languages).toJson().toVariantMap();
    if (next == m_feedQuery)
        return;
    m_feedQuery = next;
    emit feedQueryChanged();
}

// --- CategoryPageModel ------------------------------------------------------------------

CategoryPageModel::CategoryPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_categories(addQuery(QStringLiteral("categories")))
{
}

void CategoryPageModel::setSlug(const QString& slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit slugChanged();
    // recompute does nothing before the page is attached, and it never touches the query. The call
    // to refreshQuery is what carries the new slug into the feed, also during setup.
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
    if (!isAttached())
        return;
    const QList<Category> categories = fromVariantList<Category>(m_categories->data());
    // The non-breaking space stays when no category matches, so the title is never an empty string
    // for want of an answer. It is used both while the categories load and when the slug is
    // unknown.
    QString title = QStringLiteral("\u00a0");
    for (const Category& c : categories)
        if (c.slug == m_slug)
            title = c.title;
    // The list alone cannot tell a wrong slug from an answer that has not come, so the check is
    // also given whether the query succeeded.
    const bool unknown =
        isUnknownCategory(m_slug, m_categories->status() == u"success", categories);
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

// --- ChannelPageModel -------------------------------------------------------------------

ChannelPageModel::ChannelPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_channel(addQuery(QStringLiteral("channel"), QString(), false))
    , m_playlistsQuery(addQuery(QStringLiteral("channelPlaylists"), QString(), false))
{
}

void ChannelPageModel::setChannelId(const QString& id)
{
    if (m_channelId == id)
        return;
    m_channelId = id;
    // Both queries follow the same id. The id is set before the query is enabled, so a query
    // switched on by the first id already carries it; an empty id switches both off.
    for (CatalogueQuery* q : {m_channel, m_playlistsQuery}) {
        q->setParams(id);
        q->setEnabled(!id.isEmpty());
    }
    emit channelIdChanged();
    recompute();
    refreshQuery();
}

void ChannelPageModel::setTabParam(const QString& tab)
{
    if (m_tabParam == tab)
        return;
    m_tabParam = tab;
    // recompute signals only when an output such as m_tab moves, and returns at once before the
    // page is attached. The extra emit below covers tabParam itself, which shares viewChanged;
    // when the tab does move, the signal comes twice.
    recompute();
    emit viewChanged();
}

QString ChannelPageModel::tabAddress(const QString& tab) const
{
    return channelTabAddress(m_channelId, tab);
}

void ChannelPageModel::startPage()
{
    connect(m_channel, &CatalogueQuery::stateChanged, this, &ChannelPageModel::recompute);
    connect(m_playlistsQuery, &CatalogueQuery::stateChanged, this, &ChannelPageModel::recompute);
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &ChannelPageModel::recompute);
    recompute();
}

void ChannelPageModel::recompute()
{
    if (!isAttached())
        return;
    const QVariant data = m_channel->data();
    // A record counts as found only if it converts to a valid Channel. Otherwise m_record is left
    // an invalid QVariant, and title, description and the other fields read from a default
    // Channel.
    const bool found = data.value<Channel>().isValid();
    const QVariant record = found ? data : QVariant();
    // Without a channel id nothing is loading, even if the query reports "pending". A record that
    // is already there also ends loading, whatever the status says.
    const bool loading = !found && m_channel->status() == u"pending" && !m_channelId.isEmpty();
    const QVariantList playlists = m_playlistsQuery->data().toList();
    // The requested tab is resolved against the number of playlists, so the result can change when
    // the playlists arrive although the address stayed the same.
    const QString tab = channelTab(m_tabParam, int(playlists.size()));
    const Texts* texts = services().texts;
    QVariantList tabs;
    // With no playlists the list holds the videos tab alone. With 3 playlists it holds two
    // entries, and the second carries a count of 3; the videos tab has no count. Without texts the
    // list stays empty.
    if (texts) {
        tabs.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("videos")},
                                {QStringLiteral("label"),
                                 texts->translate(QStringLiteral("playlists.tabVideos"))}});
        if (!playlists.isEmpty())
            tabs.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("playlists")},
                                    {QStringLiteral("label"),
                                     texts->translate(QStringLiteral("playlists.tabPlaylists"))},
                                    {QStringLiteral("count"), int(playlists.size())}});
    }
    if (found == m_found && record == m_record && loading == m_loading
        && playlists == m_playlists && tab == m_tab && tabs == m_tabs)
        return;
    m_found = found;
    m_record = record;
    m_loading = loading;
    m_playlists = playlists;
    m_tab = tab;
    m_tabs = tabs;
    emit viewChanged();
}

VideoQuery ChannelPageModel::makeQuery(const FilterState& filters,
                                       const QStringList& languages) const
{
    // showUpcoming is not part of a channel's query, so turning the switch here leaves the query
    // equal and signals no change to the feed.
    return channelQuery(filters, languages, m_channelId, searchText());
}

// --- NewVideosPageModel -----------------------------------------------------------------

NewVideosPageModel::NewVideosPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_period(elmiro::parsePeriod({}))
{
}

// The address picks the period and may turn the switch on until the page starts; later
// changes of the address do not move the page's state.
void NewVideosPageModel::setPeriodParam(const QString& value)
{
    if (m_periodParam == value)
        return;
    m_periodParam = value;
    emit paramsChanged();
    // Compares parsed periods, so a different text that means the current period changes only the
    // parameter. Once the page is attached, the new text is stored and signalled but m_period
    // stays as the viewer left it.
    if (!isAttached() && m_period != elmiro::parsePeriod(value)) {
        m_period = elmiro::parsePeriod(value);
        emit periodChanged();
        refreshQuery();
    }
}

void NewVideosPageModel::setTypeParam(const QString& value)
{
    if (m_typeParam == value)
        return;
    m_typeParam = value;
    emit paramsChanged();
    // Goes through setShowUpcoming so that the address wins over the stored switch in either
    // order: set first, it blocks the stored value; set later, it replaces it. Any other value
    // leaves the switch alone and does not count as a choice.
    if (!isAttached() && value == u"upcoming")
        setShowUpcoming(true);
}

void NewVideosPageModel::setPeriod(int hours)
{
    // Only the offered periods are accepted; another number of hours is dropped without a signal,
    // so m_period keeps matching an entry in the list.
    if (m_period == hours || !newVideoPeriods().contains(hours))
        return;
    m_period = hours;
    emit periodChanged();
    refreshQuery();
}

void NewVideosPageModel::startPage()
{
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &NewVideosPageModel::recomputePeriods);
    recomputePeriods();
}

void NewVideosPageModel::recomputePeriods()
{
    // Matched to newVideoPeriods() by position: the second period gets the label "newVideos.d3".
    // The two lists must keep the same order, and a period added there needs a key here, since the
    // loop runs over the periods and would read past the end of this array.
    static const char* keys[] = {"newVideos.h24", "newVideos.d3", "newVideos.d7", "newVideos.d30"};
    const Texts* texts = services().texts;
    if (!texts)
        return;
    QVariantList out;
    const QList<int>& hours = newVideoPeriods();
    for (qsizetype i = 0; i < hours.size(); ++i)
        out.append(
            QVariantMap{{QStringLiteral("key"), hours[i]},
                        {QStringLiteral("label"), texts->translate(QLatin1StringView(keys[i]))}});
    m_periods = out;
    emit periodsChanged();
}

VideoQuery NewVideosPageModel::makeQuery(const FilterState& filters,
                                         const QStringList& languages) const
{
    return newVideosQuery(filters, languages, m_period, showUpcoming(), searchText());
}

// --- SearchPageModel --------------------------------------------------------------------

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
    // Trimmed before the comparison, so typing a space after "piano" changes nothing and starts no
    // new search. The same trimmed text feeds both the sections and the video query.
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
    // An unlisted sort, for instance from an address, is ignored and the current one stays.
    if (m_sort == sort || !searchSorts().contains(sort))
        return;
    m_sort = sort;
    emit sortChanged();
    refreshQuery();
}

void SearchPageModel::startPage()
{
    // Each answer rebuilds all the sections from what the five queries hold at that moment, so
    // sections fill in as answers arrive, in no fixed order.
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
    // The keys are the same as in the map built by the constructor, so a binding finds the same
    // shape before and after the first answer. A key added here belongs there too.
    const QVariantMap sections{{QStringLiteral("categories"), toVariantList(s.categories)},
                               {QStringLiteral("speakers"), toVariantList(s.speakers)},
                               {QStringLiteral("topics"), toVariantList(s.topics)},
                               {QStringLiteral("collections"), toVariantList(s.collections)},
                               {QStringLiteral("channels"), toVariantList(s.channels)},
                               {QStringLiteral("any"), !s.isEmpty()}};
    // Matched to searchSorts() by position, so both lists must have the same order and every sort
    // needs its key here. The labels are rebuilt together with the sections because a language
    // change affects both, and one signal covers them.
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
    // The search page narrows by its own m_q; the base's searchText and switch take no part in
    // this query.
    return searchQuery(filters, languages, m_q, m_sort);
}

// --- TagPageModel -----------------------------------------------------------------------

TagPageModel::TagPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_tags(addQuery(QStringLiteral("tags"), QStringLiteral("person")))
    , m_categories(addQuery(QStringLiteral("categories")))
{
}

void TagPageModel::setKind(const QString& kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    // The constructor already asks for "person", the initial m_kind, so the early return above
    // loses nothing when a page sets that kind. The categories are needed only to build a
    // speaker's series, hence they are switched off for other kinds.
    m_tags->setParams(kind);
    m_categories->setEnabled(kind == u"person");
    emit inputChanged();
    recompute();
    recomputeFollow();
}

void TagPageModel::setSlug(const QString& slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit inputChanged();
    // Runs before refreshQuery so that the query combines the new slug with that slug's series.
    // The later call is still needed: recompute stops early when the page is not attached or when
    // its outputs are the same for both slugs.
    recompute();
    recomputeFollow();
    refreshQuery();
}

void TagPageModel::setGroupParam(const QString& group)
{
    if (m_groupParam == group)
        return;
    m_groupParam = group;
    emit inputChanged();
}

void TagPageModel::setSeriesKey(const QString& key)
{
    if (m_seriesKey == key)
        return;
    // Until a speaker's tag has arrived m_series is empty, so every new key is refused. A series
    // wanted from the start has to come in through groupParam instead.
    const bool known = std::any_of(m_series.cbegin(), m_series.cend(),
                                   [&](const SpeakerSeries& s) { return s.key == key; });
    if (!known)
        return;
    m_seriesKey = key;
    emit viewChanged();
    refreshQuery();
}

void TagPageModel::toggleFollow()
{
    // Needs a found tag because the store is given its title. The button is not updated here; it
    // follows the store's changed signal through recomputeFollow.
    if (services().follows && isFound())
        services().follows->toggleFollow(m_kind, m_slug, m_tagTitle);
}

void TagPageModel::startPage()
{
    connect(m_tags, &CatalogueQuery::stateChanged, this, &TagPageModel::recompute);
    connect(m_categories, &CatalogueQuery::stateChanged, this, &TagPageModel::recompute);
    if (Settings* settings = services().settings)
        connect(settings, &Settings::contentLanguagesChanged, this, &TagPageModel::recompute);
    if (Texts* texts = services().texts) {
        connect(texts, &Texts::languageChanged, this, &TagPageModel::recompute);
        connect(texts, &Texts::languageChanged, this, &TagPageModel::recomputeFollow);
    }
    // The follow button has its own recompute, so a change in the store does not rebuild the
    // series or ask for a new query.
    if (FollowsStore* follows = services().follows)
        connect(follows, &FollowsStore::changed, this, &TagPageModel::recomputeFollow);
    recompute();
    recomputeFollow();
}

const SpeakerSeries* TagPageModel::currentSeries() const
{
    // The pointer leads into m_series and is valid only until recompute replaces that list, so use
    // it at once and do not keep it. Null means that no series matches the key, as for a topic.
    for (const SpeakerSeries& s : m_series)
        if (s.key == m_seriesKey)
            return &s;
    return nullptr;
}

void TagPageModel::recompute()
{
    if (!isAttached())
        return;
    QStringList languages;
    if (services().settings)
        languages = services().settings->contentLanguages();
    // "und" is the standard code for an undetermined language. It is added so that videos without
    // a known language still count, whichever languages the viewer chose.
    languages << QStringLiteral("und");

    std::optional<Tag> tag;
    for (const Tag& t : fromVariantList<Tag>(m_tags->data()))
        if (t.slug == m_slug) {
            // When there is no count for these languages the tag is kept as it came, so a tag from
            // the catalogue is still found and does not become unknown because of the language
            // settings.
            tag = countInLanguages(t, languages).value_or(t);
            break;
        }
    const bool person = m_kind == u"person";
    QList<SpeakerSeries> series;
    if (person && tag)
        series = speakerSeries(*tag, fromVariantList<Category>(m_categories->data()));
    QVariantList seriesList;
    const Texts* texts = services().texts;
    for (const SpeakerSeries& s : series) {
        // A series with its own label keeps it; one without gets a translated label built from its
        // key, which is why a language change has to run recompute.
        const QString label = s.label.isEmpty() && texts
                                  ? texts->translate(QStringLiteral("people.groups.") + s.key)
                                  : s.label;
        seriesList.append(QVariantMap{{QStringLiteral("key"), s.key},
                                      {QStringLiteral("label"), label},
                                      {QStringLiteral("count"), s.count},
                                      {QStringLiteral("slugs"), s.categorySlugs},
                                      {QStringLiteral("role"), s.role}});
    }
    const QVariant tagValue = tag ? QVariant::fromValue(*tag) : QVariant();
    const bool unknown = m_tags->status() == u"success" && !tag;
    // A topic's feed may run as soon as it has a slug, even while the tags are pending. A
    // speaker's waits until they are not, since the series shapes the query. A failed request also
    // ends the wait; only a successful answer without the tag holds the feed back.
    const bool ready =
        !m_slug.isEmpty() && !unknown && (!person || m_tags->status() != u"pending");
    // Stored before currentSeries() is called, because that looks up m_seriesKey in m_series. If
    // the viewer's series is still in the new list its key is kept; if it has gone, initialSeries
    // picks again from the address's group.
    m_series = series;
    // A speaker with series always has one chosen; the address only picks the first.
    QString key = m_seriesKey;
    if (!currentSeries())
        key = initialSeries(m_groupParam, series);
    if (tagValue == m_tag && unknown == m_unknown && ready == m_feedReady
        && seriesList == m_seriesList && key == m_seriesKey)
        return;
    m_tag = tagValue;
    m_tagTitle = tag ? tag->title : QString();
    m_unknown = unknown;
    m_feedReady = ready;
    m_seriesList = seriesList;
    m_seriesKey = key;
    emit viewChanged();
    // Needed after the key and the series have changed, since makeQuery reads both. The base
    // compares the result, so a change that only touched labels or counts does not restart the
    // feed.
    refreshQuery();
}

void TagPageModel::recomputeFollow()
{
    FollowsStore* follows = services().follows;
    if (!isAttached() || !follows)
        return;
    const QVariantMap button = follows->button(m_kind, m_slug);
    if (button == m_follow)
        return;
    m_follow = button;
    emit followChanged();
}

VideoQuery TagPageModel::makeQuery(const FilterState& filters, const QStringList& languages) const
{
    const SpeakerSeries* series = currentSeries();
    // Without a current series the slugs and the role are empty, and the slug, filters, languages,
    // switch and search text make up the query.
    return tagQuery(filters, languages, m_slug, series ? series->categorySlugs : QString(),
                    series ? series->role : QString(), showUpcoming(), searchText());
}

} // namespace elmiro
