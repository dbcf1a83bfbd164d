/*
 * Holds the decisions behind a watch page: which playlist it follows, where autoplay goes, which
 * related videos it offers, what the player block shows and when the resume notice is over. Each
 * function works from its arguments alone and keeps no state, so a caller asks again when an input
 * changes.
 */
#include "watchrules.h"

#include "router.h"
#include "vocabulary.h"

namespace elmiro::player {

namespace {

bool isLiveOrUpcoming(const Video& v)
{
    return v.liveStatus == u"upcoming" || v.liveStatus == u"live";
}

} // namespace

QString choosePlaylist(const QString& picked, const QString& listParam, const Video& video)
{
    if (!picked.isEmpty())
        return picked;
    if (!listParam.isEmpty())
        return listParam;
    if (video.playlists && !video.playlists->isEmpty())
        return video.playlists->first().id;
    return {};
}

std::optional<NextVideo> autoplayNext(const Video& video, const QString& playlistId,
                                      const QList<Video>& playlistVideos, int position,
                                      const QList<Video>& related, const QSet<QString>& chain)
{
    // Tested as "not none and not completed", so a status unknown here stops autoplay too.
    if (video.liveStatus != u"none" && video.liveStatus != u"completed")
        return std::nullopt;
    if (position >= 0) {
        // The playlist's last video ends autoplay: at position 4 of 5 nothing follows, and the
        // related videos are not tried.
        if (position + 1 >= playlistVideos.size())
            return std::nullopt;
        const Video& next = playlistVideos.at(position + 1);
        return NextVideo{next, watchAddress(next.id, playlistId)};
    }
    for (const Video& r : related) {
        if (!chain.contains(r.id) && !isLiveOrUpcoming(r))
            return NextVideo{r, watchAddress(r.id)};
    }
    return std::nullopt;
}

QList<Video> relatedVideos(const QList<Video>& channelVideos, const QString& videoId)
{
    QList<Video> out;
    for (const Video& v : channelVideos) {
        if (v.id != videoId && out.size() < 8)
            out.append(v);
    }
    return out;
}

PlayerBlock playerBlock(const Video& video, bool configured, const QString& floatingVideoId,
                        bool failedHere)
{
    // Checked first, so a floating video gives InFloat even if it also failed.
    if (!floatingVideoId.isEmpty() && floatingVideoId == video.id)
        return PlayerBlock::InFloat;
    if (failedHere || !isYoutubeId(video.youtubeId) || !video.embeddable)
        return PlayerBlock::Unavailable;
    if (!configured)
        return PlayerBlock::NotConfigured;
    return PlayerBlock::Player;
}

bool resumeNoticeSpent(double start, double current, bool ended)
{
    // With a start of 90 the notice is spent from 95 on.
    return ended || current >= start + kResumeNoticeSeconds;
}

} // namespace elmiro::player
