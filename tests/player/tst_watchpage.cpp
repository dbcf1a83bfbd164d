/*
 * Plays the catalogue's part towards a WatchState and checks which queries it sends, in what
 * order, and what it makes of the answers. The tests set a video id, attach the state to the
 * fixture's queries, then answer the recorded calls one at a time through the fake client. A call
 * stays open until it is answered, so a test can look at the state between any two answers. The
 * configuration is shared by the whole process: init() replaces it and cleanup() puts it back,
 * which lets a test change it freely.
 */
#include "appconfig.h"
#include "cataloguefixture.h"
#include "listfields.h"
#include "queryelement.h"
#include "vocabulary.h"
#include "watchstate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace elmiro;
using namespace elmiro::player;

namespace {

// The channel query is expected to ask for "c1", so the videos made here must carry that channel
// id.
Video video(const QString& id)
{
    return channelVideo(id);
}

} // namespace

// The watch page's state asks the catalogue what the page needs, as its video becomes
// known, against a catalogue whose answers the test gives, on real stores.
class TestWatchPage : public QObject, private CatalogueFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aKnownVideoAsksForItsChannelTagsAndPlaylist();
    void anUnknownVideoAsksForNothingMore();
    void commentsOnlyOnceOpened();
    void statsNotAskedOfTheDemoCatalogue();
    void aSecondPageReadsEverythingFromTheCache();
    void categoriesOfTheVideoInTheCataloguesOrder();
    void anAnswerSignalsOnlyTheOutputsItChanged();

private:
    // Reads the oldest call of this operation that is still unanswered. There must be one, since
    // first() may not be called on an empty list; a test that expects no call checks openCalls()
    // itself.
    QJsonValue argsOf(const QString& op) const { return m_client->calls[openCalls(op).first()].args; }

    AppConfig m_savedConfig;
};

void TestWatchPage::init()
{
    m_savedConfig = AppConfig::current();
    // The address has to be non-empty even though nothing connects to it: with an empty one the
    // state does not ask for stats, as statsNotAskedOfTheDemoCatalogue() shows.
    AppConfig config = m_savedConfig;
    config.apiUrl = QStringLiteral("http://127.0.0.1:9"); // never reached: the client is fake
    AppConfig::setCurrent(config);
    setUpCatalogue();
}

void TestWatchPage::cleanup()
{
    // Undone in the reverse order of init(), so the catalogue is taken down while its own
    // configuration is still in force.
    tearDownCatalogue();
    AppConfig::setCurrent(m_savedConfig);
}

