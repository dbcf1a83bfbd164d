#pragma once

#include "entities.h"
#include "mediasource.h"

#include <QJsonObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <optional>

namespace elmiro::player {

// The fields of a catalogue video that a player needs.
struct PlayerVideo {
    Q_GADGET
    QML_VALUE_TYPE(playerVideo)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString youtubeId MEMBER youtubeId FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString channelTitle MEMBER channelTitle FINAL)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl FINAL)

public:
    QString id;
    QString youtubeId;
    QString title;
    QString channelTitle;
    QString thumbnailUrl; // may be empty

    bool isValid() const { return !id.isEmpty(); }
    bool operator==(const PlayerVideo&) const = default;

    QJsonObject toJson() const;
    QVariantMap toMap() const;
    // From a catalogue `Video`, a map or a JSON object; each field must be text.
    static std::optional<PlayerVideo> from(const QVariant& value);
    static PlayerVideo from(const Video& video);
    static std::optional<PlayerVideo> fromJson(const QJsonValue& value);
};

// What the desktop's media controls show of a video on its own page or window: seekable,
// with the video site's address; `time` and `duration` in seconds (0: not known yet).
MediaState videoMediaState(const PlayerVideo& video, bool playing, double time, double duration);

// Query encoding of a form: letters, digits and *-._ stay, a blank becomes "+", the
// rest is percent-encoded UTF-8.
QString formEncode(const QString& text);

// "index.html#/float?id=…&v=…&title=…&channel=…&start=…&play=…"
QString floatPageAddress(const PlayerVideo& video, double start, bool playing);

} // namespace elmiro::player
