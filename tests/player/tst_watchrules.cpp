/*
 * Checks the choices behind a watch page in two ways: free functions are called directly with
 * hand-made videos, and WatchState is driven through its setters and read back through its
 * getters. Where a test is a table, a _data slot fills rows that Qt Test feeds one at a time to
 * the slot of the same name. The language tests attach a Texts with its language set, hand over
 * the data, then switch the language and read the same getters again without setting the data
 * anew. Each test builds its own objects, so none depends on another having run.
 */
#include "watchrules.h"
#include "vocabulary.h"
#include "watchstate.h"

#include "texts.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace elmiro;
using namespace elmiro::player;

namespace {
// The title repeats the id, and the default "none" makes a video that autoplay may pick. Other
// fields keep their defaults until a test sets them.
Video v(const QString& id, const QString& live = QStringLiteral("none"))
{
    Video video;
    video.id = id;
    video.title = id;
    video.liveStatus = live;
    return video;
}
// Keeps the order of the ids, so an index found in the id list also fits the list of videos;
// autoplayNext() relies on that.
QList<Video> list(const QStringList& ids)
{
    QList<Video> out;
    for (const QString& id : ids)
        out << v(id);
    return out;
}
} // namespace

// What a watch page chooses: playlist, autoplay target, related videos, player block.
class TestWatchRules : public QObject {
    Q_OBJECT
private slots:
    void playlistChoice();
    void autoplayNext_data();
    void autoplayNext();
    void chainNeverReturns();
    void playerBlock_data();
    void playerBlock();
    void moreRepliesOfAnyCount_data();
    void moreRepliesOfAnyCount();
    void resumeNoticeSpent_data();
    void resumeNoticeSpent();
    void metaTextsFollowTheLanguage();
    void commentTextsFollowTheLanguage();
    void tagTitlesAreTheirPagesTitles_data();
    void tagTitlesAreTheirPagesTitles();
};

void TestWatchRules::playlistChoice()
{
    Video video = v("a");
    // With no playlist in either argument and none on the video the answer is an empty string.
    // Each check below adds a source that outranks those before it.
    QCOMPARE(choosePlaylist({}, {}, video), QString());
    video.playlists = QList<PlaylistRef>{{"p1", "One", 3}, {"p2", "Two", 4}};
    QCOMPARE(choosePlaylist({}, {}, video), QStringLiteral("p1"));
    QCOMPARE(choosePlaylist({}, "p2", video), QStringLiteral("p2"));
    // "p3" is not among the video's own playlists and still wins: the first argument is taken as
    // given.
    QCOMPARE(choosePlaylist("p3", "p2", video), QStringLiteral("p3"));
}

void TestWatchRules::autoplayNext_data()
{
    QTest::addColumn<QString>("live");
    QTest::addColumn<QStringList>("playlist");
    QTest::addColumn<QList<Video>>("related");
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<QString>("address");
    // The order matters: r0 and r1 must be passed over, r2 is the first that qualifies, and r3 is
    // left for the row whose chain already holds r2.
    const QList<Video> related{v("r0", "upcoming"), v("r1", "live"), v("r2"), v("r3")};
    // The playlist id is "my list" in every row, so the expected address also pins the escaping of
    // the space.
    QTest::newRow("next in the playlist even with related videos")
        << "none" << QStringList{"x", "a", "b"} << related << QStringList{} << "/watch/b?list=my%20list";
    // There is no falling back from a finished playlist to the related videos, although r2 would
    // qualify.
    QTest::newRow("last of the playlist leads nowhere")
        << "completed" << QStringList{"x", "a"} << related << QStringList{} << "";
    QTest::newRow("not in a playlist: first related that is neither live nor upcoming")
        << "none" << QStringList{} << related << QStringList{} << "/watch/r2";
    QTest::newRow("related already left by the chain")
        << "none" << QStringList{} << related << QStringList{"r2"} << "/watch/r3";
    // The playlist has "b" after "a" and the answer is still empty: the page's own live status
    // outweighs the playlist.
    QTest::newRow("an upcoming broadcast offers no autoplay")
        << "upcoming" << QStringList{"a", "b"} << related << QStringList{} << "";
    QTest::newRow("a live one neither") << "live" << QStringList{} << related << QStringList{} << "";
}

