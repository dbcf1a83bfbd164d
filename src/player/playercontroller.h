#pragma once

#include "framehost.h"
#include "mediasource.h"
#include "miniplayersize.h"
#include "playerkeys.h"
#include "playervideo.h"
#include "upnextoffer.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <functional>

namespace elmiro {
class HostBridge;
class LibraryStore;
class Router;
class Settings;
class Storage;
class Texts;
}

namespace elmiro::player {

class AutoplaySleep;
class FloatHandOver;
class FloatLink;

// The one player of the main window. It owns the frame of the player page while the
// viewer moves between pages; a page offers a slot and the view covers it with the frame,
// docks it into the corner (mini) when the slot goes while the video plays, or hands it
// to the floating window. It records watching and progress in the library.
class PlayerController : public elmiro::player::FrameHost, public MediaSource {
    Q_OBJECT
    QML_NAMED_ELEMENT(Player)
    QML_SINGLETON
    Q_PROPERTY(elmiro::player::PlayerVideo video READ video NOTIFY videoChanged FINAL)
    Q_PROPERTY(QString videoId READ videoId NOTIFY videoChanged FINAL)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY videoChanged FINAL)
    Q_PROPERTY(double start READ start NOTIFY videoChanged FINAL)
    Q_PROPERTY(int nonce READ nonce NOTIFY videoChanged FINAL)
    Q_PROPERTY(QObject* slot READ slot NOTIFY slotChanged FINAL)
    Q_PROPERTY(bool mini READ isMini NOTIFY miniChanged FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged FINAL)
    Q_PROPERTY(bool failed READ isFailed NOTIFY failedChanged FINAL)
    // The frame has not said "ready" in a long while: it still may, and the page offers to
    // try again meanwhile.
    Q_PROPERTY(bool slow READ isSlow NOTIFY slowChanged FINAL)
    Q_PROPERTY(double rate READ rate NOTIFY rateChanged FINAL)
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateTextChanged FINAL)
    Q_PROPERTY(bool fullscreen READ isFullscreen NOTIFY fullscreenChanged FINAL)
    Q_PROPERTY(QString ended READ ended NOTIFY endedChanged FINAL)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged FINAL)
    Q_PROPERTY(elmiro::player::MiniPlayerSize* miniSize READ miniSize CONSTANT FINAL)
    Q_PROPERTY(elmiro::player::UpNextOffer* upNext READ upNext CONSTANT FINAL)
    Q_PROPERTY(QString floatingVideoId READ floatingVideoId NOTIFY floatingVideoIdChanged FINAL)
    Q_PROPERTY(QList<double> rateChoices READ rateChoices CONSTANT FINAL)
    // Whether the main window keeps its web view: from the first video on, and for
    // kWebIdleMs after the last one closed.
    Q_PROPERTY(bool webWanted READ isWebWanted NOTIFY webWantedChanged FINAL)

public:
    using Clock = std::function<qint64()>;

    // Where the frame is shown: nowhere (no video, or it cannot play here), waiting
    // off-screen without a slot, over the page's slot, filling the window, or docked in
    // the corner.
    enum class Mode { None, Parked, Slot, Fullscreen, Mini };
    Q_ENUM(Mode)

    PlayerController(PlayerService service, HostBridge* bridge, Storage* storage,
                     LibraryStore* library, Settings* settings, Router* router, Texts* texts,
                     AutoplaySleep* autoplay, QObject* parent = nullptr);
    ~PlayerController() override;
    static PlayerController* create(QQmlEngine* engine, QJSEngine*);

    void setClock(Clock clock) { m_now = std::move(clock); }
    // How long a shown frame may take to say "ready" before it counts as slow.
    static constexpr int kReadyTimeoutMs = 15000;
    void setReadyTimeout(int ms) { m_readyTimer.setInterval(ms); }
    // How long the web view outlives the last video. A video counts until it is closed:
    // paused in the page or the mini player, or open in the floating window, the viewer
    // may come back to it. Past this span the view goes, and with it the engine's page
    // processes and their memory; the next video makes the view again.
    static constexpr int kWebIdleMs = 60000;
    void setWebIdleSpan(int ms) { m_webIdleTimer.setInterval(ms); }
    bool isWebWanted() const { return m_webWanted; }

    // Frame wanted now: one per load, identified by the video id and the load counter.
    QString frameAddress() const override;
    QString frameId() const override;
    QString frameTitle() const override;

    const PlayerVideo& video() const { return m_video; }
    QString videoId() const { return m_video.id; }
    bool hasVideo() const { return m_video.isValid(); }
    double start() const { return m_start; }
    int nonce() const { return m_nonce; }
    QObject* slot() const { return m_slot; }
    bool isMini() const { return m_mini; }
    bool isPlaying() const { return m_playing; }
    bool isFailed() const { return m_failed; }
    bool isSlow() const { return m_slow; }
    double rate() const { return m_rate; }
    QString rateText() const;
    // A speed as the menu shows it, in the interface language ("1,25×").
    Q_INVOKABLE QString rateLabel(double rate) const;
    bool isFullscreen() const { return m_fullscreen; }
    QString ended() const { return m_ended; }
    Mode mode() const;
    bool inSlot() const { return hasVideo() && m_slot && !m_mini && !m_failed; }
    MiniPlayerSize* miniSize() const { return m_miniSize; }
    UpNextOffer* upNext() const { return m_upNext; }
    QString floatingVideoId() const;
    QList<double> rateChoices() const { return {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}; }
    FloatLink* floatLink() const { return m_float; }

    void load(const Video& video, double start, bool force = false)
    {
        load(PlayerVideo::from(video), start, force);
    }
    void load(const PlayerVideo& video, double start, bool force = false);
    Q_INVOKABLE void attachSlot(QObject* slot, const QString& videoId);
    Q_INVOKABLE void releaseSlot(QObject* slot);
    Q_INVOKABLE void handToFloat(bool focus);
    Q_INVOKABLE void close();
    Q_INVOKABLE void setFullscreen(bool on);
    Q_INVOKABLE void toggleFullscreen() { setFullscreen(!m_fullscreen); }
    Q_INVOKABLE void setRate(double rate);
    Q_INVOKABLE bool seekTo(const QString& videoId, double time);
    // The last reported position, played on at the speed since then while playing, never
    // past the video's length.
    Q_INVOKABLE double currentTime() const;
    Q_INVOKABLE void continueInFullscreen(const QString& videoId) { m_fullscreenCarry = videoId; }
    Q_INVOKABLE void requestStart(const QString& videoId) { m_pendingStart = videoId; }
    // Commands of the mini player and the click overlay.
    Q_INVOKABLE void play() { send(QStringLiteral("play")); }
    Q_INVOKABLE void pause() { send(QStringLiteral("pause")); }
    Q_INVOKABLE void toggle() { send(QStringLiteral("toggle")); }
    // The mini player's header: back to the video's page.
    Q_INVOKABLE void openWatchPage();
    Q_INVOKABLE void recallFloat();

    // A key pressed in the main window while the player is in its page. `blocked` covers
    // editable targets, Space on buttons and links, and open dialogs. True when consumed.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool blocked);

    // The watch page of the playing video offers where "next" goes (autoplay or playlist);
    // an empty action, or the page's end, withdraws the offer.
    void offerNext(QObject* page, const QString& videoId, std::function<void()> next);

    // The desktop's media controls. While the video plays in the floating window, that
    // window answers them.
    MediaState mediaState() const override;
    void mediaCommand(MediaCommand command) override;
    void mediaSeek(qint64 positionUs) override;

