#pragma once

#include "framehost.h"
#include "playervideo.h"

#include <QPointer>
#include <QQmlEngine>

namespace elmiro {
class HostBridge;
class Storage;
class Texts;
}

namespace elmiro::player {

// The floating window's page: one frame of the player page for the whole life of the
// window, built from the window's address; it reports positions to the main window and
// takes the sleep timer's commands from it.
class FloatPage : public FrameHost {
    Q_OBJECT
    QML_NAMED_ELEMENT(FloatPlayer)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap video READ videoMap CONSTANT FINAL)
    Q_PROPERTY(bool showsFrame READ showsFrame CONSTANT FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY stateChanged FINAL)
    Q_PROPERTY(double time READ time NOTIFY stateChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool fullscreen READ isFullscreen NOTIFY stateChanged FINAL)

public:
    // `query` holds the decoded keys of the page's address.
    FloatPage(PlayerService service, const QVariantMap& query, HostBridge* bridge,
              Storage* storage, Texts* texts, QObject* parent = nullptr);
    static FloatPage* create(QQmlEngine* engine, QJSEngine*);

    QString frameAddress() const override;
    QString frameId() const override;
    QString frameTitle() const override;

    const PlayerVideo& video() const { return m_video; }
    QVariantMap videoMap() const { return m_video.toMap(); }
    double start() const { return m_start; }
    bool startsPlaying() const { return m_play; }
    bool showsFrame() const { return isConfigured() && !m_video.youtubeId.isEmpty(); }
    bool isPlaying() const { return m_playing; }
    double time() const { return m_time; }
    double duration() const { return m_duration; }
    bool isFullscreen() const { return m_fullscreen; }

    Q_INVOKABLE void backToApp();
    Q_INVOKABLE void closeWindow();
    Q_INVOKABLE void setFullscreen(bool on);
    Q_INVOKABLE void toggle() { send(QStringLiteral("toggle")); }
    // Keys of the floating page; true when consumed.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool blocked);

signals:
    void stateChanged();

protected:
    void handleEvent(const PlayerEvent& event) override;

private:
    QJsonObject report() const;
    void emitAndClose(const QString& event);

    QPointer<HostBridge> m_bridge;
    Storage* m_storage;
    Texts* m_texts;
    PlayerVideo m_video;
    double m_start = 0;
    bool m_play = false;
    bool m_playing = false;
    double m_time = 0;
    double m_duration = 0;
    bool m_fullscreen = false;
    bool m_leaving = false;
};

} // namespace elmiro::player
