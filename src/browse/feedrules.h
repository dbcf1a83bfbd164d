#pragma once

#include <functional>

#include "entities.h"
#include "querystatus.h"
#include "videoquery.h"

#include <QQmlEngine>
#include <QSet>
#include <QStringList>

#include <optional>

namespace elmiro {

// The decisions of cards, feeds, filters and the browsing pages, kept apart from QML so
// they can be tested on their own.

inline constexpr int kFeedLookAheadPx = 900;
inline constexpr int kUpcomingBlockLimit = 48;
inline constexpr int kRowSize = 14;

// --- Cards -----------------------------------------------------------------------------

// The badge over the picture: live, upcoming, the duration, or none. QML names them
// CardBadge.Live, ....
namespace CardBadges {
Q_NAMESPACE
QML_NAMED_ELEMENT(CardBadge)
enum class CardBadge { None, Live, Upcoming, Duration };
Q_ENUM_NS(CardBadge)
} // namespace CardBadges
using CardBadge = CardBadges::CardBadge;

CardBadge cardBadge(const Video& video);
// Scheduled start for an upcoming video that has one, else the relative publication time.
QString cardTimeLine(const Video& video, const QString& locale, qint64 nowMs);
// What a card tells assistive technology beside its title: the channel, what the picture's
// badge says (the length, live or scheduled), the time line and the video's language, the
// empty ones left out, joined by " · ". `text` is the interface's text of a key, empty
// for a key it does not know.
QString cardDescription(const Video& video, const QString& locale, qint64 nowMs,
                        const std::function<QString(const QString&)>& text);
// The language badge shows when the viewer reads several languages or the video's is unknown.
bool showsLanguageBadge(const Video& video, const QStringList& contentLanguages);
// A reminder stays offered after the broadcast started, so it can still be cancelled.
bool offersReminder(const Video& video, bool hasReminder);

// --- Feed ------------------------------------------------------------------------------

// Upcoming videos by start (those without one first, text order), then the pages in order.
QList<Video> feedList(QList<Video> upcoming, const QList<Video>& pages);
QList<Video> withoutWatched(const QList<Video>& videos, const QSet<QString>& history);

enum class FeedView { Placeholder, Error, Empty, AllWatched, Grid };
// `listCount`: the list before hiding watched videos; `shownCount`: after.
FeedView feedView(QueryStatus status, bool hasData, int listCount, int shownCount,
                  bool hasNextPage);

// The "Show more" button under a feed: absent after the last page, else what it offers.
enum class MoreButton { None, Loading, Retry, More };
MoreButton moreButtonState(bool hasNextPage, bool isFetchingNextPage, bool nextPageFailed);

// Whether the end of the content is near enough to ask for the next page.
bool nearFeedEnd(double contentHeight, double scrollOffset, double visibleHeight);
// Whether a feed may ask for its next page by itself: one request at a time, none after
// the last page, and none after a failed one until the viewer retries.
bool canFetchNextPage(bool hasNextPage, bool isFetchingNextPage, bool nextPageFailed);

// A feed's query as a page model hands it to its feed: QML only passes it on.
struct FeedQuery {
    Q_GADGET
    QML_VALUE_TYPE(feedQuery)

public:
    VideoQuery query;
    bool operator==(const FeedQuery&) const = default;
};

// The page query and the upcoming block of a feed.
VideoQuery feedPageQuery(VideoQuery query, bool upcomingFirst);
VideoQuery upcomingBlockQuery(VideoQuery query);

// --- Filters ---------------------------------------------------------------------------

// The filter bar's choices, all empty (or 0) by default. A page hands the whole state to
// the bar and takes a new one back: QML changes a field through the `with…` copies, never
// in place, so a state bound from a page model is not written through.
struct FilterState {
    Q_GADGET
    QML_VALUE_TYPE(filterState)
    Q_PROPERTY(QString language MEMBER language FINAL)
    Q_PROPERTY(QString categorySlug MEMBER categorySlug FINAL)
    Q_PROPERTY(QString channelId MEMBER channelId FINAL)
    Q_PROPERTY(QString duration MEMBER duration FINAL)
    Q_PROPERTY(QStringList contentTypes MEMBER contentTypes FINAL)
    Q_PROPERTY(int withinHours MEMBER withinHours FINAL)

public:
    QString language;
    QString categorySlug;
    QString channelId;
    QString duration;
    QStringList contentTypes;
    int withinHours = 0;

    Q_INVOKABLE elmiro::FilterState withLanguage(const QString& code) const;
    Q_INVOKABLE elmiro::FilterState withCategory(const QString& slug) const;
    Q_INVOKABLE elmiro::FilterState withChannel(const QString& id) const;
    Q_INVOKABLE elmiro::FilterState withDuration(const QString& duration) const;
    Q_INVOKABLE elmiro::FilterState withContentTypes(const QStringList& types) const;
    // The period as its option's value, the hours in decimal ("0": any time).
    Q_INVOKABLE elmiro::FilterState withPeriod(const QString& hours) const;

    bool operator==(const FilterState&) const = default;
    bool isDefault() const { return *this == FilterState{}; }
};

// The reset button shows while a kind the page shows differs from its default.
bool showsFilterReset(const FilterState& state, const QStringList& kinds);
VideoQuery filterQuery(const FilterState& state, const QStringList& contentLanguages);
QStringList offeredContentTypes(bool hasShortsCategory, bool noUpcoming);
QStringList toggleContentType(const QStringList& chosen, const QStringList& offered,
                              const QString& type);

// A search counts from 2 characters of trimmed text and then sorts by relevance.
bool isActiveSearch(const QString& text);
void applySearch(VideoQuery& query, const QString& text);

// Stored "Scheduled" switch: anything but "0" (or nothing) reads as on.
bool storedSwitchValue(const std::optional<QString>& raw);

// --- New videos page -------------------------------------------------------------------

const QList<int>& newVideoPeriods(); // 24, 72, 168, 720
int parsePeriod(const QString& text);
VideoQuery newVideosQuery(const FilterState& state, const QStringList& contentLanguages,
                          int periodHours, bool showUpcoming, const QString& searchText);

// --- Home page -------------------------------------------------------------------------

struct HomeSection {
    QString key;
    QString titleKey;
    QString link;
    VideoQuery query;
    bool runs = true;
};
QList<HomeSection> homeSections(const QStringList& favoriteChannels);

// A section query as the page sees it.
struct SectionState {
    QueryStatus status = QueryStatus::Pending;
    bool isFetching = false;
    bool runs = true; // disabled queries count as idle
    int videoCount = 0;
};
enum class HomeView { Loading, Error, Empty, Rows };
// `hasRows`: a visible section or a continue-watching video exists.
HomeView homeView(const QList<SectionState>& sections, bool hasRows);
// Keys of the sections that show, in table order.
QStringList visibleSections(const QList<HomeSection>& sections, const QList<SectionState>& states,
                            bool showShorts);
// The loaded videos among `ids`, in the order of the ids.
QList<Video> inIdOrder(const QList<Video>& videos, const QStringList& ids);
QList<Video> upcomingOrder(QList<Video> videos);

} // namespace elmiro