void TestWatchRules::autoplayNext()
{
    QFETCH(QString, live);
    QFETCH(QStringList, playlist);
    QFETCH(QList<Video>, related);
    QFETCH(QStringList, chain);
    QFETCH(QString, address);
    // The full name is needed because the slot of the same name hides the function inside this
    // class. indexOf() gives -1 when "a" is not in the playlist, which is how the rows with an
    // empty playlist say there is none.
    const auto next = elmiro::player::autoplayNext(v("a", live), "my list", list(playlist),
                                                   int(playlist.indexOf("a")), related,
                                                   QSet<QString>(chain.begin(), chain.end()));
    QCOMPARE(next ? next->address : QString(), address);
}

void TestWatchRules::chainNeverReturns()
{
    // A, B and C are one channel's videos: each page's related videos are the others.
    AutoplayChain chain;
    const QList<Video> channel = list({"A", "B", "C"});
    QString at = "A";
    QStringList visited{at};
    chain.pageOpened(at);
    for (int i = 0; i < 3; ++i) {
        // At A nothing is left yet, so B comes next. At B the set holds A, so C follows. At C it
        // holds A and B, no candidate remains and the loop breaks on its third pass.
        const auto next = elmiro::player::autoplayNext(v(at), {}, {}, -1, relatedVideos(channel, at),
                                                       chain.left);
        if (!next)
            break;
        // Both fields must be set before pageOpened(): it keeps the set when the opened id is the
        // last target. Were the set emptied at B, the next step would lead back to A.
        chain.left.insert(at);
        chain.lastTarget = next->video.id;
        at = next->video.id;
        chain.pageOpened(at);
        visited << at;
    }
    QCOMPARE(visited, (QStringList{"A", "B", "C"}));
    // Opening a video by hand empties the chain.
    chain.pageOpened("A");
    // The last target is still C, so opening A does not count as a step of the chain, and the A
    // and B gathered above are dropped.
    QVERIFY(chain.left.isEmpty());
}

void TestWatchRules::playerBlock_data()
{
    QTest::addColumn<QString>("youtubeId");
    QTest::addColumn<bool>("embeddable");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("floating");
    QTest::addColumn<bool>("failed");
    // The enum travels as an int, and the test casts the function's answer likewise, since
    // QCOMPARE wants the same type on both sides.
    QTest::addColumn<int>("block");
    QTest::newRow("plays here") << "dQw4w9WgXcQ" << true << true << "" << false << int(PlayerBlock::Player);
    QTest::newRow("not embeddable") << "dQw4w9WgXcQ" << false << true << "" << false << int(PlayerBlock::Unavailable);
    // A YouTube id has eleven characters and this one has four; the video is refused although it
    // is marked embeddable.
    QTest::newRow("invalid id") << "nope" << true << true << "" << false << int(PlayerBlock::Unavailable);
    QTest::newRow("no player") << "dQw4w9WgXcQ" << true << false << "" << false << int(PlayerBlock::NotConfigured);
    // The floating window is matched by the video's own id, "a" in the test below, not by its
    // YouTube id.
    QTest::newRow("in the floating window") << "dQw4w9WgXcQ" << true << true << "a" << false << int(PlayerBlock::InFloat);
    QTest::newRow("another video floats") << "dQw4w9WgXcQ" << true << true << "b" << false << int(PlayerBlock::Player);
    QTest::newRow("failed in the player") << "dQw4w9WgXcQ" << true << true << "" << true << int(PlayerBlock::Unavailable);
}

void TestWatchRules::playerBlock()
{
    QFETCH(QString, youtubeId);
    QFETCH(bool, embeddable);
    QFETCH(bool, configured);
    QFETCH(QString, floating);
    QFETCH(bool, failed);
    QFETCH(int, block);
    Video video = v("a");
    video.youtubeId = youtubeId;
    video.embeddable = embeddable;
    QCOMPARE(int(elmiro::player::playerBlock(video, configured, floating, failed)), block);
}

