#pragma once

#include "catalogueclient.h"
#include "querycache.h"

#include <QSet>
#include <QVariant>

namespace elmiro {

class Settings;
class Texts;

// The named catalogue queries of one window: for each name its cache key, client
// operation, freshness and the transform applied when a view reads it (hidden channels,
// titles in the interface language). Views go through here, never to the client.
class CatalogueQueries : public QObject {
    Q_OBJECT
public:
    CatalogueQueries(CatalogueClient& client, QueryCache& cache, Settings& settings, Texts& texts,
                     QObject* parent = nullptr);

    struct Plan {
        QString key;
        QueryOptions options;
        QueryFetcher fetcher;
        // The same fetch through the client's background side: for refreshing data that
        // is already shown, which nobody waits for.
        QueryFetcher backgroundFetcher;
        bool runs = false; // a query without its id or list does not run
    };
    // `params`: the VideoQuery record ("videos", "video-pages"), the id list
    // ("videos-by-ids"), the id, slug or kind, the home flag ("collections"), or nothing.
    Plan plan(const QString& name, const QJsonValue& params) const;
    static bool isKnown(const QString& name);
    // How one video (or none) is kept between starts, for queries of their own (the
    // random pick of the home page).
    static std::shared_ptr<const KeptForm> keptVideo();
    static bool isPaged(const QString& name);

    // The viewer's hidden channel ids, read at every read; call hiddenChannelsChanged()
    // whenever they change so views read again.
    void setHiddenChannels(std::function<QSet<QString>()> provider);
    void hiddenChannelsChanged();

    // "videos" and "video-pages": the viewer's video languages plus "und" under the
    // caller's fields.
    VideoQuery effectiveVideoQuery(const QJsonObject& callerQuery) const;

    // Typed reads with their transforms.
    QList<Video> videos(const QueryEntry* entry, const VideoQuery& query) const;
    QList<Video> videoPages(const QueryEntry* entry, const VideoQuery& query) const;
    QList<Video> videosByIds(const QueryEntry* entry) const;
    std::optional<Video> video(const QueryEntry* entry) const;
    QList<Channel> channels(const QueryEntry* entry, bool filtered) const;
    QList<Category> categories(const QueryEntry* entry) const;
    QList<Tag> tags(const QueryEntry* entry) const;
    QList<Collection> collections(const QueryEntry* entry) const;
    std::optional<CollectionWithVideos> collection(const QueryEntry* entry) const;
    std::optional<PlaylistWithVideos> playlist(const QueryEntry* entry) const;

    // The same reads as values QML can use (lists of records, a record, or null).
    QVariant read(const QString& name, const QJsonValue& params, const QueryEntry* entry,
                  bool filteredChannels = true) const;

    QueryCache& cache() const { return m_cache; }
    CatalogueClient& client() const { return m_client; }
    QSet<QString> hiddenChannels() const;
    QString language() const;

private:
    Plan planWith(const QString& name, const QJsonValue& params, CatalogueClient* client) const;
    QList<Video> withoutHidden(QList<Video> videos) const;

    CatalogueClient& m_client;
    QueryCache& m_cache;
    Settings& m_settings;
    Texts& m_texts;
    std::function<QSet<QString>()> m_hidden;
};

} // namespace elmiro
