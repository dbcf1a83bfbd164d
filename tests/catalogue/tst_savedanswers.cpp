/*
 * Checks that catalogue answers written to disk by one start are shown by the next, and that a
 * bad, old or oversized store does no harm. A `Window` stands for one start: its own clock, fake
 * client and query cache, with `SavedAnswers` as the part handed in from outside. The usual path
 * is to subscribe in a first window, answer the fake call, `flush()` the store, then subscribe in
 * a second window and look at its entry. Time moves only when a test advances the manual clock, so
 * ages and retries are exact. The flush between the windows matters, as the second one reads what
 * has reached the files.
 */
#include "cataloguequeries.h"
#include "fakecatalogueclient.h"
#include "manualscheduler.h"
#include "savedanswers.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <any>
#include <limits>

#include <sys/mount.h>

using namespace elmiro;

// QTest columns and QFETCH go through the meta-type system, so `std::any` has to be declared
// before it can be a column type. It must stay outside the namespaces.
Q_DECLARE_METATYPE(std::any)

namespace {

// 86,400,000 ms, used to stamp a record one day ahead of the clock.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// The same id gives an equal value, so tests can build the expected video afresh and compare by
// value. The title has characters outside ASCII, which must survive the way through the JSON file.
Video video(const QString& id)
{
    Video v;
    v.id = id;
    v.youtubeId = QStringLiteral("yt-") + id;
    v.title = QStringLiteral("Title «") + id + QStringLiteral("»");
    v.channelId = QStringLiteral("c1");
    v.channelTitle = QStringLiteral("Channel");
    v.publishedAt = QStringLiteral("2026-12-01T10:00:00Z");
    v.durationSeconds = 125;
    v.language = QStringLiteral("uk");
    v.categorySlugs = {QStringLiteral("sermons")};
    v.thumbnailUrl = QStringLiteral("http://127.0.0.1:1/img/") + id + QStringLiteral(".jpg");
    return v;
}

// Only id and title vary with the argument, so lists made from different ids compare unequal, as
// the "old" and "new" answers need.
Channel channel(const QString& id)
{
    Channel c;
    c.id = id;
    c.title = QStringLiteral("Channel ") + id;
    c.avatarUrl = QStringLiteral("http://127.0.0.1:1/img/a.jpg");
    c.languages = {QStringLiteral("uk")};
    c.primaryLanguage = QStringLiteral("uk");
    c.subscriberCount = 1200;
    return c;
}

// One window's query layer over a fake service, keeping its answers in `saved`.
struct Window {
    // `saved` may be null, which gives a window that keeps nothing and serves just to work out
    // keys. Windows made with the default start share the same time, so a copy kept by one has age
    // 0 in the next unless a clock was advanced.
    explicit Window(SavedAnswers* saved, qint64 start = 1'800'000'000'000)
        : clock(start)
    {
        storage = std::make_unique<Storage>(KeyValueDatabase::unavailable());
        texts = std::make_unique<Texts>(nullptr);
        settings = std::make_unique<Settings>(*storage, *texts, "uk_UA");
        cache = std::make_unique<QueryCache>(clock);
        // Must come before the first subscription, since subscribing is when a kept copy is looked
        // up.
        cache->setSavedAnswers(saved);
        queries = std::make_unique<CatalogueQueries>(client, *cache, *settings, *texts);
    }
    // Subscribes the way the plan says, so a test gets the same key, options and fetchers as a
    // user of the query layer. The caller owns the subscription and must hold it for as long as
    // the entry should count as shown; dropping it ends that.
    std::unique_ptr<QuerySubscription> sub(const QString& name,
                                           const QJsonValue& params = QJsonValue::Undefined)
    {
        const auto plan = queries->plan(name, params);
        return cache->subscribe(plan.key, plan.options, plan.fetcher, plan.runs,
                                plan.backgroundFetcher);
    }
    // Takes the key from the same plan as `sub`, so `fileFor(key(...))` names the file that `sub`
    // with equal parameters would read.
    QString key(const QString& name, const QJsonValue& params = QJsonValue::Undefined) const
    {
        return queries->plan(name, params).key;
    }

