#include "playercontroller.h"

#include "autoplaysleep.h"
#include "bounds.h"
#include "frameinstall.h"
#include "floathandover.h"
#include "floatlink.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "miniplayersize.h"
#include "router.h"
#include "storage.h"
#include "texts.h"
#include "upnextoffer.h"
#include "webpages.h"
#include "windowsession.h"

#include <QDateTime>

#include <cmath>

namespace elmiro::player {

namespace {
const QString kRateKey = QStringLiteral("sv.playbackRate");
} // namespace

PlayerController::PlayerController(PlayerService service, HostBridge* bridge, Storage* storage,
                                   LibraryStore* library, Settings* settings, Router* router,
                                   Texts* texts, AutoplaySleep* autoplay, QObject* parent)
    : FrameHost(std::move(service), parent)
    , m_bridge(bridge)
    , m_storage(storage)
    , m_library(library)
    , m_router(router)
    , m_texts(texts)
    , m_autoplay(autoplay)
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_float = new FloatLink(bridge, storage, this);
    connect(m_float, &FloatLink::floatingVideoIdChanged, this,
            &PlayerController::floatingVideoIdChanged);
    connect(m_float, &FloatLink::floatingVideoIdChanged, this, [this] { mediaChanged(); });
    connect(m_float, &FloatLink::floatingVideoIdChanged, this, &PlayerController::updateWebUse);
    connect(m_float, &FloatLink::openFinished, this, &PlayerController::updateWebUse);
    bool rateClean = true;
    m_rate = readStoredRate(storage ? storage->readRaw(kRateKey) : std::nullopt, &rateClean);
    if (storage && !rateClean)
        storage->markDamagedRaw(kRateKey);
    m_miniSize = new MiniPlayerSize(storage, this);
    m_handOver = new FloatHandOver(bridge, settings, library, [this] { return m_video.id; }, this);
    connect(m_handOver, &FloatHandOver::returned, this, &PlayerController::takeBack);
    connect(m_handOver, &FloatHandOver::focusLeft, this, &PlayerController::focusLeftWindow);
    m_upNext = new UpNextOffer(this);
    m_shown = shown();
    if (texts) {
        connect(texts, &Texts::languageChanged, this, &PlayerController::stateChanged);
        connect(texts, &Texts::languageChanged, this, &PlayerController::rateTextChanged);
    }
    if (autoplay) {
        autoplay->setSendToAll([this](const QString& cmd, const QJsonObject& fields) {
            send(cmd, fields);
            m_float->sendCommand(cmd, fields);
        });
    }

    // A frame that keeps loading may be on a slow network as well as on a service that
    // cannot be reached: the page says it takes long and the frame goes on waiting.
    m_readyTimer.setSingleShot(true);
    m_readyTimer.setInterval(kReadyTimeoutMs);
    connect(&m_readyTimer, &QTimer::timeout, this, [this] {
        if (!hasFrame() || m_failed || m_slow)
            return;
        m_slow = true;
        changed();
    });
    connect(WebPages::instance(), &WebPages::failedChanged, this, [this] {
        if (hasVideo() && !m_failed)
            giveUp();
    });
    m_webIdleTimer.setSingleShot(true);
    m_webIdleTimer.setInterval(kWebIdleMs);
    connect(&m_webIdleTimer, &QTimer::timeout, this, [this] {
        if (!m_webWanted || hasVideo() || m_float->isWanted())
            return;
        m_webWanted = false;
        emit webWantedChanged();
        m_giveBackTimer.start();
    });
    // The engine allocates on many threads while it loads a page or lets one go, and frees
    // most of it by the time the video plays or the view has gone; the allocator would
    // keep those pages for the rest of the process.
    m_giveBackTimer.setSingleShot(true);
    m_giveBackTimer.setInterval(2000);
    connect(&m_giveBackTimer, &QTimer::timeout, this, &FrameRuntime::giveBackFreedMemory);
    if (bridge) {
        connect(bridge, &HostBridge::resized, this, [this] {
            if (m_fullscreen && m_bridge && !m_bridge->isFullscreen())
                setFullscreen(false);
        });
    }
}

PlayerController::~PlayerController()
{
    // The window closes or the application quits (also when the system ends it): the
    // page has played on since its last report, and that stays too. The library outlives
    // the player and writes what is queued as it goes.
    keepLastPosition();
    mediaGone();
    if (m_autoplay)
        m_autoplay->setSendToAll({});
}

