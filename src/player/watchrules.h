#pragma once

#include "entities.h"
#include "playerprotocol.h"

#include <QObject>
#include <QSet>

namespace elmiro::player {

// The playlist a watch page walks through: one picked in its "also in" row, else the
// address's `list`, else the video's first playlist.
QString choosePlaylist(const QString& picked, const QString& listParam, const Video& video);

// Where autoplay goes after `video`: the next playlist video when the video is in the
// playlist; otherwise the first related video that autoplay has not left yet and that is
// neither upcoming nor live. Nothing for live and upcoming videos themselves.
struct NextVideo {
    Video video;
    QString address;
};
std::optional<NextVideo> autoplayNext(const Video& video, const QString& playlistId,
                                      const QList<Video>& playlistVideos, int position,
                                      const QList<Video>& related, const QSet<QString>& chain);

// The channel's videos without this one, at most eight.
QList<Video> relatedVideos(const QList<Video>& channelVideos, const QString& videoId);

// What the player block of a watch page shows.
enum class PlayerBlock { Player, InFloat, NotConfigured, Unavailable };
PlayerBlock playerBlock(const Video& video, bool configured, const QString& floatingVideoId,
                        bool failedHere);

// The notice that the video starts where the viewer left off speaks of what is about to
// happen: it is spent once the video has played on from there or has ended.
inline constexpr double kResumeNoticeSeconds = 5;
bool resumeNoticeSpent(double start, double current, bool ended);

// The videos autoplay has left in an unbroken chain, and where it went last. Shared by
// every watch page of the window.
class AutoplayChain : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QSet<QString> left;
    QString lastTarget;
    // A watch page opened: a video that autoplay did not go to breaks the chain.
    void pageOpened(const QString& videoId)
    {
        if (videoId != lastTarget)
            left.clear();
    }
};

} // namespace elmiro::player
