#pragma once

#include "scrolling.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace elmiro::player {

// Name that tags every command ("target") and every event ("source") of the player page.
inline constexpr QLatin1StringView kProtocolTag{"sv-player"};

// Where the player page lives: the service's base address without trailing slashes, and
// its origin (scheme, host and port). Both are empty when no player is configured.
struct PlayerService {
    QString host;
    QString origin;
    bool isConfigured() const { return !host.isEmpty(); }
    static PlayerService fromAddress(const QString& address);
};

// "{host}/?v={youtubeId}&start={whole seconds}&fs=0"; a start that is no time of a video
// (negative, not finite, beyond bounds::kMaxSeconds) is 0.
QString playerPageAddress(const QString& host, const QString& youtubeId, double start);

// A command as posted to the page: {"target": "sv-player", "cmd": name, ...fields}.
QJsonObject commandEnvelope(const QString& cmd, const QJsonObject& fields = {});

// An event of the page after the type checks: each field is kept only when it has the
// right type, so one bad field does not cost the others. `time` and `duration` are also
// kept only as times a video can have (0 … bounds::kMaxSeconds).
struct PlayerEvent {
    QString type;
    std::optional<double> state;
    std::optional<double> time;
    std::optional<double> duration;
    std::optional<double> rate;
};

// The page's message, as the host page passes it: the sender's origin, the identity of the
// frame it came from and the message data. Nothing when any of the three steps fails:
// wrong origin, a frame that is not the current one, data without source "sv-player" or
// without a text type.
std::optional<PlayerEvent> acceptMessage(const QString& origin, const QString& frameId,
                                         const QJsonValue& data, const QString& playerOrigin,
                                         const QString& currentFrameId);
// The type checks alone (third step and the fields).
std::optional<PlayerEvent> readEvent(const QJsonValue& data);

// YouTube's player states: 1 playing and 3 buffering count as playing.
inline bool isPlayingState(double code) { return code == 1 || code == 3; }

// Speed: the nearest multiple of 0.25, limited to 0.25 … 2.
double snapRate(double rate);
// A stored speed: a finite number above 0 is snapped; anything else is 1. `clean` tells
// whether the text was absent or already a speed as it is written.
double readStoredRate(const std::optional<QString>& text, bool* clean = nullptr);
// Speed as shown: at most two fraction digits in the interface language, then "×".
QString formatRate(double rate, const QString& language);

// Mini player width for a window of `windowWidth`: between 356 and min(960, window − 32)
// (never below 356), rounded to a whole number.
int clampMiniWidth(double width, double windowWidth);
// Stored width: a number above 0 is clamped; anything else gives 384, then clamped.
// `clean` tells whether the text was absent or a width as it is written (whole, 356 … 960).
int readStoredMiniWidth(const std::optional<QString>& text, double windowWidth,
                        bool* clean = nullptr);

// Slot tracking: the part of the slot hidden under the top bar, in pixels (0 … height).
double slotClip(double slotTop, double slotHeight, double scrollerTop,
                double topBarHeight = kTopBarHeight);

// The floating window's position: bottom-right of the work area (logical pixels),
// 16 px from its edges.
struct FloatPlacement {
    double x = 0;
    double y = 0;
};
FloatPlacement floatPlacement(double areaX, double areaY, double areaWidth, double areaHeight);

inline constexpr QLatin1StringView kFloatGeometryKey{"floatGeometry"};
// Where the viewer last left the floating window and its size, logical pixels; stored as
// JSON {"x", "y", "width", "height"} under "sv.floatGeometry".
struct FloatGeometry {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const FloatGeometry&) const = default;
};
// Nothing when absent (`stored` undefined or null) or not such a record; `clean` is false
// for a value that was there but did not read.
std::optional<FloatGeometry> readFloatGeometry(const QJsonValue& stored, bool* clean = nullptr);
QJsonObject floatGeometryJson(const FloatGeometry& geometry);
// The remembered window kept inside the work area (logical pixels): no smaller than
// 356 × 236 and no larger than the area, then moved in so that it lies wholly inside; an
// area smaller than the minimum keeps the minimum size at the area's top-left corner.
// Whole pixels.
FloatGeometry clampFloatGeometry(const FloatGeometry& geometry, double areaX, double areaY,
                                 double areaWidth, double areaHeight);

// Sleep timer label: minutes, a colon and two-digit seconds, from milliseconds.
QString sleepLabel(double remainingMs);

// Timestamps in comment text: matches of (?<![\d:])((?:\d{1,2}:)?\d{1,2}:[0-5]\d)(?![\d:]).
struct Timestamp {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    int seconds = 0;
    bool isLink = false; // false when it lies beyond the video's duration
};
QList<Timestamp> findTimestamps(const QString& text, std::optional<double> duration);
// A comment as rich text for a selectable text view: the comment's own text escaped, line
// breaks kept, and only the timestamps within the video made links ("t:<seconds>").
QString commentHtml(const QString& text, std::optional<double> duration, const QString& linkColor);
// The seconds of a timestamp link; nothing for any other link.
std::optional<int> timestampOfLink(const QString& link);

// Chapters: those that start before the end of the video (all without a duration), and the
// current one at `time` (the last whose start is at most time + 0.5 s; -1 when none).
struct Chapter {
    double start = 0;
    QString title;
};
QList<Chapter> visibleChapters(const QList<Chapter>& chapters, std::optional<double> duration);
int currentChapter(const QList<Chapter>& chapters, double time);

} // namespace elmiro::player
