/*
 * Turns one video record into the forms its users need and back: JSON, a variant map, the media
 * state for the desktop's controls and the address of the floating page. A QVariant is read either
 * as a `Video` or through fromJson(), and both ways refuse a record without an id. Times pass
 * through bounds::seconds first; one it gives no value for counts as 0.
 */
#include "playervideo.h"

#include "bounds.h"
#include "entities.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace elmiro::player {

QJsonObject PlayerVideo::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("youtubeId"), youtubeId},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("channelTitle"), channelTitle}};
    // An empty thumbnail is left out; fromJson() reads the missing key back as empty, so the round
    // trip keeps the record equal.
    if (!thumbnailUrl.isEmpty())
        o.insert(QStringLiteral("thumbnailUrl"), thumbnailUrl);
    return o;
}

QVariantMap PlayerVideo::toMap() const
{
    return toJson().toVariantMap();
}

std::optional<PlayerVideo> PlayerVideo::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PlayerVideo v;
    for (auto [name, field] : {std::pair{"id", &v.id}, std::pair{"youtubeId", &v.youtubeId},
                               std::pair{"title", &v.title},
                               std::pair{"channelTitle", &v.channelTitle}}) {
        const QJsonValue f = o.value(QLatin1StringView(name));
        if (!f.isString())
            return std::nullopt;
        *field = f.toString();
    }
    if (v.id.isEmpty())
        return std::nullopt;
    // Unlike the four fields above, this one may be missing or of another type: toString() then
    // gives an empty text and the record still counts.
    v.thumbnailUrl = o.value(QLatin1StringView("thumbnailUrl")).toString();
    return v;
}

std::optional<PlayerVideo> PlayerVideo::from(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Video>()) {
        const PlayerVideo video = from(value.value<Video>());
        if (!video.isValid())
            return std::nullopt;
        return video;
    }
    return fromJson(QJsonValue::fromVariant(value));
}

// Copies without a check, so the result may be invalid; the QVariant overload tests it.
PlayerVideo PlayerVideo::from(const Video& video)
{
    return {video.id, video.youtubeId, video.title, video.channelTitle, video.thumbnailUrl};
}

MediaState videoMediaState(const PlayerVideo& video, bool playing, double time, double duration)
{
    MediaState s;
    s.hasMedia = video.isValid();
    s.playing = playing;
    s.trackId = mediaTrackId(video.id);
    s.title = video.title;
    s.artist = video.channelTitle;
    if (!video.youtubeId.isEmpty())
        s.url = QStringLiteral("https://www.youtube.com/watch?v=") + video.youtubeId;
    s.artUrl = video.thumbnailUrl;
    // Microseconds: 12.5 s becomes 12500000.
    s.lengthUs = qint64(bounds::seconds(duration).value_or(0) * 1e6);
    s.positionUs = qint64(bounds::seconds(time).value_or(0) * 1e6);
    s.canSeek = true;
    return s;
}

QString formEncode(const QString& text)
{
    QString out;
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        // Unsigned, since a UTF-8 byte above 127 would be negative where char is signed and print
        // as a wrong hex number: "é" is C3 A9 and gives "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '*' || c == '-' || c == '.' || c == '_')
            out += QChar(c);
        else if (c == ' ')
            out += u'+';
        else
            out += QStringLiteral("%%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString floatPageAddress(const PlayerVideo& video, double start, bool playing)
{
    // Cut, not rounded: 83.9 gives start=83.
    const int whole = int(bounds::seconds(start).value_or(0));
    return QStringLiteral("index.html#/float?id=") + formEncode(video.id)
        + QStringLiteral("&v=") + formEncode(video.youtubeId)
        + QStringLiteral("&title=") + formEncode(video.title)
        + QStringLiteral("&channel=") + formEncode(video.channelTitle)
        + QStringLiteral("&start=") + QString::number(whole)
        + QStringLiteral("&play=") + (playing ? u'1' : u'0');
}

} // namespace elmiro::player