    // Declaration order matters: members are destroyed in reverse, so the queries go first, then
    // the cache, and the clock and client they were built on go last. Tests declare subscriptions
    // after their window for the same reason.
    ManualScheduler clock;
    FakeCatalogueClient client;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Texts> texts;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<QueryCache> cache;
    std::unique_ptr<CatalogueQueries> queries;
};

// Replaces the content of an existing file; the bytes are on disk on return because `f` closes as
// it leaves scope. A failed QVERIFY here marks the test as failed but returns from this helper
// alone. The parent folder must exist already.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The catalogue's answers kept between starts: the files, and the query cache over them.
class TestSavedAnswers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // QTest calls a `_data` slot first to fill a table, then runs the slot of the same name once
    // for each row, with `init` and `cleanup` around each run.
    void everyKeptQueryComesBackAsItWent_data();
    void everyKeptQueryComesBackAsItWent();
    void aSingleVideoComesBackAsItWent();
    void unsoundFilesAreDroppedAndNeverShown_data();
    void unsoundFilesAreDroppedAndNeverShown();
    void copiesOlderThanTheAgeBoundAreNotShown();
    void theFolderStaysWithinItsSize();
    void aCopyNeverWinsOverAFreshAnswer();
    void anUnreachableServiceLeavesTheCopyMarkedOutOfDate();
    void outOfDateCopiesAreAskedForAgain();
    void aFolderThatCannotBeWrittenKeepsNothing();
    void aFullDiskKeepsTheLastSoundCopy();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SavedAnswers> m_saved;
    // Two levels below the temporary directory, neither made here, so a test can put something
    // else at "cache" first. Valid only between `init` and `cleanup`.
    QString folder() const { return m_dir->filePath("cache/catalogue"); }
};

void TestSavedAnswers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_saved = std::make_unique<SavedAnswers>(folder());
}

// The store goes before the directory, so the folder outlives the object that writes into it.
void TestSavedAnswers::cleanup()
{
    m_saved.reset();
    m_dir.reset();
}

// `op` is the client call the query must lead to, and `answer` holds exactly the type that call
// delivers, since `std::any` gives its value back only as the very type put in.
void TestSavedAnswers::everyKeptQueryComesBackAsItWent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonValue>("params");
    QTest::addColumn<QString>("op");
    QTest::addColumn<std::any>("answer");

    CollectionWithVideos collection{{QStringLiteral("easter"), QStringLiteral("Великдень"),
                                     {QStringLiteral("Пасха"), QStringLiteral("Easter")},
                                     QStringLiteral("About")},
                                    {video("v1"), video("v2")}};
    QTest::newRow("videos") << "videos" << QJsonValue(QJsonObject{{"limit", 12}}) << "listVideos"
                            << std::any(VideoPage{{video("v1"), video("v2")}, std::nullopt});
    // Asked for as v2, v1 and answered in that order, so a copy that sorted its items would no
    // longer match.
    QTest::newRow("videos by ids")
        << "videos-by-ids" << QJsonValue(QJsonArray{"v2", "v1"}) << "getVideosByIds"
        << std::any(QList<Video>{video("v2"), video("v1")});
    // A null here means "no parameters"; the test turns it into Undefined, the default of `sub`.
    QTest::newRow("channels") << "channels" << QJsonValue() << "listChannels"
                              << std::any(QList<Channel>{channel("c1"), channel("c2")});
    QTest::newRow("categories")
        << "categories" << QJsonValue() << "listCategories"
        << std::any(QList<Category>{{QStringLiteral("sermons"), QStringLiteral("Проповіді"), 2}});
    QTest::newRow("collections")
        << "collections" << QJsonValue(true) << "listCollections"
        << std::any(QList<Collection>{collection.collection});
    QTest::newRow("collection") << "collection" << QJsonValue("easter") << "getCollection"
                                << std::any(std::optional<CollectionWithVideos>(collection));
    // The any holds an empty optional and is not itself empty: "there is no such collection" is an
    // answer, and must come back as data rather than as nothing kept.
    QTest::newRow("collection not found")
        << "collection" << QJsonValue("gone") << "getCollection"
        << std::any(std::optional<CollectionWithVideos>());
}

