#pragma once

#include <QList>
#include <QString>

namespace elmiro::player {

// What a player shows the desktop's media controls.
struct MediaState {
    bool hasMedia = false;
    bool playing = false;
    QString trackId;      // a D-Bus object path naming the video
    QString title;
    QString artist;       // the channel
    QString url;          // the video's page on the video site
    QString artUrl;       // its picture
    qint64 lengthUs = 0;  // 0: not known, or live
    qint64 positionUs = 0;
    double rate = 1;
    bool canSeek = false;
    bool canGoNext = false;
};

enum class MediaCommand { Play, Pause, PlayPause, Stop, Next };

// A player the media controls can follow: the main window's, the floating window's or
// the live channel. A source joins the controls with its first report of a change and
// leaves when destroyed; it tells them when its state changed and when it jumped.
class MediaSource {
public:
    MediaSource();
    virtual ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    virtual MediaState mediaState() const = 0;
    virtual void mediaCommand(MediaCommand command) = 0;
    // Jumps to `positionUs` inside the video (the caller has checked the range).
    virtual void mediaSeek(qint64 positionUs) = 0;

protected:
    void mediaChanged();
    void mediaSeeked(qint64 positionUs);
    // Leaves the controls; a derived destructor calls it first, before its members go.
    void mediaGone();
};

// What follows the sources: the media controls, when the process has them.
class MediaSourceObserver {
public:
    virtual ~MediaSourceObserver() = default;
    virtual void sourceRemoved(MediaSource* source) = 0;
    virtual void sourceChanged(MediaSource* source) = 0;
    virtual void sourceSeeked(MediaSource* source, qint64 positionUs) = 0;
};

// Every source of the process, oldest first, and the one observer.
const QList<MediaSource*>& mediaSources();
void setMediaSourceObserver(MediaSourceObserver* observer);
// When a source last started playing, or joined: a larger number is newer.
quint64 mediaSourceStamp(MediaSource* source);

// The trackid of a video: an object path under the application's path.
QString mediaTrackId(const QString& videoId);

} // namespace elmiro::player
