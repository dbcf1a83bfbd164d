#pragma once

#include "entities.h"
#include "videoquery.h"

#include <QObject>

#include <functional>
#include <optional>

namespace elmiro {

// The one error of catalogue requests. `isApiError` is false for the ordinary error of
// a success answer whose envelope cannot be read.
struct ApiError {
    int status = 0;       // HTTP status, 0 when no response arrived
    QString code;         // "network", "http_error" or the service's code
    QString message;
    bool isApiError = true;

    static ApiError network();
    static ApiError ordinary(const QString& message);
    bool operator==(const ApiError&) const = default;
};

template <class T> struct CatalogueResult {
    std::optional<T> value;
    std::optional<ApiError> error;
    bool isOk() const { return !error.has_value(); }
    static CatalogueResult success(T v) { return {std::move(v), std::nullopt}; }
    static CatalogueResult failure(ApiError e) { return {std::nullopt, std::move(e)}; }
};

template <class T> using CatalogueCallback = std::function<void(CatalogueResult<T>)>;

// A response body read as JSON, a scalar as well as an object or an array: null when it
// is empty, cut off or not JSON. Invalid UTF-8 is read with replacement characters and a
// leading byte-order mark is skipped, as a browser reads a body as text before parsing it.
QJsonValue readJsonBody(const QByteArray& body);

// The error of an answer with a status outside 200 to 299: the code and message of the
// body's "error" object where they are non-empty texts, else "http_error" and "HTTP <status>".
ApiError errorFromResponse(int status, const QByteArray& body);

// Envelope readers for a success body (already read by readJsonBody). A body that is not an
// object, or an envelope field of the wrong type, gives the ordinary error; "items" absent or
// null is an empty list, "item" absent or null is nothing. A list of videos keeps at most
// `maxItems` of them (all when negative): what was asked for, however much the answer holds.
CatalogueResult<VideoPage> readVideoPage(const QJsonValue& body, qsizetype maxItems = -1);
CatalogueResult<CommentPage> readCommentPage(const QJsonValue& body);
CatalogueResult<QList<Video>> readVideoList(const QJsonValue& body, qsizetype maxItems = -1);
CatalogueResult<QList<Channel>> readChannelList(const QJsonValue& body);
CatalogueResult<QList<Category>> readCategoryList(const QJsonValue& body);
CatalogueResult<QList<Tag>> readTagList(const QJsonValue& body);
CatalogueResult<QList<Collection>> readCollectionList(const QJsonValue& body);
CatalogueResult<QList<Playlist>> readPlaylistList(const QJsonValue& body);
CatalogueResult<std::optional<Video>> readVideoItem(const QJsonValue& body);
CatalogueResult<std::optional<Channel>> readChannelItem(const QJsonValue& body);
CatalogueResult<std::optional<VideoStats>> readVideoStatsItem(const QJsonValue& body);
CatalogueResult<std::optional<CollectionWithVideos>> readCollectionWithVideos(const QJsonValue& body);
CatalogueResult<std::optional<PlaylistWithVideos>> readPlaylistWithVideos(const QJsonValue& body);

// The catalogue's read operations. Each answers through its callback, always from the
// event loop (never inside the call), and only while `context` still exists (a null
// `context` means the answer is always delivered while the client lives). No
// operation retries or cancels; that is the query layer's business.
class CatalogueClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDemo() const = 0;

    // The client for work that nobody on screen waits for (the background checks): the
    // same operations, on connections of their own, so that a background request that
    // hangs never holds up one the viewer waits for. A client without such a split
    // answers itself.
    virtual CatalogueClient& background() { return *this; }

    virtual void listVideos(const VideoQuery& query, QObject* context,
                            CatalogueCallback<VideoPage> done) = 0;
    virtual void getVideo(const QString& id, QObject* context,
                          CatalogueCallback<std::optional<Video>> done) = 0;
    virtual void getVideoStats(const QString& id, QObject* context,
                               CatalogueCallback<std::optional<VideoStats>> done) = 0;
    virtual void listComments(const QString& videoId, const QString& pageToken, QObject* context,
                              CatalogueCallback<CommentPage> done) = 0;
    virtual void getVideosByIds(const QStringList& ids, QObject* context,
                                CatalogueCallback<QList<Video>> done) = 0;
    virtual void listChannels(QObject* context, CatalogueCallback<QList<Channel>> done) = 0;
    virtual void getChannel(const QString& id, QObject* context,
                            CatalogueCallback<std::optional<Channel>> done) = 0;
    virtual void listCategories(QObject* context, CatalogueCallback<QList<Category>> done) = 0;
    virtual void listTags(const QString& kind, QObject* context,
                          CatalogueCallback<QList<Tag>> done) = 0;
    virtual void listCollections(bool home, QObject* context,
                                 CatalogueCallback<QList<Collection>> done) = 0;
    virtual void getCollection(const QString& slug, QObject* context,
                               CatalogueCallback<std::optional<CollectionWithVideos>> done) = 0;
    virtual void listChannelPlaylists(const QString& channelId, QObject* context,
                                      CatalogueCallback<QList<Playlist>> done) = 0;
    virtual void getPlaylist(const QString& id, QObject* context,
                             CatalogueCallback<std::optional<PlaylistWithVideos>> done) = 0;
    virtual void randomVideo(const VideoQuery& query, const QStringList& exclude,
                             QObject* context, CatalogueCallback<std::optional<Video>> done) = 0;
};

} // namespace elmiro
