#pragma once

#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace elmiro {

// The parameters of a video list or random-video request. Every field is optional;
// empty texts and lists count as absent unless a field says otherwise.
struct VideoQuery {
    QStringList languages;                 // "uk", "ru", "en", "und"
    QString categorySlug;                  // one slug or several joined by ","
    QString channelId;
    std::optional<QStringList> channelIds; // sent whenever present, even empty
    QString tagSlug;
    QString tagRole;                       // "host" or "guest"; only with tagSlug
    std::optional<double> withinHours;     // sent whenever present, 0 included
    QString search;
    QString duration;                      // "short", "medium", "long"
    QString liveStatus;                    // "live", "upcoming"
    bool excludeUpcoming = false;
    QString contentType;                   // "video", "shorts", "broadcast", "upcoming"
    QStringList contentTypes;
    QString sort;                          // "relevance", "newest", "oldest", "longest", "shortest"
    QString cursor;
    std::optional<int> limit;              // 36 when absent, at most 100 on the wire

    bool operator==(const VideoQuery&) const = default;

    // The record as JSON with only the fields that are set (cache keys, logs, QML).
    QJsonObject toJson() const;
    static VideoQuery fromJson(const QJsonObject& o);
};

// What a query string is for: a page of videos carries "cursor" and "limit", a random
// pick carries neither.
enum class QueryPurpose { List, Random };

// The query string of `query` (no leading "?"), parameters in their fixed order, encoded
// the way a browser's URLSearchParams encodes a form: "," as "%2C", a blank as "+".
QString encodeVideoQuery(const VideoQuery& query, QueryPurpose purpose = QueryPurpose::List);

// One form-encoded "name=value" pair, and one value alone.
QString formPair(QStringView name, QStringView value);
QString formEncode(QStringView value);

// A number as JavaScript writes it with String(n): "0", "24", "1.5", "1e+21".
QString jsNumberText(double value);

inline constexpr int kDefaultVideoLimit = 36;
inline constexpr int kMaxVideoLimit = 100;
// The number of videos a page request asks for: `limit` (36 when absent), at most 100.
inline int pageLimit(const VideoQuery& q)
{
    return std::min(q.limit.value_or(kDefaultVideoLimit), kMaxVideoLimit);
}

inline constexpr int kMaxChannelIds = 50;

} // namespace elmiro
