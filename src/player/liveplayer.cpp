/*
 * Plays a live stream through a web page, one numbered attachment at a time. reattach() publishes
 * a fresh number, the page's calls come back through LivePageSide carrying it, and those that
 * match drive LivePlayer's state. The watchdog lives from onAttached() to detach() and is polled
 * by a timer against the last report. A failure detaches and then blocks reattach() until retry(),
 * or a new address after "no-source", clears it. ChannelFullscreen separately keeps the channel
 * page's fullscreen flag and the host window in step, and routes keys to both.
 */
#include "liveplayer.h"

#include "appconfig.h"
#include "bounds.h"
#include "hostbridge.h"
#include "windowsession.h"
#include "playercontroller.h"
#include "playerprotocol.h"
#include "webpages.h"

#include <QDateTime>
#include <QtQml/qqml.h>

#include <cmath>

namespace elmiro::player {

namespace {
// The page sends NaN or a negative number for "none".
std::optional<double> known(double value)
{
    // NaN fails every ordered comparison, so the sign test alone would let it through as a known
    // value.
    if (std::isnan(value) || value < 0)
        return std::nullopt;
    return value;
}
} // namespace

void LivePageSide::attached(int attachment)
{
    // Zero needs its own test: while detached m_attachment is 0 too, and a call carrying 0 would
    // match.
    if (m_owner && attachment != 0 && attachment == m_attachment)
        m_owner->onAttached();
}

void LivePageSide::report(int attachment, bool paused, double currentTime, double playingDateMs)
{
    // A NaN time differs even from itself, so onReport() would take every such report for a
    // movement.
    if (!m_owner || attachment == 0 || attachment != m_attachment || std::isnan(currentTime))
        return;
    LiveReport r{paused, currentTime, std::nullopt};
    // A moment no clock shows (beyond the year 9999, or infinite) is no date of the stream.
    if (const auto date = bounds::epochMs(playingDateMs); date && *date > 0)
        r.playingDateMs = qint64(*date);
    m_owner->onReport(r);
}

void LivePageSide::started(int attachment)
{
    if (m_owner && attachment != 0 && attachment == m_attachment)
        m_owner->onStarted();
}

void LivePageSide::failure(int attachment, const QString& reason)
{
    if (m_owner && attachment != 0 && attachment == m_attachment)
        m_owner->fail(reason.left(64));
}

void LivePageSide::resumed(int attachment, double currentTime, double liveSyncPosition,
                           double seekableEnd)
{
    // Only the current time is required; either of the other two may be absent and then arrives as
    // nullopt.
    if (m_owner && attachment != 0 && attachment == m_attachment && !std::isnan(currentTime))
        m_owner->onResumed(currentTime, known(liveSyncPosition), known(seekableEnd));
}

void LivePageSide::doubleClicked(int attachment)
{
    if (m_owner && attachment != 0 && attachment == m_attachment)
        emit m_owner->doubleClicked();
}

LivePlayer::LivePlayer(QObject* parent)
    : QObject(parent)
    , m_page(new LivePageSide(this))
{
    m_page->m_owner = this;
    m_tick.setInterval(int(LiveWatchdog::kTickMs));
    connect(&m_tick, &QTimer::timeout, this, &LivePlayer::tick);
    // positionChanged is left out on purpose: mediaState() carries no position, so a moving
    // playhead gives the controls nothing new.
    for (auto change : {&LivePlayer::sourceChanged, &LivePlayer::activeChanged,
                        &LivePlayer::failedChanged, &LivePlayer::playingChanged})
        connect(this, change, this, [this] { mediaChanged(); });
    // Without its web module (missing, or of another build) the stream cannot play here.
    connect(WebPages::instance(), &WebPages::failedChanged, this, [this] {
        if (m_active && !m_failed)
            fail(QStringLiteral("no-engine"));
    });
}

LivePlayer::~LivePlayer()
{
    // The base destructor calls this again, finds the source already off the list and does
    // nothing.
    mediaGone();
}

MediaState LivePlayer::mediaState() const
{
    MediaState s;
    s.hasMedia = m_active && !m_failed && !source().isEmpty();
    if (!s.hasMedia)
        return s;
    s.playing = m_playing;
    s.trackId = mediaTrackId(QStringLiteral("live"));
    s.title = title();
    s.url = AppConfig::current().tvSiteUrl;
    // Only a picture the desktop can fetch itself.
    if (poster().startsWith(u"https://") || poster().startsWith(u"http://"))
        s.artUrl = poster();
    return s;
}

void LivePlayer::mediaCommand(MediaCommand command)
{
    // The page can only toggle, so a command that already holds must be dropped: Play while
    // playing would otherwise pause.
    const bool play = command == MediaCommand::Play
        || (command == MediaCommand::PlayPause && !m_playing);
    const bool pause = command == MediaCommand::Pause || command == MediaCommand::Stop
        || (command == MediaCommand::PlayPause && m_playing);
    if ((play && !m_playing) || (pause && m_playing))
        togglePlay();
}

void LivePlayer::setSource(const QString& source)
{
    if (source == m_page->m_source)
        return;
    m_page->m_source = source;
    emit sourceChanged();
    // A new address is a new attachment; a failure of the stream stays until the viewer
    // retries, but an address that comes after none starts at once.
    if (m_failed && m_failReason == QLatin1String("no-source")) {
        m_failed = false;
        m_failReason.clear();
        emit failedChanged();
    }
    // An address emptied while active also comes through here: reattach() drops the running
    // attachment, then fails with "no-source".
    if (!m_failed)
        reattach();
}

void LivePlayer::setTitle(const QString& title)
{
    if (title == m_page->m_title)
        return;
    m_page->m_title = title;
    emit sourceChanged();
}

QString LivePageSide::poster() const
{
    // The page gets a mapped address, while LivePlayer::poster() keeps the raw one that
    // mediaState() tests for http.
    return pageAddressOf(m_poster);
}

void LivePlayer::setPoster(const QString& poster)
{
    if (poster == m_page->m_poster)
        return;
    m_page->m_poster = poster;
    emit sourceChanged();
}

void LivePlayer::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    emit activeChanged();
    // Switching off leaves m_failed set, so switching on again after a failure attaches nothing
    // until retry().
    if (m_active && !m_failed)
        reattach();
    else
        detach();
}

