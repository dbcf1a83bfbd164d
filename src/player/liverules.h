#pragma once

#include "entities.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace elmiro {
struct AppConfig;
}

namespace elmiro::player {

// The television channels of the application (one entry). Texts per language are keyed by
// "uk", "ru" and "en".
struct TvChannel {
    QString slug;
    QHash<QString, QString> title;
    QHash<QString, QString> subtitle;
    QString language;
    QString streamUrl;
    QString poster;
    QString siteUrl;
};

// The channel table; its addresses are configuration values of the build.
QList<TvChannel> tvChannels(const AppConfig& config);
std::optional<TvChannel> tvChannelBySlug(const QList<TvChannel>& channels, const QString& slug);

// A text per language for an interface language: "ru" and "en" pick their entry by the
// first two letters, anything else picks "uk".
QString textForLanguage(const QHash<QString, QString>& texts, const QString& interfaceLanguage);

// The channels whose language is among the viewer's video languages, or is "und".
QList<TvChannel> channelsShown(const QList<TvChannel>& channels, const QStringList& videoLanguages);

// Upcoming broadcasts by scheduled start (publication time when none), earliest first.
QList<Video> upcomingOrder(QList<Video> upcoming);

// What the live page shows for the state of its two queries.
struct LiveSections {
    bool now = false;          // "Live now" section
    bool nowPlaceholder = false; // one card placeholder at its end
    bool upcoming = false;     // "Scheduled" section
    bool empty = false;        // the empty-state panel
    bool operator==(const LiveSections&) const = default;
};
LiveSections liveSections(int channels, int liveVideos, bool liveLoading, int upcomingVideos,
                          bool upcomingLoading);

// What the page's script reports of its video element.
struct LiveReport {
    bool paused = false;
    double currentTime = 0; // seconds
    // Wall-clock time (ms since the epoch) of the frame being played, when known.
    std::optional<qint64> playingDateMs;
};

// Watches a live stream from the page's reports; decides on a stall or a playhead that
// lags too far behind live. Pure of any clock: every tick gets the time.
class LiveWatchdog {
public:
    static constexpr qint64 kTickMs = 1000;
    static constexpr qint64 kStallLimitMs = 20000;
    static constexpr qint64 kMaxBehindLiveMs = 900000;

    enum class Verdict { Watching, Stalled, BehindLive };

    // After a pause, play resumes where the picture stood, possibly far behind live, and
    // the jump to the live edge follows. Until the jump has landed (or, when none was
    // asked for, for this long) the distance behind live is not judged.
    static constexpr qint64 kResumeGraceMs = 5000;

    explicit LiveWatchdog(qint64 attachedAtMs, qint64 stallLimitMs = kStallLimitMs);
    // One tick with the latest report. After a failing verdict the watchdog stops and
    // every further tick answers Watching.
    Verdict tick(const LiveReport& report, qint64 nowMs);
    // Play after a pause; `jumpTo` is where the element was sent to catch up with live.
    void resumed(qint64 nowMs, std::optional<double> jumpTo);
    bool stopped() const { return m_stopped; }

private:
    bool judgesBehindLive(const LiveReport& report, qint64 nowMs);

    qint64 m_stallLimitMs;
    double m_lastPosition = -1;
    qint64 m_lastMovedMs;
    bool m_stopped = false;
    bool m_wasPaused = false;
    std::optional<qint64> m_resumedAtMs;
    std::optional<double> m_jumpTo;
};

// Where to jump at the first "play" after a pause: the client's live synchronisation
// position, else the end of the seekable range minus the 3 s margin; only when that lies
// more than a second after the current time.
std::optional<double> backToLiveTarget(double currentTime, std::optional<double> liveSyncPosition,
                                       std::optional<double> seekableEnd);

} // namespace elmiro::player
