/*
 * Runs the notification watchers through whole check cycles, with time moved by hand. Each test
 * fills the stores, starts the watchers, advances the scheduler to a check, answers or fails the
 * recorded catalogue calls by index, and then compares what the bridge received and what the
 * storage holds. Calls are numbered in the order they were made, so an added or reordered request
 * shifts the indexes in the rest of a test. Nothing arrives by itself: a check stays under way
 * until the test answers it, which is how changes during a check are tried out.
 */
#include "eventbus.h"
#include "fakecatalogueclient.h"
#include "fakehostbridge.h"
#include "followsstore.h"
#include "manualscheduler.h"
#include "notificationwatchers.h"
#include "storesfixture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

using namespace elmiro;

namespace {

constexpr qint64 kMinute = 60'000;

// The time is given in milliseconds and becomes UTC ISO text. Tests pass 0, the year 1970, where
// the publication time must not matter, as for live broadcasts.
Video video(const QString& id, const QString& channel, qint64 publishedAt,
            const QString& status = "none")
{
    Video v;
    v.id = id;
    v.channelId = channel;
    v.channelTitle = "Channel " + channel;
    v.title = "Video " + id;
    v.liveStatus = status;
    v.publishedAt =
        QDateTime::fromMSecsSinceEpoch(publishedAt, Qt::UTC).toString(Qt::ISODateWithMs);
    return v;
}

VideoPage page(QList<Video> items)
{
    return VideoPage{std::move(items), std::nullopt};
}

} // namespace

// The watchers on a hand-driven clock, a client the test answers and a bridge that
// records what was sent.
class TestNotificationWatchers : public QObject, private StoresFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nothingRunsOnTheDemoCatalogue();
    void checksRunInTheBackground();
    void favoritesFirstCheckSilentThenAnnounces();
    void failedOrStoppedChecksChangeNothing();
    void switchingOffWritesNullAndOnStartsAfresh();
    void favoritesRestartOnlyOnRelevantChanges();
    void followedTagsCallOncePerFollow();
    void remindersFireOnceAndLeaveTheLibrary();
    void textsFollowTheInterfaceLanguage();

private:
    void make();
    qint64 now() const { return m_scheduler->now(); }
    QJsonValue stored(const QString& key) const
    {
        return m_storage->readStored(key, QJsonValue(QJsonValue::Undefined));
    }
    // Counts by operation name, for tests where several watchers share one call list. The
    // comparison adds 1 or 0.
    int calls(const QString& op) const
    {
        int n = 0;
        for (const auto& c : m_client->calls)
            n += c.op == op;
        return n;
    }
    // Keeps the order of sending, so comparing the whole list also checks which notification came
    // first.
    QStringList sent() const
    {
        QStringList out;
        for (const auto& [title, body] : m_bridge->notifications)
            out << title + " | " + body;
        return out;
    }

    // Members are destroyed in reverse order, so the watchers, declared last, go before the
    // scheduler, client and bridge they were given.
    std::unique_ptr<ManualScheduler> m_scheduler;
    std::unique_ptr<FollowsStore> m_follows;
    std::unique_ptr<FakeCatalogueClient> m_client;
    std::unique_ptr<EventBus> m_bus;
    std::unique_ptr<FakeHostBridge> m_bridge;
    std::unique_ptr<NotificationWatchers> m_watchers;
};

void TestNotificationWatchers::init()
{
    m_scheduler = std::make_unique<ManualScheduler>();
    // The stores read the time from the same scheduler that triggers the checks, so the age of a
    // reminder grows as a test advances the clock. The scheduler therefore has to exist before
    // setUpStores().
    ManualScheduler* clock = m_scheduler.get();
    setUpStores("en_GB", [clock] { return clock->now(); });
    // Storage and texts come from the fixture, so this has to follow setUpStores().
    m_follows = std::make_unique<FollowsStore>(*m_storage, *m_texts, nullptr);
    m_client = std::make_unique<FakeCatalogueClient>();
    m_bus = std::make_unique<EventBus>();
    m_bridge = std::make_unique<FakeHostBridge>("main", *m_bus);
}

void TestNotificationWatchers::cleanup()
{
    // The next init() replaces the objects the watchers work with, so the watchers have to be gone
    // first.
    m_watchers.reset();
}