PlayerController* PlayerController::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<PlayerController>(engine);
}

// Video id and load counter, such as "abc:3". Loading the same video again by force gives "abc:4"
// and so a new frame. Empty means that no frame is wanted.
QString PlayerController::frameId() const
{
    if (!hasVideo() || m_failed || !isConfigured())
        return {};
    return m_video.id + u':' + QString::number(m_nonce);
}

QString PlayerController::frameAddress() const
{
    if (frameId().isEmpty())
        return {};
    // Uses the start given at load, not the current position, so the address stays the same while
    // the video plays.
    return playerPageAddress(service().host, m_video.youtubeId, m_start);
}

QString PlayerController::frameTitle() const
{
    const QString prefix = m_texts ? m_texts->translate(QStringLiteral("player.title"))
                                   : QStringLiteral("YouTube video player");
    return prefix + QStringLiteral(": ") + m_video.title;
}

QString PlayerController::rateText() const
{
    return formatRate(m_rate, m_texts ? m_texts->language() : QString());
}

QString PlayerController::rateLabel(double rate) const
{
    return formatRate(rate, m_texts ? m_texts->language() : QString());
}

PlayerController::Mode PlayerController::mode() const
{
    if (!hasVideo() || m_failed || !isConfigured())
        return Mode::None;
    if (m_mini)
        return Mode::Mini;
    if (m_slot)
        return m_fullscreen ? Mode::Fullscreen : Mode::Slot;
    return Mode::Parked;
}

QString PlayerController::floatingVideoId() const
{
    return m_float->floatingVideoId();
}

PlayerController::Shown PlayerController::shown() const
{
    return {m_video, m_start,    m_nonce,      m_slot,  m_mini,  m_playing, m_failed,
            m_slow,  m_rate,     m_fullscreen, m_ended, mode()};
}

void PlayerController::changed()
{
    updateWebUse();
    const Shown before = m_shown;
    m_shown = shown();
    if (m_shown != before) {
        const Shown& now = m_shown;
        if (now.video != before.video || now.start != before.start || now.nonce != before.nonce)
            emit videoChanged();
        if (now.slot != before.slot)
            emit slotChanged();
        if (now.mini != before.mini)
            emit miniChanged();
        if (now.playing != before.playing)
            emit playingChanged();
        if (now.failed != before.failed)
            emit failedChanged();
        if (now.slow != before.slow)
            emit slowChanged();
        if (now.rate != before.rate) {
            emit rateChanged();
            emit rateTextChanged();
        }
        if (now.fullscreen != before.fullscreen)
            emit fullscreenChanged();
        if (now.ended != before.ended)
            emit endedChanged();
        if (now.mode != before.mode)
            emit modeChanged();
    }
    emit stateChanged();
    mediaChanged();
}

void PlayerController::updateWebUse()
{
    if (hasVideo() || m_float->isWanted()) {
        m_webIdleTimer.stop();
        if (!m_webWanted && hasVideo()) {
            m_webWanted = true;
            emit webWantedChanged();
        }
    } else if (m_webWanted && !m_webIdleTimer.isActive()) {
        m_webIdleTimer.start();
    }
}

// Ties a position to the present moment. currentTime() counts on from this pair, so both values
// have to be set together.
void PlayerController::anchor(double position)
{
    m_anchorPosition = position;
    m_anchorTime = m_now();
}

double PlayerController::currentTime() const
{
    if (!m_playing || m_anchorTime <= 0)
        return m_anchorPosition;
    // A clock set back does not play backwards; the video does not play past its end.
    const double elapsed = std::max<qint64>(0, m_now() - m_anchorTime) / 1000.0;
    const double end = m_duration > 0 ? m_duration : bounds::kMaxSeconds;
    return std::min(m_anchorPosition + elapsed * m_rate, end);
}

void PlayerController::keepLastPosition()
{
    if (!hasVideo() || m_failed || !m_playing || !m_begun || !m_library)
        return;
    m_library->setProgress(m_video.id, currentTime(), m_duration);
}

