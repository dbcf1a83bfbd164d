/*
 * Checks the demo catalogue against a clock frozen at kStart, so that ids, times, pages and picks
 * come out the same on every run. The synchronous lists channels() and videos() are read directly,
 * while the other operations take a context object and a callback. Those mostly go through
 * answer(), which turns the later callback into a return value by running the event loop. The last
 * test skips that helper, because it needs to destroy the context while answers are still pending.
 */
#include "democatalogue.h"
#include "vocabulary.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace elmiro;

namespace {

const qint64 kStart = QDateTime::fromString(QStringLiteral("2024-03-15T12:00:00.000Z"),
                                            Qt::ISODateWithMs)
                          .toMSecsSinceEpoch();

// Runs one operation and waits for its queued answer.
template <class T, class Call> CatalogueResult<T> answer(Call&& call)
{
    // Stays empty until the callback runs, which is how the two checks below tell "not yet
    // answered" from any real answer, an error included.
    std::optional<CatalogueResult<T>> result;
    QObject context;
    call(&context, [&result](CatalogueResult<T> r) { result = std::move(r); });
    // Checked before the event loop gets a chance to run, so a callback made directly from the
    // call is caught here. Callers may rely on the operation returning before its answer arrives.
    if (result)
        qFatal("answered inside the call");
    // Runs the event loop while waiting; a plain sleep would keep a queued answer from being
    // delivered. After one second the whole test program is stopped, since there is no value to
    // return.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 1000))
        qFatal("no answer");
    return *result;
}

// Start time and current time are the same instant, so ages do not depend on when the test runs.
// Without an argument the random option is an empty function; randomPicks() is the test that
// passes its own.
DemoCatalogue::Options fixed(std::function<quint32(quint32)> random = {})
{
    DemoCatalogue::Options options;
    options.startMs = kStart;
    options.now = [] { return kStart; };
    options.random = std::move(random);
    return options;
}

// Meant for queries that are expected to succeed: the value is read without looking at isOk().
VideoPage page(DemoCatalogue& demo, const VideoQuery& query)
{
    auto r = answer<VideoPage>([&](QObject* c, auto done) { demo.listVideos(query, c, done); });
    return *r.value;
}

} // namespace

// Qt Test runs the private slots in order and pairs X_data() with X() by name, so both have to be
// renamed together. X() then runs once for each row of the table.
class TestDemoCatalogue : public QObject {
    Q_OBJECT
private slots:
    void channels();
    void videos_data();
    void videos();
    void everyVideoPlaysTheTestVideo();
    void categories();
    void paging_data();
    void paging();
    void pagesCoverTheFilteredListOnce();
    void randomPicks_data();
    void randomPicks();
    void lookups();
    void emptyAnswers();
    void answersAreDroppedWithTheirContext();
};

void TestDemoCatalogue::channels()
{
    DemoCatalogue demo(fixed());
    QVERIFY(demo.isDemo());
    // Indexed by channel number minus one. The rows in videos_data() depend on these lists too:
    // channel 2 has two languages, which is why its video there can be "ru".
    const QList<QStringList> languages{{"uk"}, {"uk", "ru"}, {"en"}, {"ru"}, {"uk", "en"}, {"uk"}};
    QCOMPARE(demo.channels().size(), 6);
    for (int i = 0; i < 6; ++i) {
        const Channel& c = demo.channels().at(i);
        QCOMPARE(c.id, QStringLiteral("demo-channel-%1").arg(i + 1));
        QCOMPARE(c.title, QStringLiteral("Демо-канал %1").arg(i + 1));
        QCOMPARE(c.languages, languages.at(i));
        QVERIFY(c.youtubeChannelId.isEmpty() && c.avatarUrl.isEmpty());
        QVERIFY(c.description.startsWith("Демонстраційний канал"));
    }
}

