#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace elmiro {

// The catalogue's records as the interface reads them. Every parse is tolerant: a missing
// or wrongly typed field takes its default, unknown fields are ignored, nested lists drop
// entries that are not records of their kind. Nothing here throws.

// Names of a speaker, topic or collection in Russian and English; empty when absent.
struct LocalizedTitles {
    // Member order matters: fromJson fills the struct by position, Russian first.
    QString ru;
    QString en;
    bool operator==(const LocalizedTitles&) const = default;
    static LocalizedTitles fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// A tag as attached to a video, without the counts that Tag has. Video::fromJson drops entries
// whose slug is empty.
struct TagRef {
    QString kind;   // "person" or "topic"
    QString slug;
    QString title;
    LocalizedTitles titles;
    bool operator==(const TagRef&) const = default;
};

struct PlaylistRef {
    QString id;
    QString title;
    // An int, unlike the other counts; parsing clamps it to the range from 0 to the largest int.
    int videoCount = 0;
    bool operator==(const PlaylistRef&) const = default;
};

struct Video {
    Q_GADGET
    QML_VALUE_TYPE(video)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString youtubeId MEMBER youtubeId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString channelId MEMBER channelId)
    Q_PROPERTY(QString channelTitle MEMBER channelTitle)
    Q_PROPERTY(QString publishedAt MEMBER publishedAt)
    // The length, 0 where the catalogue gives none (a live broadcast): `hasDuration` tells.
    Q_PROPERTY(bool hasDuration READ hasDuration)
    Q_PROPERTY(double durationSeconds READ durationNumber)
    Q_PROPERTY(QString language MEMBER language)
    Q_PROPERTY(QStringList categorySlugs MEMBER categorySlugs)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl)
    Q_PROPERTY(QString liveStatus MEMBER liveStatus)
    Q_PROPERTY(QString scheduledStartAt MEMBER scheduledStartAt)
    Q_PROPERTY(bool embeddable MEMBER embeddable)

public:
    QString id;
    QString youtubeId;
    QString title;
    QString channelId;
    QString channelTitle;
    QString publishedAt;               // ISO 8601 UTC, fixed width; compared as text
    // Nothing means the length is not known, which is not the same as 0.
    std::optional<double> durationSeconds;
    // Also the fallback in fromJson, so changing it changes what a record without a language is
    // read as.
    QString language = QStringLiteral("und");
    QStringList categorySlugs;
    QString thumbnailUrl;              // empty: none
    QString liveStatus = QStringLiteral("none");
    QString scheduledStartAt;          // empty: none
    bool embeddable = true;
    std::optional<QList<TagRef>> tags;           // absent in list answers
    std::optional<QList<PlaylistRef>> playlists; // absent in list answers

    bool hasDuration() const { return durationSeconds.has_value(); }
    double durationNumber() const { return durationSeconds.value_or(0); }
    bool isValid() const { return !id.isEmpty(); }
    bool operator==(const Video&) const = default;
    static Video fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

struct Channel {
    Q_GADGET
    QML_VALUE_TYPE(channel)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(QStringList languages MEMBER languages)
    Q_PROPERTY(QString primaryLanguage MEMBER primaryLanguage)
    // 0 where the channel hides its count: `hasSubscriberCount` tells.
    Q_PROPERTY(bool hasSubscriberCount READ hasSubscriberCount)
    Q_PROPERTY(double subscriberCount READ subscriberNumber)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QStringList categorySlugs MEMBER categorySlugs)

public:
    QString id;
    QString youtubeChannelId;
    QString title;
    QString description;
    QString avatarUrl;                 // empty: none
    QStringList languages;
    QString primaryLanguage;           // empty: absent
    std::optional<double> subscriberCount;
    QString url;
    QStringList categorySlugs;

    bool hasSubscriberCount() const { return subscriberCount.has_value(); }
    double subscriberNumber() const { return subscriberCount.value_or(0); }
    bool isValid() const { return !id.isEmpty(); }
    bool operator==(const Channel&) const = default;
    static Channel fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

struct Category {
    Q_GADGET
    QML_VALUE_TYPE(category)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(double order MEMBER order)

public:
    QString slug;
    QString title; // Ukrainian
    // A double because it is taken straight from a JSON number; it may hold fractions, and a
    // missing value gives 0.
    double order = 0;

    bool isValid() const { return !slug.isEmpty(); }
    bool operator==(const Category&) const = default;
    static Category fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// How many videos a tag has in one language. Filled by position, as are the other small count
// records.
struct TagLanguageCount {
    QString language;
    double videos = 0;
    bool operator==(const TagLanguageCount&) const = default;
};

struct TagCategoryCount {
    QString slug;
    double videos = 0;
    // Nothing when the field was missing, so it must be tested before use; 0 is a real count.
    std::optional<double> hosted;
    QString language; // empty: not split by language
    bool operator==(const TagCategoryCount&) const = default;
};

// The counts below have no properties and are open to C++ only. There is no toJson, so a tag can
// be read from JSON but not written back.
struct Tag {
    Q_GADGET
    QML_VALUE_TYPE(tag)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString kind; // "person" or "topic"
    QString slug;
    QString title; // Ukrainian
    LocalizedTitles titles;
    std::optional<double> videos;
    // Absent when the field was not an array, empty when the array had no usable entry.
    std::optional<QList<TagLanguageCount>> byLanguage;
    std::optional<QList<TagCategoryCount>> categories;