void TestSavedAnswers::everyKeptQueryComesBackAsItWent()
{
    QFETCH(QString, name);
    QFETCH(QJsonValue, params);
    QFETCH(QString, op);
    QFETCH(std::any, answer);
    const QJsonValue p = params.isNull() ? QJsonValue(QJsonValue::Undefined) : params;

    // Declared outside the block because the first window is gone by the time the second is
    // compared with it. Both values come from `read`, so what is compared is what a user of the
    // queries would see.
    QVariant shown;
    {
        Window first(m_saved.get());
        auto s = first.sub(name, p);
        QCOMPARE(first.client.calls.size(), 1);
        QCOMPARE(first.client.calls[0].op, op);
        first.client.calls[0].answer(answer, std::nullopt);
        QVERIFY(s->entry()->hasData());
        QVERIFY(!s->entry()->isSavedCopy());
        shown = first.queries->read(name, p, s->entry());
    }
    m_saved->flush();

    // The next start shows the same at once, as data to refresh: asked for at once.
    Window second(m_saved.get());
    auto s = second.sub(name, p);
    QVERIFY(s->entry()->hasData());
    QVERIFY(s->entry()->isSavedCopy());
    QCOMPARE(s->entry()->status(), QueryStatus::Success);
    QCOMPARE(second.queries->read(name, p, s->entry()), shown);
    QCOMPARE(second.client.calls.size(), 1);
    QVERIFY(s->entry()->isFetching());
    // A copy being refreshed is not yet out of date; it becomes so when asking again fails.
    QVERIFY(!second.cache->isShowingOutOfDate());
}

void TestSavedAnswers::aSingleVideoComesBackAsItWent()
{
    // A query of its own (the home page's random pick) keeps its one video the same way.
    QueryOptions options;
    options.staleMs = std::numeric_limits<qint64>::max();
    // This query does not go through `plan`, so the way its answer is kept has to be given by
    // hand.
    options.kept = CatalogueQueries::keptVideo();
    // Runs once with a video and once with an empty optional, which must also return as a saved
    // copy.
    for (const std::optional<Video>& answer : {std::optional<Video>(video("v7")), std::optional<Video>()}) {
        int calls = 0;
        // Answers only the first call. The second, made by the next window, stays open, so the
        // data seen there can have come only from the file. `calls` and `answer` are captured by
        // reference and are declared before the windows that use them.
        QueryFetcher fetcher = [&](QObject*, const std::optional<QString>&,
                                   std::function<void(FetchOutcome)> done) {
            ++calls;
            if (calls == 1)
                done({std::any(answer), std::nullopt, std::nullopt});
        };
        {
            Window first(m_saved.get());
            auto s = first.cache->subscribe("pick", options, fetcher);
            QVERIFY(s->entry()->hasData());
        }
        m_saved->flush();
        Window next(m_saved.get());
        auto s = next.cache->subscribe("pick", options, fetcher);
        QVERIFY(s->entry()->isSavedCopy());
        QCOMPARE(std::any_cast<std::optional<Video>>(s->entry()->data()), answer);
        QCOMPARE(calls, 2); // drawn again at once, though its answers never go stale
    }
}