void PlayerController::load(const PlayerVideo& video, double start, bool force)
{
    if (!video.isValid())
        return;
    // A start that is no place in a video (a broken stored position) plays from the start.
    start = bounds::seconds(start).value_or(0);
    if (!m_fullscreenCarry.isEmpty() && m_fullscreenCarry != video.id)
        m_fullscreenCarry.clear();
    if (hasVideo() && m_video.id == video.id && !force) {
        if (m_video.title != video.title) {
            m_video = video;
            changed();
            emit frameChanged();
        }
        return;
    }
    // The floating window played this video on after its page read where to start: the
    // library holds what it played, and the video resumes from there by the library's rule.
    start = m_handOver->startOf(video.id, start, !force && floatingVideoId().isEmpty());
    anchor(start);
    m_video = video;
    m_start = start;
    ++m_nonce;
    m_playing = false;
    m_begun = false;
    m_failed = false;
    m_slow = false;
    m_mini = false;
    m_duration = 0;
    m_ended.clear();
    m_readyTimer.stop();
    changed();
    emit frameChanged();
    m_float->closeFloat();
    // Without its web module (missing, or of another build) no video can play here.
    if (WebPages::instance()->isFailed())
        giveUp();
}

// Ignored unless the slot is for the loaded video, so a page that attaches before its load() gets
// nothing.
void PlayerController::attachSlot(QObject* slot, const QString& videoId)
{
    if (!hasVideo() || m_video.id != videoId || !slot)
        return;
    // Attaching the same slot twice in a row must not connect to its destroyed signal a second
    // time.
    if (m_slotRaw != slot) {
        // A page that goes away without releasing its slot releases it by going; a page
        // that takes its place within the same turn keeps the player.
        connect(slot, &QObject::destroyed, this, [this, slot] {
            if (m_slotRaw != slot)
                return;
            // Waits for the event loop so that a following page can attach first. The serial is
            // needed as well as the pointer, since a new slot may be created at the address of the
            // old one.
            QTimer::singleShot(0, this, [this, slot, serial = m_slotSerial] {
                if (m_slotRaw == slot && m_slotSerial == serial)
                    releaseCurrentSlot();
            });
        });
    }
    ++m_slotSerial;
    m_slot = slot;
    m_slotRaw = slot;
    m_mini = false;
    if (!m_fullscreenCarry.isEmpty() && m_fullscreenCarry == videoId)
        setFullscreen(true);
    changed();
}

// A page that has already been replaced by another slot may release late; that must not take the
// player from the new holder.
void PlayerController::releaseSlot(QObject* slot)
{
    if (!slot || slot != m_slotRaw)
        return;
    releaseCurrentSlot();
}

void PlayerController::releaseCurrentSlot()
{
    if (m_playing && m_handOver->autoFloats()) {
        handToFloat(false);
        return;
    }
    if (m_playing) {
        m_slot = nullptr;
        m_slotRaw = nullptr;
        m_mini = true;
        changed();
        return;
    }
    // Paused, ended, given up or still loading: it closes with its page, and the next
    // visit loads it afresh.
    close();
}

void PlayerController::handToFloat(bool focus)
{
    if (!hasVideo())
        return;
    const PlayerVideo video = m_video;
    const double position = currentTime();
    const bool playing = m_playing;
    m_handOver->handOver(video.id, position, m_begun || playing);
    if (m_fullscreen)
        setFullscreen(false);
    close();
    m_float->openFloat(video, position, playing, focus);
}

void PlayerController::close()
{
    const bool wasFullscreen = m_fullscreen;
    const bool hadFrame = !frameId().isEmpty();
    anchor(0);
    m_anchorTime = 0;
    m_video = {};
    m_slot = nullptr;
    m_slotRaw = nullptr;
    m_mini = false;
    m_playing = false;
    m_begun = false;
    m_failed = false;
    m_slow = false;
    m_fullscreen = false;
    m_duration = 0;
    m_ended.clear();
    m_readyTimer.stop();
    frameCreated({});
    // The window leaves fullscreen with the player; a carry-over stays, so that the video
    // autoplay goes to next fills the window again once its page attaches it.
    if (wasFullscreen && m_bridge)
        m_bridge->setFullscreen(false);
    changed();
    if (hadFrame)
        emit frameChanged();
}

void PlayerController::setFullscreen(bool on)
{
    // Comes before the early return, so a pending carry-over is dropped even when the player is
    // not fullscreen at the moment.
    if (!on)
        m_fullscreenCarry.clear();
    if (on == m_fullscreen || (on && !hasVideo()))
        return;
    // Set before the window is told: when leaving fullscreen, the resize handler in the
    // constructor then finds the flag off and does nothing.
    m_fullscreen = on;
    if (m_bridge)
        m_bridge->setFullscreen(on);
    changed();
}

