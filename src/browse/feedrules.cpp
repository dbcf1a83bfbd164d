/*
 * Decides what cards, feeds, filters and the home page show, from plain arguments, and keeps no
 * state beyond a constant table of periods. A card's description is put together from its badge
 * and its time line. Filter choices travel as a FilterState through filterQuery into a VideoQuery,
 * which newVideosQuery then narrows by period, sort and search. For the home page, homeSections
 * gives the table of queries to run, and visibleSections and homeView judge the states those
 * queries report, the table and the states being paired by position.
 */
#include "feedrules.h"

#include "formatting.h"

#include <algorithm>

namespace elmiro {

// The live status wins over the length, so a live video that has a duration still gets Live.
// Duration is chosen by asking formatDuration for its text, so that badge never comes up blank.
CardBadge cardBadge(const Video& video)
{
    if (video.liveStatus == u"live")
        return CardBadge::Live;
    if (video.liveStatus == u"upcoming")
        return CardBadge::Upcoming;
    if (!formatDuration(video.durationSeconds).isEmpty())
        return CardBadge::Duration;
    return CardBadge::None;
}

QString cardTimeLine(const Video& video, const QString& locale, qint64 nowMs)
{
    if (video.liveStatus == u"upcoming" && !video.scheduledStartAt.isEmpty())
        return formatDateTime(video.scheduledStartAt, locale);
    return formatRelativeTime(video.publishedAt, locale, nowMs);
}

QString cardDescription(const Video& video, const QString& locale, qint64 nowMs,
                        const std::function<QString(const QString&)>& text)
{
    QString badgeText;
    switch (cardBadge(video)) {
    case CardBadge::Live: badgeText = text(QStringLiteral("video.live")); break;
    case CardBadge::Upcoming: badgeText = text(QStringLiteral("video.upcoming")); break;
    case CardBadge::Duration: badgeText = formatDuration(video.durationSeconds); break;
    case CardBadge::None: break;
    }
    QStringList parts{video.channelTitle, badgeText, cardTimeLine(video, locale, nowMs),
                      video.language.isEmpty()
                          ? QString()
                          : text(QStringLiteral("languages.") + video.language)};
    // Blank parts go before the join, so no separator stands beside nothing: channel "A", no
    // badge, "2 days ago" and no language give "A · 2 days ago".
    parts.removeIf([](const QString& part) { return part.trimmed().isEmpty(); });
    return parts.join(QStringLiteral(" · "));
}

bool showsLanguageBadge(const Video& video, const QStringList& contentLanguages)
{
    // filterQuery adds "und" to the viewer's languages, so a viewer with one language can meet
    // such videos and needs the badge to tell them apart.
    return contentLanguages.size() > 1 || video.language == u"und";
}

bool offersReminder(const Video& video, bool hasReminder)
{
    return hasReminder || video.liveStatus == u"upcoming";
}

// The starts are compared as text, which matches time order only while they share one format and
// time zone. The sort is stable, so videos with equal starts keep their incoming order.
QList<Video> upcomingOrder(QList<Video> videos)
{
    // Empty start times sort first as the empty text does.
    std::stable_sort(videos.begin(), videos.end(), [](const Video& a, const Video& b) {
        return a.scheduledStartAt < b.scheduledStartAt;
    });
    return videos;
}

// Nothing removes duplicates here: a video in both lists would appear twice. feedPageQuery keeps
// them apart by excluding upcoming videos from the pages when the block comes first.
QList<Video> feedList(QList<Video> upcoming, const QList<Video>& pages)
{
    QList<Video> out = upcomingOrder(std::move(upcoming));
    out += pages;
    return out;
}

QList<Video> withoutWatched(const QList<Video>& videos, const QSet<QString>& history)
{
    if (history.isEmpty())
        return videos;
    QList<Video> out;
    out.reserve(videos.size());
    for (const Video& v : videos)
        if (!history.contains(v.id))
            out.append(v);
    return out;
}

// The order of the tests matters. Pending and Error count only without data, so a failed refresh
// leaves the loaded grid in place. With 20 videos listed and 0 shown, the result is Grid while a
// next page exists, since that page may bring unwatched videos, and AllWatched once there is none.
FeedView feedView(QueryStatus status, bool hasData, int listCount, int shownCount,
                  bool hasNextPage)
{
    if (status == QueryStatus::Pending && !hasData)
        return FeedView::Placeholder;
    if (status == QueryStatus::Error && !hasData)
        return FeedView::Error;
    if (listCount == 0)
        return FeedView::Empty;
    if (shownCount == 0 && !hasNextPage)
        return FeedView::AllWatched;
    return FeedView::Grid;
}

MoreButton moreButtonState(bool hasNextPage, bool isFetchingNextPage, bool nextPageFailed)
{
    if (!hasNextPage)
        return MoreButton::None;
    // Loading is tested before the failure, so a retry under way shows as loading even if the
    // failed flag is still set.
    if (isFetchingNextPage)
        return MoreButton::Loading;
    if (nextPageFailed)
        return MoreButton::Retry;
    return MoreButton::More;
}

bool nearFeedEnd(double contentHeight, double scrollOffset, double visibleHeight)
{
    // With 3000 of content and 800 visible, an offset of 1500 leaves 700, which is near; an offset
    // of 1200 leaves 1000, which is not. Content shorter than the view gives a negative rest and
    // counts as near.
    return contentHeight - scrollOffset - visibleHeight < kFeedLookAheadPx;
}

bool canFetchNextPage(bool hasNextPage, bool isFetchingNextPage, bool nextPageFailed)
{
    return hasNextPage && !isFetchingNextPage && !nextPageFailed;
}

VideoQuery feedPageQuery(VideoQuery query, bool upcomingFirst)
{
    // The flag is only ever set, so a query that already excludes upcoming videos stays that way
    // when upcomingFirst is false.
    if (upcomingFirst)
        query.excludeUpcoming = true;
    return query;
}

VideoQuery upcomingBlockQuery(VideoQuery query)
{
    query.contentType = QStringLiteral("upcoming");
    // The chosen types and the period are dropped so that neither narrows the block; the language,
    // category, channel and search pass through as given.
    query.contentTypes.clear();
    query.withinHours.reset();
    query.limit = kUpcomingBlockLimit;
    return query;
}

FilterState FilterState::withLanguage(const QString& code) const
{
    FilterState s = *this;
    s.language = code;
    return s;
}

FilterState FilterState::withCategory(const QString& slug) const
{
    FilterState s = *this;
    s.categorySlug = slug;
    return s;
}

FilterState FilterState::withChannel(const QString& id) const
{
    FilterState s = *this;
    s.channelId = id;
    return s;
}

FilterState FilterState::withDuration(const QString& duration) const
{
    FilterState s = *this;
    s.duration = duration;
    return s;
}

FilterState FilterState::withContentTypes(const QStringList& types) const
{
    FilterState s = *this;
    s.contentTypes = types;
    return s;
}

FilterState FilterState::withPeriod(const QString& hours) const
{
    FilterState s = *this;
    // A number too large for int also gives 0.
    s.withinHours = hours.toInt(); // not a number: any time
    return s;
}

// A kind the page does not list is ignored: a state with a channelId shows no reset button where
// kinds lacks "channel". The defaults come from a fresh FilterState, so a changed default is
// followed here by itself.
bool showsFilterReset(const FilterState& state, const QStringList& kinds)
{
    const FilterState d;
    return (kinds.contains(u"period") && state.withinHours != d.withinHours) ||
           (kinds.contains(u"language") && state.language != d.language) ||
           (kinds.contains(u"category") && state.categorySlug != d.categorySlug) ||
           (kinds.contains(u"channel") && state.channelId != d.channelId) ||
           (kinds.contains(u"duration") && state.duration != d.duration) ||
           (kinds.contains(u"contentType") && state.contentTypes != d.contentTypes);
}

VideoQuery filterQuery(const FilterState& state, const QStringList& contentLanguages)
{
    VideoQuery q;
    // A chosen language is asked for alone. With none chosen, viewer languages "en" and "de" give
    // "en", "de", "und", so videos of unknown language are included.
    if (!state.language.isEmpty())
        q.languages = QStringList{state.language};
    else
        q.languages = contentLanguages + QStringList{QStringLiteral("und")};
    q.categorySlug = state.categorySlug;
    q.channelId = state.channelId;
    q.duration = state.duration;
    q.contentTypes = state.contentTypes;
    // 0 stands for any time, so the query's period is left unset instead of being sent as zero
    // hours.
    if (state.withinHours != 0)
        q.withinHours = state.withinHours;
    return q;
}

QStringList offeredContentTypes(bool hasShortsCategory, bool noUpcoming)
{
    QStringList out{QStringLiteral("video")};
    if (hasShortsCategory)
        out << QStringLiteral("shorts");
    out << QStringLiteral("broadcast");
    if (!noUpcoming)
        out << QStringLiteral("upcoming");
    return out;
}

// Walking the offered types keeps the result in their order and drops chosen types that are no
// longer offered. With video, shorts and broadcast offered and video and shorts chosen, toggling
// broadcast completes the set and the result is empty. Toggling off the only chosen type also
// gives the empty list, so it too means all types.
QStringList toggleContentType(const QStringList& chosen, const QStringList& offered,
                              const QString& type)
{
    QStringList out;
    for (const QString& t : offered) {
        const bool on = t == type ? !chosen.contains(t) : chosen.contains(t);
        if (on)
            out << t;
    }
    // Every offered type chosen means all types, stored as none.
    if (out.size() == offered.size())
        out.clear();
    return out;
}

bool isActiveSearch(const QString& text)
{
    return text.trimmed().size() >= 2;
}

void applySearch(VideoQuery& query, const QString& text)
{
    if (!isActiveSearch(text))
        return;
    query.search = text.trimmed();
    query.sort = QStringLiteral("relevance");
}

bool storedSwitchValue(const std::optional<QString>& raw)
{
    return !raw || *raw != u"0";
}

const QList<int>& newVideoPeriods()
{
    static const QList<int> periods{24, 72, 168, 720};
    return periods;
}

int parsePeriod(const QString& text)
{
    bool ok = false;
    const int hours = text.toInt(&ok);
    // "168" gives 168, while "48", "abc" and an empty text fall back to 24.
    return ok && newVideoPeriods().contains(hours) ? hours : 24;
}

VideoQuery newVideosQuery(const FilterState& state, const QStringList& contentLanguages,
                          int periodHours, bool showUpcoming, const QString& searchText)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    if (!showUpcoming)
        q.excludeUpcoming = true;
    // Replaces any period that filterQuery took from the state.
    q.withinHours = periodHours;
    // Must come before applySearch, which overwrites the sort with relevance for an active search
    // and otherwise leaves it alone.
    q.sort = QStringLiteral("newest");
    applySearch(q, searchText);
    return q;
}