    bool isValid() const { return !slug.isEmpty(); }
    bool operator==(const Tag&) const = default;
    static Tag fromJson(const QJsonObject& o);
};

struct Collection {
    Q_GADGET
    QML_VALUE_TYPE(collection)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)

public:
    QString slug;
    QString title; // Ukrainian
    LocalizedTitles titles;
    QString description;

    bool isValid() const { return !slug.isEmpty(); }
    bool operator==(const Collection&) const = default;
    static Collection fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

struct Playlist {
    Q_GADGET
    QML_VALUE_TYPE(playlist)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl)
    Q_PROPERTY(int videoCount MEMBER videoCount)
    Q_PROPERTY(QString channelId MEMBER channelId)
    Q_PROPERTY(QString channelTitle MEMBER channelTitle)

public:
    // fromJson fills these by position; keep the order here and there the same, since five of the
    // six are strings and a swap would compile.
    QString id;
    QString title;
    QString thumbnailUrl;
    int videoCount = 0;
    QString channelId;
    QString channelTitle;

    bool isValid() const { return !id.isEmpty(); }
    bool operator==(const Playlist&) const = default;
    static Playlist fromJson(const QJsonObject& o);
};

// Has no equality operator, and so CommentPage has none either.
struct Comment {
    Q_GADGET
    QML_VALUE_TYPE(comment)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString authorName MEMBER authorName)
    Q_PROPERTY(QString authorAvatarUrl MEMBER authorAvatarUrl)
    Q_PROPERTY(QString authorChannelUrl MEMBER authorChannelUrl)
    Q_PROPERTY(QString publishedAt MEMBER publishedAt)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(double likeCount MEMBER likeCount)
    Q_PROPERTY(double replyCount MEMBER replyCount)

public:
    QString id;
    QString authorName;
    QString authorAvatarUrl;
    QString authorChannelUrl;
    QString publishedAt;
    QString text;
    double likeCount = 0;
    // The number given by the data; replies may hold fewer entries, since those without an id are
    // dropped.
    double replyCount = 0;
    QList<Comment> replies; // replies carry no replies of their own

    bool isValid() const { return !id.isEmpty(); }
    // parseList calls this with the default, so comments read through it include their replies.
    static Comment fromJson(const QJsonObject& o, bool withReplies = true);
};

struct Chapter {
    // Parsing requires this number and drops a chapter without it; the title may be empty.
    double start = 0;
    QString title;
    bool operator==(const Chapter&) const = default;
};

// Each figure is optional by itself, so one can be missing while the others are shown. There is no
// identifying field and no isValid(), so parseList cannot be used with it.
struct VideoStats {
    std::optional<double> viewCount;
    std::optional<double> likeCount;
    std::optional<double> commentCount;
    std::optional<QList<Chapter>> chapters;
    bool operator==(const VideoStats&) const = default;
    static VideoStats fromJson(const QJsonObject& o);
};

// Envelopes the client unwraps.
struct VideoPage {
    QList<Video> items;
    // Test for presence, not for an empty string: an empty cursor still counts as present.
    std::optional<QString> nextCursor; // absent on the last page
    bool operator==(const VideoPage&) const = default;
};

struct CommentPage {
    QList<Comment> items;
    std::optional<QString> nextPageToken;
    // Kept apart from items, so that disabled comments can be told from a video that has none yet.
    bool disabled = false;
};

// The videos are full records, held by value next to the collection they belong to.
struct CollectionWithVideos {
    Collection collection;
    QList<Video> videos;
    bool operator==(const CollectionWithVideos&) const = default;
};

struct PlaylistWithVideos {
    Playlist playlist;
    QList<Video> videos;
    bool operator==(const PlaylistWithVideos&) const = default;
};

// Reads an array of records of one kind, dropping entries that are not objects or that
// lack their identifying field; at most `maxCount` records when that is not negative.
template <class T> QList<T> parseList(const QJsonValue& value, qsizetype maxCount = -1)
{
    QList<T> out;
    const QJsonArray array = value.toArray();
    out.reserve(maxCount < 0 ? array.size() : std::min(array.size(), maxCount));
    for (const QJsonValue& entry : array) {
        if (maxCount >= 0 && out.size() >= maxCount)
            break;
        if (!entry.isObject())
            continue;
        T item = T::fromJson(entry.toObject());
        if (item.isValid())
            out.append(std::move(item));
    }
    return out;
}

// Records as the variants views receive, and back: the records of one kind in a list of
// variants (others are left out).
template <class T> QVariantList toVariantList(const QList<T>& items)
{
    // Each variant holds its own copy, so later changes to the source list do not reach the views.
    QVariantList out;
    out.reserve(items.size());
    for (const T& item : items)
        out.append(QVariant::fromValue(item));
    return out;
}

template <class T> QList<T> fromVariantList(const QVariant& value)
{
    QList<T> out;
    const QVariantList list = value.toList();
    out.reserve(list.size());
    // The check must come before value<T>(), which returns a default record when it cannot convert
    // and would add empty entries to the list.
    for (const QVariant& v : list)
        if (v.canConvert<T>())
            out.append(v.value<T>());
    return out;
}

} // namespace elmiro
