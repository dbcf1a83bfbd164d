/*
 * Follows a video that moved to the floating window and keeps the library up to date from what
 * that window reports. handOver() remembers where the video left the player; report() then checks
 * each message, decides whether the position may be written, and either notes the video for the
 * next startOf() or gives it back through returned(). A separate timer turns a lasting loss of
 * focus into focusLeft().
 */
#include "floathandover.h"

#include "bounds.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "settings.h"

#include <QJsonObject>

namespace elmiro::player {

FloatHandOver::FloatHandOver(HostBridge* bridge, Settings* settings, LibraryStore* library,
                             std::function<QString()> openHere, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_settings(settings)
    , m_library(library)
    , m_openHere(std::move(openHere))
{
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(250);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] {
        // The timer is not stopped when the focus comes back, so both conditions are tested again
        // when it fires.
        if (autoFloats() && !m_bridge->isFocused())
            emit focusLeft();
    });
    if (!bridge)
        return;
    connect(bridge, &HostBridge::focusChanged, this, [this](bool focused) {
        if (!focused)
            m_focusTimer.start();
    });
    bridge->listen(QStringLiteral("float:progress"), this,
                   [this](const QJsonValue& p) { report(p, false); });
    bridge->listen(QStringLiteral("float:return"), this,
                   [this](const QJsonValue& p) { report(p, true); });
}

bool FloatHandOver::autoFloats() const
{
    return m_bridge && m_settings && m_settings->storedAutoFloat();
}

void FloatHandOver::handOver(const QString& videoId, double from, bool begun)
{
    m_handedOver = {videoId, from, begun};
}

double FloatHandOver::startOf(const QString& videoId, double start, bool resumable)
{
    if (!m_lastReported.isEmpty() && m_lastReported == videoId && resumable && m_library)
        start = m_library->resumePosition(videoId);
    // Cleared even when the id did not match, so a report affects no more than the one load that
    // follows it.
    m_lastReported.clear();
    return start;
}

void FloatHandOver::report(const QJsonValue& payload, bool isReturn)
{
    if (!payload.isObject())
        return;
    const QJsonObject o = payload.toObject();
    const std::optional<PlayerVideo> video = PlayerVideo::fromJson(o.value(QStringLiteral("video")));
    const QJsonValue time = o.value(QStringLiteral("time"));
    const QJsonValue duration = o.value(QStringLiteral("duration"));
    const QJsonValue playing = o.value(QStringLiteral("playing"));
    // A time that is no place in a video drops the report as a wrong type would; a length
    // no video has is not known.
    const std::optional<double> at = bounds::seconds(time.toDouble());
    if (!video || !time.isDouble() || !at || !duration.isDouble() || !playing.isBool())
        return;
    const double length = bounds::seconds(duration.toDouble()).value_or(0);
    // A video that was not handed over from here has no start to compare with and counts as begun.
    bool begun = true;
    if (m_handedOver.videoId == video->id) {
        // Once true it stays true for this hand-over. Handed over at 40 s and paused, a report at
        // 40.5 s writes no position, while one at 41 s does.
        m_handedOver.begun = m_handedOver.begun || playing.toBool() || *at >= m_handedOver.from + 1;
        begun = m_handedOver.begun;
    }
    if (m_library) {
        if (playing.toBool())
            m_library->recordWatch(video->id);
        if (begun)
            m_library->setProgress(video->id, *at, length);
    }
    if (!isReturn) {
        if (m_openHere() != video->id)
            m_lastReported = video->id;
        return;
    }
    // Forgotten before the signal, so that a receiver may hand the video over again without losing
    // the new record.
    m_handedOver = {};
    emit returned(*video, *at, playing.toBool());
}

} // namespace elmiro::player
