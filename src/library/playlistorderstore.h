#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <algorithm>

namespace elmiro {

class Storage;

// The viewer's order per playlist: the author's, or newest first. Kept as a map from
// playlist id to "newest" under the full key "sv.playlistOrder", read once at start.
class PlaylistOrderStore : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlaylistOrder)
    QML_SINGLETON

public:
    static constexpr QLatin1StringView kKey{"sv.playlistOrder"};

    // No default arguments: QML must reach the window's instance through `create`.
    PlaylistOrderStore(Storage& storage, QObject* parent);
    static PlaylistOrderStore* create(QQmlEngine* engine, QJSEngine*);

    bool isNewestFirst(const QString& playlistId) const;
    void setNewestFirst(const QString& playlistId, bool on);

    // The videos in the chosen order: newest first sorts by `publishedAt` (ISO text of
    // one width, compared as text, ties keeping their order), else the service's order.
    template <class Video> QList<Video> orderedVideos(const QString& playlistId, QList<Video> videos) const
    {
        if (isNewestFirst(playlistId))
            std::stable_sort(videos.begin(), videos.end(), [](const Video& a, const Video& b) {
                return b.publishedAt < a.publishedAt;
            });
        return videos;
    }
    // The same for views that hold videos as maps with a `publishedAt` member.
    QVariantList orderedVideos(const QString& playlistId, QVariantList videos) const;

signals:
    void changed();

private:
    Storage& m_storage;
    QJsonObject m_order;
};

} // namespace elmiro