void TestDemoCatalogue::videos_data()
{
    // n counts from 0 while ids and titles count from 1, so n = 7 is "demo-8". The values streamed
    // into a row must follow the order and types of these columns.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("title");
    // The rows fit channel number n mod 6 + 1: n = 83 leaves 5 and so belongs to channel 6.
    QTest::addColumn<QString>("channelId");
    // The rows fit an age of 1 + 2n + 0.3n² hours before kStart. For n = 3 that is 1 + 6 + 2.7 =
    // 9.7 hours, or 9 h 42 min, and noon becomes 02:18.
    QTest::addColumn<QString>("publishedAt");
    QTest::addColumn<QString>("language");
    // The rows fit index 5n mod 17 in the category list: 35 mod 17 = 1 gives "bible-study" for n =
    // 7.
    QTest::addColumn<QString>("category");
    // Apart from the short video, the rows fit 4 + (11n mod 80) minutes plus 13n mod 60 seconds.
    // For n = 83 that is 4 + 33 = 37 minutes and 59 seconds, or 2279 seconds.
    QTest::addColumn<double>("duration");
    // n = 0: category 0, 1 hour back, channel 1.
    QTest::newRow("first") << 0 << "Демонстраційне відео 1. Проповіді" << "demo-channel-1"
                           << "2024-03-15T11:00:00.000Z" << "uk" << "sermons" << 240.0;
    // n = 7: category 35 mod 17 = 1; 1 + 14 + 14.7 = 29.7 hours; channel 2, language index 1.
    QTest::newRow("second language") << 7 << "Демонстраційне відео 8. Біблійні дослідження"
                                     << "demo-channel-2" << "2024-03-14T06:18:00.000Z" << "ru"
                                     << "bible-study" << 60.0 * (4 + 77) + 31;
    // n = 3: category 15 is "shorts": 30 + 21.
    QTest::newRow("short") << 3 << "Демонстраційне відео 4. Короткі відео" << "demo-channel-4"
                           << "2024-03-15T02:18:00.000Z" << "ru" << "shorts" << 51.0;
    // n = 83: category 415 mod 17 = 7; 1 + 166 + 2066.7 hours; channel 6.
    QTest::newRow("last") << 83 << "Демонстраційне відео 84. Молодь" << "demo-channel-6"
                          << "2023-12-13T10:18:00.000Z" << "uk" << "youth"
                          << 60.0 * (4 + 913 % 80) + 1079 % 60;
}

void TestDemoCatalogue::videos()
{
    QFETCH(int, n);
    QFETCH(QString, title);
    QFETCH(QString, channelId);
    QFETCH(QString, publishedAt);
    QFETCH(QString, language);
    QFETCH(QString, category);
    QFETCH(double, duration);
    DemoCatalogue demo(fixed());
    QCOMPARE(demo.videos().size(), 84);
    const Video& v = demo.videos().at(n);
    QCOMPARE(v.id, QStringLiteral("demo-%1").arg(n + 1));
    QCOMPARE(v.title, title);
    QCOMPARE(v.channelId, channelId);
    // The last character of the channel id is its whole number, which holds only while there are
    // fewer than ten channels.
    QCOMPARE(v.channelTitle, QStringLiteral("Демо-канал %1").arg(channelId.back()));
    QCOMPARE(v.publishedAt, publishedAt);
    QCOMPARE(v.language, language);
    QCOMPARE(v.categorySlugs, QStringList{category});
    QCOMPARE(v.durationSeconds, std::optional<double>(duration));
    QCOMPARE(v.liveStatus, "none");
    QVERIFY(v.embeddable);
    QVERIFY(v.thumbnailUrl.isEmpty());
}

void TestDemoCatalogue::everyVideoPlaysTheTestVideo()
{
    DemoCatalogue demo(fixed());
    for (const Video& v : demo.videos())
        QCOMPARE(v.youtubeId, "M7lc1UVf-VE");
    // Testing the first id is enough, as the loop has just shown that the others equal it.
    QVERIFY(isYoutubeId(demo.videos().first().youtubeId));
}

