/*
 * Keeps a watch page's state in step with its catalogue queries, the player and the viewer's
 * choices. Query answers enter through setters, most of which run recompute(); it derives the
 * playlist, the position, the related videos, the next video and the chapters, and publish() then
 * compares the outputs with the last ones and signals the differences. Player signals and two
 * one-second timers drive the resume notice, the current chapter and the countdown to autoplay. A
 * new playlist id leads from recompute() back into syncQueries(), so both passes guard against
 * nesting. The player is connected in start(), and the slot is left alone until then.
 */
#include "watchstate.h"

#include "appconfig.h"
#include "autoplaysleep.h"
#include "cataloguequeries.h"
#include "queryelement.h"
#include "librarystore.h"
#include "playercontroller.h"
#include "playlistorderstore.h"
#include "formatting.h"
#include "router.h"
#include "scrolling.h"
#include "shell.h"
#include "texts.h"
#include "vocabulary.h"
#include "windowsession.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>

#include <utility>

namespace elmiro::player {

namespace {

// Entries of another type are dropped rather than converted, and a null value gives an empty list.
QList<Video> videoList(const QVariant& value)
{
    QList<Video> out;
    for (const QVariant& v : value.toList()) {
        if (v.metaType() == QMetaType::fromType<Video>())
            out.append(v.value<Video>());
    }
    return out;
}


} // namespace

WatchState::WatchState(QObject* parent)
    : WindowObject(parent)
    , m_videoQuery(addQuery(QStringLiteral("video")))
    , m_statsQuery(addQuery(QStringLiteral("video-stats")))
    , m_categoriesQuery(addQuery(QStringLiteral("categories")))
    , m_topicsQuery(addQuery(QStringLiteral("tags")))
    , m_speakersQuery(addQuery(QStringLiteral("tags")))
    , m_channelQuery(addQuery(QStringLiteral("videos")))
    , m_playlistQuery(addQuery(QStringLiteral("playlist")))
    , m_commentsQuery(addQuery(QStringLiteral("comments")))
{
    // Topics and speakers both use the "tags" query and differ only in this key, which
    // syncQueries() leaves alone.
    m_topicsQuery->setParams(QStringLiteral("topic"));
    m_speakersQuery->setParams(QStringLiteral("person"));
    // Runs before the connections below, so setting the first keys and switches calls none of the
    // handlers.
    syncQueries();
    connect(m_videoQuery, &CatalogueQuery::stateChanged, this, &WatchState::takeVideo);
    connect(m_statsQuery, &CatalogueQuery::stateChanged, this,
            [this] { setStats(m_statsQuery->data()); });
    connect(m_playlistQuery, &CatalogueQuery::stateChanged, this,
            [this] { setPlaylistData(m_playlistQuery->data()); });
    connect(m_channelQuery, &CatalogueQuery::stateChanged, this,
            [this] { setChannelVideos(m_channelQuery->data()); });
    connect(m_topicsQuery, &CatalogueQuery::stateChanged, this, &WatchState::takeKnownTags);
    connect(m_speakersQuery, &CatalogueQuery::stateChanged, this, &WatchState::takeKnownTags);
    connect(m_commentsQuery, &CatalogueQuery::stateChanged, this, &WatchState::takeComments);
    connect(m_categoriesQuery, &CatalogueQuery::stateChanged, this, &WatchState::refreshCategories);
    // recompute() settles the playlist id; through this connection the playlist query gets its new
    // key and switch.
    connect(this, &WatchState::playlistIdChanged, this, &WatchState::syncQueries);
    m_countdownTimer.setInterval(1000);
    connect(&m_countdownTimer, &QTimer::timeout, this, &WatchState::tickCountdown);
    // The playing position is polled once a second, for the current chapter and, through
    // refreshChapter(), for the resume notice.
    m_chapterTimer.setInterval(1000);
    connect(&m_chapterTimer, &QTimer::timeout, this, &WatchState::refreshChapter);
}

WatchState::~WatchState()
{
    // While a countdown runs, the offer in the player holds callbacks that capture this page, so
    // it is withdrawn before the page goes.
    if (m_player && m_countdown > 0)
        m_player->upNext()->withdraw();
    // The callback recompute() gave to offerNext() captures this page as well; an empty one takes
    // its place.
    if (m_player)
        m_player->offerNext(this, {}, {});
}

// Fills the same pointers as attach(), from the window's session. They are QPointers: a service
// destroyed before the page reads as null, which is why each use checks first.
void WatchState::takeServices(const WindowSession& session)
{
    m_player = session.service<PlayerController>();
    m_autoplay = session.service<AutoplaySleep>();
    m_chain = session.service<AutoplayChain>();
    m_library = session.service<LibraryStore>();
    m_order = session.service<PlaylistOrderStore>();
    m_router = session.service<Router>();
    m_texts = session.service<Texts>();
    m_shell = session.service<Shell>();
}

void WatchState::attach(const WatchServices& services)
{
    // A second call changes nothing. Swapping the pointers later would leave the connections made
    // in start() on the old objects.
    if (isAttached())
        return;
    m_player = services.player;
    m_autoplay = services.autoplay;
    m_chain = services.chain;
    m_library = services.library;
    m_order = services.order;
    m_router = services.router;
    m_texts = services.texts;
    m_shell = services.shell;
    begin(services.queries);
}

void WatchState::syncQueries()
{
    // A query may answer from the cache while it is switched on, and the answer changes
    // what the others ask for: the pass runs again then instead of nesting.
    if (m_syncingQueries) {
        m_syncQueriesAgain = true;
        return;
    }
    m_syncingQueries = true;
    do {
        m_syncQueriesAgain = false;
        // Read anew in each round, because an answer taken during the round before may have set or
        // cleared the video.
        const bool known = hasVideo();
        // Keys before switches, so that no query runs with the key it is leaving.
        m_videoQuery->setParams(m_videoId);
        m_statsQuery->setParams(m_videoId);
        // A demo does not ask for stats, whatever the video.
        m_statsQuery->setEnabled(!AppConfig::current().isDemo());
        // These lists serve the titles of the video's tags, so each is asked for only if the video
        // has a tag of its kind.
        m_topicsQuery->setEnabled(known && hasTopics());
        m_speakersQuery->setEnabled(known && hasSpeakers());
        // Nine are asked for because this video may be among them: relatedVideos() leaves it out
        // and still has eight to show.
        m_channelQuery->setParams(known ? QVariant(QVariantMap{{QStringLiteral("channelId"), m_video.channelId},
                                                               {QStringLiteral("limit"), 9}})
                                        : QVariant(QVariantMap{}));
        m_channelQuery->setEnabled(known);
        m_playlistQuery->setParams(m_playlistId);
        m_playlistQuery->setEnabled(!m_playlistId.isEmpty());
        m_commentsQuery->setParams(m_videoId);
        m_commentsQuery->setEnabled(m_commentsOpen);
    } while (m_syncQueriesAgain);
    m_syncingQueries = false;
}

void WatchState::takeVideo()
{
    // In any state but success the video is passed on as a null value, which setVideo() turns into
    // an empty Video.
    const bool success = m_videoQuery->status() == QueryStatus::Success;
    const QVariant data = m_videoQuery->data();
    setVideo(success && data.metaType() == QMetaType::fromType<Video>() ? data : QVariant());
}

void WatchState::takeKnownTags()
{
    // The two queries answer independently, so the joined list is built again whenever either one
    // changes.
    setKnownTags(m_topicsQuery->data().toList() + m_speakersQuery->data().toList());
}

void WatchState::takeComments()
{
    // The answer is a map with its comments under "items"; any state but success empties the
    // page's rows.
    setCommentItems(m_commentsQuery->status() == QueryStatus::Success
                        ? m_commentsQuery->data().toMap().value(QStringLiteral("items"))
                        : QVariant(QVariantList()));
}

void WatchState::refreshCategories()
{
    QList<TagChip> out;
    // A slug of the video that the catalogue does not list gets no chip.
    for (const Category& c : fromVariantList<Category>(m_categoriesQuery->data()))
        if (m_video.categorySlugs.contains(c.slug))
            out.append({c.slug, c.title, elmiro::categoryIcon(c.slug)});
    if (out == m_categories)
        return;
    m_categories = out;
    emit categoriesChanged();
}

void WatchState::setCommentsOpen(bool open)
{
    if (open == m_commentsOpen)
        return;
    m_commentsOpen = open;
    emit commentsOpenChanged();
    syncQueries();
}

void WatchState::start()
{
    // From here on setVideoId() tells the chain of opened pages and syncSlot() may act. An id or
    // slot set earlier is caught up on below, by pageOpened() and by the syncSlot() at the end of
    // recompute().
    m_complete = true;
    if (m_player) {
        connect(m_player, &PlayerController::stateChanged, this, &WatchState::playerChanged);
        connect(m_player, &PlayerController::floatingVideoIdChanged, this, &WatchState::publish);
        connect(m_player, &PlayerController::floatingVideoIdChanged, this, &WatchState::syncSlot);
    }
    if (m_order)
        connect(m_order, &PlaylistOrderStore::changed, this, &WatchState::recompute);
    if (m_texts) {
        connect(m_texts, &Texts::languageChanged, this, &WatchState::refreshTexts);
        connect(m_texts, &Texts::languageChanged, this, &WatchState::refreshComments);
        // Tag titles depend on the language too, and publish() is what builds them.
        connect(m_texts, &Texts::languageChanged, this, &WatchState::publish);
    }
    if (m_chain && !m_videoId.isEmpty())
        m_chain->pageOpened(m_videoId);
    m_chapterTimer.start();
    refreshComments();
    recompute();
}

void WatchState::setVideoId(const QString& id)
{
    if (id == m_videoId)
        return;
    m_videoId = id;
    // Told before recompute() runs, because a broken chain clears `left`, which autoplayNext()
    // reads to skip videos.
    if (m_complete && m_chain)
        m_chain->pageOpened(id);
    emit videoIdChanged();
    // syncQueries() holds publish() back and does not publish when it ends, so recompute() has to
    // follow it here, as it does in setVideo().
    syncQueries();
    recompute();
}

void WatchState::setListParam(const QString& list)
{
    if (list == m_listParam)
        return;
    m_listParam = list;
    emit listParamChanged();
    recompute();
}

void WatchState::setVideo(const QVariant& video)
{
    const Video known =
        video.metaType() == QMetaType::fromType<Video>() ? video.value<Video>() : Video();
    const bool moved = std::exchange(m_video, known) != known;
    // The start is an optional so that 0 counts as decided: a later answer for the video does not
    // ask the library again, nor does it undo startOver().
    if (hasVideo() && !m_resumeStart) {
        // Taken once per page: the player may already be showing this video.
        const bool loaded = m_player && m_player->videoId() == m_video.id;
        m_resumeStart = loaded || !m_library ? 0 : m_library->resumePosition(m_video.id);
    }
    if (moved)
        emit videoChanged();
    refreshCategories();
    syncQueries();
    recompute();
}

void WatchState::setStats(const QVariant& stats)
{
    m_stats = stats;
    recompute();
}

void WatchState::setPlaylistData(const QVariant& data)
{
    m_playlistData = data;
    recompute();
}

void WatchState::setChannelVideos(const QVariant& videos)
{
    m_channelVideosValue = videos;
    m_channelVideos = videoList(videos);
    recompute();
}

void WatchState::setKnownTags(const QVariant& tags)
{
    m_knownTagsValue = tags;
    m_knownTags = fromVariantList<Tag>(tags);
    // Known tags only affect the titles of the tag chips, which publish() builds; nothing in
    // recompute() reads them.
    publish();
}

bool WatchState::hasTags(const QString& kind) const
{
    for (const TagRef& t : m_video.tags.value_or(QList<TagRef>()))
        if (t.kind == kind)
            return true;
    return false;
}

void WatchState::recompute()
{
    // What this pass sets off (a query answering from the cache) is published with it.
    const bool outer = std::exchange(m_settling, true);
    // Without a known video there is no playlist, and the empty id switches the playlist query
    // off.
    const QString playlistId =
        hasVideo() ? choosePlaylist(m_pickedPlaylist, m_listParam, m_video) : QString();
    // The member is set before the signal because the signal runs syncQueries(), whose answers can
    // call recompute() again. That inner pass finds the id unchanged and does not signal it a
    // second time.
    if (playlistId != m_playlistId) {
        m_playlistId = playlistId;
        emit playlistIdChanged();
    }
    // Read after the signal above, so that playlist data answered from the cache during it is
    // already used here.
    const QVariantMap pl = m_playlistData.toMap();
    QList<Video> videos = videoList(pl.value(QStringLiteral("videos")));
    // The stored order is applied before the position is looked up, so the position, the previous
    // and the next video all count in that order.
    if (m_order)
        videos = m_order->orderedVideos(m_playlistId, videos);
    m_playlistVideos = videos;
    // Stays -1 when the video is not in the playlist, which sends autoplay to the related videos.
    // If the video is listed twice, the first entry counts.
    m_position = -1;
    for (int i = 0; i < videos.size(); ++i) {
        if (videos.at(i).id == m_videoId) {
            m_position = i;
            break;
        }
    }
    m_related = relatedVideos(m_channelVideos, m_videoId);
    m_next = hasVideo() ? autoplayNext(m_video, m_playlistId, m_playlistVideos, m_position,
                                       m_related, m_chain ? m_chain->left : QSet<QString>())
                        : std::nullopt;
    // The desktop's "next" goes where autoplay would.
    if (m_player)
        m_player->offerNext(this, m_videoId,
                            m_next ? std::function<void()>([this] { goNext(); }) : nullptr);
    QList<Chapter> chapters;
    for (const QVariant& c : m_stats.toMap().value(QStringLiteral("chapters")).toList()) {
        const QVariantMap m = c.toMap();
        const QVariant start = m.value(QStringLiteral("start"));
        bool isNumber = false;
        const double seconds = start.typeId() == QMetaType::QString ? 0 : start.toDouble(&isNumber);
        chapters.append({isNumber ? seconds : qQNaN(), m.value(QStringLiteral("title")).toString()});
    }
    m_chapters = visibleChapters(chapters, m_video.durationSeconds);
    // Puts back the caller's value, not false: in a nested pass publish() then still returns at
    // once, and the outermost pass publishes for all.
    m_settling = outer;
    publish();
    refreshTexts();
    refreshChapter();
    // Needed here because the next video may just have appeared or gone, which can start or stop
    // the countdown.
    updateCountdown();
    syncSlot();
}

void WatchState::publish()
{
    // A pass under way publishes once it is done, from the state it settles on.
    if (m_settling || m_syncingQueries)
        return;
    PlaylistView playlist;
    playlist.videos = m_playlistVideos;
    playlist.position = m_position;
    for (const PlaylistRef& p : m_video.playlists.value_or(QList<PlaylistRef>())) {
        if (p.id != m_playlistId)
            playlist.others.append({p.id, p.title, p.videoCount});
    }
    // The address carries the playlist id, so that the page opened from it can stay in the same
    // playlist.
    auto link = [&](const Video& v) {
        return VideoLink{v.id, v.title, elmiro::watchAddress(v.id, m_playlistId)};
    };
    // The neighbours follow from the position alone, so a live video in a playlist has them too,
    // although m_next is empty for it.
    if (m_position >= 0 && m_position + 1 < m_playlistVideos.size())
        playlist.next = link(m_playlistVideos.at(m_position + 1));
    if (m_position > 0 && m_position <= m_playlistVideos.size())
        playlist.previous = link(m_playlistVideos.at(m_position - 1));
    // Four related videos under a playlist, which takes the room of the rest.
    const RelatedView related{m_related, m_position >= 0 ? m_related.mid(0, 4) : m_related};
    const VideoLink next =
        m_next ? VideoLink{m_next->video.id, m_next->video.title, m_next->address} : VideoLink{};
    const double start = m_resumeStart.value_or(0);
    // A hidden or spent notice keeps its start; only the last field, whether it shows, turns
    // false.
    const ResumeView resume{start, m_resumeHidden, start > 0 && !m_resumeHidden && !m_resumeSpent};
    const Block block = blockHere();
    // The player serves the whole window, so its slowness concerns this page only while it holds
    // this page's video and the block shows it.
    const BlockView blockView{block, canRetryHere(),
                              hasVideo() && m_player && m_player->isSlow()
                                  && m_player->videoId() == m_video.id && block == Block::Player};
    const TagsView tags{this->tags(QStringLiteral("person")), this->tags(QStringLiteral("topic"))};
    QList<ChapterRow> chapters;
    for (const Chapter& c : m_chapters)
        chapters.append({c.start, formatDuration(c.start), c.title});

    // Every output is settled before any signal, so a handler reads one state.
    const bool playlistMoved = std::exchange(m_playlist, playlist) != playlist;
    const bool relatedMoved = std::exchange(m_relatedView, related) != related;
    const bool nextMoved = std::exchange(m_nextLink, next) != next;
    const bool resumeMoved = std::exchange(m_resume, resume) != resume;
    const bool blockMoved = std::exchange(m_blockView, blockView) != blockView;
    const bool tagsMoved = std::exchange(m_tags, tags) != tags;
    const bool chaptersMoved = std::exchange(m_chapterRows, chapters) != chapters;
    if (playlistMoved)
        emit playlistChanged();
    if (relatedMoved)
        emit relatedChanged();
    if (nextMoved)
        emit nextChanged();
    if (resumeMoved)
        emit resumeChanged();
    if (blockMoved)
        emit blockChanged();
    if (tagsMoved)
        emit tagsChanged();
    if (chaptersMoved)
        emit chaptersChanged();
}

void WatchState::setResumeHidden(bool hidden)
{
    if (hidden == m_resumeHidden)
        return;
    m_resumeHidden = hidden;
    publish();
}

bool WatchState::failedHere() const
{
    // The ids are compared because the player may have failed on another page's video, which must
    // not mark this one as unavailable.
    return m_player && m_player->isFailed() && m_player->videoId() == m_video.id;
}

WatchState::Block WatchState::blockHere() const
{
    if (!hasVideo())
        return Block::None;
    // With no player at all the block reads NotConfigured, unless the video itself cannot be
    // played, which playerBlock() tests before that.
    switch (playerBlock(m_video, m_player && m_player->isConfigured(),
                        m_player ? m_player->floatingVideoId() : QString(), failedHere())) {
    case PlayerBlock::Player:
        return Block::Player;
    case PlayerBlock::InFloat:
        return Block::InFloat;
    case PlayerBlock::NotConfigured:
        return Block::NotConfigured;
    case PlayerBlock::Unavailable:
        return Block::Unavailable;
    }
    return Block::None;
}

bool WatchState::canRetryHere() const
{
    // The last two conditions repeat those of playerBlock(): a video that could not play here in
    // any case gets no retry, even if the player reports a failure.
    return hasVideo() && m_player && m_player->isConfigured()
           && (m_player->isFailed() || m_player->isSlow()) && m_player->videoId() == m_video.id
           && isYoutubeId(m_video.youtubeId) && m_video.embeddable;
}


void WatchState::retry()
{
    if (!canRetryHere())
        return;
    m_player->load(m_video, m_player->currentTime(), true);
    // After a failure the page may still hold its slot, and syncSlot() then does nothing, so the
    // slot is attached here.
    if (m_slot)
        m_player->attachSlot(m_slot, m_video.id);
}

void WatchState::loadInto(QObject* slot)
{
    if (!m_player || !hasVideo())
        return;
    m_player->load(m_video, m_resumeStart.value_or(0));
    m_player->attachSlot(slot, m_video.id);
}

void WatchState::release(QObject* slot)
{
    if (m_player)
        m_player->releaseSlot(slot);
}

void WatchState::setSlot(QObject* slot)
{
    if (m_slot == slot)
        return;
    m_slot = slot;
    emit slotChanged();
    syncSlot();
}

void WatchState::syncSlot()
{
    // The player calls below can come back through playerChanged(), which ends in syncSlot();
    // m_syncing stops that inner round.
    if (m_syncing || !m_complete || !m_slot)
        return;
    m_syncing = true;
    // Acts only when playsHere and m_holdsSlot differ. This runs on each player signal, and
    // without the flag each one would load the video again.
    const bool playsHere = hasVideo() && blockHere() == Block::Player;
    if (playsHere && !m_holdsSlot) {
        // Whenever it becomes able to play here: on arrival, or back from the floating
        // window. A page that is on its way out never takes the player back.
        m_holdsSlot = true;
        loadInto(m_slot);
    } else if (!playsHere && m_holdsSlot && !failedHere()) {
        // A video given up here keeps the page's slot while the page shows why: the page's
        // going then closes it.
        m_holdsSlot = false;
        release(m_slot);
    }
    m_syncing = false;
}

// An empty id drops the pick, and choosePlaylist() falls back to the address's list or the video's
// first playlist.
void WatchState::pickPlaylist(const QString& id)
{
    m_pickedPlaylist = id;
    recompute();
}

void WatchState::startOver()
{
    // A start of 0 is enough to take the notice down, and refreshResumeNotice() returns early for
    // it from then on.
    m_resumeStart = 0;
    m_resumeSpent = false;
    publish();
    if (m_player && hasVideo())
        m_player->load(m_video, 0, true);
}

bool WatchState::seekTo(double seconds)
{
    return m_player && m_player->seekTo(m_videoId, seconds);
}

QString WatchState::watchAddress(double seconds) const
{
    // At 0 or below no position is passed at all, rather than a position of zero.
    return youtubeWatchUrl(m_video.youtubeId,
                           seconds > 0 ? std::optional<double>(seconds) : std::nullopt);
}

QString WatchState::commentHtml(const QString& text, const QString& linkColor) const
{
    return elmiro::player::commentHtml(text, m_video.durationSeconds, linkColor);
}

bool WatchState::openCommentLink(const QString& link)
{
    // False means the link holds no timestamp or the player did not take the seek; the page
    // scrolls only after a seek that worked.
    const std::optional<int> seconds = timestampOfLink(link);
    if (!seconds || !seekTo(*seconds))
        return false;
    if (auto* block = qobject_cast<QQuickItem*>(m_slot.data()); block && m_shell)
        m_shell->scrollIntoView(block);
    return true;
}

void WatchState::playerChanged()
{
    if (!m_player)
        return;
    const QString ended = m_player->ended();
    // m_seenEnded limits this to once per ending, so later player signals with the same ended id
    // do not change the decision.
    if (ended == m_videoId && m_seenEnded != ended) {
        // Decided with the sleep choice as it stands at the moment the video ended.
        m_allowedAtEnd = m_autoplay && m_autoplay->autoplayAllowed();
    }
    // A cancel lasts for one ending: once the player no longer reports this video as ended, its
    // next end may count down again.
    if (ended != m_videoId)
        m_cancelled = false;
    // Has to come after the check above, which compares with the value from the signal before.
    m_seenEnded = ended;
    publish();
    refreshResumeNotice();
    updateCountdown();
    syncSlot();
}

void WatchState::refreshChapter()
{
    // -1 stands for no current chapter, which is also the answer while the player holds another
    // video.
    int current = -1;
    if (m_player && m_player->videoId() == m_videoId)
        current = currentChapter(m_chapters, m_player->currentTime());
    if (current != m_currentChapter) {
        m_currentChapter = current;
        emit currentChapterChanged();
    }
    refreshResumeNotice();
}

void WatchState::refreshResumeNotice()
{
    // The player's time counts only while it holds this page's video. Once spent, the notice is
    // not worked out again until startOver() clears the flag.
    const double start = m_resumeStart.value_or(0);
    if (m_resumeSpent || start <= 0 || !m_player || m_player->videoId() != m_videoId
        || m_videoId.isEmpty())
        return;
    if (!resumeNoticeSpent(start, m_player->currentTime(), m_player->ended() == m_videoId))
        return;
    m_resumeSpent = true;
    publish();
}

void WatchState::refreshTexts()
{
    const QString language = m_texts ? m_texts->language() : QString();
    MetaTexts next;
    if (hasVideo()) {
        // An upcoming video without a scheduled start falls through to the time it was published.
        if (m_video.liveStatus == u"upcoming" && !m_video.scheduledStartAt.isEmpty())
            next.published = m_texts ? m_texts->translate(
                                      QStringLiteral("reminders.startsAt"),
                                      {{QStringLiteral("time"),
                                        formatDateTime(m_video.scheduledStartAt, language)}})
                                : QString();
        else
            next.published = formatRelativeTime(m_video.publishedAt, language,
                                           QDateTime::currentMSecsSinceEpoch());
    }
    const QVariantMap stats = m_stats.toMap();
    // A count the service left out or sent as anything but a number is not shown.
    auto number = [&](const char* key) -> std::optional<double> {
        // Stays false for a string, so a count sent as the text "1200" is left out while the
        // number 1200 is shown.
        bool ok = false;
        const QVariant v = stats.value(QLatin1StringView(key));
        const double d = v.typeId() == QMetaType::QString ? 0 : v.toDouble(&ok);
        return ok && v.isValid() && !v.isNull() ? std::optional<double>(d) : std::nullopt;
    };
    // The views are a translated sentence and stay empty without texts, whereas the likes below
    // still show their bare number.
    if (const auto n = number("viewCount"); n && m_texts)
        next.views = m_texts->translate(QStringLiteral("video.views"),
                                   {{QStringLiteral("count"), *n},
                                    {QStringLiteral("value"), formatCount(*n, language)}});
    if (const auto n = number("likeCount")) {
        next.likes = formatCount(*n, language);
        if (m_texts)
            next.likesLabel = m_texts->translate(QStringLiteral("video.likes"),
                                            {{QStringLiteral("count"), *n}});
    }
    if (std::exchange(m_metaTexts, next) != next)
        emit textsChanged();
}

void WatchState::setCommentItems(const QVariant& items)
{
    m_commentItems = items;
    refreshComments();
}

CommentRow WatchState::commentRow(const Comment& comment, const QString& language) const
{
    CommentRow row;
    row.comment = comment;
    row.time =
        formatRelativeTime(comment.publishedAt, language, QDateTime::currentMSecsSinceEpoch());
    row.more = moreReplies(QVariant::fromValue(comment));
    if (comment.likeCount > 0) {
        row.likes = formatCount(comment.likeCount, language);
        if (m_texts)
            row.likesLabel = m_texts->translate(QStringLiteral("video.likes"),
                                                {{QStringLiteral("count"), comment.likeCount}});
    }
    // Replies become rows the same way, as deep as the comment carries them.
    for (const Comment& r : comment.replies)
        row.replies.append(commentRow(r, language));
    return row;
}

void WatchState::refreshComments()
{
    const QString language = m_texts ? m_texts->language() : QString();
    QList<CommentRow> next;
    // The query's items are comments; anything else among them is not one.
    for (const QVariant& item : m_commentItems.toList())
        if (item.metaType() == QMetaType::fromType<Comment>())
            next.append(commentRow(item.value<Comment>(), language));
    // Only going from empty to empty is silent. Otherwise the rows are replaced and signalled
    // without a comparison, even if they turn out the same.
    if (next.isEmpty() && m_comments.isEmpty())
        return;
    m_comments = next;
    emit commentsChanged();
}

void WatchState::updateCountdown()
{
    // Everything the countdown depends on is tested anew at each call, so callers need not know
    // whether one is running. It starts only from 0, so a call during a run does not set it back
    // to 5.
    const bool applies = m_player && !m_videoId.isEmpty() && m_player->ended() == m_videoId
        && m_player->slot() && !m_player->isMini() && m_next && !m_cancelled && m_allowedAtEnd;
    if (applies && m_countdown == 0) {
        // Shows 5, 4, 3, 2 and 1 for a second each; the tick that finds 1 calls goNext(), five
        // seconds after the start.
        m_countdown = 5;
        m_countdownTimer.start();
        emit countdownChanged();
    } else if (!applies && m_countdown > 0) {
        m_countdown = 0;
        m_countdownTimer.stop();
        emit countdownChanged();
        if (m_player)
            m_player->upNext()->withdraw();
        return;
    }
    // The offer is renewed at each call, so the title follows along if m_next changes during the
    // count.
    if (m_countdown > 0 && m_player && m_next) {
        m_player->upNext()->offer(m_next->video.title, m_countdown);
        m_player->upNext()->setActions([this] { cancelCountdown(); }, [this] { goNext(); });
    }
}

void WatchState::tickCountdown()
{
    if (m_countdown <= 1) {
        goNext();
        return;
    }
    --m_countdown;
    emit countdownChanged();
    // Renews the offer with the new number and tests the conditions again, so a tick can also end
    // the countdown.
    updateCountdown();
}

void WatchState::cancelCountdown()
{
    // The flag makes the conditions in updateCountdown() fail, which stops the timer and withdraws
    // the offer. It stays set until playerChanged() sees that the video is no longer the ended
    // one.
    m_cancelled = true;
    updateCountdown();
}

// Reached from the last tick, from the offer in the player, from the desktop's "next" and from the
// page itself, so it may run with no countdown under way.
void WatchState::goNext()
{
    if (!m_next || !m_player)
        return;
    // A copy, because the signals and calls below can lead to recompute(), which replaces m_next.
    const NextVideo next = *m_next;
    // Ended directly, since updateCountdown() would keep it going while its conditions still hold.
    m_countdownTimer.stop();
    m_countdown = 0;
    m_player->upNext()->withdraw();
    emit countdownChanged();
    if (m_chain) {
        // Going from video A to B puts A into `left` and makes B the target. pageOpened() then
        // keeps the chain for B and clears it for any other id, and autoplay from B passes over A
        // among the related videos.
        m_chain->left.insert(m_videoId);
        m_chain->lastTarget = next.video.id;
    }
    if (m_player->isFullscreen())
        m_player->continueInFullscreen(next.video.id);
    m_player->requestStart(next.video.id);
    // Comes last, so that the chain and the player already know the target when the address
    // changes.
    if (m_router)
        m_router->push(next.address);
}

} // namespace elmiro::player