void LivePlayer::setStallLimitMs(int ms)
{
    // Zero or less restores the default. A running watchdog keeps the limit it was built with; the
    // new one counts from the next onAttached().
    m_stallLimitMs = ms > 0 ? ms : LiveWatchdog::kStallLimitMs;
    emit sourceChanged();
}

void LivePlayer::retry()
{
    // The failure must be cleared first, because reattach() returns early while it stands. When
    // inactive, this only clears it and setActive(true) attaches later.
    if (m_failed) {
        m_failed = false;
        m_failReason.clear();
        emit failedChanged();
    }
    if (m_active)
        reattach();
}

void LivePlayer::togglePlay()
{
    // This only asks; m_playing follows when the page reports back.
    if (m_page->m_attachment)
        emit m_page->togglePlay(m_page->m_attachment);
}

void LivePlayer::reattach()
{
    // The page sees the old number go to 0 and then a new one, say 3, 0, 4. The counter is not
    // reset, so a late call for 3 cannot match 4.
    detach();
    if (!m_active || m_failed)
        return;
    if (WebPages::instance()->isFailed()) {
        fail(QStringLiteral("no-engine"));
        return;
    }
    if (m_page->m_source.isEmpty()) {
        fail(QStringLiteral("no-source"));
        return;
    }
    m_page->m_attachment = ++m_counter;
    emit m_page->attachmentChanged();
}

void LivePlayer::detach()
{
    m_tick.stop();
    m_watchdog.reset();
    m_last = {};
    if (m_playing) {
        m_playing = false;
        emit playingChanged();
    }
    if (m_page->m_attachment != 0) {
        m_page->m_attachment = 0;
        emit m_page->attachmentChanged();
    }
}

void LivePlayer::fail(const QString& reason)
{
    // Detaching first stops the tick and zeroes the attachment, so neither the watchdog nor a late
    // page call can replace this reason.
    detach();
    m_failReason = reason;
    if (!m_failed) {
        m_failed = true;
        emit failedChanged();
    }
}

// No watchdog exists before the page answers, so the time it takes to get here does not count as a
// stall.
void LivePlayer::onAttached()
{
    // The watchdog counts from the attachment.
    m_watchdog.emplace(now(), m_stallLimitMs);
    m_last = {};
    m_tick.start();
}

void LivePlayer::onReport(const LiveReport& report)
{
    const bool moved = report.currentTime != m_last.currentTime;
    // Stored before the signals, so that listeners reading position() get the new time.
    m_last = report;
    if (moved)
        emit positionChanged();
    const bool playing = !report.paused;
    if (playing != m_playing) {
        m_playing = playing;
        emit playingChanged();
    }
}

