/*
 * Holds the autoplay choice and the sleep choice and turns the latter into commands for the
 * players. The viewer's sleep choices go through choose(), which ends the running countdown before
 * it starts another; tick() then compares the clock with the deadline and sends fade, pause and
 * fadeReset through the function given to setSendToAll(). Without that function the commands are
 * dropped. Sleeping at the end of the video runs no timer: it holds autoplay back until
 * videoEnded() clears it.
 */
#include "autoplaysleep.h"

#include "playerprotocol.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QDateTime>

namespace elmiro::player {

namespace {
const QString kAutoplayKey = QStringLiteral("sv.autoplayNext");
constexpr int kTickMs = 500;
// With a tick each 500 ms the fade takes about 20 steps.
constexpr double kFadeMs = 10000;
} // namespace

bool readStoredAutoplay(const std::optional<QString>& text)
{
    return text && *text == u"1";
}

AutoplaySleep::AutoplaySleep(Storage* storage, Texts* texts, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_texts(texts)
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    const std::optional<QString> raw = storage ? storage->readRaw(kAutoplayKey) : std::nullopt;
    m_autoplay = readStoredAutoplay(raw);
    // A value other than "1" or "0" reads as off and is marked as damaged; a missing one is simply
    // the default.
    if (raw && *raw != u"1" && *raw != u"0")
        storage->markDamagedRaw(kAutoplayKey);
    if (storage) {
        // "Clear local data" removed the stored choice: the switch shows its default at once,
        // and nothing is written back until the viewer chooses again.
        connect(storage, &Storage::storageCleared, this, [this] {
            if (!m_autoplay)
                return;
            m_autoplay = false;
            emit autoplayChanged();
        });
    }
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &AutoplaySleep::tick);
    m_labelTimer.setInterval(1000);
    connect(&m_labelTimer, &QTimer::timeout, this, &AutoplaySleep::sleepLabelChanged);
    if (texts)
        connect(texts, &Texts::languageChanged, this, &AutoplaySleep::sleepLabelChanged);
}

AutoplaySleep* AutoplaySleep::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<AutoplaySleep>(engine);
}

void AutoplaySleep::setAutoplay(bool on)
{
    // Written even when the switch does not change: after the storage was cleared, choosing off
    // must still store "0".
    if (m_storage)
        m_storage->writeRaw(kAutoplayKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_autoplay == on)
        return;
    m_autoplay = on;
    emit autoplayChanged();
}

QString AutoplaySleep::sleepLabel() const
{
    if (m_atEnd)
        return m_texts ? m_texts->translate(QStringLiteral("sleep.endShort")) : QString();
    if (m_sleepAt > 0)
        return player::sleepLabel(double(m_sleepAt - m_now()));
    return m_texts ? m_texts->translate(QStringLiteral("sleep.label")) : QString();
}

void AutoplaySleep::sendAll(const QString& cmd, const QJsonObject& fields)
{
    if (m_send)
        m_send(cmd, fields);
}

void AutoplaySleep::stopTimer()
{
    m_timer.stop();
    m_labelTimer.stop();
    // Only a fade that went out is undone, so stopping an earlier countdown sends nothing.
    if (m_faded)
        sendAll(QStringLiteral("fadeReset"));
    m_faded = false;
}

void AutoplaySleep::setSleepTimer(double minutes)
{
    choose(false, minutes);
}

void AutoplaySleep::setSleepAtEnd()
{
    choose(true, 0);
}

void AutoplaySleep::clearSleepTimer()
{
    choose(false, 0);
}

void AutoplaySleep::choose(bool atEnd, double minutes)
{
    // Comes first, so that a fade begun under the old choice is undone before the new deadline
    // applies.
    stopTimer();
    m_atEnd = atEnd;
    m_sleepAt = 0;
    if (!atEnd && minutes > 0) {
        m_sleepAt = m_now() + qint64(minutes * 60000);
        m_timer.start();
        m_labelTimer.start();
    }
    emit sleepAtChanged();
    emit sleepLabelChanged();
}

void AutoplaySleep::tick()
{
    if (m_sleepAt <= 0)
        return;
    const double remaining = double(m_sleepAt - m_now());
    if (remaining <= 0) {
        // The pause goes out before stopTimer() restores the level; the other way round the sound
        // would come back while the video still plays.
        sendAll(QStringLiteral("pause"));
        stopTimer();
        m_sleepAt = 0;
        emit sleepAtChanged();
        emit sleepLabelChanged();
        return;
    }
    if (remaining <= kFadeMs) {
        m_faded = true;
        // With 2500 ms left the level is 0.25.
        sendAll(QStringLiteral("fade"), {{QStringLiteral("level"), remaining / kFadeMs}});
    }
}

void AutoplaySleep::videoEnded()
{
    if (!m_atEnd)
        return;
    // From here autoplayAllowed() follows the switch again, so a caller that decides about the
    // next video has to ask before this call.
    m_atEnd = false;
    emit sleepAtChanged();
    emit sleepLabelChanged();
}

} // namespace elmiro::player