void TestDemoCatalogue::categories()
{
    DemoCatalogue demo(fixed());
    auto r = answer<QList<Category>>([&](QObject* c, auto done) { demo.listCategories(c, done); });
    QVERIFY(r.isOk());
    const QList<Category>& list = *r.value;
    // The same 17 is the divisor in the category sums of videos_data(), so adding a category
    // shifts the expected category of many videos. The third member of each entry is its position
    // in the list.
    QCOMPARE(list.size(), 17);
    QCOMPARE(list.first(), (Category{"sermons", "Проповіді", 0}));
    QCOMPARE(list.at(4), (Category{"music", "Християнська музика", 4}));
    QCOMPARE(list.last(), (Category{"other", "Інше", 16}));
}

void TestDemoCatalogue::paging_data()
{
    // The cursor is an offset written in decimal digits: "24" skips 24 videos and starts at
    // demo-25. The next cursor is offset plus page size, and it is absent once that reaches the 84
    // videos.
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<std::optional<int>>("limit");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("firstId");
    QTest::addColumn<std::optional<QString>>("next");
    // Newest first is catalogue order: demo-1 is the most recent.
    QTest::newRow("first page") << "" << std::optional<int>() << 24 << "demo-1"
                                << std::optional<QString>("24");
    QTest::newRow("second page") << "24" << std::optional<int>() << 24 << "demo-25"
                                 << std::optional<QString>("48");
    QTest::newRow("last page") << "72" << std::optional<int>() << 12 << "demo-73"
                               << std::optional<QString>();
    // 60 + 24 = 84 ends the list exactly. A cursor of "84" here would send the caller after one
    // more, empty page.
    QTest::newRow("exact end") << "60" << std::optional<int>(24) << 24 << "demo-61"
                               << std::optional<QString>();
    QTest::newRow("limit 10") << "10" << std::optional<int>(10) << 10 << "demo-11"
                              << std::optional<QString>("20");
    // The limit is not cut down to some smaller maximum: 500 returns the whole list.
    QTest::newRow("limit above 84") << "" << std::optional<int>(500) << 84 << "demo-1"
                                    << std::optional<QString>();
    QTest::newRow("cursor not a number") << "abc" << std::optional<int>() << 24 << "demo-1"
                                         << std::optional<QString>("24");
    // Only plain digits count as an offset, so a signed number starts from the beginning just as
    // "abc" does.
    QTest::newRow("cursor with a sign") << "-24" << std::optional<int>() << 24 << "demo-1"
                                        << std::optional<QString>("24");
    QTest::newRow("cursor past the end") << "99" << std::optional<int>() << 0 << ""
                                         << std::optional<QString>();
    // Too large for any integer type in use, yet still all digits. It has to act like "99", past
    // the end, and not like an unreadable cursor, which would restart the list and could loop a
    // caller forever.
    QTest::newRow("cursor beyond any number")
        << "99999999999999999999999" << std::optional<int>() << 0 << ""
        << std::optional<QString>();
    QTest::newRow("limit 0 reads as absent") << "" << std::optional<int>(0) << 24 << "demo-1"
                                             << std::optional<QString>("24");
}

void TestDemoCatalogue::paging()
{
    QFETCH(QString, cursor);
    QFETCH(std::optional<int>, limit);
    QFETCH(int, size);
    QFETCH(QString, firstId);
    QFETCH(std::optional<QString>, next);
    DemoCatalogue demo(fixed());
    VideoQuery q;
    q.cursor = cursor;
    q.limit = limit;
    const VideoPage p = page(demo, q);
    QCOMPARE(p.items.size(), size);
    // first() may not be called on an empty list, and rows of size 0 have no first id to compare.
    if (size > 0)
        QCOMPARE(p.items.first().id, firstId);
    QCOMPARE(p.nextCursor, next);
}