void LivePlayer::onStarted()
{
    // Shows playing at once; the next unpaused report then finds the flag set and emits nothing.
    if (!m_playing) {
        m_playing = true;
        emit playingChanged();
    }
    // Two videos never play together in the main window.
    if (PlayerController* main = mainPlayer(); main && main->isPlaying())
        main->pause();
}

void LivePlayer::onResumed(double currentTime, std::optional<double> sync,
                           std::optional<double> seekEnd)
{
    // With the playhead at 100 s and a live position of 160 s the target is 160. The watchdog is
    // told even without a target, since it then allows a grace period, and before the seek, so
    // that it already expects the jump.
    const auto target = backToLiveTarget(currentTime, sync, seekEnd);
    if (m_watchdog)
        m_watchdog->resumed(now(), target);
    if (target)
        emit m_page->seek(m_page->m_attachment, *target);
}

void LivePlayer::tick()
{
    if (!m_watchdog)
        return;
    // A page that falls silent is still judged: m_last stays put while the time goes on.
    switch (m_watchdog->tick(m_last, now())) {
    case LiveWatchdog::Verdict::Watching:
        break;
    case LiveWatchdog::Verdict::Stalled:
        fail(QStringLiteral("stalled"));
        break;
    case LiveWatchdog::Verdict::BehindLive:
        fail(QStringLiteral("behind-live"));
        break;
    }
}

qint64 LivePlayer::now() const
{
    // The watchdog compares these times with each other, so its start, resumes and ticks must all
    // use this one clock.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

PlayerController* LivePlayer::mainPlayer()
{
    // The QPointer turns null when the controller is destroyed, and the next call looks it up
    // again. Without an engine the result is null, which callers must check.
    if (m_mainPlayer)
        return m_mainPlayer;
    if (QQmlEngine* engine = qmlEngine(this))
        m_mainPlayer = PlayerController::create(engine, nullptr);
    return m_mainPlayer;
}

ChannelKey channelKeyAction(int key, int modifiers, bool blocked)
{
    // Shift is not in the mask, so Shift+F still switches fullscreen.
    if (blocked || (modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)))
        return ChannelKey::None;
    switch (key) {
    case Qt::Key_F:
        return ChannelKey::ToggleFullscreen;
    case Qt::Key_Escape:
        return ChannelKey::LeaveFullscreen;
    case Qt::Key_Space:
        return ChannelKey::TogglePlay;
    default:
        return ChannelKey::None;
    }
}

bool ChannelFullscreen::handleKey(int key, int modifiers, bool blocked)
{
    switch (channelKeyAction(key, modifiers, blocked)) {
    case ChannelKey::None:
        return false;
    case ChannelKey::ToggleFullscreen:
        toggle();
        return true;
    case ChannelKey::LeaveFullscreen:
        setOn(false);
        return true;
    case ChannelKey::TogglePlay:
        // Space counts as taken even when no player is set.
        if (m_player)
            m_player->togglePlay();
        return true;
    }
    return false;
}

ChannelFullscreen::~ChannelFullscreen()
{
    // Uses the stored bridge without a lookup, and acts only if this object's last request put the
    // window in fullscreen.
    if (m_windowFullscreen && m_bridge)
        m_bridge->setFullscreen(false);
}

HostBridge* ChannelFullscreen::bridge()
{
    if (!m_bridge)
        if (QQmlEngine* engine = qmlEngine(this))
            if (WindowSession* session = WindowSession::of(engine))
                m_bridge = session->bridge();
    return m_bridge;
}

void ChannelFullscreen::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_everOn = m_everOn || on;
    emit onChanged();
    HostBridge* host = bridge();
    if (!host || !m_everOn)
        return;
    // One connection serves the object's whole life; connecting at each change would stack up
    // handlers. It is made before the first request, so that no resize caused by it is missed.
    if (!m_listening) {
        m_listening = true;
        connect(host, &HostBridge::resized, this, [this] {
            if (m_on && m_bridge && !m_bridge->isFullscreen())
                setOn(false);
        });
    }
    // Recorded before the call: should the host signal a resize from inside it, a nested
    // setOn(false) must have the last word on this flag.
    m_windowFullscreen = on;
    host->setFullscreen(on);
}

} // namespace elmiro::player
