#pragma once

#include "entities.h"
#include "playerprotocol.h"
#include "watchrows.h"
#include "watchrules.h"
#include "windowobject.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QSet>
#include <QTimer>

namespace elmiro {
class CatalogueQueries;
class CatalogueQuery;
class LibraryStore;
class PlaylistOrderStore;
class Texts;
class Router;
class Shell;
}

namespace elmiro::player {

class AutoplaySleep;
class PlayerController;

// What a watch page works with: the window's player, its autoplay choices and chain, the
// library and playlist orders, the router, the texts, the shell and the catalogue.
struct WatchServices {
    PlayerController* player = nullptr;
    AutoplaySleep* autoplay = nullptr;
    AutoplayChain* chain = nullptr;
    LibraryStore* library = nullptr;
    PlaylistOrderStore* order = nullptr;
    Router* router = nullptr;
    Texts* texts = nullptr;
    Shell* shell = nullptr;
    CatalogueQueries* queries = nullptr;
};

// The state of one watch page: its catalogue queries, the choices made once per video id,
// the player block, the chapters and the autoplay countdown.
class WatchState : public elmiro::WindowObject {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged FINAL)
    Q_PROPERTY(QString listParam READ listParam WRITE setListParam NOTIFY listParamChanged FINAL)
    // The video once the catalogue knows it (`known`); an empty one before and when it
    // does not.
    Q_PROPERTY(elmiro::Video video READ video NOTIFY videoChanged FINAL)
    Q_PROPERTY(bool known READ isKnown NOTIFY videoChanged FINAL)

    Q_PROPERTY(QString playlistId READ playlistId NOTIFY playlistIdChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> playlistVideos READ playlistVideos NOTIFY playlistChanged FINAL)
    Q_PROPERTY(int position READ position NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QList<elmiro::player::PlaylistChip> otherPlaylists READ otherPlaylists NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> related READ related NOTIFY relatedChanged FINAL)
    // The related videos the page lists: four beside a playlist, else all.
    Q_PROPERTY(QList<elmiro::Video> relatedShown READ relatedShown NOTIFY relatedChanged FINAL)
    Q_PROPERTY(elmiro::player::VideoLink next READ next NOTIFY nextChanged FINAL)
    Q_PROPERTY(elmiro::player::VideoLink playlistNext READ playlistNext NOTIFY playlistChanged FINAL)
    Q_PROPERTY(elmiro::player::VideoLink playlistPrevious READ playlistPrevious NOTIFY playlistChanged FINAL)
    Q_PROPERTY(double resumeStart READ resumeStart NOTIFY resumeChanged FINAL)
    Q_PROPERTY(bool resumeHidden READ resumeHidden WRITE setResumeHidden NOTIFY resumeChanged FINAL)
    // The resume notice shows: a start to resume from, neither hidden nor spent.
    Q_PROPERTY(bool resumeShown READ resumeShown NOTIFY resumeChanged FINAL)
    // The meta line in the interface language, rebuilt when it changes: when the video came
    // out (or, upcoming, when it starts), its views and its likes; empty when unknown.
    Q_PROPERTY(QString publishedText READ publishedText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString viewsText READ viewsText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString likesText READ likesText NOTIFY textsChanged FINAL)
    // The likes said in words ("56 likes"): the tooltip and accessible name of the count.
    Q_PROPERTY(QString likesLabel READ likesLabel NOTIFY textsChanged FINAL)
    // What the page shows of each loaded comment (the comments query's items) in the
    // interface language, rebuilt when either changes.
    Q_PROPERTY(QList<elmiro::player::CommentRow> comments READ comments NOTIFY commentsChanged FINAL)
    Q_PROPERTY(Block block READ block NOTIFY blockChanged FINAL)
    // The player gave this video up here (the page failed or went), or it is taking long to
    // load: it may try again.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY blockChanged FINAL)
    // The player here is still waiting for its frame after a long while.
    Q_PROPERTY(bool slow READ isSlow NOTIFY blockChanged FINAL)
    // The video can be opened on YouTube (its id has YouTube's form).
    Q_PROPERTY(bool hasYoutubeId READ hasYoutubeId NOTIFY videoChanged FINAL)
    // The video's speakers and topics.
    Q_PROPERTY(QList<elmiro::player::TagChip> speakers READ speakers NOTIFY tagsChanged FINAL)
    Q_PROPERTY(QList<elmiro::player::TagChip> topics READ topics NOTIFY tagsChanged FINAL)
    // The catalogue's categories the video is in, in the catalogue's order.
    Q_PROPERTY(QList<elmiro::player::TagChip> categories READ categories NOTIFY categoriesChanged FINAL)
    Q_PROPERTY(QList<elmiro::player::ChapterRow> chapters READ chapters NOTIFY chaptersChanged FINAL)
    Q_PROPERTY(int currentChapter READ currentChapterIndex NOTIFY currentChapterChanged FINAL)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged FINAL)
    // The page's player block: covered by the player whenever the video can play here.
    Q_PROPERTY(QObject* slot READ slot WRITE setSlot NOTIFY slotChanged FINAL)
    // The comments are asked for once the viewer opens them.
    Q_PROPERTY(bool commentsOpen READ commentsOpen WRITE setCommentsOpen NOTIFY commentsOpenChanged FINAL)
    // The page's queries whose state the page shows (loading, failed, more pages).
    Q_PROPERTY(elmiro::CatalogueQuery* videoQuery READ videoQuery CONSTANT FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* statsQuery READ statsQuery CONSTANT FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* playlistQuery READ playlistQuery CONSTANT FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* commentsQuery READ commentsQuery CONSTANT FINAL)