void TestWatchPage::aKnownVideoAsksForItsChannelTagsAndPlaylist()
{
    WatchState state;
    state.setVideoId("a");
    QCOMPARE(m_client->calls.size(), 0); // nothing asked before the page is set up
    state.attach({.queries = m_queries.get()});
    // These three go out on attach() because they need nothing but the video id, or not even that.
    QCOMPARE(argsOf("getVideo").toString(), QStringLiteral("a"));
    QCOMPARE(argsOf("getVideoStats").toString(), QStringLiteral("a"));
    QCOMPARE(openCalls("listCategories").size(), 1);
    // The rest waits for the video.
    QVERIFY(openCalls("listVideos").isEmpty());
    QVERIFY(openCalls("listTags").isEmpty());
    QVERIFY(openCalls("getPlaylist").isEmpty());
    QVERIFY(openCalls("listComments").isEmpty());

    Video a = video("a");
    // One person and no topic, so a single listTags call is expected below. The playlist is the
    // video's first, which the state takes without anyone picking it.
    a.tags = QList<TagRef>{{"person", "ivan", "Ivan", {}}};
    a.playlists = QList<PlaylistRef>{{"p1", "First", 3}};
    QSignalSpy playlistId(&state, &WatchState::playlistIdChanged);
    m_client->succeed(openCalls("getVideo").first(), std::optional<Video>(a));
    QCOMPARE(state.video().id, QStringLiteral("a"));
    QCOMPARE(state.playlistId(), QStringLiteral("p1"));
    QCOMPARE(playlistId.size(), 1);
    const QJsonObject channelArgs = argsOf("listVideos").toObject();
    QCOMPARE(channelArgs.value("channelId").toString(), QStringLiteral("c1"));
    QCOMPARE(channelArgs.value("limit").toInt(), 9);
    QCOMPARE(openCalls("listTags").size(), 1); // the speakers only: the video has no topic
    QCOMPARE(argsOf("listTags").toString(), QStringLiteral("person"));
    QCOMPARE(argsOf("getPlaylist").toString(), QStringLiteral("p1"));

    // The answers reach the page's outputs.
    m_client->succeed(openCalls("listVideos").first(),
                      VideoPage{{video("a"), video("b"), video("c")}, std::nullopt});
    // The channel's answer includes the video being watched; it is dropped from the related ones,
    // so a, b, c becomes b, c.
    QCOMPARE(idsOf(state.related()), QStringList({"b", "c"}));
    Tag ivan;
    ivan.kind = "person";
    ivan.slug = "ivan";
    // Differs from the "Ivan" in the video's own reference, which shows that the title from
    // listTags wins once it arrives.
    ivan.title = "Ivan Petrenko";
    m_client->succeed(openCalls("listTags").first(), QList<Tag>{ivan});
    QCOMPARE(state.speakers().size(), 1);
    QCOMPARE(state.speakers().first().title,
             QStringLiteral("Ivan Petrenko"));
    PlaylistWithVideos p;
    p.playlist.id = "p1";
    p.playlist.title = "First";
    // The watched video is deliberately not first: the order z, a, y must be kept, and position()
    // counts from zero, giving 1.
    p.videos = {video("z"), video("a"), video("y")};
    m_client->succeed(openCalls("getPlaylist").first(), std::optional<PlaylistWithVideos>(p));
    QCOMPARE(idsOf(state.playlistVideos()), QStringList({"z", "a", "y"}));
    QCOMPARE(state.position(), 1);

    // Another playlist picked: that one is asked for.
    state.pickPlaylist("p2");
    // The call for p1 has been answered and is no longer open, so the first open getPlaylist is
    // the new one.
    QCOMPARE(argsOf("getPlaylist").toString(), QStringLiteral("p2"));
}

void TestWatchPage::anUnknownVideoAsksForNothingMore()
{
    WatchState state;
    state.setVideoId("gone");
    state.attach({.queries = m_queries.get()});
    // An empty optional is a successful answer saying there is no such video. The query therefore
    // ends in Success while isKnown() stays false, and code that needs to tell a missing video
    // from a failed request has to look at both.
    m_client->succeed(openCalls("getVideo").first(), std::optional<Video>());
    QVERIFY(!state.isKnown());
    QCOMPARE(state.videoQuery()->status(), QueryStatus::Success);
    QVERIFY(openCalls("listVideos").isEmpty());
    QVERIFY(openCalls("listTags").isEmpty());
    QVERIFY(openCalls("getPlaylist").isEmpty());
}

void TestWatchPage::commentsOnlyOnceOpened()
{
    WatchState state;
    state.setVideoId("a");
    state.attach({.queries = m_queries.get()});
    m_client->succeed(openCalls("getVideo").first(), std::optional<Video>(video("a")));
    QVERIFY(openCalls("listComments").isEmpty());
    QSignalSpy comments(&state, &WatchState::commentsChanged);
    state.setCommentsOpen(true);
    // The arguments of listComments are an array with the video id first, unlike the plain string
    // of getVideo.
    QCOMPARE(argsOf("listComments").toArray().first().toString(), QStringLiteral("a"));
    Comment c;
    c.id = "k1";
    c.text = "Amen";
    m_client->succeed(openCalls("listComments").first(), CommentPage{{c}, std::nullopt, false});
    QCOMPARE(state.comments().size(), 1);
    QVERIFY(!comments.isEmpty());
}

void TestWatchPage::statsNotAskedOfTheDemoCatalogue()
{
    // Changed before the state exists, so it is in force when attach() decides what to ask.
    // cleanup() restores the saved configuration.
    AppConfig config = AppConfig::current();
    config.apiUrl.clear();
    AppConfig::setCurrent(config);
    WatchState state;
    state.setVideoId("a");
    state.attach({.queries = m_queries.get()});
    QCOMPARE(openCalls("getVideo").size(), 1);
    QVERIFY(openCalls("getVideoStats").isEmpty());
}