// No test here needs a GUI, so a core application is enough. The slots defined further down run
// too, because they are declared in the class above.
QTEST_GUILESS_MAIN(TestWatchRules)
void TestWatchRules::moreRepliesOfAnyCount_data()
{
    QTest::addColumn<double>("replyCount");
    QTest::addColumn<int>("more"); // beside the two replies the comment carries
    // The expected number is the count less the two carried replies: 5 - 2 = 3. For a count of 1
    // that would be -1, and the result stops at 0.
    QTest::newRow("more than carried") << 5.0 << 3;
    QTest::newRow("all carried") << 2.0 << 0;
    QTest::newRow("fewer than carried") << 1.0 << 0;
    QTest::newRow("negative") << -4.0 << 0;
    // Every ordered comparison with NaN is false, so a plain "less than zero" check would let it
    // through to the conversion.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    // One more than the largest 64-bit signed integer: converting such a double to an integer is
    // undefined in C++, so it has to be limited while still a double. The cap of 1000000000 fits
    // an int.
    QTest::newRow("2^63") << 9223372036854775808.0 << 1000000000;
    QTest::newRow("1e308") << 1e308 << 1000000000;
}

void TestWatchRules::moreRepliesOfAnyCount()
{
    QFETCH(double, replyCount);
    QFETCH(int, more);
    Comment c;
    c.replyCount = replyCount;
    // Only the number of carried replies matters here, so empty ones do.
    c.replies = {Comment{}, Comment{}};
    WatchState state;
    QCOMPARE(state.moreReplies(QVariant::fromValue(c)), more);
}

void TestWatchRules::resumeNoticeSpent_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("spent");
    // The notice says the video starts at 66 s.
    QTest::newRow("not started yet") << 0.0 << false << false;
    QTest::newRow("at the start") << 66.0 << false << false;
    QTest::newRow("moments after it") << 70.5 << false << false;
    // The limit lies between these two rows: 70.5 - 66 = 4.5 s keeps the notice, 71 - 66 = 5 s
    // spends it.
    QTest::newRow("played on from there") << 71.0 << false << true;
    QTest::newRow("well on") << 73.0 << false << true;
    // The position alone would keep the notice, as in the row at 66 s above; the end of the video
    // overrides it.
    QTest::newRow("ended") << 66.0 << true << true;
}

void TestWatchRules::resumeNoticeSpent()
{
    QFETCH(double, current);
    QFETCH(bool, ended);
    QFETCH(bool, spent);
    QCOMPARE(elmiro::player::resumeNoticeSpent(66, current, ended), spent);
}

// The meta line is rebuilt in the new language when the interface language changes, and
// leaves out what the service did not send.
void TestWatchRules::metaTextsFollowTheLanguage()
{
    // Declared before the state that is given its address, so it is destroyed after it.
    Texts texts(nullptr);
    texts.setLanguage("en");
    WatchState state;
    state.attach({.texts = &texts});
    Video video = v("a");
    // Counted back from now, so the text reads "3 days ago" on whatever day the test runs.
    video.publishedAt = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate);
    state.setVideo(QVariant::fromValue(video));
    // An invalid QVariant stands for a count that was not sent; its text must be empty and not a
    // zero.
    state.setStats(QVariantMap{{"viewCount", 1500.0}, {"likeCount", QVariant()}});
    QCOMPARE(state.publishedText(), QStringLiteral("3 days ago"));
    QCOMPARE(state.viewsText(), QStringLiteral("1,500 views"));
    QCOMPARE(state.likesText(), QString());

    // Created after the setters, so it counts the language switch alone: one signal for all the
    // texts together.
    QSignalSpy changed(&state, &WatchState::textsChanged);
    texts.setLanguage("uk");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(state.publishedText(), QStringLiteral("3 дні тому"));
    // The thousands are parted by a no-break space. The escape takes exactly four hex digits, so
    // the 500 after it stays text.
    QCOMPARE(state.viewsText(), QStringLiteral("1\u00a0500 переглядів"));

    // An upcoming broadcast says when it starts, in the language of the moment.
    video.liveStatus = "upcoming";
    video.scheduledStartAt = "2031-05-04T18:00:00Z";
    state.setVideo(QVariant::fromValue(video));
    // New stats replace the old ones whole: the 1500 views are gone because this map does not name
    // them.
    state.setStats(QVariantMap{{"likeCount", 12.0}});
    // The wording is not pinned, only that it exists and differs between Ukrainian and Russian.
    const QString uk = state.publishedText();
    QVERIFY(!uk.isEmpty());
    QCOMPARE(state.viewsText(), QString());
    QCOMPARE(state.likesText(), QStringLiteral("12"));
    texts.setLanguage("ru");
    QVERIFY(state.publishedText() != uk);
    QVERIFY(!state.publishedText().isEmpty());
}