// The keys and their order are the same whatever the favourites are; only the favourites query and
// its runs flag vary. HomePageModel::rebuildSections relies on this to keep its queries.
QList<HomeSection> homeSections(const QStringList& favoriteChannels)
{
    VideoQuery base;
    base.contentType = QStringLiteral("video");
    base.limit = kRowSize;
    base.excludeUpcoming = true;

    auto category = [&base](const char* slug) {
        VideoQuery q = base;
        q.categorySlug = QLatin1StringView(slug);
        return q;
    };
    VideoQuery favorites = base;
    favorites.channelIds = favoriteChannels.mid(0, kMaxChannelIds);
    // Built from a blank query, since base excludes the very videos this section is for.
    VideoQuery upcoming;
    upcoming.contentType = QStringLiteral("upcoming");
    upcoming.limit = kRowSize;
    VideoQuery shorts;
    shorts.contentType = QStringLiteral("shorts");
    shorts.limit = kRowSize;
    shorts.excludeUpcoming = true;

    return {
        {"recent", "home.recent", "/new?period=720", base},
        {"favorites", "home.fromFavorites", "/library?tab=channels", favorites,
         !favoriteChannels.isEmpty()},
        {"sermons", "home.sermons", "/categories/sermons", category("sermons")},
        {"sabbath-school", "home.sabbathSchool", "/categories/sabbath-school",
         category("sabbath-school")},
        {"interviews", "home.interviews", "/categories/interviews", category("interviews")},
        {"bible-study", "home.bibleStudy", "/categories/bible-study", category("bible-study")},
        {"upcoming", "home.upcoming", "/new?type=upcoming", upcoming},
        {"shorts", "home.shorts", "/categories/shorts", shorts},
    };
}