void TestDemoCatalogue::pagesCoverTheFilteredListOnce()
{
    DemoCatalogue demo(fixed());
    VideoQuery q;
    q.languages = {"uk"};
    // Differs from catalogue order, so the test also shows that cursors count positions in the
    // filtered and sorted list.
    q.sort = "longest";
    q.limit = 5;
    // The reference list comes from filterVideos() with the same filter and sort but no limit. The
    // lambda changes a copy, so q keeps its limit of 5 for the paging below.
    const QList<Video> expected = filterVideos(demo.videos(), [&] {
        VideoQuery all = q;
        all.limit.reset();
        return all;
    }(), kStart);
    // More than 10 videos at 5 a page means at least three pages, so a middle page is covered too.
    QVERIFY(expected.size() > 10);

    QList<Video> seen;
    // The bound ends the test if the cursors never run out; the comparison below then fails
    // instead of the loop hanging.
    for (int guard = 0; guard < 100; ++guard) {
        const VideoPage p = page(demo, q);
        seen << p.items;
        if (!p.nextCursor)
            break;
        q.cursor = *p.nextCursor;
    }
    // Comparing the joined pages in order finds a skipped video, a repeated one and a wrong
    // sequence alike.
    QCOMPARE(seen, expected);
}

void TestDemoCatalogue::randomPicks_data()
{
    QTest::addColumn<VideoQuery>("query");
    QTest::addColumn<QStringList>("exclude");
    // The number the fake random function returns. It is used as an index into the remaining
    // candidates, so it must lie below the bound.
    QTest::addColumn<quint32>("roll");
    QTest::addColumn<quint32>("bound");
    QTest::addColumn<QString>("expected");

    VideoQuery shorts;
    shorts.categorySlug = "shorts"; // n = 3, 20, 37, 54, 71: demo-4, 21, 38, 55, 72
    VideoQuery none;
    none.categorySlug = "no-such-category";

    QTest::newRow("first of all") << VideoQuery() << QStringList() << 0u << 84u << "demo-1";
    QTest::newRow("last of all") << VideoQuery() << QStringList() << 83u << 84u << "demo-84";
    QTest::newRow("filtered") << shorts << QStringList() << 1u << 5u << "demo-21";
    // Leaving out two of the five shorts changes the bound to 3, and roll 0 then means the first
    // one left, demo-38.
    QTest::newRow("excluded skipped") << shorts << QStringList{"demo-4", "demo-21"} << 0u << 3u
                                      << "demo-38";
    // When the exclusions would leave nothing they are ignored: the bound is 5 again and roll 4
    // picks the fifth short.
    QTest::newRow("all excluded: any passing")
        << shorts << QStringList{"demo-4", "demo-21", "demo-38", "demo-55", "demo-72"} << 4u
        << 5u << "demo-72";
    // Bound 0 matches the starting value of askedBound, so the row also passes when the random
    // function is not called at all.
    QTest::newRow("nothing passes") << none << QStringList() << 0u << 0u << "";
}

void TestDemoCatalogue::randomPicks()
{
    QFETCH(VideoQuery, query);
    QFETCH(QStringList, exclude);
    QFETCH(quint32, roll);
    QFETCH(quint32, bound);
    QFETCH(QString, expected);
    quint32 askedBound = 0;
    DemoCatalogue demo(fixed([&](quint32 b) {
        askedBound = b;
        return roll;
    }));
    auto r = answer<std::optional<Video>>(
        [&](QObject* c, auto done) { demo.randomVideo(query, exclude, c, done); });
    QVERIFY(r.isOk());
    QCOMPARE(askedBound, bound);
    // An answer without a video is turned into an empty id, which lets the "nothing passes" row
    // share this comparison.
    QCOMPARE(r.value->has_value() ? (*r.value)->id : QString(), expected);
}