// Kept apart from init() so that a test can set switches, favourites and stored state before the
// watchers start. Calling it begins the 5-second wait for the first check.
void TestNotificationWatchers::make()
{
    m_watchers =
        std::make_unique<NotificationWatchers>(*m_settings, *m_library, *m_follows, *m_texts,
                                               *m_storage, *m_client, m_bridge.get(), *m_scheduler);
    m_watchers->start();
}

void TestNotificationWatchers::nothingRunsOnTheDemoCatalogue()
{
    m_client->demo = true;
    m_settings->setNotifyNewVideos(true);
    m_library->toggleFavoriteChannel("c1");
    m_library->toggleReminder("r1");
    make();
    // Half an hour is well past the 5-second first check and the ten-minute interval, so a watcher
    // that had started would have left calls behind.
    m_scheduler->advance(30 * kMinute);
    QCOMPARE(m_client->calls.size(), 0);
    QVERIFY(!m_watchers->isFavoritesActive() && !m_watchers->isRemindersActive());
}

// Every check goes to the client's background side, never where the viewer's requests go.
void TestNotificationWatchers::checksRunInTheBackground()
{
    // The watchers get the viewer's client here, with the usual fake as its background lane. A
    // request sent to the wrong side would show up in viewer.calls.
    FakeCatalogueClient viewer;
    viewer.backgroundLane = m_client.get();
    m_settings->setNotifyNewVideos(true);
    m_settings->setNotifyLive(true);
    m_settings->setNotifyTags(true);
    m_library->toggleFavoriteChannel("c1");
    m_library->toggleReminder("r1");
    m_follows->toggleFollow("person", "ivan", "Ivan");
    m_watchers =
        std::make_unique<NotificationWatchers>(*m_settings, *m_library, *m_follows, *m_texts,
                                               *m_storage, viewer, m_bridge.get(), *m_scheduler);
    m_watchers->start();
    m_scheduler->advance(5000);
    // Two calls for favourites, recent videos and live broadcasts, plus one for the single
    // followed tag. The reminder is looked up by id.
    QCOMPARE(calls("listVideos"), 3);
    QCOMPARE(calls("getVideosByIds"), 1);
    QCOMPARE(viewer.calls.size(), 0);
}

void TestNotificationWatchers::favoritesFirstCheckSilentThenAnnounces()
{
    m_library->toggleFavoriteChannel("c1");
    m_settings->setNotifyNewVideos(true);
    m_settings->setNotifyLive(true);
    make();

    // 4999 ms and then 1 ms pin the first check to exactly 5000 ms after the start.
    m_scheduler->advance(4999);
    QCOMPARE(m_client->calls.size(), 0);
    m_scheduler->advance(1);
    QCOMPARE(m_client->calls.size(), 2);
    // Recent videos are asked for first, live broadcasts second. The indexes in the rest of this
    // test rely on that order.
    QCOMPARE(m_client->calls[0].args.toObject(),
             (QJsonObject{{"withinHours", 48}, {"excludeUpcoming", true}, {"limit", 100}}));
    QCOMPARE(m_client->calls[1].args.toObject(),
             (QJsonObject{{"liveStatus", "live"}, {"limit", 50}}));
    // Videos of the last hours and a broadcast already live: nothing is announced.
    m_client->succeed(0, page({video("a", "c1", now() - 60 * kMinute)}));
    // With one of two answers in, nothing is stored yet: the state is written when the check is
    // complete.
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey), QJsonValue(QJsonValue::Undefined));
    m_client->succeed(1, page({video("l1", "c1", now() - 60 * kMinute, "live")}));
    QVERIFY(sent().isEmpty());
    const qint64 since = now();
    // The live l1 is remembered so that it is not announced later. Video a needs no entry, because
    // it was published before `since`. JSON numbers are doubles, hence the cast.
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject(),
             (QJsonObject{{"since", double(since)}, {"seen", QJsonArray{"l1"}}}));

    // Ten minutes later: one new video and a broadcast that started meanwhile.
    m_scheduler->advance(10 * kMinute - 1);
    QCOMPARE(m_client->calls.size(), 2);
    m_scheduler->advance(1);
    QCOMPARE(m_client->calls.size(), 4);
    // Just b qualifies: it came out nine minutes after `since`. Channel c9 of x is no favourite,
    // and a is an hour older than `since`.
    m_client->succeed(2, page({video("b", "c1", now() - kMinute), video("x", "c9", now() - kMinute),
                               video("a", "c1", since - 60 * kMinute)}));
    // l1 is in the seen list already, so l2 alone has started. Its publication time of 1970 does
    // not hold it back.
    m_client->succeed(3, page({video("l1", "c1", 0, "live"), video("l2", "c1", 0, "live")}));
    QCOMPARE(sent(),
             (QStringList{"Live now: Channel c1 | Video l2", "New video: Channel c1 | Video b"}));
    // New ids go in front, started broadcasts before new videos, followed by what was there.
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject().value("seen"),
             (QJsonArray{"l2", "b", "l1"}));

    // The next check with the same answers stays silent.
    m_scheduler->advance(10 * kMinute);
    // The publication time is again later than `since`, so it is the seen list that keeps b
    // silent.
    m_client->succeed(4, page({video("b", "c1", now() - kMinute)}));
    m_client->succeed(5, page({video("l2", "c1", 0, "live")}));
    QCOMPARE(m_bridge->notifications.size(), 2);
}

