/*
 * Drives the query cache, the catalogue queries built on it and the QML query element, with a fake
 * client and a hand-driven clock so that retries, expiry and paging need no network or real
 * waiting. A test subscribes by query name; the plan supplies key, options and fetchers, and the
 * cache then calls the client. The fake records requests in calls, and the test answers them by
 * index, so an index depends on how many requests, retries and pages came before it. Results are
 * read back through CatalogueQueries, which applies hidden channels, languages and titles at
 * reading time. The last test uses the demo catalogue and real timers instead.
 */
#include "cataloguequeries.h"
#include "democatalogue.h"
#include "fakecatalogueclient.h"
#include "listfields.h"
#include "manualscheduler.h"
#include "queryelement.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A statically linked QML plugin is not found by the engine unless the executable imports it. The
// test that creates a QML component needs this for its import of Elmiro.Catalogue.
Q_IMPORT_QML_PLUGIN(Elmiro_HostPlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_FramePlugin)
Q_IMPORT_QML_PLUGIN(Elmiro_CataloguePlugin)

using namespace elmiro;

namespace {

Video video(const QString& id, const QString& channel = QStringLiteral("c1"))
{
    Video v;
    v.id = id;
    v.channelId = channel;
    v.title = id;
    return v;
}

// Passing std::nullopt as next makes this the last page; any cursor makes the entry report a next
// page. All items belong to the default channel c1.
VideoPage page(QStringList ids, std::optional<QString> next)
{
    VideoPage p;
    for (const QString& id : ids)
        p.items.append(video(id));
    p.nextCursor = next;
    return p;
}

} // namespace

class TestQueryCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void subscribersShareOneFetch();
    void freshDataIsNotFetchedAgain();
    void retriesThenError();
    void statsAreNotRetried();
    void retriesWaitForNetworkAndWindow();
    void refetchRunsAtOnce();
    void refreshesOfShownDataRunInTheBackground();
    void entriesAreCollectedAfterFiveMinutes();
    void pagingAndStaleRefetchFromTheFirstPage();
    void failedNextPageKeepsPages();
    void idsAreFetchedInChunksAndKeepTheirOrder();
    void defaultLanguagesAndHiddenChannels();
    void channelFilterAndTitlesFollowTheViewer();
    void refetchInterval();
    void queryElementFollowsItsEntry();
    void qmlNamesTheQueryStatus();
    void pagesThroughTheDemoCatalogue();

private:
    // Subscribes by the route the plan lays down, so key, freshness and retry rules are those of
    // the named query. The caller must keep the result: dropping it is how the tests make an entry
    // unused. Undefined params stand for a query without parameters.
    std::unique_ptr<QuerySubscription> sub(const QString& name,
                                           const QJsonValue& params = QJsonValue::Undefined,
                                           bool enabled = true)
    {
        const auto plan = m_queries->plan(name, params);
        // The flag can switch off a query that would run, but cannot force one whose plan says it
        // does not, such as a video with an empty id.
        return m_cache->subscribe(plan.key, plan.options, plan.fetcher, enabled && plan.runs,
                                  plan.backgroundFetcher);
    }

    // Declared in order of dependency. Later members are built from references to earlier ones,
    // and C++ destroys members in reverse, so users go before what they use.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ManualScheduler> m_clock;
    std::unique_ptr<FakeCatalogueClient> m_client;
    std::unique_ptr<QueryCache> m_cache;
    std::unique_ptr<CatalogueQueries> m_queries;
    // Read through the callback given in init. Assigning to it changes what the next read returns
    // but announces nothing; a test that expects a signal must also call hiddenChannelsChanged().
    QSet<QString> m_hidden;
};

void TestQueryCache::init()
{
    // A new directory gives each test an empty database, so languages chosen in one test do not
    // reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    // The locale makes Ukrainian the starting language, which the title checks rely on before they
    // switch to English.
    m_settings = std::make_unique<Settings>(*m_storage, *m_texts, "uk_UA");
    m_clock = std::make_unique<ManualScheduler>();
    m_client = std::make_unique<FakeCatalogueClient>();
    m_cache = std::make_unique<QueryCache>(*m_clock);
    m_queries = std::make_unique<CatalogueQueries>(*m_client, *m_cache, *m_settings, *m_texts);
    m_hidden.clear();
    // The callback captures this and not the set, so a later assignment to m_hidden is seen
    // without registering again.
    m_queries->setHiddenChannels([this] { return m_hidden; });
}

