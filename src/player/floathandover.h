#pragma once

#include "playervideo.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace elmiro {
class HostBridge;
class LibraryStore;
class Settings;
}

namespace elmiro::player {

// The floating window's side of the main window's player: what the player handed over to
// it, and what the window's reports write in the library. As in the player, the window
// writes no position of its own before the video has played (here before the hand-over,
// or there). The window's last report of a video that is not open here makes the next
// load of that video resume from the library: the start its page read is older than what
// the window played. With the automatic hand-over on, the main window that lost the focus
// (to the desktop shell's own hand-over too) for 250 ms hands its playing video over.
class FloatHandOver : public QObject {
    Q_OBJECT

public:
    // `openHere`: the id of the video open in the player now (empty: none).
    FloatHandOver(HostBridge* bridge, Settings* settings, LibraryStore* library,
                  std::function<QString()> openHere, QObject* parent = nullptr);

    // Whether a video playing in the main window goes to the floating window by itself.
    bool autoFloats() const;

    // The player hands `videoId` to the window at `from`; `begun`: it has played here.
    void handOver(const QString& videoId, double from, bool begun);
    // Where a load of `videoId` at `start` starts. `resumable`: neither forced nor open in
    // the window now. Each load spends what the window last reported.
    double startOf(const QString& videoId, double start, bool resumable);

signals:
    // The window gave its video back to the player: at `time`, playing or not.
    void returned(const elmiro::player::PlayerVideo& video, double time, bool playing);
    // The main window has been without the focus for 250 ms, the automatic hand-over on.
    void focusLeft();

private:
    void report(const QJsonValue& payload, bool isReturn);

    struct HandedOver {
        QString videoId;
        double from = 0;
        bool begun = false;
    };
    QPointer<HostBridge> m_bridge;
    Settings* m_settings;
    QPointer<LibraryStore> m_library;
    std::function<QString()> m_openHere;
    HandedOver m_handedOver;
    QString m_lastReported;
    QTimer m_focusTimer;
};

} // namespace elmiro::player