// Every answer is there at once when the page opens a second time: each one changes what the
// next query asks for while the queries are being set up.
void TestWatchPage::aSecondPageReadsEverythingFromTheCache()
{
    Video a = video("a");
    a.playlists = QList<PlaylistRef>{{"p1", "First", 2}};
    PlaylistWithVideos p;
    p.playlist.id = "p1";
    p.videos = {video("a"), video("b")};
    {
        // Scoped so that the first page is destroyed before the second one opens. What the second
        // finds can then come only from m_queries, which outlives both.
        WatchState first;
        first.setVideoId("a");
        first.attach({.queries = m_queries.get()});
        m_client->succeed(openCalls("getVideo").first(), std::optional<Video>(a));
        m_client->succeed(openCalls("listVideos").first(),
                          VideoPage{{video("a"), video("c")}, std::nullopt});
        m_client->succeed(openCalls("getPlaylist").first(), std::optional<PlaylistWithVideos>(p));
    }
    // Calls from this index on belong to the second page; the loop at the end looks at those
    // alone.
    const qsizetype asked = m_client->calls.size();
    WatchState second;
    second.setVideoId("a");
    second.attach({.queries = m_queries.get()});
    // No succeed() comes between attach() and these checks, so the whole chain has to resolve
    // inside attach(): the cached video names the channel and the playlist, and their cached
    // answers fill the outputs.
    QCOMPARE(second.video().id, QStringLiteral("a"));
    QCOMPARE(idsOf(second.related()), QStringList({"c"}));
    QCOMPARE(idsOf(second.playlistVideos()), QStringList({"a", "b"}));
    QCOMPARE(second.position(), 0);
    // Nothing asked for again within the answers' fresh time but the stats and categories
    // left unanswered by the first page.
    for (qsizetype i = asked; i < m_client->calls.size(); ++i)
        QVERIFY2(m_client->calls[i].op != u"getVideo" && m_client->calls[i].op != u"getPlaylist",
                 qPrintable(m_client->calls[i].op));
}

void TestWatchPage::categoriesOfTheVideoInTheCataloguesOrder()
{
    WatchState state;
    state.setVideoId("a");
    state.attach({.queries = m_queries.get()});
    QSignalSpy changed(&state, &WatchState::categoriesChanged);
    // Answered before the video on purpose. The categories output is still empty afterwards, so
    // this answer must not signal, and the single signal counted at the end belongs to the video's
    // answer.
    m_client->succeed(openCalls("listCategories").first(),
                      QList<Category>{{"kids", "Діти", 2}, {"sermons", "Проповіді", 1},
                                      {"music", "Музика", 3}});
    QVERIFY(state.categories().isEmpty()); // the video is not known yet
    QVERIFY(changed.isEmpty());
    Video a = video("a");
    // Listed in another order than the catalogue's and with a slug the catalogue lacks. The result
    // follows the catalogue, kids before music, and "unknown" is left out.
    a.categorySlugs = {"music", "kids", "unknown"};
    m_client->succeed(openCalls("getVideo").first(), std::optional<Video>(a));
    QStringList slugs;
    for (const TagChip& c : state.categories())
        slugs << c.slug;
    QCOMPARE(slugs, QStringList({"kids", "music"}));
    QCOMPARE(state.categories().at(1).icon, elmiro::categoryIcon("music"));
    QCOMPARE(changed.size(), 1);
}