void TestSavedAnswers::unsoundFilesAreDroppedAndNeverShown_data()
{
    QTest::addColumn<QByteArray>("content");
    Window w(nullptr);
    const QString key = w.key("channels");
    // Starts from a record that would be accepted and lets the row replace single fields, so a row
    // built this way is wrong in just that field. With `{"version", 2}`, for example, kind, key,
    // time and body stay sound.
    const auto record = [&](QJsonObject o) {
        QJsonObject base{{"kind", "org.elmiro.saved-answer"},
                         {"version", 1},
                         {"key", key},
                         {"savedAt", double(w.clock.now() - 1000)},
                         {"body", QJsonObject{{"items", QJsonArray{channel("c1").toJson()}}}}};
        // `insert` overwrites a field that is already there. It cannot take one away, which is why
        // the "no body" row builds its own object.
        for (auto it = o.begin(); it != o.end(); ++it)
            base.insert(it.key(), it.value());
        return QJsonDocument(base).toJson(QJsonDocument::Compact);
    };
    const QByteArray sound = record({});
    QTest::newRow("cut off") << sound.left(sound.size() / 2);
    QTest::newRow("empty") << QByteArray();
    // The length is given because the bytes contain NULs; without it the array would end after the
    // first eight.
    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("another program's JSON") << QByteArray(R"({"items":[{"id":"c1"}]})");
    QTest::newRow("a later version") << record({{"version", 2}});
    // Sound in itself but lying in the file of another key, so the key inside the record has to be
    // compared with the one asked for.
    QTest::newRow("another query's answer") << record({{"key", w.key("categories")}});
    QTest::newRow("no time") << record({{"savedAt", "yesterday"}});
    // Its age is negative, -86,400,000 ms, so a check against the greatest age alone would let it
    // pass.
    QTest::newRow("stamped in the future") << record({{"savedAt", double(w.clock.now() + kDay)}});
    QTest::newRow("body not an answer") << record({{"body", "items"}});
    QTest::newRow("items not a list") << record({{"body", QJsonObject{{"items", 3}}}});
    // The time equals the default start of a window's clock, so age is no reason to refuse it and
    // the missing body is.
    QTest::newRow("no body") << QJsonDocument(QJsonObject{{"kind", "org.elmiro.saved-answer"},
                                                          {"version", 1},
                                                          {"key", key},
                                                          {"savedAt", 1.8e12}})
                                    .toJson();
}

void TestSavedAnswers::unsoundFilesAreDroppedAndNeverShown()
{
    QFETCH(QByteArray, content);
    Window w(m_saved.get());
    // `writeAll` makes no folders, and nothing has been kept yet that would have made this one.
    QVERIFY(QDir().mkpath(folder()));
    const QString file = m_saved->fileFor(w.key("channels"));
    writeAll(file, content);

    auto s = w.sub("channels");
    QVERIFY(!s->entry()->hasData());
    QCOMPARE(s->entry()->status(), QueryStatus::Pending);
    QVERIFY(s->entry()->isFetching()); // loads as on a first start
    m_saved->flush();
    QVERIFY(!QFile::exists(file)); // a cache: the unsound copy goes

    // The fresh answer is kept in its place.
    w.client.succeed(0, QList<Channel>{channel("c9")});
    m_saved->flush();
    Window next(m_saved.get());
    auto again = next.sub("channels");
    QCOMPARE(next.queries->channels(again->entry(), false), QList<Channel>{channel("c9")});
}

// The bound is inclusive: a copy aged exactly `kMaxAgeMs` is shown, one a millisecond older is not
// and its file goes. The first clock never moves, so the copy is stamped `start`. The window at
// the bound asks again but is left unanswered, so it does not renew the stamp.
void TestSavedAnswers::copiesOlderThanTheAgeBoundAreNotShown()
{
    const qint64 start = 1'800'000'000'000;
    {
        Window first(m_saved.get(), start);
        auto s = first.sub("categories");
        first.client.succeed(0, QList<Category>{{QStringLiteral("a"), QStringLiteral("A"), 1}});
    }
    m_saved->flush();
    const QString file = m_saved->fileFor(Window(nullptr).key("categories"));
    QVERIFY(QFile::exists(file));

    Window withinAWeek(m_saved.get(), start + SavedAnswers::kMaxAgeMs);
    // The subscription is a temporary, which lives to the end of the full expression, long enough
    // to read its entry.
    QVERIFY(withinAWeek.sub("categories")->entry()->hasData());

    Window afterAWeek(m_saved.get(), start + SavedAnswers::kMaxAgeMs + 1);
    QVERIFY(!afterAWeek.sub("categories")->entry()->hasData());
    m_saved->flush();
    QVERIFY(!QFile::exists(file));
}

