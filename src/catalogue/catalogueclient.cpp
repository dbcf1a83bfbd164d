/*
 * Turns the raw bytes and status of a catalogue answer into typed results or an ApiError.
 * readJsonBody parses the bytes; the read functions take the parsed value, check the envelope and
 * pick items, item or a page token out of it. A wrong shape ends as a failure with an "Unreadable
 * catalogue answer" message, while an absent item or list is a success holding nothing. The list
 * and item functions at the end bind the shared templates to a record type.
 */
#include "catalogueclient.h"

#include "storage.h"

#include <QJsonDocument>

namespace elmiro {

using namespace Qt::StringLiterals;

ApiError ApiError::network()
{
    return {0, QStringLiteral("network"), QStringLiteral("Немає з'єднання із сервером каталогу"),
            true};
}

ApiError ApiError::ordinary(const QString& message)
{
    // Shares status 0 with network(), and the empty code tells the two apart.
    return {0, QString(), message, false};
}

// The result is null when neither reader accepts the body; the envelope check then reports it as
// not an object.
QJsonValue readJsonBody(const QByteArray& body)
{
    QByteArrayView bytes(body);
    // Drops a byte order mark here, so neither of the two readers below receives it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // Qt's reader takes nothing but an object or an array at the top and refuses invalid
    // UTF-8: a scalar body ("true", "\"ok\"", 12), and any body read with replacement
    // characters, goes through the reader of stored texts.
    return parseJsonText(QString::fromUtf8(bytes)).value_or(QJsonValue(QJsonValue::Null));
}

ApiError errorFromResponse(int status, const QByteArray& body)
{
    // Each toObject() gives an empty object for a missing or wrongly typed value, so a body
    // without an error object reaches the fallbacks below. A 502 with an HTML page gives the code
    // http_error and the message HTTP 502.
    const QJsonObject error = readJsonBody(body).toObject().value("error"_L1).toObject();
    const QString code = error.value("code"_L1).toString();
    const QString message = error.value("message"_L1).toString();
    return {status, code.isEmpty() ? u"http_error"_s : code,
            message.isEmpty() ? u"HTTP "_s + QString::number(status) : message, true};
}

namespace {

ApiError unreadable(QLatin1StringView what)
{
    return ApiError::ordinary(u"Unreadable catalogue answer: "_s + what);
}

// The envelope object, or nothing when the body is not an object.
std::optional<QJsonObject> envelope(const QJsonValue& body)
{
    if (!body.isObject())
        return std::nullopt;
    return body.toObject();
}

// "items" of an envelope: absent or null reads as empty, any other non-array is unreadable.
template <class T> CatalogueResult<QList<T>> itemsOf(const QJsonObject& o, qsizetype maxCount = -1)
{
    const QJsonValue items = o.value("items"_L1);
    if (items.isUndefined() || items.isNull())
        return CatalogueResult<QList<T>>::success({});
    if (!items.isArray())
        return CatalogueResult<QList<T>>::failure(unreadable("items is not a list"_L1));
    return CatalogueResult<QList<T>>::success(parseList<T>(items, maxCount));
}

template <class T>
CatalogueResult<QList<T>> readList(const QJsonValue& body, qsizetype maxCount = -1)
{
    const auto o = envelope(body);
    if (!o)
        return CatalogueResult<QList<T>>::failure(unreadable("not an object"_L1));
    return itemsOf<T>(*o, maxCount);
}

// "item" of an envelope: absent or null is nothing; a record that lacks its identifying
// field cannot be shown and is unreadable like a non-object.
template <class T> CatalogueResult<std::optional<T>> itemOf(const QJsonObject& o)
{
    using Result = CatalogueResult<std::optional<T>>;
    const QJsonValue item = o.value("item"_L1);
    if (item.isUndefined() || item.isNull())
        return Result::success(std::nullopt);
    if (!item.isObject())
        return Result::failure(unreadable("item is not an object"_L1));
    T value = T::fromJson(item.toObject());
    // The check is compiled in just for record types that have isValid(); others pass with
    // whatever fields fromJson found.
    if constexpr (requires { value.isValid(); }) {
        if (!value.isValid())
            return Result::failure(unreadable("item has no id"_L1));
    }
    return Result::success(std::move(value));
}

template <class T> CatalogueResult<std::optional<T>> readItem(const QJsonValue& body)
{
    const auto o = envelope(body);
    if (!o)
        return CatalogueResult<std::optional<T>>::failure(unreadable("not an object"_L1));
    return itemOf<T>(*o);
}

// The pair of a thing and its videos; nothing when the thing is absent.
template <class Pair, class T>
CatalogueResult<std::optional<Pair>> readWithVideos(const QJsonValue& body)
{
    using Result = CatalogueResult<std::optional<Pair>>;
    const auto o = envelope(body);
    if (!o)
        return Result::failure(unreadable("not an object"_L1));
    // The item is read before the list: a missing item gives a plain nothing even when items is
    // malformed, and the list's error counts when there is an item.
    auto item = itemOf<T>(*o);
    if (!item.isOk())
        return Result::failure(*item.error);
    if (!item.value->has_value())
        return Result::success(std::nullopt);
    auto videos = itemsOf<Video>(*o);
    if (!videos.isOk())
        return Result::failure(*videos.error);
    // One star opens the result's value, the other the record that may be absent; both are known
    // to be filled by now. The Pair must take the record first and the videos second.
    return Result::success(Pair{std::move(**item.value), std::move(*videos.value)});
}

// A page token: a non-empty text, anything else means the last page.
std::optional<QString> tokenOf(const QJsonObject& o, QLatin1StringView key)
{
    // toString() gives an empty text for a number or null, so a token of 7 ends the paging just as
    // a missing one does.
    const QString token = o.value(key).toString();
    return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

} // namespace

// A page fails as a whole when its items are unreadable; a bad cursor merely makes it the last
// page.
CatalogueResult<VideoPage> readVideoPage(const QJsonValue& body, qsizetype maxItems)
{
    const auto o = envelope(body);
    if (!o)
        return CatalogueResult<VideoPage>::failure(unreadable("not an object"_L1));
    auto items = itemsOf<Video>(*o, maxItems);
    if (!items.isOk())
        return CatalogueResult<VideoPage>::failure(*items.error);
    return CatalogueResult<VideoPage>::success(
        {std::move(*items.value), tokenOf(*o, "nextCursor"_L1)});
}

CatalogueResult<CommentPage> readCommentPage(const QJsonValue& body)
{
    const auto o = envelope(body);
    if (!o)
        return CatalogueResult<CommentPage>::failure(unreadable("not an object"_L1));
    auto items = itemsOf<Comment>(*o);
    if (!items.isOk())
        return CatalogueResult<CommentPage>::failure(*items.error);
    // Comments count as disabled on a real true alone: a missing flag, or the text "true", reads
    // as false.
    return CatalogueResult<CommentPage>::success({std::move(*items.value),
                                                  tokenOf(*o, "nextPageToken"_L1),
                                                  o->value("disabled"_L1).toBool(false)});
}

// The limit reaches parseList through readList and itemsOf; the other list readers leave it at -1.
CatalogueResult<QList<Video>> readVideoList(const QJsonValue& body, qsizetype maxItems)
{
    return readList<Video>(body, maxItems);
}
CatalogueResult<QList<Channel>> readChannelList(const QJsonValue& body)
{
    return readList<Channel>(body);
}
CatalogueResult<QList<Category>> readCategoryList(const QJsonValue& body)
{
    return readList<Category>(body);
}
CatalogueResult<QList<Tag>> readTagList(const QJsonValue& body)
{
    return readList<Tag>(body);
}
CatalogueResult<QList<Collection>> readCollectionList(const QJsonValue& body)
{
    return readList<Collection>(body);
}
CatalogueResult<QList<Playlist>> readPlaylistList(const QJsonValue& body)
{
    return readList<Playlist>(body);
}

// Success can hold nothing, so callers must look at both the result and the optional inside it.
CatalogueResult<std::optional<Video>> readVideoItem(const QJsonValue& body)
{
    return readItem<Video>(body);
}
CatalogueResult<std::optional<Channel>> readChannelItem(const QJsonValue& body)
{
    return readItem<Channel>(body);
}
CatalogueResult<std::optional<VideoStats>> readVideoStatsItem(const QJsonValue& body)
{
    return readItem<VideoStats>(body);
}

CatalogueResult<std::optional<CollectionWithVideos>>
readCollectionWithVideos(const QJsonValue& body)
{
    // Both types must be named, as the JSON argument gives the compiler nothing to deduce them
    // from.
    return readWithVideos<CollectionWithVideos, Collection>(body);
}

CatalogueResult<std::optional<PlaylistWithVideos>> readPlaylistWithVideos(const QJsonValue& body)
{
    return readWithVideos<PlaylistWithVideos, Playlist>(body);
}

} // namespace elmiro
