#pragma once

#include "playervideo.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

namespace elmiro {
class HostBridge;
class Storage;
}

namespace elmiro::player {

// The main window's side of the floating player window: opening it where the viewer
// last left it (or in the corner of the main window's work area the first time), closing it, recalling it, and the id of the video it shows.
class FloatLink : public QObject {
    Q_OBJECT
public:
    FloatLink(HostBridge* bridge, Storage* storage, QObject* parent);

    QString floatingVideoId() const { return m_videoId; }
    // A window is open or on its way (an open not yet answered).
    bool isWanted() const { return m_wanted != 0; }

    // Asks the host for the window; a failure leaves no floating video and says nothing.
    // An open that completes when it is no longer wanted (a newer open, or a close while
    // it was opening) closes what it opened unless a newer open replaces it anyway.
    void openFloat(const PlayerVideo& video, double start, bool playing, bool focus);
    void closeFloat();
    void recallFloat();
    // A sleep-timer command for the floating window's player.
    void sendCommand(const QString& cmd, const QJsonObject& fields);
    void clearFloatingVideo();

    // The argument record of "open_float_window" for the current monitor of the bridge:
    // the stored place and size kept inside its work area, else its bottom-right corner.
    QJsonObject openArguments(const PlayerVideo& video, double start, bool playing,
                              bool focus) const;

signals:
    void floatingVideoIdChanged();
    // The open request finished (either way); tests wait for it.
    void openFinished(bool opened);

private:
    void setVideoId(const QString& id);

    QPointer<HostBridge> m_bridge;
    Storage* m_storage;
    QString m_videoId;
    quint64 m_lastOpen = 0; // counts open requests
    quint64 m_wanted = 0;   // the open whose window is wanted; 0: none
};

} // namespace elmiro::player