void TestSavedAnswers::theFolderStaysWithinItsSize()
{
    const auto params = [](int i) {
        return QJsonValue(QJsonObject{{"limit", 8}, {"channelId", QStringLiteral("ch%1").arg(i)}});
    };
    const auto eight = [](int i) {
        VideoPage page;
        for (int j = 0; j < 8; ++j)
            page.items.append(video(QStringLiteral("%1-%2").arg(i).arg(j)));
        return page;
    };
    // Room for about three such answers.
    const qint64 one = QJsonDocument(QJsonObject{{"items", [&] {
                           QJsonArray a;
                           for (const Video& v : eight(0).items)
                               a.append(v.toJson());
                           return a;
                       }()}}).toJson(QJsonDocument::Compact).size() + 400;
    SavedAnswers small(folder(), 3 * one);
    Window w(&small);
    // Shared pointers because QList needs elements it can copy, which a `unique_ptr` is not.
    QList<std::shared_ptr<QuerySubscription>> subs;
    for (int i = 0; i < 6; ++i) {
        subs.append(w.sub("videos", params(i)));
        w.client.succeed(i, eight(i));
        // Flushing in each round writes the files in the order of `i`, which the check on the
        // newest and oldest relies on.
        small.flush();
        QThread::msleep(20); // distinct modification times, oldest first
    }
    qint64 total = 0;
    // Hidden files are listed too, so leftovers under a dot name would count towards the size.
    const QFileInfoList files = QDir(folder()).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& f : files)
        total += f.size();
    QVERIFY2(total <= 3 * one, qPrintable(QString::number(total)));
    // Guards the other side: making room must not empty the folder.
    QVERIFY(files.size() >= 2);
    // The newest answers are the ones kept.
    Window next(&small);
    QVERIFY(next.sub("videos", params(5))->entry()->hasData());
    QVERIFY(!next.sub("videos", params(0))->entry()->hasData());
}

void TestSavedAnswers::aCopyNeverWinsOverAFreshAnswer()
{
    {
        Window first(m_saved.get());
        auto s = first.sub("channels");
        first.client.succeed(0, QList<Channel>{channel("old")});
    }
    m_saved->flush();

    Window w(m_saved.get());
    auto s = w.sub("channels");
    QVERIFY(s->entry()->isSavedCopy());
    w.client.succeed(0, QList<Channel>{channel("new")});
    QVERIFY(!s->entry()->isSavedCopy());
    QCOMPARE(w.queries->channels(s->entry(), false), QList<Channel>{channel("new")});

    // A later subscriber of the same window reads the fresh answer, not the file.
    auto later = w.sub("channels");
    QCOMPARE(w.queries->channels(later->entry(), false), QList<Channel>{channel("new")});

    // An empty fresh answer is an answer too: it replaces the kept one.
    w.clock.advance(10 * 60 * 1000);
    // This is call 1 of the window, so the later subscriber above made no call of its own.
    w.cache->refetch(s->entry());
    w.client.succeed(1, QList<Channel>{});
    m_saved->flush();
    Window next(m_saved.get());
    auto n = next.sub("channels");
    // An empty list alone could also mean that nothing was kept; `hasData` tells the two apart.
    QVERIFY(n->entry()->hasData());
    QVERIFY(next.queries->channels(n->entry(), false).isEmpty());
}