void TestQueryCache::cleanup()
{
    // The queries hold on to the cache and the client, so they go first, then the cache, then the
    // client. Subscriptions are locals of the tests and have already been released by now.
    m_queries.reset();
    m_cache.reset();
    m_client.reset();
}

void TestQueryCache::keys_data()
{
    QTest::addColumn<QJsonValue>("a");
    QTest::addColumn<QJsonValue>("b");
    QTest::addColumn<bool>("same");
    // Two spellings of one filter must lead to one entry, or the same list would be fetched and
    // stored twice.
    QTest::newRow("field order") << QJsonValue(QJsonObject{{"sort", "newest"}, {"limit", 6}})
                                 << QJsonValue(QJsonObject{{"limit", 6}, {"sort", "newest"}}) << true;
    // For a list the order carries meaning: a query by ids returns its videos in the order asked
    // for, so a reordered list is another query.
    QTest::newRow("list order") << QJsonValue(QJsonArray{"a", "b"}) << QJsonValue(QJsonArray{"b", "a"})
                                << false;
    QTest::newRow("values") << QJsonValue(QJsonObject{{"limit", 6}})
                            << QJsonValue(QJsonObject{{"limit", 7}}) << false;
    QTest::newRow("type") << QJsonValue("1") << QJsonValue(1) << false;
}

void TestQueryCache::keys()
{
    QFETCH(QJsonValue, a);
    QFETCH(QJsonValue, b);
    QTEST(QueryCache::makeKey("x", a) == QueryCache::makeKey("x", b), "same");
    // The query name is part of the key, so equal parameters of two different queries do not
    // collide.
    QVERIFY(QueryCache::makeKey("x", a) != QueryCache::makeKey("y", a));
}

void TestQueryCache::subscribersShareOneFetch()
{
    auto first = sub("channels");
    auto second = sub("channels");
    // Compares pointers: both subscriptions must hold the same entry object, not two equal ones.
    // The request goes out during the first sub() call, so the count can be checked without
    // advancing the clock.
    QCOMPARE(first->entry(), second->entry());
    QCOMPARE(m_client->calls.size(), 1);
    QVERIFY(first->entry()->isFetching());
    QCOMPARE(first->entry()->status(), QueryStatus::Pending);
    m_client->succeed(0, QList<Channel>{});
    QCOMPARE(first->entry()->status(), QueryStatus::Success);
    QVERIFY(!first->entry()->isFetching());
}

