/*
 * Turns catalogue JSON into typed records and, for those with a toJson, back again. Each fromJson
 * reads its fields through the small helpers below, which decide what a missing or wrongly typed
 * value becomes, so the record code needs no error branches. Optional members keep "absent" apart
 * from zero or an empty list, and toJson preserves that by omitting the field or writing null. A
 * record without its identifying field is still returned, so a caller has to test isValid, as
 * parseList does. Nothing is shared between calls, and they may come in any order.
 */
#include "entities.h"

#include <cmath>
#include <limits>

namespace elmiro {

namespace {

// The fallback replaces a missing or non-string value, not an empty one: "language": "" stays
// empty, while "language": 5 yields the fallback.
QString str(const QJsonObject& o, QLatin1StringView key, const QString& fallback = {})
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

// A finite JSON number; anything else (a string, null, a missing field) is nothing.
std::optional<double> number(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

// Whole counts for int members: a missing, negative or non-numeric value gives 0, 12.9 gives 12,
// and 3e9 gives 2147483647.
int count(const QJsonObject& o, QLatin1StringView key)
{
    const double n = number(o, key).value_or(0);
    if (n <= 0)
        return 0;
    // The limit is tested before the cast because converting a double outside the range of int is
    // undefined behaviour.
    return n >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                        : int(n);
}

// Only a JSON true or false counts; 0, 1 or "false" leave the fallback in place.
bool flag(const QJsonObject& o, QLatin1StringView key, bool fallback)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

// A value that is not an array reads as an empty list. ["en", 3, "uk"] gives en and uk; duplicates
// and empty strings are kept.
QStringList strs(const QJsonObject& o, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue& v : o.value(key).toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

// Empty text is written as null, which str reads back as empty, so the round trip loses nothing.
QJsonValue orNull(const QString& s)
{
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// Null stands for "not known" and number reads it back as nothing, while a real 0 is written as 0.
QJsonValue orNull(const std::optional<double>& n)
{
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

using namespace Qt::StringLiterals;

} // namespace

// A value that is not an object becomes an empty object here, so both names end up empty.
LocalizedTitles LocalizedTitles::fromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    return {str(o, "ru"_L1), str(o, "en"_L1)};
}

// Absent names leave no key, so a record without either yields an empty object; the callers below
// test for that before they write "titles".
QJsonObject LocalizedTitles::toJson() const
{
    QJsonObject o;
    if (!ru.isEmpty())
        o.insert("ru"_L1, ru);
    if (!en.isEmpty())
        o.insert("en"_L1, en);
    return o;
}

// The optional lists stay unset unless their field is an array, so a list answer without tags can
// be told from a video known to have none.
Video Video::fromJson(const QJsonObject& o)
{
    Video v;
    v.id = str(o, "id"_L1);
    v.youtubeId = str(o, "youtubeId"_L1);
    v.title = str(o, "title"_L1);
    v.channelId = str(o, "channelId"_L1);
    v.channelTitle = str(o, "channelTitle"_L1);
    v.publishedAt = str(o, "publishedAt"_L1);
    v.durationSeconds = number(o, "durationSeconds"_L1);
    // Passing the member's own initial value as fallback keeps the default in the struct alone
    // ("und" here, "none" for liveStatus).
    v.language = str(o, "language"_L1, v.language);
    v.categorySlugs = strs(o, "categorySlugs"_L1);
    v.thumbnailUrl = str(o, "thumbnailUrl"_L1);
    v.liveStatus = str(o, "liveStatus"_L1, v.liveStatus);
    v.scheduledStartAt = str(o, "scheduledStartAt"_L1);
    v.embeddable = flag(o, "embeddable"_L1, true);
    if (o.value("tags"_L1).isArray()) {
        QList<TagRef> tags;
        for (const QJsonValue& entry : o.value("tags"_L1).toArray()) {
            const QJsonObject t = entry.toObject();
            TagRef ref{str(t, "kind"_L1), str(t, "slug"_L1), str(t, "title"_L1),
                       LocalizedTitles::fromJson(t.value("titles"_L1))};
            // An entry that is not an object was read as an empty one, so its slug is empty and
            // this test drops it too.
            if (!ref.slug.isEmpty())
                tags.append(ref);
        }
        // Assigned even when every entry was dropped: "tags": [] gives a set but empty list.
        v.tags = tags;
    }
    if (o.value("playlists"_L1).isArray()) {
        QList<PlaylistRef> playlists;
        for (const QJsonValue& entry : o.value("playlists"_L1).toArray()) {
            const QJsonObject p = entry.toObject();
            PlaylistRef ref{str(p, "id"_L1), str(p, "title"_L1), count(p, "videoCount"_L1)};
            if (!ref.id.isEmpty())
                playlists.append(ref);
        }
        v.playlists = playlists;
    }
    return v;
}

// Writes the shape fromJson reads. An unknown duration or thumbnail appears as null, whereas an
// empty scheduledStartAt and unset lists are left out.
QJsonObject Video::toJson() const
{
    QJsonObject o{{"id"_L1, id},
                  {"youtubeId"_L1, youtubeId},
                  {"title"_L1, title},
                  {"channelId"_L1, channelId},
                  {"channelTitle"_L1, channelTitle},
                  {"publishedAt"_L1, publishedAt},
                  {"durationSeconds"_L1, orNull(durationSeconds)},
                  {"language"_L1, language},
                  {"categorySlugs"_L1, QJsonArray::fromStringList(categorySlugs)},
                  {"thumbnailUrl"_L1, orNull(thumbnailUrl)},
                  {"liveStatus"_L1, liveStatus},
                  {"embeddable"_L1, embeddable}};
    if (!scheduledStartAt.isEmpty())
        o.insert("scheduledStartAt"_L1, scheduledStartAt);
    // Tests whether the list is set, not whether it has entries, so an empty one is written as []
    // and stays distinct from an absent one after reading.
    if (tags) {
        QJsonArray array;
        for (const TagRef& t : *tags) {
            QJsonObject tag{{"kind"_L1, t.kind}, {"slug"_L1, t.slug}, {"title"_L1, t.title}};
            if (!t.titles.toJson().isEmpty())
                tag.insert("titles"_L1, t.titles.toJson());
            array.append(tag);
        }
        o.insert("tags"_L1, array);
    }
    if (playlists) {
        QJsonArray array;
        for (const PlaylistRef& p : *playlists)
            array.append(QJsonObject{
                {"id"_L1, p.id}, {"title"_L1, p.title}, {"videoCount"_L1, p.videoCount}});
        o.insert("playlists"_L1, array);
    }
    return o;
}

Channel Channel::fromJson(const QJsonObject& o)
{
    Channel c;
    c.id = str(o, "id"_L1);
    c.youtubeChannelId = str(o, "youtubeChannelId"_L1);
    c.title = str(o, "title"_L1);
    c.description = str(o, "description"_L1);
    c.avatarUrl = str(o, "avatarUrl"_L1);
    c.languages = strs(o, "languages"_L1);
    c.primaryLanguage = str(o, "primaryLanguage"_L1);
    c.subscriberCount = number(o, "subscriberCount"_L1);
    c.url = str(o, "url"_L1);
    c.categorySlugs = strs(o, "categorySlugs"_L1);
    return c;
}

// An empty primaryLanguage and an unknown subscriberCount are omitted, while a missing avatar is
// written as null; fromJson treats both forms alike.
QJsonObject Channel::toJson() const
{
    QJsonObject o{{"id"_L1, id},
                  {"youtubeChannelId"_L1, youtubeChannelId},
                  {"title"_L1, title},
                  {"description"_L1, description},
                  {"avatarUrl"_L1, orNull(avatarUrl)},
                  {"languages"_L1, QJsonArray::fromStringList(languages)},
                  {"url"_L1, url},
                  {"categorySlugs"_L1, QJsonArray::fromStringList(categorySlugs)}};
    if (!primaryLanguage.isEmpty())
        o.insert("primaryLanguage"_L1, primaryLanguage);
    if (subscriberCount)
        o.insert("subscriberCount"_L1, *subscriberCount);
    return o;
}

// The values are matched to members by position. Slug and title are both strings, so swapping them
// in the struct would still compile and would mix up the data.
Category Category::fromJson(const QJsonObject& o)
{
    return {str(o, "slug"_L1), str(o, "title"_L1), number(o, "order"_L1).value_or(0)};
}

QJsonObject Category::toJson() const
{
    return {{"slug"_L1, slug}, {"title"_L1, title}, {"order"_L1, order}};
}

// Unlike the references inside a video, a tag carries counts. The total and both breakdowns stay
// unset when their field is missing, so views can tell "no figure" from zero.
Tag Tag::fromJson(const QJsonObject& o)
{
    Tag t;
    t.kind = str(o, "kind"_L1);
    t.slug = str(o, "slug"_L1);
    t.title = str(o, "title"_L1);
    t.titles = LocalizedTitles::fromJson(o.value("titles"_L1));
    t.videos = number(o, "videos"_L1);
    if (o.value("byLanguage"_L1).isArray()) {
        QList<TagLanguageCount> list;
        for (const QJsonValue& entry : o.value("byLanguage"_L1).toArray()) {
            const QJsonObject e = entry.toObject();
            const QString language = str(e, "language"_L1);
            // A row is useless without its language and is dropped; one without a usable count is
            // kept with 0.
            if (!language.isEmpty())
                list.append({language, number(e, "videos"_L1).value_or(0)});
        }
        t.byLanguage = list;
    }
    if (o.value("categories"_L1).isArray()) {
        QList<TagCategoryCount> list;
        for (const QJsonValue& entry : o.value("categories"_L1).toArray()) {
            const QJsonObject e = entry.toObject();
            const QString slug = str(e, "slug"_L1);
            // "hosted" stays optional while "videos" falls back to 0, so {"slug": "a"} becomes a
            // row with 0 videos and no hosted figure.
            if (!slug.isEmpty())
                list.append({slug, number(e, "videos"_L1).value_or(0), number(e, "hosted"_L1),
                             str(e, "language"_L1)});
        }
        t.categories = list;
    }
    return t;
}

// Filled by position, like Category: the order here must follow the member order in the struct.
Collection Collection::fromJson(const QJsonObject& o)
{
    return {str(o, "slug"_L1), str(o, "title"_L1), LocalizedTitles::fromJson(o.value("titles"_L1)),
            str(o, "description"_L1)};
}

QJsonObject Collection::toJson() const
{
    QJsonObject o{{"slug"_L1, slug}, {"title"_L1, title}, {"description"_L1, description}};
    if (!titles.toJson().isEmpty())
        o.insert("titles"_L1, titles.toJson());
    return o;
}

// Positional as well. Five of the six members are strings, so the compiler would not notice most
// reorderings.
Playlist Playlist::fromJson(const QJsonObject& o)
{
    return {str(o, "id"_L1),        str(o, "title"_L1),     str(o, "thumbnailUrl"_L1),
            count(o, "videoCount"_L1), str(o, "channelId"_L1), str(o, "channelTitle"_L1)};
}

// `withReplies` limits the recursion to one level: a reply is parsed with false, and a "replies"
// field inside it is ignored.
Comment Comment::fromJson(const QJsonObject& o, bool withReplies)
{
    Comment c;
    c.id = str(o, "id"_L1);
    c.authorName = str(o, "authorName"_L1);
    c.authorAvatarUrl = str(o, "authorAvatarUrl"_L1);
    c.authorChannelUrl = str(o, "authorChannelUrl"_L1);
    c.publishedAt = str(o, "publishedAt"_L1);
    c.text = str(o, "text"_L1);
    // Kept as doubles without the clamping done by count, so figures beyond the range of int
    // survive.
    c.likeCount = number(o, "likeCount"_L1).value_or(0);
    c.replyCount = number(o, "replyCount"_L1).value_or(0);
    if (withReplies) {
        for (const QJsonValue& entry : o.value("replies"_L1).toArray()) {
            if (!entry.isObject())
                continue;
            Comment reply = Comment::fromJson(entry.toObject(), false);
            if (reply.isValid())
                c.replies.append(std::move(reply));
        }
    }
    return c;
}

// Each figure stays unset when the answer lacks it, so a hidden like count is not shown as 0
// likes.
VideoStats VideoStats::fromJson(const QJsonObject& o)
{
    VideoStats s;
    s.viewCount = number(o, "viewCount"_L1);
    s.likeCount = number(o, "likeCount"_L1);
    s.commentCount = number(o, "commentCount"_L1);
    if (o.value("chapters"_L1).isArray()) {
        QList<Chapter> chapters;
        for (const QJsonValue& entry : o.value("chapters"_L1).toArray()) {
            const QJsonObject e = entry.toObject();
            const auto start = number(e, "start"_L1);
            // `start` is tested for presence, not value, so a chapter at 0 seconds is kept. A
            // missing title is accepted and left empty.
            if (entry.isObject() && start)
                chapters.append({*start, str(e, "title"_L1)});
        }
        s.chapters = chapters;
    }
    return s;
}

} // namespace elmiro
