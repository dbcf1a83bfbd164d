/*
 * Sends one GET per catalogue operation and hands the answer to a callback. An operation builds
 * its address with requestUrl() and passes it to fetch() or fetchOne(), which wrap the typed
 * callback and its reader into one untyped handler for send(). send() files the reply in
 * m_pending, and the reply's signals then drive takeIn(), cutShort() and finish(). finish() takes
 * the entry out again, sorts the outcome into error or JSON body, and calls the handler unless its
 * context has died.
 */
#include "httpcatalogueclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace elmiro {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxIdsPerLookup = 50;
constexpr qsizetype kMaxExcluded = 80;
// With a read buffer limit Qt stops taking data from the socket once the buffer is full, so
// takeIn() has to keep draining it.
constexpr qint64 kReadChunk = 256 * 1024;

// Qt reports a response that arrived but whose body broke off as a transport error while
// the status is known; such a body is unusable.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // The range covers Qt's connection errors, 1 to 99. Errors that stand for an HTTP status, such
    // as ContentNotFoundError for a 404, lie outside it, so their bodies are kept for
    // errorFromResponse().
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

// Works on UTF-8 bytes, so one character can give several escapes: "é" becomes "%C3%A9". "%" is
// escaped too, so text that is already encoded would be encoded twice.
QString encodePathSegment(QStringView segment)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char ch : segment.toUtf8()) {
        // Plain char may be signed; without the cast a byte from 0x80 up could give a negative
        // index into hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || QByteArrayView("-_.!~*'()").contains(char(c));
        if (plain) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            // High half first: "/" is 0x2F, so hex[2] and hex[15] give "%2F".
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

HttpCatalogueClient::HttpCatalogueClient(const QString& apiUrl, QObject* parent)
    : CatalogueClient(parent)
    , m_apiUrl(apiUrl)
    , m_manager(new QNetworkAccessManager(this))
{
    // The paths given to requestUrl() start with "/", so a slash left here would be doubled.
    while (m_apiUrl.endsWith(u'/'))
        m_apiUrl.chop(1);
    // Qt's own limit only catches a stalled transfer; the whole-exchange limit is ours.
    m_manager->setTransferTimeout(int(kTimeLimit.count()));
}

// Applies to requests sent from now on; timers already running keep their old limit. A background
// client made later copies the value in background().
void HttpCatalogueClient::setTimeLimit(std::chrono::milliseconds limit)
{
    m_timeLimit = limit;
    if (m_background)
        m_background->setTimeLimit(limit);
}

CatalogueClient& HttpCatalogueClient::background()
{
    // The background client is its own background, so no chain of clients can grow.
    if (m_isBackground)
        return *this;
    if (!m_background) {
        // Qt keeps a pool of connections per manager and host, six at most; a manager of
        // its own gives background work a pool of its own.
        m_background = new HttpCatalogueClient(m_apiUrl, this);
        m_background->m_isBackground = true;
        m_background->m_timeLimit = m_timeLimit;
    }
    return *m_background;
}

HttpCatalogueClient::~HttpCatalogueClient()
{
    // Replies die with the manager; none of them may reach a half-destroyed client.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    // Drops the waiting handlers without calling them. The manager is then deleted by hand,
    // because as a child it would go only in the QObject destructor, after m_pending itself is
    // gone.
    m_pending.clear();
    delete m_manager;
}

QUrl HttpCatalogueClient::requestUrl(const QString& path, const QString& query) const
{
    QString address = m_apiUrl + path;
    if (!query.isEmpty())
        address += u'?' + query;
    // Ids in the path are already percent-encoded, so the address is parsed as encoded text:
    // "a%2Fb" stays one segment.
    return QUrl::fromEncoded(address.toUtf8());
}

void HttpCatalogueClient::send(const QUrl& url, QObject* context, OutcomeHandler handler)
{
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    // The catalogue is read anonymously: no cookies in either direction, no stored logins.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The application may reach only the catalogue's own origin; a redirect elsewhere is
    // refused like an unreachable service.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = m_manager->get(request);
    // The entry must exist before the signals are connected, since their slots look it up. Whether
    // a context was given is kept apart, because a QPointer to a destroyed context reads as null,
    // just like no context at all.
    m_pending.insert(reply, {context, context != nullptr, false, std::move(handler), {}});
    // The body is taken in as it arrives, so that Qt holds little of it at any time.
    reply->setReadBufferSize(kReadChunk);

    // A child of the reply, so it cannot fire for a reply that has been deleted.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, reply] { cutShort(reply); });
    // Started once and not restarted by arriving data, so it bounds the whole exchange.
    timer->start(m_timeLimit);
    // An announced length over the limit is refused before any of the body; a body with
    // no length (chunked, or to the end of the connection) is measured as it arrives.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (announcesTooLong(*reply))
            cutShort(reply);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeIn(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

bool HttpCatalogueClient::announcesTooLong(const QNetworkReply& reply)
{
    bool known = false;
    // A missing or unreadable length leaves `known` false and lets the reply go on. A length of
    // exactly kBodyLimit passes; one byte more is refused.
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && length > kBodyLimit;
}

void HttpCatalogueClient::takeIn(QNetworkReply* reply)
{
    auto it = m_pending.find(reply);
    if (it == m_pending.end() || it->cutShort)
        return;
    // Asks for at most one byte over the limit: with 4194304 bytes held it reads one more, and
    // getting it proves the body too long. The count stays positive, since a body past the limit
    // is cut short at once.
    it->body += reply->read(kBodyLimit + 1 - it->body.size());
    // cutShort() may run finish(), which removes the entry, so `it` must not be used afterwards.
    if (it->body.size() > kBodyLimit)
        cutShort(reply);
}

void HttpCatalogueClient::cutShort(QNetworkReply* reply)
{
    auto it = m_pending.find(reply);
    if (it == m_pending.end() || it->cutShort)
        return;
    // Set before abort(), which runs finish() before it returns; finish() reads the flag to report
    // a network error, and takeIn() reads it to stop reading.
    it->cutShort = true;
    reply->abort(); // finishes the reply, at once
}

void HttpCatalogueClient::finish(QNetworkReply* reply)
{
    // Collects what is still buffered and was not announced by a readyRead.
    takeIn(reply);
    // Taken out before the handler runs, so a handler may send new requests, which change
    // m_pending. An unknown reply gives an empty entry without a handler.
    Pending pending = m_pending.take(reply);
    // Deferred, because this runs inside a signal of the reply itself.
    reply->deleteLater();
    if (!pending.handler)
        return;

    Outcome outcome;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer arrived; 0 stands for that below.
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    const bool refusedRedirect = reply->error() == QNetworkReply::InsecureRedirectError ||
                                 reply->error() == QNetworkReply::TooManyRedirectsError;
    if (pending.cutShort || status == 0 || refusedRedirect) {
        outcome.error = ApiError::network();
    } else {
        // A body that broke off is replaced by an empty one, so half an answer is not parsed; the
        // known status still decides which branch follows.
        const QByteArray body =
            isTransportError(reply->error()) ? QByteArray() : std::move(pending.body);
        if (status < 200 || status > 299)
            outcome.error = errorFromResponse(status, body);
        else
            outcome.body = readJsonBody(body);
    }

    // The context died while the request ran, so what the handler captured may be gone too.
    if (pending.hasContext && !pending.context)
        return;
    pending.handler(std::move(outcome));
}

// Queued, so the callback runs only after the calling operation has returned, as with a real
// answer. Qt drops the call if the target object is destroyed first.
void HttpCatalogueClient::deliverLater(QObject* context, std::function<void()> call)
{
    QMetaObject::invokeMethod(context ? context : this, std::move(call), Qt::QueuedConnection);
}

// On an error `read` is not called; otherwise it turns the JSON into the result and may itself
// report a failure. The context is checked in finish(), before this handler runs.
template <class T>
void HttpCatalogueClient::fetch(const QUrl& url, QObject* context, CatalogueCallback<T> done,
                                std::function<CatalogueResult<T>(const QJsonValue&)> read)
{
    send(url, context, [done = std::move(done), read = std::move(read)](Outcome outcome) {
        if (outcome.error)
            done(CatalogueResult<T>::failure(*outcome.error));
        else
            done(read(outcome.body));
    });
}

template <class T>
void HttpCatalogueClient::fetchOne(const QUrl& url, QObject* context,
                                   CatalogueCallback<std::optional<T>> done,
                                   CatalogueResult<std::optional<T>> (*read)(const QJsonValue&))
{
    using Result = CatalogueResult<std::optional<T>>;
    // A 404 becomes a success without a value, while a 500, say, stays a failure. Callers can so
    // tell "no such thing" from "could not ask".
    send(url, context, [done = std::move(done), read](Outcome outcome) {
        if (outcome.error && outcome.error->status == 404)
            done(Result::success(std::nullopt)); // the thing does not exist
        else if (outcome.error)
            done(Result::failure(*outcome.error));
        else
            done(read(outcome.body));
    });
}

// An id that is empty or a dot segment would address another resource once the path is
// resolved ("/v1/videos/.." is "/v1"), so it is refused without a request.
template <class T>
bool HttpCatalogueClient::refuseSegment(const QString& segment, QObject* context,
                                        const CatalogueCallback<T>& done)
{
    // encodePathSegment() leaves dots as they are, so it would not stop "..".
    if (!segment.isEmpty() && segment != "."_L1 && segment != ".."_L1)
        return false;
    // `done` is copied, not moved: when the segment is accepted, the caller still needs it for its
    // request.
    deliverLater(context, [done] {
        done(CatalogueResult<T>::failure(ApiError::ordinary(u"Invalid catalogue id"_s)));
    });
    // True tells the caller to stop, as the callback has been dealt with here.
    return true;
}

void HttpCatalogueClient::listVideos(const VideoQuery& query, QObject* context,
                                     CatalogueCallback<VideoPage> done)
{
    // A page holds at most what was asked for, whatever the answer brings.
    const qsizetype limit = pageLimit(query);
    fetch<VideoPage>(requestUrl(u"/v1/videos"_s, encodeVideoQuery(query, QueryPurpose::List)),
                     context, std::move(done), [limit](const QJsonValue& body) {
                         // A limit of 0 or less is handed to the reader as -1, not as a cap of
                         // that size.
                         return readVideoPage(body, limit > 0 ? limit : -1);
                     });
}

void HttpCatalogueClient::getVideo(const QString& id, QObject* context,
                                   CatalogueCallback<std::optional<Video>> done)
{
    if (refuseSegment(id, context, done))
        return;
    fetchOne<Video>(requestUrl(u"/v1/videos/"_s + encodePathSegment(id)), context, std::move(done),
                    &readVideoItem);
}

void HttpCatalogueClient::getVideoStats(const QString& id, QObject* context,
                                        CatalogueCallback<std::optional<VideoStats>> done)
{
    if (refuseSegment(id, context, done))
        return;
    // "/stats" is added after the id is encoded, so its slash still separates: id "a/b" gives
    // "/v1/videos/a%2Fb/stats".
    fetchOne<VideoStats>(requestUrl(u"/v1/videos/"_s + encodePathSegment(id) + u"/stats"_s),
                         context, std::move(done), &readVideoStatsItem);
}

void HttpCatalogueClient::listComments(const QString& videoId, const QString& pageToken,
                                       QObject* context, CatalogueCallback<CommentPage> done)
{
    if (refuseSegment(videoId, context, done))
        return;
    // The first page is asked for without a page pair. This goes through fetch(), so a 404 is a
    // failure here.
    const QString query = pageToken.isEmpty() ? QString() : formPair(u"page", pageToken);
    fetch<CommentPage>(
        requestUrl(u"/v1/videos/"_s + encodePathSegment(videoId) + u"/comments"_s, query), context,
        std::move(done), &readCommentPage);
}

void HttpCatalogueClient::getVideosByIds(const QStringList& ids, QObject* context,
                                         CatalogueCallback<QList<Video>> done)
{
    // Nothing to ask for: succeeds with an empty list, without a request.
    if (ids.isEmpty()) {
        deliverLater(context, [done = std::move(done)] {
            done(CatalogueResult<QList<Video>>::success({}));
        });
        return;
    }
    // Of 60 ids the first 50 are asked for and the other 10 are dropped without an error, so a
    // caller with more has to split them.
    const QStringList asked = ids.mid(0, kMaxIdsPerLookup);
    const QString query = formPair(u"ids", asked.join(u',')) + u'&' +
                          formPair(u"limit", QString::number(kMaxIdsPerLookup));
    fetch<QList<Video>>(
        requestUrl(u"/v1/videos"_s, query), context, std::move(done),
        [count = asked.size()](const QJsonValue& body) { return readVideoList(body, count); });
}

void HttpCatalogueClient::listChannels(QObject* context, CatalogueCallback<QList<Channel>> done)
{
    fetch<QList<Channel>>(requestUrl(u"/v1/channels"_s), context, std::move(done),
                          &readChannelList);
}

void HttpCatalogueClient::getChannel(const QString& id, QObject* context,
                                     CatalogueCallback<std::optional<Channel>> done)
{
    if (refuseSegment(id, context, done))
        return;
    fetchOne<Channel>(requestUrl(u"/v1/channels/"_s + encodePathSegment(id)), context,
                      std::move(done), &readChannelItem);
}

void HttpCatalogueClient::listCategories(QObject* context, CatalogueCallback<QList<Category>> done)
{
    fetch<QList<Category>>(requestUrl(u"/v1/categories"_s), context, std::move(done),
                           &readCategoryList);
}

void HttpCatalogueClient::listTags(const QString& kind, QObject* context,
                                   CatalogueCallback<QList<Tag>> done)
{
    fetch<QList<Tag>>(requestUrl(u"/v1/tags"_s, formPair(u"kind", kind)), context, std::move(done),
                      &readTagList);
}

void HttpCatalogueClient::listCollections(bool home, QObject* context,
                                          CatalogueCallback<QList<Collection>> done)
{
    // Without `home` no query is sent at all, rather than "home=0".
    fetch<QList<Collection>>(requestUrl(u"/v1/collections"_s, home ? u"home=1"_s : QString()),
                             context, std::move(done), &readCollectionList);
}

void HttpCatalogueClient::getCollection(const QString& slug, QObject* context,
                                        CatalogueCallback<std::optional<CollectionWithVideos>> done)
{
    if (refuseSegment(slug, context, done))
        return;
    fetchOne<CollectionWithVideos>(requestUrl(u"/v1/collections/"_s + encodePathSegment(slug)),
                                   context, std::move(done), &readCollectionWithVideos);
}

void HttpCatalogueClient::listChannelPlaylists(const QString& channelId, QObject* context,
                                               CatalogueCallback<QList<Playlist>> done)
{
    if (refuseSegment(channelId, context, done))
        return;
    // A list below a channel, read with fetch(): a 404 is a failure, not an empty list.
    fetch<QList<Playlist>>(
        requestUrl(u"/v1/channels/"_s + encodePathSegment(channelId) + u"/playlists"_s), context,
        std::move(done), &readPlaylistList);
}

void HttpCatalogueClient::getPlaylist(const QString& id, QObject* context,
                                      CatalogueCallback<std::optional<PlaylistWithVideos>> done)
{
    if (refuseSegment(id, context, done))
        return;
    fetchOne<PlaylistWithVideos>(requestUrl(u"/v1/playlists/"_s + encodePathSegment(id)), context,
                                 std::move(done), &readPlaylistWithVideos);
}

void HttpCatalogueClient::randomVideo(const VideoQuery& query, const QStringList& exclude,
                                      QObject* context,
                                      CatalogueCallback<std::optional<Video>> done)
{
    QString queryText = encodeVideoQuery(query, QueryPurpose::Random);
    if (!exclude.isEmpty()) {
        // "&" only joins two parts; with no query text the exclusions stand alone.
        if (!queryText.isEmpty())
            queryText += u'&';
        // Only the first 80 are sent, so of 100 excluded ids the last 20 may still come back.
        queryText += formPair(u"exclude", exclude.mid(0, kMaxExcluded).join(u','));
    }
    // A random pick is not a single read: a 404 here is an error like any other.
    fetch<std::optional<Video>>(requestUrl(u"/v1/videos/random"_s, queryText), context,
                                std::move(done), &readVideoItem);
}

} // namespace elmiro
