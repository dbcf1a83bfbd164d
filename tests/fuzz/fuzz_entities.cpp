// Any bytes read as a catalogue answer: every envelope reader and every record parser
// must cope without a crash, and a parsed record must survive its own JSON form unchanged.
#include "catalogueclient.h"
#include "entities.h"

#include <cstdlib>

namespace {

// Compares the records and not the JSON, so fields that parsing drops or fills in are fine as long
// as a second reading gives an equal record.
template <class T> void roundTrip(const T& record)
{
    if (!(T::fromJson(record.toJson()) == record))
        std::abort();
}

// Feeds one object to every parser, whichever kind it was meant for, so missing fields and fields
// of the wrong type are met as well.
void records(const QJsonObject& o)
{
    roundTrip(elmiro::Video::fromJson(o));
    roundTrip(elmiro::Channel::fromJson(o));
    roundTrip(elmiro::Category::fromJson(o));
    (void)elmiro::Tag::fromJson(o);
    (void)elmiro::Collection::fromJson(o);
    (void)elmiro::Playlist::fromJson(o);
    // Replies go one level deep: each one kept must be valid and have no replies of its own.
    const elmiro::Comment comment = elmiro::Comment::fromJson(o);
    for (const elmiro::Comment& reply : comment.replies)
        if (!reply.replies.isEmpty() || !reply.isValid())
            std::abort();
    (void)elmiro::VideoStats::fromJson(o);
    (void)elmiro::LocalizedTitles::fromJson(o);
}

// A list answer keeps only records that carry their identifying field.
template <class T> void listOnlyValid(const elmiro::CatalogueResult<QList<T>>& result)
{
    // Both sides are booleans, so equal means wrong: a success that carries an error, or a failure
    // without one.
    if (result.isOk() == result.error.has_value())
        std::abort();
    if (result.isOk())
        for (const T& item : *result.value)
            if (!item.isValid())
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonValue body = elmiro::readJsonBody(bytes);

    listOnlyValid(elmiro::readVideoList(body));
    listOnlyValid(elmiro::readChannelList(body));
    listOnlyValid(elmiro::readCategoryList(body));
    listOnlyValid(elmiro::readTagList(body));
    listOnlyValid(elmiro::readCollectionList(body));
    listOnlyValid(elmiro::readPlaylistList(body));
    (void)elmiro::readVideoPage(body);
    (void)elmiro::readCommentPage(body);
    (void)elmiro::readVideoItem(body);
    (void)elmiro::readChannelItem(body);
    (void)elmiro::readVideoStatsItem(body);
    (void)elmiro::readCollectionWithVideos(body);
    (void)elmiro::readPlaylistWithVideos(body);

    // The object is tried as a record itself and then as an envelope with the record under "item".
    if (body.isObject()) {
        const QJsonObject o = body.toObject();
        records(o);
        if (o.value(QLatin1StringView("item")).isObject())
            records(o.value(QLatin1StringView("item")).toObject());
    }
    // The entries are the body itself or its "items". Qt's JSON conversions give an empty object
    // or array for a value of another type, so a null or numeric body simply leaves the loop
    // nothing to do.
    const QJsonArray entries = body.isArray()
                                   ? body.toArray()
                                   : body.toObject().value(QLatin1StringView("items")).toArray();
    for (const QJsonValue& entry : entries)
        if (entry.isObject())
            records(entry.toObject());
    return 0;
}