void PlayerController::setRate(double rate)
{
    const double s = snapRate(rate);
    if (m_storage)
        m_storage->writeRaw(kRateKey, QString::number(s));
    const bool differs = s != m_rate;
    // The time played so far has to be counted at the old rate. Ten seconds played at 1 and then a
    // switch to 2 would otherwise read as 20 s.
    if (differs)
        anchor(currentTime());
    m_rate = s;
    if (differs)
        changed();
    // Sent even when the rate is unchanged here, so the page is set to it in any case.
    send(QStringLiteral("rate"), {{QStringLiteral("rate"), s}});
}

// The rate was changed in the page itself. It is stored like a chosen one but not sent back, as
// the page already has it.
void PlayerController::applyPageRate(double rate)
{
    const double s = snapRate(rate);
    if (s == m_rate)
        return;
    anchor(currentTime());
    if (m_storage)
        m_storage->writeRaw(kRateKey, QString::number(s));
    m_rate = s;
    changed();
}

bool PlayerController::seekTo(const QString& videoId, double time)
{
    if (!hasVideo() || m_video.id != videoId || m_failed || !bounds::seconds(time))
        return false;
    anchor(time);
    send(QStringLiteral("seek"), {{QStringLiteral("time"), time}});
    send(QStringLiteral("play"));
    return true;
}

void PlayerController::setPlayingFlag(bool playing)
{
    if (playing == m_playing)
        return;
    // Has to run before the flag changes. On a pause it freezes the position reached; on a start
    // it sets the time to now, so a minute spent paused is not added to the position.
    anchor(currentTime());
    m_playing = playing;
    if (playing)
        m_ended.clear();
}

void PlayerController::handleEvent(const PlayerEvent& e)
{
    if (!hasVideo())
        return;
    const QString id = m_video.id;
    if (e.type == u"error") {
        giveUp();
        return;
    }
    if (e.type == u"ready") {
        m_readyTimer.stop();
        if (m_slow) {
            m_slow = false;
            changed();
        }
        if (m_rate != 1)
            send(QStringLiteral("rate"), {{QStringLiteral("rate"), m_rate}});
        if (!m_pendingStart.isEmpty() && m_pendingStart == id) {
            m_pendingStart.clear();
            send(QStringLiteral("play"));
        }
        m_giveBackTimer.start();
        emit frameReady();
        return;
    }
    if (e.type == u"rate") {
        if (e.rate)
            applyPageRate(*e.rate);
        return;
    }
    bool stateChange = false;
    if (e.type == u"state" && e.state) {
        const double code = *e.state;
        const bool before = m_playing;
        setPlayingFlag(isPlayingState(code));
        m_begun = m_begun || m_playing;
        stateChange = before != m_playing;
        if (code == 1 && m_library)
            m_library->recordWatch(id);
        if (code == 0) {
            m_ended = id;
            m_playing = false;
            stateChange = true;
            // The watch page decides on autoplay from this change before the "end"
            // choice of the sleep timer is spent.
            changed();
            stateChange = false;
            if (m_autoplay)
                m_autoplay->videoEnded();
        }
    }
    if ((e.type == u"progress" || e.type == u"state") && e.time) {
        // Until the video plays in this frame, the page only says where it was loaded
        // (0 for a video watched to its end): that is no position of the viewer's and
        // never replaces the stored one. A time a second beyond the start has played.
        m_begun = m_begun || *e.time >= m_start + 1;
        // Far from where the clock says: the viewer jumped (keys, the page's bar).
        const bool jumped = std::abs(*e.time - currentTime()) > 2.0 && m_anchorTime > 0;
        anchor(*e.time);
        if (jumped)
            mediaSeeked(qint64(*e.time * 1e6));
        if (e.duration && *e.duration > 0 && *e.duration != m_duration) {
            m_duration = *e.duration;
            mediaChanged();
        }
        if (m_library && m_begun)
            m_library->setProgress(id, *e.time, e.duration.value_or(0));
    }
    if (stateChange)
        changed();
}

void PlayerController::frameShown()
{
    m_readyTimer.start();
}

void PlayerController::frameLost()
{
    // The video stopped with its page, and nobody told the page's events: it cannot play
    // here now.
    if (hasVideo())
        giveUp();
}