public:
    // What the page's player block shows: nothing until the video is known, the player, a
    // note that the video plays in the floating window, or why it cannot play here.
    enum class Block { None, Player, InFloat, NotConfigured, Unavailable };
    Q_ENUM(Block)

    explicit WatchState(QObject* parent = nullptr);
    ~WatchState() override;

    // Starts the page with these collaborators instead of the window's, once.
    void attach(const WatchServices& services);

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString& id);
    QString listParam() const { return m_listParam; }
    void setListParam(const QString& list);
    const Video& video() const { return m_video; }
    bool isKnown() const { return hasVideo(); }
    // The catalogue's answers, as its queries hand them out.
    void setVideo(const QVariant& video);
    QVariant stats() const { return m_stats; }
    void setStats(const QVariant& stats);
    QVariant playlistData() const { return m_playlistData; }
    void setPlaylistData(const QVariant& data);
    QVariant channelVideos() const { return m_channelVideosValue; }
    void setChannelVideos(const QVariant& videos);
    QVariant knownTags() const { return m_knownTagsValue; }
    void setKnownTags(const QVariant& tags);
    bool hasSpeakers() const { return hasTags(QStringLiteral("person")); }
    bool hasTopics() const { return hasTags(QStringLiteral("topic")); }

    QString playlistId() const { return m_playlistId; }
    QList<Video> playlistVideos() const { return m_playlist.videos; }
    int position() const { return m_playlist.position; }
    QList<PlaylistChip> otherPlaylists() const { return m_playlist.others; }
    VideoLink playlistNext() const { return m_playlist.next; }
    VideoLink playlistPrevious() const { return m_playlist.previous; }
    QList<Video> related() const { return m_relatedView.all; }
    QList<Video> relatedShown() const { return m_relatedView.shown; }
    VideoLink next() const { return m_nextLink; }
    double resumeStart() const { return m_resume.start; }
    bool resumeHidden() const { return m_resume.hidden; }
    void setResumeHidden(bool hidden);
    bool resumeShown() const { return m_resume.shown; }
    QString publishedText() const { return m_metaTexts.published; }
    QString viewsText() const { return m_metaTexts.views; }
    QString likesText() const { return m_metaTexts.likes; }
    QString likesLabel() const { return m_metaTexts.likesLabel; }
    QVariant commentItems() const { return m_commentItems; }
    void setCommentItems(const QVariant& items);
    QList<CommentRow> comments() const { return m_comments; }
    Block block() const { return m_blockView.block; }
    bool canRetry() const { return m_blockView.canRetry; }
    bool isSlow() const { return m_blockView.slow; }
    QList<ChapterRow> chapters() const { return m_chapterRows; }
    int currentChapterIndex() const { return m_currentChapter; }
    int countdown() const { return m_countdown; }
    QObject* slot() const { return m_slot; }
    void setSlot(QObject* slot);
    bool commentsOpen() const { return m_commentsOpen; }
    void setCommentsOpen(bool open);
    CatalogueQuery* videoQuery() const { return m_videoQuery; }
    CatalogueQuery* statsQuery() const { return m_statsQuery; }
    CatalogueQuery* categoriesQuery() const { return m_categoriesQuery; }
    CatalogueQuery* playlistQuery() const { return m_playlistQuery; }
    CatalogueQuery* commentsQuery() const { return m_commentsQuery; }
    CatalogueQuery* channelQuery() const { return m_channelQuery; }
    CatalogueQuery* topicsQuery() const { return m_topicsQuery; }
    CatalogueQuery* speakersQuery() const { return m_speakersQuery; }

    Q_INVOKABLE void pickPlaylist(const QString& id);
    Q_INVOKABLE void startOver();
    // Loads the video anew in a new frame, from where it stood.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void cancelCountdown();
    Q_INVOKABLE void goNext();
    Q_INVOKABLE bool seekTo(double seconds);
    // Where the chapter row (entries 208 px wide, 8 px apart) scrolls to when the current
    // chapter changes: the entry 8 px from the row's left edge unless it shows whole.
    Q_INVOKABLE static double chapterRowScroll(double contentX, double rowWidth,
                                               double contentWidth, int index);
    // A comment's text as escaped rich text with its timestamps as links.
    Q_INVOKABLE QString commentHtml(const QString& text, const QString& linkColor) const;
    // A link of a comment was activated: a timestamp seeks there and brings the player
    // into view, the viewer being down among the comments.
    Q_INVOKABLE bool openCommentLink(const QString& link);
    Q_INVOKABLE QString watchAddress(double seconds) const;
    // Copies the video's address without a position; true when it reached the clipboard.
    Q_INVOKABLE bool copyLink() const;
    // Texts of the page in the interface language.
    Q_INVOKABLE QString duration(double seconds) const;
    Q_INVOKABLE QString count(double value) const;
    Q_INVOKABLE QString relativeTime(const QString& time) const;
    Q_INVOKABLE QString dateTime(const QString& time) const;
    // Tags of the video of one kind ("person" or "topic").
    QList<TagChip> tags(const QString& kind) const;
    QList<TagChip> speakers() const { return m_tags.speakers; }
    QList<TagChip> topics() const { return m_tags.topics; }
    QList<TagChip> categories() const { return m_categories; }
    bool hasYoutubeId() const;
    // How many more replies YouTube has than the comment carries.
    static int moreReplies(const QVariant& comment);