void TestDemoCatalogue::lookups()
{
    DemoCatalogue demo(fixed());
    auto video = answer<std::optional<Video>>(
        [&](QObject* c, auto done) { demo.getVideo("demo-5", c, done); });
    QCOMPARE((*video.value)->title, demo.videos().at(4).title);
    auto missing = answer<std::optional<Video>>(
        [&](QObject* c, auto done) { demo.getVideo("demo-85", c, done); });
    // An unknown id is a successful answer holding no video, not an error, so the two levels are
    // checked separately.
    QVERIFY(missing.isOk() && !missing.value->has_value());

    auto byIds = answer<QList<Video>>([&](QObject* c, auto done) {
        // Out of order, with one unknown id and one repeated, to show that the unknown id is
        // dropped and the repeated one is answered once.
        demo.getVideosByIds({"demo-9", "nope", "demo-2", "demo-9"}, c, done);
    });
    QStringList ids;
    for (const Video& v : *byIds.value)
        ids << v.id;
    QCOMPARE(ids, (QStringList{"demo-2", "demo-9"})); // catalogue order

    auto channel = answer<std::optional<Channel>>(
        [&](QObject* c, auto done) { demo.getChannel("demo-channel-3", c, done); });
    QCOMPARE((*channel.value)->languages, QStringList{"en"});
    auto noChannel = answer<std::optional<Channel>>(
        [&](QObject* c, auto done) { demo.getChannel("demo-channel-7", c, done); });
    QVERIFY(!noChannel.value->has_value());

    auto channels =
        answer<QList<Channel>>([&](QObject* c, auto done) { demo.listChannels(c, done); });
    QCOMPARE(*channels.value, demo.channels());
}

void TestDemoCatalogue::emptyAnswers()
{
    // What the demo lacks is still answered with success: single objects come back absent and
    // lists empty.
    DemoCatalogue demo(fixed());
    auto stats = answer<std::optional<VideoStats>>(
        [&](QObject* c, auto done) { demo.getVideoStats("demo-1", c, done); });
    QVERIFY(stats.isOk() && !stats.value->has_value());
    auto comments = answer<CommentPage>(
        [&](QObject* c, auto done) { demo.listComments("demo-1", QString(), c, done); });
    // Comments are reported as disabled, which a caller can tell apart from a video that has no
    // comments yet.
    QVERIFY(comments.value->disabled);
    QVERIFY(comments.value->items.isEmpty() && !comments.value->nextPageToken);
    auto tags = answer<QList<Tag>>([&](QObject* c, auto done) { demo.listTags("person", c, done); });
    QVERIFY(tags.value->isEmpty());
    auto collections = answer<QList<Collection>>(
        [&](QObject* c, auto done) { demo.listCollections(true, c, done); });
    QVERIFY(collections.value->isEmpty());
    auto playlists = answer<QList<Playlist>>(
        [&](QObject* c, auto done) { demo.listChannelPlaylists("demo-channel-1", c, done); });
    QVERIFY(playlists.value->isEmpty());
    auto collection = answer<std::optional<CollectionWithVideos>>(
        [&](QObject* c, auto done) { demo.getCollection("any", c, done); });
    QVERIFY(collection.isOk() && !collection.value->has_value());
    auto playlist = answer<std::optional<PlaylistWithVideos>>(
        [&](QObject* c, auto done) { demo.getPlaylist("any", c, done); });
    QVERIFY(playlist.isOk() && !playlist.value->has_value());
}

void TestDemoCatalogue::answersAreDroppedWithTheirContext()
{
    DemoCatalogue demo(fixed());
    int calls = 0;
    // Held by pointer so that it can be destroyed in mid-test, after the requests and before the
    // event loop has run.
    auto context = std::make_unique<QObject>();
    demo.listChannels(context.get(), [&calls](auto) { ++calls; });
    demo.getVideo("demo-1", context.get(), [&calls](auto) { ++calls; });
    context.reset();
    QObject alive;
    bool answered = false;
    // Asked last and with a living context: waiting for this answer runs the event loop, which
    // gives the two earlier ones their chance to arrive wrongly.
    demo.listCategories(&alive, [&answered](auto) { answered = true; });
    QVERIFY(QTest::qWaitFor([&] { return answered; }, 1000));
    // One more pass for anything still queued, so that the zero below is not just a matter of
    // timing.
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

// Provides the QCoreApplication whose event loop answer() needs, without requiring a display. The
// .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "tst_democatalogue.moc"
