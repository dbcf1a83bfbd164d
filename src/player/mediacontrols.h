#pragma once

#include "mediasource.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace elmiro::player {

// The system media controls (MPRIS 2) of the process: the root and player interfaces at
// /org/mpris/MediaPlayer2. They follow the source that played last; while none plays,
// the last one that has a video.
class MediaControls : public QObject, public MediaSourceObserver {
    Q_OBJECT
public:
    // `busName` is the full name, "org.mpris.MediaPlayer2.elmiro…".
    MediaControls(QDBusConnection bus, QString busName, QObject* parent = nullptr);
    ~MediaControls() override;

    bool isRegistered() const { return m_registered; }
    // The plain name for the default library; with the process id for any other, as the
    // media-controls rules allow for a second copy.
    static QString busNameFor(bool defaultLibrary);

    // Raise and Quit of the root interface.
    void setRaise(std::function<void()> raise) { m_raise = std::move(raise); }
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    // The interfaces' properties as they stand now.
    QVariantMap rootProperties() const;
    QVariantMap playerProperties() const;
    MediaSource* current() const { return m_current; }

    // The calls of the player interface.
    void command(MediaCommand command);
    void seekBy(qint64 offsetUs);
    void setPosition(const QString& trackId, qint64 positionUs);
    void raise() const;
    void quit() const;

signals:
    void seeked(qlonglong positionUs);

private:
    void sourceRemoved(MediaSource* source) override;
    void sourceChanged(MediaSource* source) override;
    void sourceSeeked(MediaSource* source, qint64 positionUs) override;
    void pickCurrent();
    void publishChanges();

    QDBusConnection m_bus;
    QString m_busName;
    bool m_registered = false;
    MediaSource* m_current = nullptr;
    QVariantMap m_published;
    std::function<void()> m_raise;
    std::function<void()> m_quit;
};

} // namespace elmiro::player