signals:
    // Any change of the playback state, for the C++ observers that recompute from many of
    // its properties. Each property has a signal of its own that comes only when it changed.
    void stateChanged();
    void videoChanged();
    void slotChanged();
    void miniChanged();
    void playingChanged();
    void failedChanged();
    void slowChanged();
    void rateChanged();
    void rateTextChanged();
    void fullscreenChanged();
    void endedChanged();
    void modeChanged();
    void floatingVideoIdChanged();
    void webWantedChanged();
    // The frame shown now said it is ready to play.
    void frameReady();

protected:
    void handleEvent(const PlayerEvent& event) override;
    void frameShown() override;
    void frameLost() override;

private:
    // What the properties showed when their signals last went out.
    struct Shown {
        PlayerVideo video;
        double start = 0;
        int nonce = 0;
        // Guarded: a slot made where one that went was is another slot.
        QPointer<QObject> slot;
        bool mini = false;
        bool playing = false;
        bool failed = false;
        bool slow = false;
        double rate = 1;
        bool fullscreen = false;
        QString ended;
        Mode mode = Mode::None;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;
    void changed();
    void anchor(double position);
    void setPlayingFlag(bool playing);
    void applyPageRate(double rate);
    // The main window lost the focus a while ago: a video playing in its page goes on in
    // the floating window.
    void focusLeftWindow();
    // The floating window gave its video back.
    void takeBack(const PlayerVideo& video, double time, bool playing);
    void releaseCurrentSlot();
    // Keeps the web view while a video is open here or in the floating window, and
    // starts the idle span once neither is.
    void updateWebUse();
    // Writes the position estimated now, while the video plays, as the player goes.
    void keepLastPosition();
    // The page cannot play this video here (its error, or its page went).
    void giveUp();

    QPointer<HostBridge> m_bridge;
    Storage* m_storage;
    QPointer<LibraryStore> m_library;
    QPointer<Router> m_router;
    Texts* m_texts;
    AutoplaySleep* m_autoplay;
    FloatLink* m_float = nullptr;
    FloatHandOver* m_handOver = nullptr;
    Clock m_now;

    PlayerVideo m_video;
    double m_start = 0;
    int m_nonce = 0;
    QPointer<QObject> m_slot;
    QObject* m_slotRaw = nullptr; // compared only, never dereferenced
    quint64 m_slotSerial = 0;     // counts attachments
    bool m_mini = false;
    bool m_playing = false;
    // The video has played in this frame (a playing state, or a time past the start):
    // only from then on do the page's reports write the position.
    bool m_begun = false;
    bool m_failed = false;
    bool m_slow = false;
    double m_rate = 1;
    bool m_fullscreen = false;
    QString m_ended;

    double m_anchorPosition = 0;
    qint64 m_anchorTime = 0;
    QString m_fullscreenCarry;
    QString m_pendingStart;
    Shown m_shown;
    MiniPlayerSize* m_miniSize = nullptr;
    UpNextOffer* m_upNext = nullptr;
    QTimer m_readyTimer; // from the frame's showing until its "ready"
    QTimer m_webIdleTimer; // from the last video's close until the web view goes
    // From a page's "ready" or the web view's going until the memory that the engine's
    // setting up or taking down freed is handed back.
    QTimer m_giveBackTimer;
    bool m_webWanted = false;
    double m_duration = 0; // as the page last reported it
    QPointer<QObject> m_nextPage;
    QString m_nextVideoId;
    std::function<void()> m_next;
};

} // namespace elmiro::player