namespace elmiro::player {

double WatchState::chapterRowScroll(double contentX, double rowWidth, double contentWidth,
                                    int index)
{
    constexpr double entryWidth = 208;
    constexpr double gap = 8;
    // With no current chapter the row stays where it is.
    if (index < 0)
        return contentX;
    // Entry 3 starts at 3 * 216 = 648 and ends at 856.
    const double start = index * (entryWidth + gap);
    return scrollToStart({contentX, rowWidth, contentWidth - rowWidth, 0}, start,
                         start + entryWidth, gap);
}

bool WatchState::copyLink() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || m_video.youtubeId.isEmpty())
        return false;
    const QString address = youtubeWatchUrl(m_video.youtubeId);
    clipboard->setText(address);
    // setText() does not report failure, so the text is read back to see whether it arrived.
    return clipboard->text() == address;
}

QString WatchState::duration(double seconds) const
{
    return formatDuration(seconds);
}

QString WatchState::count(double value) const
{
    return formatCount(value, m_texts ? m_texts->language() : QString());
}

// Measured against the clock at the moment of the call, so a text already shown does not age by
// itself.
QString WatchState::relativeTime(const QString& time) const
{
    return formatRelativeTime(time, m_texts ? m_texts->language() : QString(),
                              QDateTime::currentMSecsSinceEpoch());
}

