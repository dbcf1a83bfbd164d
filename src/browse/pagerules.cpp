/*
 * Decides what the pages show and ask for, as functions that take their inputs as arguments and
 * keep no state between calls. The query builders start from filterQuery and lay the page's own
 * fields over it. The view functions reduce data and status to one case, where the order of the
 * checks settles which case wins. Title search lower-cases both sides with ICU in a given locale,
 * while channel names and collection words use Qt's own lower-casing.
 */
#include "pagerules.h"

#include "router.h"

#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace elmiro {

namespace {

// The size counts UTF-16 units, which is what ICU expects, and the constructor copies them, so the
// result outlives the QString.
icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

void applyFilters(VideoQuery& q, bool showUpcoming)
{
    if (!showUpcoming)
        q.excludeUpcoming = true;
}

// Keeps the items whose title contains the query, in their given order. The query must already be
// lower-cased in the same locale, as only the titles are lowered here. A negative limit means no
// limit.
template <class T, class Title>
QList<T> matching(const QList<T>& items, const icu::UnicodeString& query, const icu::Locale& locale,
                  qsizetype limit, Title title)
{
    QList<T> out;
    for (const T& item : items) {
        if (limit >= 0 && out.size() >= limit)
            break;
        icu::UnicodeString folded = toIcu(title(item));
        folded.toLower(locale);
        if (folded.indexOf(query) >= 0)
            out.append(item);
    }
    return out;
}

} // namespace

// Data at hand outranks the status: a query that fails or is pending again while it has data still
// shows its content, or the empty view.
QueryViewState queryViewState(QueryStatus status, bool hasData, bool isEmpty)
{
    if (!hasData && status == QueryStatus::Pending)
        return QueryViewState::Loading;
    if (!hasData && status == QueryStatus::Error)
        return QueryViewState::Error;
    if (isEmpty)
        return QueryViewState::Empty;
    return QueryViewState::Content;
}

ListProgress listProgress(const LibraryState& library, const QString& videoId)
{
    if (const ProgressEntry* p = findProgress(library, videoId)) {
        // Checked before the position, so a finished video counts as full wherever its time
        // stands.
        if (isFinished(*p))
            return {true, true, 1.0};
        // A time of 30 in a duration of 120 gives 0.25, and 130 in 120 is capped at 1. The
        // duration check also prevents a division by zero.
        if (p->duration > 0 && p->time > 0)
            return {true, false, std::min(1.0, p->time / p->duration)};
    }
    // Without a usable position, a video found in the history counts as started, but with no share
    // to show.
    const bool opened = std::any_of(library.history.cbegin(), library.history.cend(),
                                    [&](const LibraryEntry& e) { return e.id == videoId; });
    return {opened, false, std::nullopt};
}

// Searches from the end, so the last started video decides and gaps before it don't matter. In a
// list of five, with index 3 begun the answer is 3, with index 3 finished it is 4, and with index
// 4 finished it is -1, as it is when nothing was started.
int continueTarget(const QList<Video>& videos, const LibraryState& library)
{
    for (qsizetype i = videos.size() - 1; i >= 0; --i) {
        const ListProgress p = listProgress(library, videos[i].id);
        if (!p.started)
            continue;
        if (!p.finished)
            return int(i);
        return i + 1 < videos.size() ? int(i + 1) : -1;
    }
    return -1;
}

QString watchWithListAddress(const QString& videoId, const QString& playlistId)
{
    return watchAddress(videoId, playlistId);
}

// The sort is stable, so categories with equal order keep the sequence they came in.
QList<Category> categoriesByOrder(QList<Category> categories)
{
    std::stable_sort(categories.begin(), categories.end(),
                     [](const Category& a, const Category& b) { return a.order < b.order; });
    return categories;
}

// Until the categories are loaded a slug isn't called unknown, as the list can't tell yet.
bool isUnknownCategory(const QString& slug, bool loaded, const QList<Category>& categories)
{
    if (!loaded)
        return false;
    return std::none_of(categories.cbegin(), categories.cend(),
                        [&](const Category& c) { return c.slug == slug; });
}

bool showsListSearch(int count)
{
    return count > kListSearchThreshold;
}

// Blank text filters nothing; otherwise the trimmed text may stand anywhere in the title, whatever
// its case.
QList<Channel> filterChannelsByName(const QList<Channel>& channels, const QString& text)
{
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty())
        return channels;
    QList<Channel> out;
    for (const Channel& c : channels)
        if (c.title.toLower().contains(needle))
            out.append(c);
    return out;
}

// A "playlists" address for a channel without playlists falls back to the videos, as does any
// other value.
QString channelTab(const QString& tabParam, int playlistCount)
{
    return tabParam == u"playlists" && playlistCount > 0 ? QStringLiteral("playlists")
                                                         : QStringLiteral("videos");
}

