#pragma once

#include "framehost.h"
#include "mediasource.h"
#include "playervideo.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <QRectF>
#include <QQmlEngine>
#include <QQuickItem>

class QWindow;

namespace elmiro {
class HostBridge;
class Storage;
class Texts;
}

namespace elmiro::player {

// A grip along the edge of the frameless floating window: pressing it resizes the window
// from those edges; the pointer takes the matching shape over it.
struct ResizeGrip {
    Q_GADGET
    QML_VALUE_TYPE(resizeGrip)
    Q_PROPERTY(int edges READ edgesValue CONSTANT FINAL)
    Q_PROPERTY(double x READ x CONSTANT FINAL)
    Q_PROPERTY(double y READ y CONSTANT FINAL)
    Q_PROPERTY(double width READ width CONSTANT FINAL)
    Q_PROPERTY(double height READ height CONSTANT FINAL)
    Q_PROPERTY(int cursor READ cursorValue CONSTANT FINAL)

public:
    Qt::Edges edges;
    QRectF rect;
    Qt::CursorShape cursor;

    int edgesValue() const { return int(edges); }
    double x() const { return rect.x(); }
    double y() const { return rect.y(); }
    double width() const { return rect.width(); }
    double height() const { return rect.height(); }
    int cursorValue() const { return int(cursor); }
    bool operator==(const ResizeGrip&) const = default;
};
// The eight grips of a window of this size: the sides `band` px thick, the corners
// `corner` px square (so a corner is easy to hit).
QList<ResizeGrip> resizeGrips(QSizeF size, double band = 6, double corner = 14);

// The floating window's page: one frame of the player page for the whole life of the
// window, built from the window's address; it reports positions to the main window and
// takes the sleep timer's commands from it.
class FloatPage : public elmiro::player::FrameHost, public MediaSource {
    Q_OBJECT
    QML_NAMED_ELEMENT(FloatPlayer)
    QML_SINGLETON
    Q_PROPERTY(QString videoTitle READ videoTitle CONSTANT FINAL)
    Q_PROPERTY(bool showsFrame READ showsFrame CONSTANT FINAL)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY stateChanged FINAL)
    Q_PROPERTY(double time READ time NOTIFY stateChanged FINAL)
    Q_PROPERTY(double duration READ duration NOTIFY stateChanged FINAL)
    // Apart from the playback state, which changes with every report of the position.
    Q_PROPERTY(bool fullscreen READ isFullscreen NOTIFY fullscreenChanged FINAL)
    // The resize grips for the window's current size.
    Q_PROPERTY(QList<elmiro::player::ResizeGrip> grips READ grips NOTIFY gripsChanged FINAL)

public:
    // `query` holds the decoded keys of the page's address.
    FloatPage(PlayerService service, const QVariantMap& query, HostBridge* bridge,
              Storage* storage, Texts* texts, QObject* parent = nullptr);
    ~FloatPage() override;
    static FloatPage* create(QQmlEngine* engine, QJSEngine*);

    QString frameAddress() const override;
    QString frameId() const override;
    QString frameTitle() const override;

    const PlayerVideo& video() const { return m_video; }
    QString videoTitle() const { return m_video.title; }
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
    QList<ResizeGrip> grips() const { return resizeGrips(m_windowSize); }
    Q_INVOKABLE void setWindowSize(double width, double height);
    Q_INVOKABLE void startResize(int edges);
    // The title strip moves the window once the pointer, held down, has gone the
    // system's drag distance: a plain click leaves the window manager out, which would
    // otherwise start a move that holds the keyboard until the next click.
    Q_INVOKABLE void titlePressed(double x, double y);
    Q_INVOKABLE void titleMoved(double x, double y);
    Q_INVOKABLE void titleReleased();
    // The window of `item` (the page): where the viewer moves and sizes it is kept for the next
    // opening ("sv.floatGeometry"), outside full screen; written shortly after the last
    // change and when the window closes from here.
    Q_INVOKABLE void watchWindow(QQuickItem* item);
    void saveGeometry();
    // The desktop's media controls, while the video plays here.
    MediaState mediaState() const override;
    void mediaCommand(MediaCommand command) override;
    void mediaSeek(qint64 positionUs) override;

    // Keys of the floating page; true when consumed.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool blocked);

signals:
    void stateChanged();
    void fullscreenChanged();
    void gripsChanged();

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
    QSizeF m_windowSize;
    void attachWindow(QWindow* window);

    std::optional<QPointF> m_titlePress;
    QPointer<QWindow> m_window;
    QTimer m_geometryTimer;
    bool m_geometryMoved = false;
};

} // namespace elmiro::player