void PlayerController::giveUp()
{
    m_readyTimer.stop();
    m_failed = true;
    m_slow = false;
    m_playing = false;
    m_mini = false;
    frameCreated({});
    changed();
    emit frameChanged();
}

void PlayerController::openWatchPage()
{
    if (hasVideo() && m_router)
        m_router->push(watchAddress(m_video.id));
}

void PlayerController::recallFloat()
{
    m_float->recallFloat();
}

// Works only while the player sits in its page; the mini player takes no keys. False leaves the
// key to others.
bool PlayerController::handleKey(int key, int modifiers, bool blocked)
{
    if (!inSlot() || blocked)
        return false;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    const auto seekBy = [this](int delta) {
        send(QStringLiteral("seekBy"), {{QStringLiteral("delta"), delta}});
    };
    switch (playerKeyAction(key, modifiers & Qt::ShiftModifier, m_fullscreen)) {
    case KeyAction::None:
        return false;
    case KeyAction::LeaveFullscreen:
        setFullscreen(false);
        break;
    case KeyAction::RateUp:
        setRate(m_rate + 0.25);
        break;
    case KeyAction::RateDown:
        setRate(m_rate - 0.25);
        break;
    case KeyAction::Swallow:
        return false;
    case KeyAction::Toggle:
        toggle();
        break;
    case KeyAction::SeekBack5:
        seekBy(-5);
        break;
    case KeyAction::SeekForward5:
        seekBy(5);
        break;
    case KeyAction::SeekBack10:
        seekBy(-10);
        break;
    case KeyAction::SeekForward10:
        seekBy(10);
        break;
    case KeyAction::ToggleMute:
        send(QStringLiteral("toggleMute"));
        break;
    case KeyAction::ToggleFullscreen:
        toggleFullscreen();
        break;
    }
    return true;
}

void PlayerController::focusLeftWindow()
{
    // A fresh look at the state: it may have changed since the focus went.
    if (inSlot() && m_playing && !m_fullscreen)
        handToFloat(false);
}

void PlayerController::takeBack(const PlayerVideo& video, double time, bool playing)
{
    if (playing)
        requestStart(video.id);
    load(video, time, true);
    m_float->clearFloatingVideo();
    if (m_router)
        m_router->push(watchAddress(video.id));
    if (m_bridge) {
        m_bridge->unminimize();
        m_bridge->show();
        m_bridge->focus();
    }
}

} // namespace elmiro::player

namespace elmiro::player {

void PlayerController::offerNext(QObject* page, const QString& videoId, std::function<void()> next)
{
    if (!next && m_nextPage && m_nextPage != page)
        return; // another page's offer stands
    // Held weakly: when the page is destroyed the pointer turns null and the offer lapses without
    // a call.
    m_nextPage = next ? page : nullptr;
    m_nextVideoId = next ? videoId : QString();
    m_next = std::move(next);
    mediaChanged();
}

MediaState PlayerController::mediaState() const
{
    if (!hasVideo() || m_failed || !floatingVideoId().isEmpty())
        return {};
    MediaState s = videoMediaState(m_video, m_playing, currentTime(), m_duration);
    s.rate = m_rate;
    // An offer counts only while its page lives and its video is the one loaded, so one left from
    // an earlier video does not enable "next".
    s.canGoNext = m_next && m_nextPage && m_nextVideoId == m_video.id;
    return s;
}

void PlayerController::mediaCommand(MediaCommand command)
{
    switch (command) {
    case MediaCommand::Play:
        play();
        break;
    case MediaCommand::Pause:
    case MediaCommand::Stop: // the video stays where it is, as the mini player's close would not
        pause();
        break;
    case MediaCommand::PlayPause:
        toggle();
        break;
    case MediaCommand::Next:
        // The same test as in mediaState(), since a command may arrive after the offer has lapsed.
        if (m_next && m_nextPage && m_nextVideoId == m_video.id)
            m_next();
        break;
    }
}

void PlayerController::mediaSeek(qint64 positionUs)
{
    const std::optional<double> time = bounds::seconds(double(positionUs) / 1e6);
    if (!hasVideo() || m_failed || !time)
        return;
    anchor(*time);
    send(QStringLiteral("seek"), {{QStringLiteral("time"), *time}});
    mediaSeeked(positionUs);
}

} // namespace elmiro::player