void TestSavedAnswers::anUnreachableServiceLeavesTheCopyMarkedOutOfDate()
{
    {
        Window first(m_saved.get());
        auto s = first.sub("channels");
        first.client.succeed(0, QList<Channel>{channel("c1")});
    }
    m_saved->flush();

    Window w(m_saved.get());
    // Counts changes in both directions: one when the notice appears, a second when it ends.
    QSignalSpy notice(w.cache.get(), &QueryCache::showingOutOfDateChanged);
    auto s = w.sub("channels");
    QVERIFY(!w.cache->isShowingOutOfDate()); // still asking
    w.client.failCall(0);
    // Said at the first failure; the copy still shows and the retries go on.
    QVERIFY(w.cache->isShowingOutOfDate());
    QCOMPARE(notice.count(), 1);
    QVERIFY(s->entry()->isOutOfDate());
    QCOMPARE(s->entry()->status(), QueryStatus::Success);
    QCOMPARE(w.queries->channels(s->entry(), false), QList<Channel>{channel("c1")});
    // A failed call is retried after 1 s and then after 2 s. The third failure ends the round, and
    // the entry stops fetching.
    w.clock.advance(1000);
    w.client.failCall(1);
    w.clock.advance(2000);
    w.client.failCall(2, ApiError{503, "http_error", "HTTP 503", true});
    QVERIFY(!s->entry()->isFetching());
    QCOMPARE(s->entry()->status(), QueryStatus::Success); // never an error panel
    QVERIFY(s->entry()->isOutOfDate());
    QCOMPARE(notice.count(), 1);

    // A query that had nothing kept fails as it always did.
    auto fresh = w.sub("categories");
    // Calls 3 to 5 belong to this query. The shift gives waits of 1000, 2000 and 4000 ms; the
    // first two bring on the retries, and the last passes after the final failure.
    for (int i = 3; i < 6; ++i) {
        w.client.failCall(i);
        w.clock.advance(1000 << (i - 3));
    }
    QCOMPARE(fresh->entry()->status(), QueryStatus::Error);

    // Nobody shows the copy any more: nothing to say.
    s.reset();
    QVERIFY(!w.cache->isShowingOutOfDate());
    QCOMPARE(notice.count(), 2);
}

// Follows one copy through four rounds of asking: on subscribing, by hand, by the timer and on
// coming back online. The first three are three failed calls each, so call indexes 0 to 8 are
// failures and 9 is the answer.
void TestSavedAnswers::outOfDateCopiesAreAskedForAgain()
{
    {
        Window first(m_saved.get());
        auto s = first.sub("channels");
        first.client.succeed(0, QList<Channel>{channel("c1")});
    }
    m_saved->flush();

    Window w(m_saved.get());
    auto s = w.sub("channels");
    w.client.failCall(0);
    w.clock.advance(1000);
    w.client.failCall(1);
    w.clock.advance(2000);
    w.client.failCall(2);
    QCOMPARE(w.client.calls.size(), 3);

    // "Try again": at once.
    w.cache->refreshOutOfDate();
    QCOMPARE(w.client.calls.size(), 4);
    w.client.failCall(3);
    w.clock.advance(1000);
    w.client.failCall(4);
    w.clock.advance(2000);
    w.client.failCall(5);

    // Of itself now and then, while the copy shows and the service stays away.
    // (within the span from the first failure, at 0 s; it is 6 s now)
    w.clock.advance(QueryCache::kOutOfDateRetryMs - 6000 - 1);
    QCOMPARE(w.client.calls.size(), 6);
    w.clock.advance(1);
    QCOMPARE(w.client.calls.size(), 7);
    w.client.failCall(6);
    w.clock.advance(1000);
    w.client.failCall(7);
    w.clock.advance(2000);
    w.client.failCall(8);

    // The network back: asked at once, and the answer ends the notice.
    w.cache->setOnline(false);
    w.clock.advance(QueryCache::kOutOfDateRetryMs);
    QCOMPARE(w.client.calls.size(), 9); // not while offline
    w.cache->setOnline(true);
    QCOMPARE(w.client.calls.size(), 10);
    w.client.succeed(9, QList<Channel>{channel("c2")});
    QVERIFY(!w.cache->isShowingOutOfDate());
    QVERIFY(!s->entry()->isSavedCopy());
    // Ten further spans without a call show that a fresh answer ends the repeated asking.
    w.clock.advance(10 * QueryCache::kOutOfDateRetryMs);
    QCOMPARE(w.client.calls.size(), 10);
}