signals:
    void videoIdChanged();
    void listParamChanged();
    void videoChanged();
    void slotChanged();
    void playlistIdChanged();
    void playlistChanged();
    void relatedChanged();
    void nextChanged();
    void resumeChanged();
    void blockChanged();
    void tagsChanged();
    void chaptersChanged();
    void currentChapterChanged();
    void countdownChanged();
    void textsChanged();
    void commentsChanged();
    void commentsOpenChanged();
    void categoriesChanged();

protected:
    void takeServices(const WindowSession& session) override;
    void start() override;

private:
    // The block became able to play here: load the video and cover the slot.
    void loadInto(QObject* slot);
    void release(QObject* slot);
    // The queries' keys and switches from the page's state.
    void syncQueries();
    void takeVideo();
    void takeKnownTags();
    void takeComments();
    void refreshCategories();
    void recompute();
    // Works the outputs out anew from the page's state and signals those that changed.
    void publish();
    Block blockHere() const;
    bool canRetryHere() const;
    void playerChanged();
    void updateCountdown();
    void tickCountdown();
    void refreshChapter();
    void refreshResumeNotice();
    void refreshTexts();
    void refreshComments();
    CommentRow commentRow(const Comment& comment, const QString& language) const;
    void syncSlot();
    bool hasVideo() const { return m_video.isValid(); }
    bool hasTags(const QString& kind) const;
    // The player gave up the video of this page.
    bool failedHere() const;

    QPointer<PlayerController> m_player;
    QPointer<AutoplaySleep> m_autoplay;
    QPointer<AutoplayChain> m_chain;
    QPointer<LibraryStore> m_library;
    QPointer<PlaylistOrderStore> m_order;
    QPointer<Router> m_router;
    QPointer<Texts> m_texts;
    QPointer<Shell> m_shell;

    CatalogueQuery* m_videoQuery;
    CatalogueQuery* m_statsQuery;
    CatalogueQuery* m_categoriesQuery;
    CatalogueQuery* m_topicsQuery;
    CatalogueQuery* m_speakersQuery;
    CatalogueQuery* m_channelQuery;
    CatalogueQuery* m_playlistQuery;
    CatalogueQuery* m_commentsQuery;
    bool m_syncingQueries = false;
    bool m_settling = false;
    bool m_syncQueriesAgain = false;
    bool m_commentsOpen = false;
    QList<TagChip> m_categories;

    QString m_videoId;
    QString m_listParam;
    Video m_video;
    QVariant m_stats;
    QVariant m_playlistData;
    QVariant m_channelVideosValue;
    QList<Video> m_channelVideos;
    QVariant m_knownTagsValue;
    QList<Tag> m_knownTags;

    QString m_pickedPlaylist;
    QString m_playlistId;
    QList<Video> m_playlistVideos;
    int m_position = -1;
    QList<Video> m_related;
    std::optional<NextVideo> m_next;
    std::optional<double> m_resumeStart;
    bool m_resumeHidden = false;
    bool m_resumeSpent = false;
    // The meta line's texts, rebuilt together.
    struct MetaTexts {
        QString published;
        QString views;
        QString likes;
        QString likesLabel;
        bool operator==(const MetaTexts&) const = default;
    };
    MetaTexts m_metaTexts;

    // The outputs, each group published with its one signal when it really changed.
    struct PlaylistView {
        QList<Video> videos;
        int position = -1;
        QList<PlaylistChip> others;
        VideoLink next;
        VideoLink previous;
        bool operator==(const PlaylistView&) const = default;
    };
    struct RelatedView {
        QList<Video> all;
        QList<Video> shown;
        bool operator==(const RelatedView&) const = default;
    };
    struct ResumeView {
        double start = 0;
        bool hidden = false;
        bool shown = false;
        bool operator==(const ResumeView&) const = default;
    };
    struct BlockView {
        Block block = Block::None;
        bool canRetry = false;
        bool slow = false;
        bool operator==(const BlockView&) const = default;
    };
    struct TagsView {
        QList<TagChip> speakers;
        QList<TagChip> topics;
        bool operator==(const TagsView&) const = default;
    };
    PlaylistView m_playlist;
    RelatedView m_relatedView;
    VideoLink m_nextLink;
    ResumeView m_resume;
    BlockView m_blockView;
    TagsView m_tags;
    QList<ChapterRow> m_chapterRows;
    QVariant m_commentItems;
    QList<CommentRow> m_comments;
    QList<Chapter> m_chapters;
    int m_currentChapter = -1;

    QString m_seenEnded;
    bool m_allowedAtEnd = false;
    bool m_cancelled = false;
    int m_countdown = 0;
    QTimer m_countdownTimer;
    QTimer m_chapterTimer;
    bool m_complete = false;
    QPointer<QObject> m_slot;
    bool m_holdsSlot = false;
    bool m_syncing = false;
};

} // namespace elmiro::player
