#pragma once

#include "catalogueclient.h"

#include <QHash>
#include <QPointer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace elmiro {

// The catalogue client that reads the catalogue service over HTTP: one GET per operation,
// each limited in time and in size as a whole, never retried or cancelled.
class HttpCatalogueClient : public CatalogueClient {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeLimit{15000};
    // The largest answer read, in bytes. The largest real one (every channel) is a small
    // part of it; a larger one fails like an unreachable service, before it is held whole.
    static constexpr qint64 kBodyLimit = 4 * 1024 * 1024;
    // The answer says in its headers that its body is longer than kBodyLimit.
    static bool announcesTooLong(const QNetworkReply& reply);

    // `apiUrl` is the service's base address; trailing "/" are removed.
    explicit HttpCatalogueClient(const QString& apiUrl, QObject* parent = nullptr);
    ~HttpCatalogueClient() override;

    QString apiUrl() const { return m_apiUrl; }
    // The limit of one whole exchange, body included. Tests shorten it.
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit);

    bool isDemo() const override { return false; }
    // A client of the same service with a network access manager, and so connections, of
    // its own; made with the first background request.
    CatalogueClient& background() override;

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

    // The address an operation requests: the base address, `path`, and "?" with `query`
    // only when the query is not empty.
    QUrl requestUrl(const QString& path, const QString& query = {}) const;

private:
    // The outcome of one exchange: the body read as JSON, or the ApiError.
    struct Outcome {
        std::optional<ApiError> error;
        QJsonValue body;
    };
    using OutcomeHandler = std::function<void(Outcome)>;

    void send(const QUrl& url, QObject* context, OutcomeHandler handler);
    // Moves what arrived of the body into its exchange; past the limit, cuts it short.
    void takeIn(QNetworkReply* reply);
    // Ends the exchange at once as "no answer" (late, or larger than the limit).
    void cutShort(QNetworkReply* reply);
    void finish(QNetworkReply* reply);
    void deliverLater(QObject* context, std::function<void()> call);

    template <class T>
    void fetch(const QUrl& url, QObject* context, CatalogueCallback<T> done,
               std::function<CatalogueResult<T>(const QJsonValue&)> read);
    template <class T>
    void fetchOne(const QUrl& url, QObject* context, CatalogueCallback<std::optional<T>> done,
                  CatalogueResult<std::optional<T>> (*read)(const QJsonValue&));
    template <class T>
    bool refuseSegment(const QString& segment, QObject* context, const CatalogueCallback<T>& done);

    struct Pending {
        QPointer<QObject> context;
        bool hasContext = false;
        bool cutShort = false;
        OutcomeHandler handler;
        QByteArray body;
    };

    QString m_apiUrl;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
    QNetworkAccessManager* m_manager = nullptr;
    QHash<QNetworkReply*, Pending> m_pending;
    HttpCatalogueClient* m_background = nullptr; // a child; null in the background one
    bool m_isBackground = false;
};

// Percent-encodes one path segment as a URI component (encodeURIComponent's set).
QString encodePathSegment(QStringView segment);

} // namespace elmiro
