#pragma once

#include <QJsonObject>
#include <QStringList>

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

} // namespace elmiro