void TestQueryCache::freshDataIsNotFetchedAgain()
{
    auto first = sub("video", QJsonValue("v1"));
    m_client->succeed(0, std::optional<Video>(video("v1")));
    // A video stays fresh for one minute after its answer. At 59 s the second subscriber is served
    // from the entry; the next step reaches exactly 60 s, which already counts as stale.
    m_clock->advance(59'000);
    auto second = sub("video", QJsonValue("v1"));
    QCOMPARE(m_client->calls.size(), 1);

    m_clock->advance(1'000); // stale now: handed out at once and fetched in the background
    auto third = sub("video", QJsonValue("v1"));
    QCOMPARE(m_client->calls.size(), 2);
    QVERIFY(third->entry()->hasData());
    QCOMPARE(m_queries->video(third->entry())->id, QStringLiteral("v1"));

    // Not-found is a success with nothing in it.
    auto missing = sub("video", QJsonValue("gone"));
    // Index 2, because call 1 is the background refresh above, which is left unanswered.
    m_client->succeed(2, std::optional<Video>());
    QCOMPARE(missing->entry()->status(), QueryStatus::Success);
    QVERIFY(!m_queries->video(missing->entry()));

    // An empty id does not run.
    auto none = sub("video", QJsonValue(""));
    QCOMPARE(m_client->calls.size(), 3);
    // Pending means that there is no result yet, not that a request is under way. A query that
    // does not run stays in this state.
    QCOMPARE(none->entry()->status(), QueryStatus::Pending);
}

void TestQueryCache::retriesThenError()
{
    auto s = sub("channels");
    m_client->failCall(0);
    // A failure with retries left is not shown as an error. The entry stays pending and counts as
    // fetching even while it merely waits for the next attempt.
    QCOMPARE(s->entry()->status(), QueryStatus::Pending);
    QVERIFY(s->entry()->isFetching());
    // Stopping 1 ms short and then adding 1 ms pins the delay to exactly one second; the same is
    // done below for two seconds.
    m_clock->advance(999);
    QCOMPARE(m_client->calls.size(), 1);
    m_clock->advance(1);
    QCOMPARE(m_client->calls.size(), 2); // after 1 s
    m_client->failCall(1);
    m_clock->advance(1'999);
    QCOMPARE(m_client->calls.size(), 2);
    m_clock->advance(1);
    QCOMPARE(m_client->calls.size(), 3); // then after 2 s
    m_client->failCall(2, ApiError{500, "http_error", "HTTP 500", true});
    QCOMPARE(s->entry()->status(), QueryStatus::Error);
    QCOMPARE(s->entry()->error()->status, 500);
    QVERIFY(!s->entry()->isFetching());
    // Three attempts are the limit: after the error no timer is left that could start a fourth.
    m_clock->advance(60'000);
    QCOMPARE(m_client->calls.size(), 3);

    // Data of an earlier success stays when a later fetch fails.
    s->entry()->disconnect();
    m_cache->refetch(s->entry());
    m_client->succeed(3, QList<Channel>{});
    // A refetch begins a new round with its own three attempts, so calls 4, 5 and 6 fail with the
    // same waits of 1 s and 2 s between them. The entry ends with an error and data together, so
    // status alone does not tell whether there is something to show.
    m_cache->refetch(s->entry());
    m_client->failCall(4);
    m_clock->advance(1'000);
    m_client->failCall(5);
    m_clock->advance(2'000);
    m_client->failCall(6);
    QCOMPARE(s->entry()->status(), QueryStatus::Error);
    QVERIFY(s->entry()->hasData());
}

void TestQueryCache::statsAreNotRetried()
{
    auto s = sub("video-stats", QJsonValue("v1"));
    // The plan for video-stats allows no retry, so one failure leads straight to the error state.
    m_client->failCall(0);
    QCOMPARE(s->entry()->status(), QueryStatus::Error);
    m_clock->advance(60'000);
    QCOMPARE(m_client->calls.size(), 1);
}

void TestQueryCache::retriesWaitForNetworkAndWindow()
{
    auto s = sub("categories");
    m_client->failCall(0);
    // Going offline before the one-second delay is over holds the retry back. When its time comes
    // nothing is sent, and the fetch is paused, not failed.
    m_cache->setOnline(false);
    m_clock->advance(5'000);
    QCOMPARE(m_client->calls.size(), 1);
    QCOMPARE(s->entry()->fetchStatus(), FetchStatus::Paused);
    m_cache->setWindowVisible(false);
    m_cache->setOnline(true); // still hidden
    QCOMPARE(m_client->calls.size(), 1);
    m_cache->setWindowVisible(true);
    // The overdue retry starts as soon as the client is online and the window visible, without a
    // new delay. Either condition alone is not enough.
    QCOMPARE(m_client->calls.size(), 2);
    QCOMPARE(s->entry()->fetchStatus(), FetchStatus::Fetching);
    m_client->succeed(1, QList<Category>{});
    QCOMPARE(s->entry()->status(), QueryStatus::Success);

    // Coming back online refetches stale data in use.
    m_clock->advance(300'000);
    m_cache->setOnline(false);
    m_cache->setOnline(true);
    QCOMPARE(m_client->calls.size(), 3);
}

void TestQueryCache::refetchRunsAtOnce()
{
    auto s = sub("channels");
    m_client->succeed(0, QList<Channel>{});
    m_cache->refetch(s->entry()); // fresh, but asked for
    QCOMPARE(m_client->calls.size(), 2);
    m_cache->refetch(s->entry()); // already running: shared
    QCOMPARE(m_client->calls.size(), 2);
    // The failure leaves a retry due in one second. The clock is not moved after this, so the
    // third call can come only from the refetch.
    m_client->failCall(1);
    m_cache->refetch(s->entry()); // a waiting retry runs now
    QCOMPARE(m_client->calls.size(), 3);

    // A disabled query is never fetched, not even when asked to.
    auto off = sub("videos", QJsonObject{{"channelIds", QJsonArray{}}}, false);
    m_cache->refetch(off->entry());
    QCOMPARE(m_client->calls.size(), 3);
}

// What the viewer waits for (no data yet, a retry button, the next page) goes to the
// client; refreshing data already on screen goes to its background side, retries included.
void TestQueryCache::refreshesOfShownDataRunInTheBackground()
{
    FakeCatalogueClient background;
    // From here there are two separate call lists with their own indexes: m_client records what
    // the viewer waits for, background records the refreshes.
    m_client->backgroundLane = &background;
    auto s = sub("channels");
    QCOMPARE(m_client->calls.size(), 1);
    m_client->succeed(0, QList<Channel>{});

    m_clock->advance(300'000);
    auto again = sub("channels"); // stale: shown at once, refreshed behind it
    QCOMPARE(background.calls.size(), 1);
    background.failCall(0);
    // The retry comes after the usual second and stays in the lane where the fetch began.
    m_clock->advance(1000);
    QCOMPARE(background.calls.size(), 2);
    background.succeed(1, QList<Channel>{});

    // The entry already has data, but an explicit refetch is something the viewer asked for, so it
    // takes the foreground.
    m_cache->refetch(s->entry());
    QCOMPARE(m_client->calls.size(), 2);
    m_client->succeed(1, QList<Channel>{});

    m_cache->setOnline(false);
    m_clock->advance(300'000);
    m_cache->setOnline(true);
    QCOMPARE(background.calls.size(), 3);
    background.succeed(2, QList<Channel>{});

    auto live = sub("videos", QJsonObject{{"liveStatus", "live"}});
    // The interval is set while the first load is still open. That load has no data to show and
    // stays in the foreground; the tick a minute later refreshes shown data and goes to the
    // background.
    live->setRefetchInterval(60'000);
    QCOMPARE(m_client->calls.size(), 3);
    m_client->succeed(2, VideoPage{});
    m_clock->advance(60'000);
    QCOMPARE(background.calls.size(), 4);
    QCOMPARE(background.calls.last().op, "listVideos");

    auto pages = sub("video-pages", QJsonObject{});
    m_client->succeed(3, VideoPage{{}, QString("next")});
    m_cache->fetchNextPage(pages->entry());
    // The foreground has seen the first load of channels, its refetch, the live list, the first
    // page and now the next page: five calls.
    QCOMPARE(m_client->calls.size(), 5);
    QCOMPARE(background.calls.size(), 4);
}

void TestQueryCache::entriesAreCollectedAfterFiveMinutes()
{
    auto s = sub("channels");
    m_client->succeed(0, QList<Channel>{});
    // Releasing the last subscription starts the five-minute countdown.
    s.reset();
    m_clock->advance(4 * 60'000);
    auto again = sub("channels"); // within five minutes: kept
    QCOMPARE(m_cache->entryCount(), 1);
    again.reset();
    // The new subscription stopped the old countdown, and its release began a full one. The entry
    // is therefore still there 8 min 59.999 s after the first release.
    m_clock->advance(5 * 60'000 - 1);
    QCOMPARE(m_cache->entryCount(), 1);
    m_clock->advance(1);
    QCOMPARE(m_cache->entryCount(), 0);

    // A result that arrives after collection touches nothing.
    auto late = sub("categories");
    late.reset();
    m_clock->advance(5 * 60'000);
    // The entry was collected while its request was open. The late answer must neither bring the
    // entry back nor reach into the destroyed one.
    m_client->succeed(m_client->calls.size() - 1, QList<Category>{});
    QCOMPARE(m_cache->entryCount(), 0);
}

void TestQueryCache::pagingAndStaleRefetchFromTheFirstPage()
{
    const QJsonObject params{{"categorySlug", "sermons"}};
    auto s = sub("video-pages", params);
    QVERIFY(!m_client->calls[0].args.toObject().contains("cursor"));
    m_client->succeed(0, page({"a", "b"}, "c2"));
    QVERIFY(s->entry()->hasNextPage());
    m_cache->fetchNextPage(s->entry());
    QCOMPARE(m_client->calls[1].args.toObject().value("cursor"), QJsonValue("c2"));
    QVERIFY(s->entry()->isFetchingNextPage());
    m_client->succeed(1, page({"c"}, std::nullopt));
    QVERIFY(!s->entry()->hasNextPage());
    // Readers take the effective query, with defaults filled in, because it decides how the pages
    // are filtered.
    const VideoQuery q = m_queries->effectiveVideoQuery(params);
    QCOMPARE(idsOf(m_queries->videoPages(s->entry(), q)), (QStringList{"a", "b", "c"}));
    m_cache->fetchNextPage(s->entry()); // no next page: nothing
    QCOMPARE(m_client->calls.size(), 2);

    // Stale: both pages again, in order, each with the parameter of the page before.
    m_clock->advance(60'000);
    // A second subscriber to an entry that is one minute old finds it stale, which starts the
    // refetch.
    auto other = sub("video-pages", params);
    QCOMPARE(m_client->calls.size(), 3);
    QVERIFY(!m_client->calls[2].args.toObject().contains("cursor"));
    m_client->succeed(2, page({"a", "b2"}, "d2"));
    // The cursor comes from the newly fetched first page, d2, not from the stored c2. Mixing the
    // two could skip or repeat videos when the list has shifted.
    QCOMPARE(m_client->calls[3].args.toObject().value("cursor"), QJsonValue("d2"));
    // Until the refetch completes the old pages stay.
    QCOMPARE(idsOf(m_queries->videoPages(s->entry(), q)), (QStringList{"a", "b", "c"}));
    m_client->succeed(3, page({"c2"}, "e2"));
    // The refetch replaces the old pages in one step and stops at two, as many as were held
    // before. Cursor e2 is not followed; it makes hasNextPage() true.
    QCOMPARE(idsOf(m_queries->videoPages(s->entry(), q)), (QStringList{"a", "b2", "c2"}));
    QVERIFY(s->entry()->hasNextPage());
}

void TestQueryCache::failedNextPageKeepsPages()
{
    auto s = sub("comments", QJsonValue("v1"));
    CommentPage first;
    first.nextPageToken = "t2";
    m_client->succeed(0, first);
    m_cache->fetchNextPage(s->entry());
    // Comments page by a token, which the fake records as the second element of the arguments,
    // after the video id.
    QCOMPARE(m_client->calls[1].args.toArray().at(1), QJsonValue("t2"));
    m_client->failCall(1);
    m_clock->advance(1'000);
    m_client->failCall(2);
    m_clock->advance(2'000);
    m_client->failCall(3);
    // The failure of a later page, after the usual three attempts, is kept apart from the status,
    // so the comments already loaded stay on screen.
    QVERIFY(s->entry()->nextPageFailed());
    QCOMPARE(s->entry()->status(), QueryStatus::Success);
    QCOMPARE(s->entry()->pages().size(), 1);
    QVERIFY(s->entry()->hasNextPage()); // the button can try again
}

void TestQueryCache::idsAreFetchedInChunksAndKeepTheirOrder()
{
    QStringList ids;
    for (int i = 0; i < 120; ++i)
        ids << QStringLiteral("v%1").arg(i);
    auto s = sub("videos-by-ids", QJsonArray::fromStringList(ids));
    // 120 ids become requests of 50, 50 and 20, all sent at once without waiting for one another.
    // The third starts at index 100, hence v100.
    QCOMPARE(m_client->calls.size(), 3);
    QCOMPARE(m_client->calls[0].args.toArray().size(), 50);
    QCOMPARE(m_client->calls[1].args.toArray().size(), 50);
    QCOMPARE(m_client->calls[2].args.toArray().size(), 20);
    QCOMPARE(m_client->calls[2].args.toArray().first(), QJsonValue("v100"));

    // Answers arrive out of order and in the service's own order; v5 is gone.
    auto answer = [&](int call) {
        QList<Video> videos;
        const QJsonArray asked = m_client->calls[call].args.toArray();
        // Walks the asked ids backwards, so the answer comes in the opposite order and the cache
        // side has to restore the right one.
        for (auto it = asked.end(); it != asked.begin();) {
            const QString id = (--it)->toString();
            if (id != u"v5")
                videos.append(video(id));
        }
        m_client->succeed(call, videos);
    };
    answer(2);
    answer(0);
    // Two of three answers are not enough: the fetch stays open until the last chunk is in.
    QVERIFY(s->entry()->isFetching());
    answer(1);
    // An id the service does not return is left out of the result, without a gap or an error.
    ids.removeAll("v5");
    QCOMPARE(idsOf(m_queries->videosByIds(s->entry())), ids);

    auto empty = sub("videos-by-ids", QJsonArray());
    QCOMPARE(m_client->calls.size(), 3); // an empty list does not run
}

void TestQueryCache::defaultLanguagesAndHiddenChannels()
{
    m_settings->update(QJsonObject{{"contentLanguages", QJsonArray{"uk", "en"}}});
    auto home = sub("videos", QJsonObject{{"limit", 12}});
    // The user's languages go out with "und", the standard code for an undetermined language,
    // added at the end, so videos without a known language are not lost.
    QCOMPARE(m_client->calls[0].args.toObject().value("languages"),
             QJsonValue(QJsonArray{"uk", "en", "und"}));
    QList<Video> items{video("a", "c1"), video("b", "c2"), video("c", "c1")};
    VideoPage p;
    p.items = items;
    m_client->succeed(0, p);
    const VideoQuery homeQuery = m_queries->effectiveVideoQuery(QJsonObject{{"limit", 12}});

    // A chosen language replaces the default list.
    auto english = sub("videos", QJsonObject{{"languages", QJsonArray{"en"}}});
    QCOMPARE(m_client->calls[1].args.toObject().value("languages"), QJsonValue(QJsonArray{"en"}));

    // Hiding a channel changes what is read at once, without a request.
    QSignalSpy transforms(m_cache.get(), &QueryCache::transformsChanged);
    m_hidden = {"c1"};
    m_queries->hiddenChannelsChanged();
    QCOMPARE(transforms.size(), 1);
    // With c1 hidden, a and c drop out and b from c2 remains. The stored page is unchanged; the
    // filter works on reading.
    QCOMPARE(idsOf(m_queries->videos(home->entry(), homeQuery)), QStringList{"b"});
    QCOMPARE(m_client->calls.size(), 2);

    // The channel's own list still shows them.
    auto own = sub("videos", QJsonObject{{"channelId", "c1"}});
    m_client->succeed(2, p);
    // The channelId in the query is what switches the hidden-channel filter off, so reading with
    // homeQuery would give another result for the same page.
    const VideoQuery ownQuery = m_queries->effectiveVideoQuery(QJsonObject{{"channelId", "c1"}});
    QCOMPARE(idsOf(m_queries->videos(own->entry(), ownQuery)), (QStringList{"a", "b", "c"}));

    // Collections and playlists always drop hidden channels.
    auto playlist = sub("playlist", QJsonValue("p1"));
    PlaylistWithVideos pl;
    pl.videos = items;
    m_client->succeed(3, std::optional<PlaylistWithVideos>(pl));
    QCOMPARE(idsOf(m_queries->playlist(playlist->entry())->videos), QStringList{"b"});
}

void TestQueryCache::channelFilterAndTitlesFollowTheViewer()
{
    auto channels = sub("channels");
    QList<Channel> list;
    for (const auto& [id, primary] : QList<QPair<QString, QString>>{
             {"ua", "uk"}, {"ru", "ru"}, {"any", ""}, {"hidden", "uk"}}) {
        Channel c;
        c.id = id;
        c.primaryLanguage = primary;
        list.append(c);
    }
    m_client->succeed(0, list);
    m_hidden = {"hidden"};
    auto ids = [](const QList<Channel>& cs) {
        QStringList out;
        for (const Channel& c : cs)
            out << c.id;
        return out;
    };
    // The second argument turns filtering on. Channel ru fails on language and hidden on the
    // hidden set, while any passes because it names no primary language. Without filtering all
    // four come back, the hidden one included.
    QCOMPARE(ids(m_queries->channels(channels->entry(), true)), (QStringList{"ua", "any"}));
    QCOMPARE(ids(m_queries->channels(channels->entry(), false)).size(), 4);
    m_settings->toggleContentLanguage("ru");
    QCOMPARE(ids(m_queries->channels(channels->entry(), true)), (QStringList{"ua", "ru", "any"}));

    auto categories = sub("categories");
    // The slug sermons has a translation in the texts and unknown has none, so the second keeps
    // the title from the service in English too.
    m_client->succeed(1, QList<Category>{{"sermons", "Проповіді", 0}, {"unknown", "Щось", 1}});
    auto tags = sub("tags", QJsonValue("person"));
    Tag speaker;
    speaker.kind = "person";
    speaker.slug = "s";
    speaker.title = "Олег Жук";
    Tag topic;
    topic.kind = "topic";
    topic.slug = "t";
    topic.title = "Молитва";
    m_client->succeed(2, QList<Tag>{speaker, topic});

    QCOMPARE(m_queries->categories(categories->entry()).first().title, QStringLiteral("Проповіді"));
    m_settings->setUiLanguage("en");
    QCOMPARE(m_queries->categories(categories->entry()).first().title, QStringLiteral("Sermons"));
    QCOMPARE(m_queries->categories(categories->entry()).last().title, QStringLiteral("Щось"));
    const QList<Tag> english = m_queries->tags(tags->entry());
    // A person's name is turned into Latin letters, while a topic without a translation keeps its
    // title.
    QCOMPARE(english[0].title, QStringLiteral("Oleh Zhuk"));
    QCOMPARE(english[1].title, QStringLiteral("Молитва"));
    // Switching language caused no request: titles are worked out on reading from the stored data.
    QCOMPARE(m_client->calls.size(), 3);
}

void TestQueryCache::refetchInterval()
{
    auto s = sub("videos", QJsonObject{{"liveStatus", "live"}});
    m_client->succeed(0, VideoPage{});
    s->setRefetchInterval(60'000);
    m_clock->advance(60'000);
    QCOMPARE(m_client->calls.size(), 2);
    m_client->succeed(1, VideoPage{});
    m_clock->advance(60'000);
    QCOMPARE(m_client->calls.size(), 3);
    // The interval belongs to the subscription. Once it is gone two more periods pass without a
    // request, although the entry itself has not yet been collected.
    s.reset();
    m_clock->advance(120'000);
    QCOMPARE(m_client->calls.size(), 3);
}

void TestQueryCache::queryElementFollowsItsEntry()
{
    CatalogueQuery query;
    query.setName("videos-by-ids");
    query.setParams(QVariantList{"a", "b"});
    QSignalSpy state(&query, &CatalogueQuery::stateChanged);
    // Name and params are set first because attaching starts the fetch: the element is fetching
    // straight afterwards.
    query.attach(m_queries.get());
    QCOMPARE(query.status(), QueryStatus::Pending);
    QVERIFY(query.isFetching());
    m_client->succeed(0, QList<Video>{video("a"), video("b")});
    QCOMPARE(query.status(), QueryStatus::Success);
    QCOMPARE(query.data().toList().size(), 2);
    QCOMPARE(query.data().toList().first().value<Video>().id, QStringLiteral("a"));

    // A new list keeps showing the previous result until it arrives.
    query.setParams(QVariantList{"c"});
    QVERIFY(query.isPlaceholderData());
    QCOMPARE(query.data().toList().size(), 2);
    m_client->succeed(1, QList<Video>{video("c")});
    QVERIFY(!query.isPlaceholderData());
    QCOMPARE(query.data().toList().size(), 1);
    // A lower bound, since one step may signal more than once.
    QVERIFY(state.size() >= 3);

    // Open lists drop a channel the moment it is hidden, without a request.
    VideoPage page;
    // The page() helper puts all videos in one channel; this check needs two, so that hiding one
    // leaves something to see.
    page.items = {video("a", "c1"), video("b", "c2")};
    for (const char* name : {"videos", "video-pages"}) {
        // The first round leaves c1 hidden, so the set is emptied before the next list is loaded.
        m_hidden = {};
        m_queries->hiddenChannelsChanged();
        CatalogueQuery list;
        list.setName(name);
        list.setParams(QVariantMap{{"sort", "newest"}, {"limit", 12}});
        list.attach(m_queries.get());
        m_client->succeed(int(m_client->calls.size()) - 1, page);
        QCOMPARE(list.data().toList().size(), 2);
        const auto calls = m_client->calls.size();
        QSignalSpy listState(&list, &CatalogueQuery::stateChanged);
        m_hidden = {"c1"};
        m_queries->hiddenChannelsChanged();
        // QML bindings read data again only after a signal, so a correct value without this signal
        // would not reach the screen.
        QVERIFY2(!listState.isEmpty(), name);
        QCOMPARE(list.data().toList().size(), 1);
        QCOMPARE(list.data().toList().first().value<Video>().id, QStringLiteral("b"));
        QCOMPARE(m_client->calls.size(), calls);
    }

    // A disabled element asks for nothing, a retry included.
    CatalogueQuery favourites;
    favourites.setName("videos");
    favourites.setParams(QVariantMap{{"channelIds", QVariantList{}}});
    favourites.setEnabled(false);
    const auto before = m_client->calls.size();
    favourites.attach(m_queries.get());
    favourites.refetch();
    QCOMPARE(m_client->calls.size(), before);
}

// QML compares a query's status with the names Elmiro.Catalogue gives its values, and each
// name matches only the state it stands for.
void TestQueryCache::qmlNamesTheQueryStatus()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A status name missing from the module would be undefined and match nothing, giving
    // "unnamed". The "none" branch covers an unset query, and also the end of the test, when the
    // elements are destroyed before root and the property becomes null.
    component.setData("import QtQml\nimport Elmiro.Catalogue\nQtObject {\n"
                      "    property CatalogueQuery query\n"
                      "    readonly property string named: !query ? \"none\"\n"
                      "        : query.status === QueryStatus.Pending ? \"pending\"\n"
                      "        : query.status === QueryStatus.Success ? \"success\"\n"
                      "        : query.status === QueryStatus.Error ? \"error\" : \"unnamed\"\n"
                      "}",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    CatalogueQuery loaded;
    loaded.setName("channels");
    loaded.attach(m_queries.get());
    root->setProperty("query", QVariant::fromValue(&loaded));
    QCOMPARE(root->property("named").toString(), QStringLiteral("pending"));
    m_client->succeed(0, QList<Channel>{});
    // The property is not set again between the two checks, so the binding must have been updated
    // by the element's own change signal.
    QCOMPARE(root->property("named").toString(), QStringLiteral("success"));

    CatalogueQuery failed;
    failed.setName("categories");
    failed.attach(m_queries.get());
    root->setProperty("query", QVariant::fromValue(&failed));
    m_client->failCall(1);
    m_clock->advance(1'000);
    m_client->failCall(2);
    m_clock->advance(2'000);
    QCOMPARE(root->property("named").toString(), QStringLiteral("pending")); // retries go on
    m_client->failCall(3);
    QCOMPARE(failed.status(), QueryStatus::Error);
    QCOMPARE(root->property("named").toString(), QStringLiteral("error"));
}

void TestQueryCache::pagesThroughTheDemoCatalogue()
{
    // The real pieces: demo catalogue, Qt timers, the query element.
    DemoCatalogue demo;
    // Scheduler, cache, queries and elements are declared in this order so that they are destroyed
    // in reverse, users first.
    TimerScheduler timers;
    QueryCache cache(timers);
    // The default languages go into the request, so the totals below hold for this choice.
    m_settings->update(QJsonObject{{"contentLanguages", QJsonArray{"uk", "ru", "en"}}});
    CatalogueQueries queries(demo, cache, *m_settings, *m_texts);
    CatalogueQuery feed;
    feed.setName("video-pages");
    feed.setParams(QVariantMap{{"sort", "newest"}});
    feed.attach(&queries);
    QTRY_COMPARE(feed.status(), QueryStatus::Success);
    QCOMPARE(feed.data().toList().size(), 24);
    QVERIFY(feed.hasNextPage());
    while (feed.hasNextPage()) {
        const auto before = feed.data().toList().size();
        feed.fetchNextPage();
        // Waiting for growth keeps one page request open at a time and lets hasNextPage() be read
        // after the page has arrived. If a page never comes, the macro times out and leaves the
        // test, so the loop cannot run for ever.
        QTRY_VERIFY(feed.data().toList().size() > before);
    }
    // At 24 a page the list grows to 24, 48, 72 and then 84, the last page holding 12.
    QCOMPARE(feed.data().toList().size(), 84);

    CatalogueQuery categories;
    categories.setName("categories");
    categories.attach(&queries);
    m_settings->setUiLanguage("en");
    QTRY_COMPARE(categories.data().toList().size(), 17);
    QCOMPARE(categories.data().toList().first().value<Category>().title, QStringLiteral("Sermons"));
}

// Runs with a QCoreApplication, so there is an event loop for the real timers but no display is
// needed.
QTEST_GUILESS_MAIN(TestQueryCache)
#include "tst_querycache.moc"
