/*
 * Decides what the live pages show and when a running stream has failed, as plain functions plus
 * one small state machine, LiveWatchdog. The functions work from their arguments alone. The
 * watchdog depends on order: `tick()` first lets `judgesBehindLive()` update the pause and resume
 * state, then looks for a stall, and `resumed()` feeds the same state between ticks. After a
 * failing verdict it stays stopped, so a new attachment needs a new object.
 */
#include "liverules.h"

#include "appconfig.h"

#include <algorithm>

namespace elmiro::player {

namespace {
constexpr double kLiveEdgeMargin = 3.0;
// In seconds. Used twice: to skip a jump that would gain too little, and to accept a jump as
// landed slightly before its target.
constexpr double kCatchUpThreshold = 1.0;
} // namespace

QList<TvChannel> tvChannels(const AppConfig& config)
{
    TvChannel nadiya;
    nadiya.slug = QStringLiteral("nadiya");
    nadiya.title = {{QStringLiteral("uk"), QStringLiteral("Телеканал «Надія»")},
                    {QStringLiteral("ru"), QStringLiteral("Телеканал «Надия»")},
                    {QStringLiteral("en"), QStringLiteral("Nadiya TV")}};
    nadiya.subtitle = {{QStringLiteral("uk"), QStringLiteral("Прямий етер")},
                       {QStringLiteral("ru"), QStringLiteral("Прямой эфир")},
                       {QStringLiteral("en"), QStringLiteral("Live broadcast")}};
    nadiya.language = QStringLiteral("uk");
    nadiya.streamUrl = config.tvStreamUrl;
    // The poster packed with the application unless the build names another one.
    nadiya.poster = config.tvPosterUrl.isEmpty() ? QStringLiteral("qrc:/elmiro/assets/tv-poster.jpg")
                                                 : config.tvPosterUrl;
    nadiya.siteUrl = config.tvSiteUrl.isEmpty() ? config.tvLivePage : config.tvSiteUrl;
    return {nadiya};
}

std::optional<TvChannel> tvChannelBySlug(const QList<TvChannel>& channels, const QString& slug)
{
    for (const TvChannel& c : channels)
        if (c.slug == slug)
            return c;
    return std::nullopt;
}

// The match is case-sensitive: "en-US" picks "en", while "EN" and "de" fall to "uk". A table
// without the chosen key gives an empty string.
QString textForLanguage(const QHash<QString, QString>& texts, const QString& interfaceLanguage)
{
    const QString two = interfaceLanguage.left(2);
    if (two == QLatin1String("ru") || two == QLatin1String("en"))
        return texts.value(two);
    return texts.value(QStringLiteral("uk"));
}

// With an empty language list just the "und" channels remain. The input order is kept.
QList<TvChannel> channelsShown(const QList<TvChannel>& channels, const QStringList& videoLanguages)
{
    QList<TvChannel> out;
    for (const TvChannel& c : channels)
        if (c.language == QLatin1String("und") || videoLanguages.contains(c.language))
            out << c;
    return out;
}

QList<Video> upcomingOrder(QList<Video> upcoming)
{
    const auto start = [](const Video& v) {
        return v.scheduledStartAt.isEmpty() ? v.publishedAt : v.scheduledStartAt;
    };
    // Stable, so broadcasts with the same start keep the order they came in.
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [&](const Video& a, const Video& b) { return start(a) < start(b); });
    return upcoming;
}

LiveSections liveSections(int channels, int liveVideos, bool liveLoading, int upcomingVideos,
                          bool upcomingLoading)
{
    LiveSections s;
    // Loading alone opens the section, so that the placeholder has somewhere to stand.
    s.now = channels > 0 || liveVideos > 0 || liveLoading;
    s.nowPlaceholder = liveLoading;
    s.upcoming = upcomingVideos > 0;
    // Waits for both queries: with the live one finished without results and the upcoming one
    // still loading, all four flags are false.
    s.empty = !liveLoading && !upcomingLoading && channels == 0 && liveVideos == 0
              && upcomingVideos == 0;
    return s;
}

LiveWatchdog::LiveWatchdog(qint64 attachedAtMs, qint64 stallLimitMs)
    : m_stallLimitMs(stallLimitMs), m_lastMovedMs(attachedAtMs)
{
}

LiveWatchdog::Verdict LiveWatchdog::tick(const LiveReport& report, qint64 nowMs)
{
    if (m_stopped)
        return Verdict::Watching;
    // Must run for paused reports too, because the call records pauses and resumes as a side
    // effect. A frame exactly 900000 ms old passes; 900001 ms fails.
    if (judgesBehindLive(report, nowMs) && nowMs - *report.playingDateMs > kMaxBehindLiveMs) {
        m_stopped = true;
        return Verdict::BehindLive;
    }
    // Until a first position is recorded (-1), a paused report falls through and its time is
    // stored below.
    if (report.paused && m_lastPosition >= 0) {
        m_lastMovedMs = nowMs; // a pause is never a stall
        return Verdict::Watching;
    }
    // A change in either direction counts as movement. With the 20000 ms limit and the last
    // movement at 5000, a tick at 25000 still watches and one at 26000 reports a stall.
    if (report.currentTime == m_lastPosition) {
        if (nowMs - m_lastMovedMs > m_stallLimitMs) {
            m_stopped = true;
            return Verdict::Stalled;
        }
        return Verdict::Watching;
    }
    m_lastPosition = report.currentTime;
    m_lastMovedMs = nowMs;
    return Verdict::Watching;
}

// Opens the window in which `judgesBehindLive()` holds back; another call replaces both its start
// and its target.
void LiveWatchdog::resumed(qint64 nowMs, std::optional<double> jumpTo)
{
    m_wasPaused = false;
    m_resumedAtMs = nowMs;
    m_jumpTo = jumpTo;
}

bool LiveWatchdog::judgesBehindLive(const LiveReport& report, qint64 nowMs)
{
    if (report.paused) {
        m_wasPaused = true;
        return false;
    }
    // The first report after a pause may come before the page says it resumed.
    if (m_wasPaused) {
        m_wasPaused = false;
        // A window that is already open keeps its start and its jump target.
        if (!m_resumedAtMs)
            m_resumedAtMs = nowMs;
    }
    if (m_resumedAtMs) {
        const qint64 since = nowMs - *m_resumedAtMs;
        // A jump to 100 s has landed from 99 s on. Without a target the window ends after 5000 ms,
        // or sooner when the stall limit is shorter.
        const bool landed = m_jumpTo ? report.currentTime >= *m_jumpTo - kCatchUpThreshold
                                     : since >= kResumeGraceMs;
        // A jump that never lands leaves the picture where it was: judged again after
        // as long as a stall may last.
        if (!landed && since <= m_stallLimitMs)
            return false;
        // The target goes with the window; left behind, it would be applied to the next resume.
        m_resumedAtMs.reset();
        m_jumpTo.reset();
    }
    return report.playingDateMs.has_value();
}

std::optional<double> backToLiveTarget(double currentTime, std::optional<double> liveSyncPosition,
                                       std::optional<double> seekableEnd)
{
    // At 100 s, with no sync position and a seekable end of 133 s, the target is 130 s. At 129.5 s
    // the gap is 0.5 s and nothing is returned.
    std::optional<double> target = liveSyncPosition;
    if (!target && seekableEnd)
        target = *seekableEnd - kLiveEdgeMargin;
    if (target && *target - currentTime > kCatchUpThreshold)
        return target;
    return std::nullopt;
}

} // namespace elmiro::player
