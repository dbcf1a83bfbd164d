#pragma once

#include "entities.h"
#include "feedrules.h"
#include "librarystate.h"

#include <QQmlEngine>
#include <QStringList>

#include <optional>

namespace elmiro {

// The decisions of the categories, channel, collection, playlist and search pages and of
// playlist rows. Pure functions over catalogue records and the library.

// What a query view shows: Loading while pending without data, Error when failed without
// data, Empty when the page says so, else Content. QML names them QueryViewState.Loading, ....
namespace QueryViews {
Q_NAMESPACE
QML_NAMED_ELEMENT(QueryViewState)
enum class QueryViewState { Loading, Error, Empty, Content };
Q_ENUM_NS(QueryViewState)
} // namespace QueryViews
using QueryViewState = QueryViews::QueryViewState;

QueryViewState queryViewState(QueryStatus status, bool hasData, bool isEmpty);

// --- Playlists -------------------------------------------------------------------------

// How far the viewer got with a video of a list: finished (share 1); played with a known
// duration (any position above 0 counts); or only opened (in the history, no share).
struct ListProgress {
    Q_GADGET
    QML_VALUE_TYPE(listProgress)
    Q_PROPERTY(bool started MEMBER started FINAL)
    Q_PROPERTY(bool finished MEMBER finished FINAL)
    Q_PROPERTY(bool hasShare READ hasShare FINAL)
    // The share watched, 0 without one.
    Q_PROPERTY(double share READ shareValue FINAL)

public:
    bool started = false;
    bool finished = false;
    std::optional<double> share;
    bool hasShare() const { return share.has_value(); }
    double shareValue() const { return share.value_or(0.0); }
    bool operator==(const ListProgress&) const = default;
};
ListProgress listProgress(const LibraryState& library, const QString& videoId);

// Where "Continue" leads in a list: after the last started video when that one is
// finished (none past the end), else that video itself. -1 when none is started.
int continueTarget(const QList<Video>& videos, const LibraryState& library);

// "/watch/{id}?list={playlist id}", the playlist id percent-encoded.
QString watchWithListAddress(const QString& videoId, const QString& playlistId);

// --- Categories and channels -----------------------------------------------------------

QList<Category> categoriesByOrder(QList<Category> categories);
// Categories loaded and none with the slug: the page does not exist.
bool isUnknownCategory(const QString& slug, bool loaded, const QList<Category>& categories);

// The channels page shows its name filter only above this many channels.
inline constexpr int kListSearchThreshold = 12;
bool showsListSearch(int count);
// Channels whose lower-cased title holds the trimmed, lower-cased text.
QList<Channel> filterChannelsByName(const QList<Channel>& channels, const QString& text);

// "playlists" when the address asks for it and the channel has playlists, else "videos".
QString channelTab(const QString& tabParam, int playlistCount);
// The channel page's address for a tab: the playlists tab in the query, videos without.
QString channelTabAddress(const QString& channelId, const QString& tab);

// Feeds of the category and channel pages.
VideoQuery categoryQuery(const FilterState& state, const QStringList& contentLanguages,
                         const QString& slug, bool showUpcoming, const QString& searchText);
VideoQuery channelQuery(const FilterState& state, const QStringList& contentLanguages,
                        const QString& channelId, const QString& searchText);
// The feed of a speaker or topic page, within a series when one is chosen.
VideoQuery tagQuery(const FilterState& state, const QStringList& contentLanguages,
                    const QString& tagSlug, const QString& seriesSlugs, const QString& seriesRole,
                    bool showUpcoming, const QString& searchText);
// The random page's draw: the filters, never a scheduled broadcast.
VideoQuery randomQuery(const FilterState& state, const QStringList& contentLanguages);

// --- Collections -----------------------------------------------------------------------

// Every word of the text (lower-cased, split at blanks) occurs in the title, a blank and
// the channel title, lower-cased.
bool matchesWords(const Video& video, const QString& text);

enum class CollectionBody { Empty, AllWatched, NoMatch, Grid };
struct CollectionView {
    CollectionBody body = CollectionBody::Empty;
    QList<Video> videos;
};
CollectionView collectionView(const QList<Video>& videos, const QSet<QString>& history,
                              bool unwatchedOnly, const QString& text);

// --- Search ----------------------------------------------------------------------------

inline constexpr int kSearchSectionLimit = 12;

// Case-insensitive containment by the lower-case rules of `locale`.
bool containsFolded(const QString& title, const QString& query, const QString& locale);

struct SearchSections {
    QList<Category> categories;
    QList<Tag> speakers;
    QList<Tag> topics;
    QList<Collection> collections;
    QList<Channel> channels;
    bool isEmpty() const;
    bool operator==(const SearchSections&) const = default;
};
// The sections above the videos: every matching category and collection, the first 12
// matching speakers, topics and channels, in list order.
SearchSections searchSections(const QString& query, const QString& locale,
                              const QList<Category>& categories, const QList<Tag>& speakers,
                              const QList<Tag>& topics, const QList<Collection>& collections,
                              const QList<Channel>& channels);

const QStringList& searchSorts(); // relevance, newest, oldest, longest, shortest
VideoQuery searchQuery(const FilterState& state, const QStringList& contentLanguages,
                       const QString& query, const QString& sort);

} // namespace elmiro