void TestSavedAnswers::aFolderThatCannotBeWrittenKeepsNothing()
{
    // A file where the folder should be: nothing can be made under it, even by root.
    writeAll(m_dir->filePath("cache"), "a file");
    Window w(m_saved.get());
    auto s = w.sub("channels");
    w.client.succeed(0, QList<Channel>{channel("c1")});
    // Must return even though nothing can be written; the window goes on showing its answer from
    // memory.
    m_saved->flush();
    QCOMPARE(w.queries->channels(s->entry(), false), QList<Channel>{channel("c1")});
    Window next(m_saved.get());
    auto n = next.sub("channels");
    QVERIFY(!n->entry()->hasData());
    QVERIFY(n->entry()->isFetching());
}

void TestSavedAnswers::aFullDiskKeepsTheLastSoundCopy()
{
    // A small file system of its own; mounting one needs the right to.
    const QString mountPoint = m_dir->filePath("small");
    QVERIFY(QDir().mkpath(mountPoint));
    if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("cannot mount a small file system here");
    // Declared before the stores and windows, so it runs after they are destroyed, and also when a
    // check returns early. It runs before `cleanup`, which then removes a directory with nothing
    // mounted in it.
    const auto unmount = qScopeGuard([&] { ::umount(mountPoint.toLocal8Bit().constData()); });
    {
        SavedAnswers saved(mountPoint + "/catalogue");
        Window w(&saved);
        auto s = w.sub("channels");
        w.client.succeed(0, QList<Channel>{channel("c1")});
        saved.flush();
        // Fill the rest of the disk.
        QFile filler(mountPoint + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // QFile buffers, so a write can seem to succeed on a full disk; the flush after each block
        // shows whether it fitted. At most 16 blocks of 4096 bytes go into 64 KiB.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        // An answer that does not fit: not kept, and the window goes on.
        QList<Channel> many;
        // The avatar addresses alone come to 400 × 28 = 11,200 bytes, far beyond the room left
        // once the filler stops growing.
        for (int i = 0; i < 400; ++i)
            many.append(channel(QString::number(i)));
        w.clock.advance(10 * 60 * 1000);
        w.cache->refetch(s->entry());
        w.client.succeed(1, many);
        saved.flush();
        QCOMPARE(w.queries->channels(s->entry(), false).size(), 400);
        auto other = w.sub("categories");
        // A further query still gets its answer after the failed write.
        w.client.succeed(2, QList<Category>{});
        QCOMPARE(other->entry()->status(), QueryStatus::Success);
    }
    // A new store over the same folder, so what is found can come only from the files. The earlier
    // one-channel copy must have survived the failed attempt to replace it.
    SavedAnswers saved(mountPoint + "/catalogue");
    Window next(&saved);
    auto n = next.sub("channels");
    QCOMPARE(next.queries->channels(n->entry(), false), QList<Channel>{channel("c1")});
    // Hidden files are included so that a temporary file under a dot name would be caught. The
    // names allowed are 32 lowercase hex digits and ".json".
    const QStringList left = QDir(mountPoint + "/catalogue").entryList(QDir::Files | QDir::Hidden);
    // Nothing half-written beside the copies.
    for (const QString& name : left)
        QVERIFY2(QRegularExpression("^[0-9a-f]{32}\\.json$").match(name).hasMatch(), qPrintable(name));

}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSavedAnswers)
#include "tst_savedanswers.moc"