void TestNotificationWatchers::failedOrStoppedChecksChangeNothing()
{
    m_library->toggleFavoriteChannel("c1");
    m_settings->setNotifyNewVideos(true);
    // A stored state means this is no first check, so new videos may be announced straight away.
    // With `since` at 1 ms after the epoch, the publication times used here count as later.
    m_storage->writeStored(NotificationWatchers::kFavoritesKey,
                           QJsonObject{{"since", 1.0}, {"seen", QJsonArray{}}});
    make();
    m_scheduler->advance(5000);
    // Live notifications are off, so a check makes a single call, for recent videos.
    QCOMPARE(m_client->calls.size(), 1);
    m_client->failCall(0);
    QVERIFY(sent().isEmpty());
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject().value("seen"), QJsonArray{});

    // A check under way when the favourites change is dropped.
    m_scheduler->advance(10 * kMinute);
    QCOMPARE(m_client->calls.size(), 2);
    // Call 1 is still open at this point. Its late answer holds a video that would otherwise be
    // announced.
    m_library->toggleFavoriteChannel("c2");
    m_client->succeed(1, page({video("a", "c1", now() - kMinute)}));
    QVERIFY(sent().isEmpty());
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject().value("seen"), QJsonArray{});
    // ... and the restarted watcher checks 5 seconds later.
    m_scheduler->advance(5000);
    QCOMPARE(m_client->calls.size(), 3);
    // Video a is announced now because the dropped check did not mark it as seen. It also shows
    // that a restart after a change of favourites keeps the stored state, so the check is not a
    // silent first one.
    m_client->succeed(2, page({video("a", "c1", now() - kMinute)}));
    QCOMPARE(sent(), QStringList{"New video: Channel c1 | Video a"});
}

void TestNotificationWatchers::switchingOffWritesNullAndOnStartsAfresh()
{
    m_library->toggleFavoriteChannel("c1");
    m_settings->setNotifyNewVideos(true);
    make();
    m_scheduler->advance(5000);
    // An empty answer completes the first check too, and `since` is set to the time of that check.
    m_client->succeed(0, page({}));
    const qint64 firstSince = now();
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject().value("since"),
             double(firstSince));

    m_settings->setNotifyNewVideos(false);
    QVERIFY(!m_watchers->isFavoritesActive());
    // The null is written at once, without waiting for a check. It wipes `since`, so the next
    // start has nothing to continue from.
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey), QJsonValue(QJsonValue::Null));
    m_scheduler->advance(30 * kMinute);
    QCOMPARE(m_client->calls.size(), 1);

    m_settings->setNotifyNewVideos(true);
    m_scheduler->advance(5000);
    QCOMPARE(m_client->calls.size(), 2);
    // A video published after the first `since` is still not announced: a new start.
    m_client->succeed(1, page({video("a", "c1", firstSince + kMinute)}));
    QVERIFY(sent().isEmpty());
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey).toObject().value("since"), double(now()));

    // Absent state stays absent when the watcher is off (after local data was cleared).
    m_storage->clearStored();
    m_settings->setNotifyNewVideos(false);
    QCOMPARE(stored(NotificationWatchers::kFavoritesKey), QJsonValue(QJsonValue::Undefined));
}