// The comments' times and like counts are texts of the interface language like the meta
// line's; replies carry theirs.
void TestWatchRules::commentTextsFollowTheLanguage()
{
    Texts texts(nullptr);
    texts.setLanguage("en");
    WatchState state;
    state.attach({.texts = &texts});
    Comment reply;
    reply.id = "r";
    reply.publishedAt = QDateTime::currentDateTimeUtc().addDays(-4).toString(Qt::ISODate);
    reply.likeCount = 1500;
    Comment comment;
    comment.id = "c";
    comment.publishedAt = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate);
    // Four replies in all and one carried give the 3 checked as "more" below.
    comment.replyCount = 4;
    comment.replies = {reply};
    // What is not a comment among the items is left out.
    state.setCommentItems(QVariantList{QVariant::fromValue(comment), QVariant("junk")});
    // Both helpers ask the state again on each call, so checks after the language switch do not
    // read old copies. On an empty list value(0) gives a default entry instead of failing an
    // assertion.
    auto entry = [&] { return state.comments().value(0); };
    auto firstReply = [&] { return entry().replies.value(0); };
    QCOMPARE(state.comments().size(), 1);
    QCOMPARE(entry().time, QStringLiteral("3 days ago"));
    // The comment's like count was never set, and no text is shown for it.
    QCOMPARE(entry().likes, QString());
    QCOMPARE(entry().more, 3);
    QCOMPARE(entry().comment.id, QStringLiteral("c"));
    QCOMPARE(firstReply().time, QStringLiteral("4 days ago"));
    QCOMPARE(firstReply().likes, QStringLiteral("1,500"));
    // The label spells the number without the grouping that the visible count has.
    QCOMPARE(firstReply().likesLabel, QStringLiteral("1500 likes"));

    QSignalSpy changed(&state, &WatchState::commentsChanged);
    texts.setLanguage("uk");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(entry().time, QStringLiteral("3 дні тому"));
    QCOMPARE(firstReply().time, QStringLiteral("4 дні тому"));
    QCOMPARE(firstReply().likes, QStringLiteral("1\u00a0500"));

    state.setCommentItems(QVariantList{});
    QVERIFY(state.comments().isEmpty());
}

void TestWatchRules::tagTitlesAreTheirPagesTitles_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("speaker");
    // The video's own references carry no translations; the catalogue's tags do, for the
    // topic only. "lyubov" is a topic the catalogue's list does not hold.
    QTest::newRow("English: the topic's page title") << "en" << "Hope" << "Hanna Gava";
    QTest::newRow("Ukrainian") << "uk" << "Надія" << "Ганна Ґава";
    // The known tag is given an English title only, so Russian falls back to the tag's own title.
    QTest::newRow("Russian without a translation") << "ru" << "Надія" << "Ганна Ґава";
}

void TestWatchRules::tagTitlesAreTheirPagesTitles()
{
    QFETCH(QString, language);
    QFETCH(QString, topic);
    QFETCH(QString, speaker);
    Texts texts(nullptr);
    texts.setLanguage(language);
    WatchState state;
    state.attach({.texts = &texts});
    Video video = v("a");
    // Two topics and one speaker: topics() must leave out the person and keep the order of the
    // other two.
    video.tags = QList<TagRef>{{"person", "hanna-gava", "Ганна Ґава", {}},
                               {"topic", "nadiia", "Надія", {}},
                               {"topic", "lyubov", "Любов", {}}};
    state.setVideo(QVariant::fromValue(video));
    Tag hope;
    hope.kind = "topic";
    hope.slug = "nadiia";
    hope.title = "Надія";
    hope.titles.en = "Hope";
    // A speaker that shares the slug is another tag.
    Tag other{"person", "nadiia", "Надія Петренко", {}, {}, {}, {}};
    // The speaker comes first on purpose: a lookup by slug alone would find "Надія Петренко"
    // before the topic.
    state.setKnownTags(QVariantList{QVariant::fromValue(other), QVariant::fromValue(hope)});
    const QList<TagChip> topics = state.topics();
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics.at(0).title, topic);
    // With no known tag to translate it, this title stays the same in every row, English included.
    QCOMPARE(topics.at(1).title, QStringLiteral("Любов"));
    QCOMPARE(state.speakers().value(0).title, speaker);
    // A topic's chip shows its topic's icon; a speaker's none.
    QCOMPARE(topics.at(0).icon, elmiro::topicIcon("nadiia"));
    QVERIFY(state.speakers().value(0).icon.isEmpty());
}

#include "tst_watchrules.moc"