QString WatchState::dateTime(const QString& time) const
{
    return formatDateTime(time, m_texts ? m_texts->language() : QString());
}

QList<TagChip> WatchState::tags(const QString& kind) const
{
    QList<TagChip> out;
    const QString language = m_texts ? m_texts->language() : QString();
    // Keeps the order of the video's own tags. Only topics get an icon; for other kinds it stays
    // empty.
    for (const TagRef& t : m_video.tags.value_or(QList<TagRef>())) {
        if (t.kind == kind)
            out.append({t.slug, tagRefTitle(t, m_knownTags, language),
                        kind == u"topic" ? elmiro::topicIcon(t.slug) : QString()});
    }
    return out;
}

bool WatchState::hasYoutubeId() const
{
    return isYoutubeId(m_video.youtubeId);
}

int WatchState::moreReplies(const QVariant& comment)
{
    if (comment.metaType() != QMetaType::fromType<Comment>())
        return 0;
    const Comment c = comment.value<Comment>();
    // The catalogue's count may be anything a JSON number can be; only what fits is a count.
    const double more = c.replyCount - double(c.replies.size());
    // A count of 5 with 2 replies carried gives 3. If the comment carries as many as the count or
    // more, or the difference is NaN, the comparison fails and the answer is 0; the cap keeps the
    // conversion within int.
    return more >= 1 ? int(std::min(more, 1e9)) : 0;
}

} // namespace elmiro::player
