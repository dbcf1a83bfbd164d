#pragma once

#include "catalogueclient.h"

#include <functional>

namespace elmiro {

// The catalogue of a build without a service address: six channels and 84 videos made in
// memory relative to the start time, answering like the service client (queued, dropped
// when the context is gone) so every view can run without the service.
class DemoCatalogue : public CatalogueClient {
    Q_OBJECT
public:
    // Injectable clocks and chance, for tests.
    struct Options {
        qint64 startMs = 0;                          // T; 0 takes the current time
        std::function<qint64()> now;                 // for `withinHours`; default: system clock
        std::function<quint32(quint32 bound)> random; // uniform in [0, bound); default: global generator
    };

    static constexpr auto kTestYoutubeId = "M7lc1UVf-VE";
    static constexpr int kDefaultPageSize = 24;

    explicit DemoCatalogue(QObject* parent = nullptr);
    DemoCatalogue(Options options, QObject* parent = nullptr);

    bool isDemo() const override { return true; }

    void listVideos(const VideoQuery& query, QObject* context,
                    CatalogueCallback<VideoPage> done) override;
    void getVideo(const QString& id, QObject* context,
                  CatalogueCallback<std::optional<Video>> done) override;
    void getVideoStats(const QString& id, QObject* context,
                       CatalogueCallback<std::optional<VideoStats>> done) override;
    void listComments(const QString& videoId, const QString& pageToken, QObject* context,
                      CatalogueCallback<CommentPage> done) override;
    void getVideosByIds(const QStringList& ids, QObject* context,
                        CatalogueCallback<QList<Video>> done) override;
    void listChannels(QObject* context, CatalogueCallback<QList<Channel>> done) override;
    void getChannel(const QString& id, QObject* context,
                    CatalogueCallback<std::optional<Channel>> done) override;
    void listCategories(QObject* context, CatalogueCallback<QList<Category>> done) override;
    void listTags(const QString& kind, QObject* context,
                  CatalogueCallback<QList<Tag>> done) override;
    void listCollections(bool home, QObject* context,
                         CatalogueCallback<QList<Collection>> done) override;
    void getCollection(const QString& slug, QObject* context,
                       CatalogueCallback<std::optional<CollectionWithVideos>> done) override;
    void listChannelPlaylists(const QString& channelId, QObject* context,
                              CatalogueCallback<QList<Playlist>> done) override;
    void getPlaylist(const QString& id, QObject* context,
                     CatalogueCallback<std::optional<PlaylistWithVideos>> done) override;
    void randomVideo(const VideoQuery& query, const QStringList& exclude, QObject* context,
                     CatalogueCallback<std::optional<Video>> done) override;

    // The data, in catalogue order.
    const QList<Channel>& channels() const { return m_channels; }
    const QList<Video>& videos() const { return m_videos; }
    static const QList<Category>& builtInCategories();

    // The offset a `cursor` stands for: its decimal value, 0 when it is not a number.
    static qsizetype cursorOffset(const QString& cursor);

private:
    template <class T> void deliver(QObject* context, CatalogueCallback<T> done, T value);
    QList<Video> matching(const VideoQuery& query) const;

    Options m_options;
    QList<Channel> m_channels;
    QList<Video> m_videos;
};

} // namespace elmiro