void TestNotificationWatchers::favoritesRestartOnlyOnRelevantChanges()
{
    m_library->toggleFavoriteChannel("c1");
    m_settings->setNotifyLive(true);
    make();
    // 4000 ms here and 1000 ms below make up the 5-second wait. Had the theme or the saved video
    // restarted the watcher, the first check would come at 9000 ms instead.
    m_scheduler->advance(4000);
    // Unrelated changes leave the timer alone.
    m_settings->setTheme("dark");
    m_library->toggleSaved("v1");
    m_scheduler->advance(1000);
    QCOMPARE(m_client->calls.size(), 1);
    m_client->succeed(0, page({}));
    // Changes of the set, the switches and the language start a new first check.
    for (auto change : std::initializer_list<std::function<void()>>{
             [this] { m_library->toggleFavoriteChannel("c2"); },
             [this] { m_settings->setNotifyNewVideos(true); },
             [this] { m_settings->setUiLanguage("uk"); }}) {
        // The number of calls per check grows from one to two once new videos are switched on, so
        // the loop compares with the count before the change.
        const int before = int(m_client->calls.size());
        m_scheduler->advance(4000);
        change();
        // Without a restart the next check would be ten minutes after the last. A call exactly
        // 5000 ms after the change can come from a restart alone.
        m_scheduler->advance(4999);
        QCOMPARE(int(m_client->calls.size()), before);
        m_scheduler->advance(1);
        QVERIFY(m_client->calls.size() > before);
        // Answering the whole check leaves none under way when the next change is made.
        for (int i = before; i < m_client->calls.size(); ++i)
            m_client->succeed(i, page({}));
    }
}

void TestNotificationWatchers::followedTagsCallOncePerFollow()
{
    m_settings->setNotifyTags(true);
    make();
    QVERIFY(!m_watchers->isTagsActive()); // nothing followed
    // The first follow activates the watcher without a new start(). Both follows happen at the
    // same clock time, so one 5-second wait covers them.
    m_follows->toggleFollow("person", "ivan", "Ivan");
    m_follows->toggleFollow("topic", "prayer", "Prayer");
    QVERIFY(m_watchers->isTagsActive());
    m_scheduler->advance(5000);
    QCOMPARE(calls("listVideos"), 2);
    // The calls go out in the order of following, which decides below whose name a shared video
    // gets.
    QCOMPARE(
        m_client->calls[0].args.toObject(),
        (QJsonObject{
            {"tagSlug", "ivan"}, {"withinHours", 48}, {"excludeUpcoming", true}, {"limit", 20}}));
    QCOMPARE(m_client->calls[1].args.toObject().value("tagSlug"), "prayer");
    m_client->succeed(0, page({}));
    m_client->succeed(1, page({}));
    QVERIFY(stored(NotificationWatchers::kTagsKey).isObject());

    m_scheduler->advance(10 * kMinute);
    QCOMPARE(calls("listVideos"), 4);
    // One call failing drops the whole check.
    m_client->succeed(2, page({video("a", "c1", now() - kMinute)}));
    m_client->failCall(3);
    QVERIFY(sent().isEmpty());
    m_scheduler->advance(10 * kMinute);
    m_client->succeed(4, page({video("a", "c1", now() - kMinute)}));
    // Both answers hold a. It is announced once, under Ivan, who was followed first, and b is left
    // for Prayer.
    m_client->succeed(5,
                      page({video("a", "c1", now() - kMinute), video("b", "c2", now() - kMinute)}));
    QCOMPARE(sent(), (QStringList{"New video: Ivan | Video a", "New video: Prayer | Video b"}));

    // Unfollowing everything stops the watcher and clears its state.
    m_follows->toggleFollow("person", "ivan", "Ivan");
    m_follows->toggleFollow("topic", "prayer", "Prayer");
    QVERIFY(!m_watchers->isTagsActive());
    QCOMPARE(stored(NotificationWatchers::kTagsKey), QJsonValue(QJsonValue::Null));
}