HomeView homeView(const QList<SectionState>& sections, bool hasRows)
{
    for (const SectionState& s : sections) {
        // One enabled section still on its first fetch holds back the whole page.
        if (s.runs && s.status == QueryStatus::Pending && s.isFetching)
            return HomeView::Loading;
    }
    // Sections that are fetching or hold data; when all of those failed, or none is left,
    // nothing could be shown.
    int considered = 0;
    int failed = 0;
    for (const SectionState& s : sections) {
        if (!s.runs)
            continue;
        if (s.isFetching || s.status != QueryStatus::Pending) {
            ++considered;
            if (s.status == QueryStatus::Error)
                ++failed;
        }
    }
    // With three sections considered, two failures still go on to Rows or Empty, while three give
    // Error even when hasRows is true. Sections that are pending without fetching are not counted.
    if (considered == 0 || failed == considered)
        return HomeView::Error;
    return hasRows ? HomeView::Rows : HomeView::Empty;
}

QStringList visibleSections(const QList<HomeSection>& sections, const QList<SectionState>& states,
                            bool showShorts)
{
    QStringList out;
    for (qsizetype i = 0; i < sections.size() && i < states.size(); ++i) {
        if (!showShorts && sections[i].key == u"shorts")
            continue;
        if (states[i].runs && states[i].videoCount > 0)
            out << sections[i].key;
    }
    return out;
}

// The hash points into `videos`, which stays unchanged throughout. An id without a loaded video is
// skipped, a repeated id repeats its video, and of two videos with one id the later wins.
QList<Video> inIdOrder(const QList<Video>& videos, const QStringList& ids)
{
    QHash<QString, const Video*> byId;
    for (const Video& v : videos)
        byId.insert(v.id, &v);
    QList<Video> out;
    for (const QString& id : ids)
        if (const Video* v = byId.value(id))
            out.append(*v);
    return out;
}

} // namespace elmiro
