#pragma once

#include "mediasource.h"

#include "hostbridge.h"
#include "liverules.h"
#include "playercontroller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

namespace elmiro::player {

class LivePlayer;

// The one object our live page reaches over the web channel: what to play, and the page's
// reports of its video element. It holds no object-valued properties.
class LivePageSide : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString source READ source NOTIFY attachmentChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY attachmentChanged FINAL)
    Q_PROPERTY(QString poster READ poster NOTIFY attachmentChanged FINAL)
    // A new number asks the page to detach and attach from the start; 0: stay detached.
    Q_PROPERTY(int attachment READ attachment NOTIFY attachmentChanged FINAL)

public:
    explicit LivePageSide(QObject* parent = nullptr) : QObject(parent) {}

    QString source() const { return m_source; }
    QString title() const { return m_title; }
    // The packed poster at the address our page can load it from.
    QString poster() const;
    int attachment() const { return m_attachment; }

    // From the page. Each call names the attachment it belongs to; calls of an earlier
    // attachment are dropped.
    Q_INVOKABLE void attached(int attachment);
    Q_INVOKABLE void report(int attachment, bool paused, double currentTime, double playingDateMs);
    Q_INVOKABLE void started(int attachment);
    Q_INVOKABLE void failure(int attachment, const QString& reason);
    Q_INVOKABLE void resumed(int attachment, double currentTime, double liveSyncPosition,
                             double seekableEnd);
    Q_INVOKABLE void doubleClicked(int attachment);

signals:
    void attachmentChanged();
    // To the page.
    void seek(int attachment, double time);
    void togglePlay(int attachment);

private:
    friend class LivePlayer;
    QString m_source;
    QString m_title;
    QString m_poster;
    int m_attachment = 0;
    class LivePlayer* m_owner = nullptr;
};

// The HLS player of the channel page: it attaches the page to the stream, runs the
// watchdog on the page's reports, answers the page's failures and goes back to live after
// a pause. A failure stops everything until `retry()`.
class LivePlayer : public QObject, public MediaSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString poster READ poster WRITE setPoster NOTIFY sourceChanged FINAL)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool failed READ isFailed NOTIFY failedChanged FINAL)
    Q_PROPERTY(QString failReason READ failReason NOTIFY failedChanged FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged FINAL)
    // The element's time as last reported, in seconds.
    Q_PROPERTY(double position READ position NOTIFY positionChanged FINAL)
    Q_PROPERTY(QObject* pageSide READ pageSide CONSTANT FINAL)
    // Tests only: a shorter stall limit.
    Q_PROPERTY(int stallLimitMs READ stallLimitMs WRITE setStallLimitMs NOTIFY sourceChanged FINAL)

public:
    explicit LivePlayer(QObject* parent = nullptr);
    ~LivePlayer() override;
    // Without a QML engine (tests): the main window's player to pause and the clock.
    void setMainPlayer(PlayerController* controller) { m_mainPlayer = controller; }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    QString source() const { return m_page->m_source; }
    void setSource(const QString& source);
    QString title() const { return m_page->m_title; }
    void setTitle(const QString& title);
    QString poster() const { return m_page->m_poster; }
    void setPoster(const QString& poster);
    bool isActive() const { return m_active; }
    void setActive(bool on);
    bool isFailed() const { return m_failed; }
    QString failReason() const { return m_failReason; }
    bool isPlaying() const { return m_playing; }
    double position() const { return m_last.currentTime; }
    QObject* pageSide() const { return m_page; }
    int stallLimitMs() const { return int(m_stallLimitMs); }
    void setStallLimitMs(int ms);

    // Leaves the failed state with a new attachment from the start.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void togglePlay();

    // The desktop's media controls: a live stream has no length and no seeking.
    MediaState mediaState() const override;
    void mediaCommand(MediaCommand command) override;
    void mediaSeek(qint64) override {}

signals:
    void sourceChanged();
    void activeChanged();
    void failedChanged();
    void playingChanged();
    void positionChanged();
    void doubleClicked();

private:
    friend class LivePageSide;
    void reattach();
    void detach();
    void fail(const QString& reason);
    void onAttached();
    void onReport(const LiveReport& report);
    void onStarted();
    void onResumed(double currentTime, std::optional<double> sync, std::optional<double> seekEnd);
    void tick();
    qint64 now() const;
    PlayerController* mainPlayer();

    LivePageSide* m_page;
    QTimer m_tick;
    std::optional<LiveWatchdog> m_watchdog;
    LiveReport m_last;
    bool m_active = false;
    bool m_failed = false;
    bool m_playing = false;
    QString m_failReason;
    qint64 m_stallLimitMs = LiveWatchdog::kStallLimitMs;
    int m_counter = 0;
    QPointer<PlayerController> m_mainPlayer;
    std::function<qint64()> m_clock;
};

// The fullscreen flag of the channel page. Once it has been on, every change asks the host
// to put the window in or out of fullscreen; the host leaving fullscreen turns it off; the
// page going restores the window.
// What a key does on the channel page: F switches fullscreen, Escape leaves it (and is
// taken even when it is off), Space plays or pauses; never with Ctrl, Meta or Alt, nor
// when the focused item keeps the key.
enum class ChannelKey { None, ToggleFullscreen, LeaveFullscreen, TogglePlay };
ChannelKey channelKeyAction(int key, int modifiers, bool blocked);

class ChannelFullscreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ isOn NOTIFY onChanged FINAL)
    Q_PROPERTY(elmiro::player::LivePlayer* player MEMBER m_player NOTIFY onChanged FINAL)

public:
    using QObject::QObject;
    ~ChannelFullscreen() override;
    // Without a QML engine (tests).
    void setBridge(HostBridge* bridge) { m_bridge = bridge; }

    bool isOn() const { return m_on; }
    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void toggle() { setOn(!m_on); }
    // The window's keys (see WindowKeys).
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool blocked);

signals:
    void onChanged();

private:
    HostBridge* bridge();
    QPointer<HostBridge> m_bridge;
    QPointer<LivePlayer> m_player;
    bool m_on = false;
    bool m_everOn = false;
    bool m_windowFullscreen = false;
    bool m_listening = false;
};

} // namespace elmiro::player