void TestNotificationWatchers::remindersFireOnceAndLeaveTheLibrary()
{
    m_library->toggleReminder("soon");
    m_library->toggleReminder("later");
    m_library->toggleReminder("gone");
    make();
    // The offset counts from the time of the call, so each answer is built when it is given.
    // Qt::ISODate writes no milliseconds, so the offsets are whole seconds.
    auto upcoming = [this](const QString& id, qint64 inMs) {
        Video v = video(id, "c1", 0, "upcoming");
        v.scheduledStartAt =
            QDateTime::fromMSecsSinceEpoch(now() + inMs, Qt::UTC).toString(Qt::ISODate);
        return v;
    };
    m_scheduler->advance(5000);
    QCOMPARE(m_client->calls.size(), 1);
    QCOMPARE(m_client->calls[0].op, "getVideosByIds");
    QCOMPARE(m_client->calls[0].args.toArray(), (QJsonArray{"gone", "later", "soon"}));
    // At 4 minutes soon is within the five-minute limit, and at 6 minutes later is not. The video
    // gone is left out of the answer, as if the catalogue no longer had it.
    m_client->succeed(0,
                      QList<Video>{upcoming("soon", 4 * kMinute), upcoming("later", 6 * kMinute)});
    QCOMPARE(sent(), QStringList{"Starting soon: Channel c1 | Video soon"});
    // Removing the reminder is what keeps it from firing again. One that is still waiting, or
    // whose video is missing, stays.
    QVERIFY(!m_library->hasReminder("soon"));
    QVERIFY(m_library->hasReminder("later") && m_library->hasReminder("gone"));

    // The reminders changed, so the watcher starts over: 5 seconds, then every minute.
    m_scheduler->advance(5000);
    QCOMPARE(m_client->calls.size(), 2);
    // The same start seen five seconds later: 5:55 remain, still above five minutes.
    m_client->succeed(1, QList<Video>{upcoming("later", 6 * kMinute - 5000)});
    QCOMPARE(m_bridge->notifications.size(), 1);
    m_scheduler->advance(kMinute);
    QCOMPARE(m_client->calls.size(), 3);
    // One minute on, 4:55 remain, so the reminder fires.
    m_client->succeed(2, QList<Video>{upcoming("later", 5 * kMinute - 5000)});
    QCOMPARE(m_bridge->notifications.size(), 2);
    QVERIFY(!m_library->hasReminder("later"));

    // A reminder whose video left the catalogue goes silently after 14 days.
    m_scheduler->advance(5000);
    m_client->succeed(3, QList<Video>{});
    QVERIFY(m_library->hasReminder("gone"));
    m_scheduler->advance(14LL * 24 * 60 * kMinute);
    // The test does not fix how many calls the long advance makes, so it answers the newest one.
    const int last = int(m_client->calls.size()) - 1;
    m_client->succeed(last, QList<Video>{});
    QVERIFY(!m_library->hasReminder("gone"));
    QCOMPARE(m_bridge->notifications.size(), 2);
    // With the last reminder gone, the watcher stops.
    QVERIFY(!m_watchers->isRemindersActive());
}

void TestNotificationWatchers::textsFollowTheInterfaceLanguage()
{
    m_library->toggleReminder("r");
    make();
    // The language changes after the start, so the text has to follow the current setting, not the
    // one at start.
    m_settings->setUiLanguage("uk");
    m_scheduler->advance(5000);
    Video v = video("r", "c1", 0, "none");
    m_client->succeed(0, QList<Video>{v});
    QCOMPARE(m_bridge->notifications.size(), 1);
    // The expected title comes from the dictionary itself, so rewording the translation does not
    // break the test. A video with status "none" counts as ended, which selects the recording
    // text.
    QCOMPARE(m_bridge->notifications[0].first, Texts::dictionary("uk")
                                                   .value("notify.reminderRecordTitle")
                                                   .replace("{{channel}}", "Channel c1"));
}

QTEST_GUILESS_MAIN(TestNotificationWatchers)
#include "tst_notificationwatchers.moc"