// The videos tab needs no parameter, because channelTab falls back to it.
QString channelTabAddress(const QString& channelId, const QString& tab)
{
    QString address = entityAddress(QStringLiteral("channel"), channelId);
    if (tab == u"playlists")
        address += QStringLiteral("?tab=playlists");
    return address;
}

VideoQuery categoryQuery(const FilterState& state, const QStringList& contentLanguages,
                         const QString& slug, bool showUpcoming, const QString& searchText)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    applyFilters(q, showUpcoming);
    q.categorySlug = slug;
    applySearch(q, searchText);
    return q;
}

// Has no switch for upcoming videos, so that field stays as filterQuery left it.
VideoQuery channelQuery(const FilterState& state, const QStringList& contentLanguages,
                        const QString& channelId, const QString& searchText)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    q.channelId = channelId;
    applySearch(q, searchText);
    return q;
}

VideoQuery tagQuery(const FilterState& state, const QStringList& contentLanguages,
                    const QString& tagSlug, const QString& seriesSlugs, const QString& seriesRole,
                    bool showUpcoming, const QString& searchText)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    applyFilters(q, showUpcoming);
    q.tagSlug = tagSlug;
    // The role goes into the query just together with the series; with no series slugs, seriesRole
    // has no effect.
    if (!seriesSlugs.isEmpty()) {
        q.categorySlug = seriesSlugs;
        q.tagRole = seriesRole;
    }
    applySearch(q, searchText);
    return q;
}

VideoQuery randomQuery(const FilterState& state, const QStringList& contentLanguages)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    q.excludeUpcoming = true;
    return q;
}

// Each word must occur somewhere in the title or channel name, in any order and also inside longer
// words: "hall live" matches "Live Concert" from "Bach Hall". Blank text has no words and so
// matches every video.
bool matchesWords(const Video& video, const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.toLower().split(blanks, Qt::SkipEmptyParts);
    // The space keeps a word from matching across the end of the title and the start of the
    // channel name.
    const QString haystack = (video.title + u' ' + video.channelTitle).toLower();
    return std::all_of(words.cbegin(), words.cend(),
                       [&](const QString& w) { return haystack.contains(w); });
}

// Each check narrows the list further, so the first one to come up empty names the reason: no
// videos at all, all of them watched, or none matching the text.
CollectionView collectionView(const QList<Video>& videos, const QSet<QString>& history,
                              bool unwatchedOnly, const QString& text)
{
    if (videos.isEmpty())
        return {CollectionBody::Empty, {}};
    const QList<Video> unwatched = unwatchedOnly ? withoutWatched(videos, history) : videos;
    if (unwatched.isEmpty())
        return {CollectionBody::AllWatched, {}};
    QList<Video> shown;
    for (const Video& v : unwatched)
        if (matchesWords(v, text))
            shown.append(v);
    if (shown.isEmpty())
        return {CollectionBody::NoMatch, {}};
    return {CollectionBody::Grid, shown};
}

bool containsFolded(const QString& title, const QString& query, const QString& locale)
{
    const icu::Locale loc(locale.toLatin1().constData());
    icu::UnicodeString t = toIcu(title);
    icu::UnicodeString q = toIcu(query);
    t.toLower(loc);
    q.toLower(loc);
    return t.indexOf(q) >= 0;
}

bool SearchSections::isEmpty() const
{
    return categories.isEmpty() && speakers.isEmpty() && topics.isEmpty() &&
           collections.isEmpty() && channels.isEmpty();
}

// The query is trimmed and lowered once for all five lists. Categories and collections come back
// uncapped, the other three with at most kSearchSectionLimit items each. A blank query gives empty
// sections.
SearchSections searchSections(const QString& query, const QString& locale,
                              const QList<Category>& categories, const QList<Tag>& speakers,
                              const QList<Tag>& topics, const QList<Collection>& collections,
                              const QList<Channel>& channels)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    const icu::Locale loc(locale.toLatin1().constData());
    icu::UnicodeString q = toIcu(trimmed);
    q.toLower(loc);
    const auto title = [](const auto& item) { return item.title; };
    SearchSections s;
    s.categories = matching(categories, q, loc, -1, title);
    s.speakers = matching(speakers, q, loc, kSearchSectionLimit, title);
    s.topics = matching(topics, q, loc, kSearchSectionLimit, title);
    s.collections = matching(collections, q, loc, -1, title);
    s.channels = matching(channels, q, loc, kSearchSectionLimit, title);
    return s;
}

const QStringList& searchSorts()
{
    static const QStringList sorts{"relevance", "newest", "oldest", "longest", "shortest"};
    return sorts;
}

VideoQuery searchQuery(const FilterState& state, const QStringList& contentLanguages,
                       const QString& query, const QString& sort)
{
    VideoQuery q = filterQuery(state, contentLanguages);
    q.search = query.trimmed();
    // A sort that isn't in searchSorts, such as an empty one, becomes "relevance".
    q.sort = searchSorts().contains(sort) ? sort : QStringLiteral("relevance");
    return q;
}

} // namespace elmiro