// Each answer is one recompute of every output; only the groups of outputs that really
// changed signal, once each, so a binding to one of them runs again only when it must.
void TestWatchPage::anAnswerSignalsOnlyTheOutputsItChanged()
{
    WatchState state;
    state.setVideoId("a");
    state.attach({.queries = m_queries.get()});
    Video a = video("a");
    // The first playlist becomes the current one, which leaves p2 as the only other.
    a.playlists = QList<PlaylistRef>{{"p1", "First", 3}, {"p2", "Second", 5}};
    a.tags = QList<TagRef>{{"topic", "hope", "Hope", {}}};
    const char* names[] = {"videoChanged", "playlistChanged", "relatedChanged", "nextChanged",
                           "resumeChanged", "blockChanged", "tagsChanged", "chaptersChanged"};
    // The map sorts by name, so fired() returns names alphabetically, whatever order the signals
    // came in. The expected lists below have to be written in that order.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // Builds at run time the string that SIGNAL() would give for each name, so one loop can set up
    // all the spies. They are created after attach(), so nothing emitted during the setup is
    // counted.
    for (const char* name : names)
        spies[name] = std::make_unique<QSignalSpy>(
            &state, QByteArray(QT_STRINGIFY(QSIGNAL_CODE)) + name + "()");
    auto fired = [&] {
        QStringList out;
        for (auto& [name, spy] : spies) {
            // A name is listed once per emission, so a group that signals twice for one answer
            // fails the comparison. Clearing the spy makes the next call report only what happened
            // since this one.
            for (qsizetype i = 0; i < spy->size(); ++i)
                out << name;
            spy->clear();
        }
        return out;
    };

    m_client->succeed(openCalls("getVideo").first(), std::optional<Video>(a));
    // The tags signal already here, before listTags is answered, because the video brings titles
    // of its own. The related videos stay silent until the channel answers.
    QCOMPARE(fired(), QStringList({"blockChanged", "playlistChanged", "tagsChanged", "videoChanged"}));
    QCOMPARE(state.otherPlaylists().size(), 1); // p2: p1 is the one walked through

    QList<Video> channel;
    // Seven videos including the watched one leave six related, and with no playlist loaded all
    // six are shown. The first of them, b, is next.
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g"})
        channel << video(id);
    m_client->succeed(openCalls("listVideos").first(), VideoPage{channel, std::nullopt});
    QCOMPARE(fired(), QStringList({"nextChanged", "relatedChanged"}));
    QCOMPARE(state.related().size(), 6);
    QCOMPARE(state.relatedShown().size(), 6);
    QCOMPARE(state.next().id, QStringLiteral("b"));

    // The playlist: its panel, autoplay's next within it, and fewer related videos beside it.
    PlaylistWithVideos p;
    p.playlist.id = "p1";
    // With a in the middle there is a neighbour on both sides. The playlist's y replaces the
    // channel's b as next, and the related videos shown drop from six to four.
    p.videos = {video("z"), video("a"), video("y")};
    m_client->succeed(openCalls("getPlaylist").first(), std::optional<PlaylistWithVideos>(p));
    QCOMPARE(fired(), QStringList({"nextChanged", "playlistChanged", "relatedChanged"}));
    QCOMPARE(state.relatedShown().size(), 4);
    QCOMPARE(state.next().id, QStringLiteral("y"));
    QCOMPARE(state.playlistNext().id, QStringLiteral("y"));
    QCOMPARE(state.playlistPrevious().id, QStringLiteral("z"));

    VideoStats stats;
    stats.viewCount = 10;
    // Chapter starts are in seconds: 60 becomes the text "1:00".
    stats.chapters = QList<elmiro::Chapter>{{0, "Start"}, {60, "Sermon"}};
    m_client->succeed(openCalls("getVideoStats").first(), std::optional<VideoStats>(stats));
    QCOMPARE(fired(), QStringList({"chaptersChanged"}));
    QCOMPARE(state.chapters().size(), 2);
    QCOMPARE(state.chapters().at(1).title, QStringLiteral("Sermon"));
    QCOMPARE(state.chapters().at(1).startText, QStringLiteral("1:00"));

    // The topics' titles answered the same as the video's own: nothing to say.
    Tag hope;
    hope.kind = "topic";
    hope.slug = "hope";
    // The same title as in the video's reference, so the recomputed tags equal the old ones and no
    // signal may follow.
    hope.title = "Hope";
    m_client->succeed(openCalls("listTags").first(), QList<Tag>{hope});
    QCOMPARE(fired(), QStringList());
    // Setters keep to the same rule as answers: a real change signals its own group, and picking
    // the current playlist again signals nothing.
    state.setResumeHidden(true);
    QCOMPARE(fired(), QStringList({"resumeChanged"}));
    state.pickPlaylist("p1"); // the playlist it walks through already
    QCOMPARE(fired(), QStringList());
}

QTEST_GUILESS_MAIN(TestWatchPage)
#include "tst_watchpage.moc"
