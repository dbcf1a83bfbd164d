/*
 * Checks the rules behind the live television page as plain calls: when playback counts as failed,
 * where a jump back to live lands, which channels and sections are shown, and what a key does.
 * Time is passed in as a number, so an hour of playback runs at once. Most tests take rows from a
 * data function; the watchdog keeps state between ticks, so each of its rows is a script of
 * segments played in order. The player tests call the page's side of the protocol directly, where
 * each call carries an attachment number that decides whether it counts.
 */
#include "appconfig.h"
#include "liveplayer.h"
#include "liverules.h"

#include <QFile>
#include <QSignalSpy>

#include <QTest>

#include <cmath>
#include <limits>

using namespace elmiro;
using namespace elmiro::player;

namespace {
// A stretch of playback as the page would report it, one report a second.
struct Segment {
    // Also the number of ticks: the replay makes one report for each second.
    int seconds;
    bool paused;
    bool moving;       // the playhead advances with the clock
    qint64 behindMs;   // playing date this far behind the wall clock; -1: none reported
    // Only tells the watchdog that a jump was asked for; the playhead stays where it is. A jump
    // that lands needs positionAt as well, in the same segment or a later one.
    double jumpTo = -1;     // at its start the page resumes from a pause and jumps here
    double positionAt = -1; // at its start the playhead is here (a jump landed)
};
using Script = QList<Segment>;

Video video(const QString& id, const QString& scheduled, const QString& published)
{
    Video v;
    v.id = id;
    v.scheduledStartAt = scheduled;
    v.publishedAt = published;
    return v;
}
} // namespace
// Lets a Segment, and with it a list of them, travel in a test data column. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Segment)

class TestLiveRules : public QObject {
    Q_OBJECT
private slots:
    void watchdog_data();
    void watchdog();
    void watchdogStopsAfterFailing();
    void backToLive_data();
    void backToLive();
    void channelTable();
    void channelsForLanguages();
    void upcomingEarliestFirst();
    void sections_data();
    void sections();
    void playerFollowsOnlyItsAttachment();
    void playerBackToLive();
    void channelKeys_data();
    void channelKeys();
};

void TestLiveRules::watchdog_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("failsAt"); // second of the failing tick; -1: never
    QTest::addColumn<int>("verdict");
    const int stalled = int(LiveWatchdog::Verdict::Stalled);
    const int behind = int(LiveWatchdog::Verdict::BehindLive);
    const int none = int(LiveWatchdog::Verdict::Watching);

    QTest::newRow("playing an hour at the live edge")
        << Script{{3600, false, true, 8000}} << -1 << none;
    // The last movement is at second 10. At second 30 exactly 20 s have passed, which is still
    // allowed, so second 31 is the first to fail.
    QTest::newRow("picture stands still: fails after 20 s, not at 20 s")
        << Script{{10, false, true, 8000}, {60, false, false, -1}} << 31 << stalled;
    // The first tick takes the start position as a movement.
    QTest::newRow("never starts: counted from the first tick")
        << Script{{60, false, false, -1}} << 22 << stalled;
    // The pause reports a date an hour behind, so neither the stall rule nor the distance rule may
    // judge a paused picture.
    QTest::newRow("paused an hour never fails")
        << Script{{5, false, true, 8000}, {3600, true, false, 3600000}, {30, false, true, 8000}}
        << -1 << none;
    // Together the two still stretches last 34 s, well past the limit; apart, 15 s and 19 s,
    // neither reaches it.
    QTest::newRow("a pause restarts the stall clock")
        << Script{{5, false, true, 8000}, {15, false, false, -1}, {100, true, false, -1},
                  {19, false, false, -1}}
        << -1 << none;
    // The pause ends at second 105, so 125 is still allowed and 126 fails.
    QTest::newRow("stands still after a pause: 20 s from the pause's end")
        << Script{{5, false, true, 8000}, {100, true, false, -1}, {40, false, false, -1}}
        << 126 << stalled;
    QTest::newRow("16 minutes behind live fails at once")
        << Script{{30, false, true, 16 * 60000}} << 1 << behind;
    // Exactly 900000 ms is within the limit. The next row is one millisecond over it and fails on
    // its first report, at second 11.
    QTest::newRow("15 minutes behind is allowed")
        << Script{{30, false, true, 15 * 60000}} << -1 << none;
    QTest::newRow("falls behind after playing")
        << Script{{10, false, true, 10000}, {10, false, true, 900001}} << 11 << behind;
    // Back from an hour's pause: the reports carry the old playing date until the jump to
    // the live edge lands.
    QTest::newRow("resumed an hour behind: the jump lands")
        << Script{{5, false, true, 8000}, {3600, true, false, 3600000},
                  {3, false, true, 3600000, 3700}, {30, false, true, 8000, -1, 3700}}
        << -1 << none;
    // Two reports of playing arrive before resumed() is called, so the end of the pause seen in
    // the reports must itself hold the judgement back.
    QTest::newRow("playing reported before the page says it resumed")
        << Script{{5, false, true, 8000}, {3600, true, false, 3600000},
                  {2, false, true, 3600000}, {30, false, true, 8000, 3700, 3700}}
        << -1 << none;
    // The jump is asked for at second 3606. Up to 3626 the old date is excused; at 3627 it is
    // judged. The playhead keeps moving, so the verdict is behind live and not stalled.
    QTest::newRow("a jump that never lands: judged after the stall limit")
        << Script{{5, false, true, 8000}, {3600, true, false, 3600000},
                  {40, false, true, 3600000, 3700}}
        << 3627 << behind;
    QTest::newRow("no playing date: only the stall rule")
        << Script{{120, false, true, -1}} << -1 << none;
}

void TestLiveRules::watchdog()
{
    QFETCH(Script, script);
    QFETCH(int, failsAt);
    QFETCH(int, verdict);
    const qint64 start = 1'800'000'000'000;
    LiveWatchdog dog(start);
    double position = 0;
    int second = 0;
    int failedAt = -1;
    int got = int(LiveWatchdog::Verdict::Watching);
    for (const Segment& s : script) {
        // After a failure the remaining segments are passed over without a tick, so the second and
        // the verdict stay those of the first failure.
        for (int i = 0; i < s.seconds && failedAt < 0; ++i) {
            ++second;
            const qint64 now = start + second * LiveWatchdog::kTickMs;
            // The order matters: a landing sets the playhead first, then the watchdog hears of the
            // jump, then the second of playback is added. A landing at 3700 is therefore first
            // reported as 3701.
            if (i == 0 && s.positionAt >= 0)
                position = s.positionAt;
            if (i == 0 && s.jumpTo >= 0)
                dog.resumed(now, s.jumpTo);
            if (s.moving)
                position += 1.0;
            LiveReport r{s.paused, position, std::nullopt};
            // Zero is a real date, right at the live edge; only a negative value leaves the date
            // out.
            if (s.behindMs >= 0)
                r.playingDateMs = now - s.behindMs;
            const auto v = dog.tick(r, now);
            if (v != LiveWatchdog::Verdict::Watching) {
                failedAt = second;
                got = int(v);
            }
        }
    }
    QCOMPARE(failedAt, failsAt);
    QCOMPARE(got, verdict);
}

void TestLiveRules::watchdogStopsAfterFailing()
{
    // The second argument shortens the stall limit to 2 s. The tick at 1000 counts as movement, so
    // 3001 is 2001 ms later and just over.
    LiveWatchdog dog(0, 2000);
    const LiveReport still{false, 4.0, std::nullopt};
    QCOMPARE(dog.tick(still, 1000), LiveWatchdog::Verdict::Watching);
    QCOMPARE(dog.tick(still, 3001), LiveWatchdog::Verdict::Stalled);
    QVERIFY(dog.stopped());
    // The verdict is given once. Later ticks report Watching even for a playhead that still
    // stands, or for a date 2000 s old, which would otherwise be behind live.
    QCOMPARE(dog.tick(still, 9000), LiveWatchdog::Verdict::Watching);
    QCOMPARE(dog.tick({false, 5.0, 0}, 2'000'000), LiveWatchdog::Verdict::Watching);
}

void TestLiveRules::backToLive_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("sync");     // < 0: none
    QTest::addColumn<double>("seekEnd");  // < 0: none
    QTest::addColumn<double>("target");   // < 0: no jump
    // The sync position wins when both are known: 160, not the 167 that the seekable end would
    // give.
    QTest::newRow("client's live sync position") << 100.0 << 160.0 << 170.0 << 160.0;
    QTest::newRow("native: seekable end minus 3 s") << 100.0 << -1.0 << 170.0 << 167.0;
    // A distance of exactly one second is no reason to jump; the next row, at 1.5 s, is.
    QTest::newRow("within a second: stays") << 100.0 << 101.0 << -1.0 << -1.0;
    QTest::newRow("just over a second: jumps") << 100.0 << 101.5 << -1.0 << 101.5;
    // The edge is 103.5 - 3 = 100.5, only half a second ahead.
    QTest::newRow("native edge already near") << 100.0 << -1.0 << 103.5 << -1.0;
    QTest::newRow("nothing known") << 100.0 << -1.0 << -1.0 << -1.0;
}

void TestLiveRules::backToLive()
{
    QFETCH(double, current);
    QFETCH(double, sync);
    QFETCH(double, seekEnd);
    QFETCH(double, target);
    // The columns hold plain numbers, so a negative one is turned into "not known" here, and a
    // missing target is turned back into -1 for the comparison.
    const auto got = backToLiveTarget(current, sync < 0 ? std::nullopt : std::optional(sync),
                                      seekEnd < 0 ? std::nullopt : std::optional(seekEnd));
    QCOMPARE(got.value_or(-1.0), target);
}

void TestLiveRules::channelTable()
{
    AppConfig config;
    config.tvStreamUrl = "https://stream.example/live/index.m3u8";
    config.tvPosterUrl = "qrc:/assets/tv.jpg";
    config.tvSiteUrl = "https://tv.example/live";
    const auto channels = tvChannels(config);
    QCOMPARE(channels.size(), 1);
    const auto nadiya = tvChannelBySlug(channels, "nadiya");
    // QVERIFY leaves the function when nothing is found, so the lines below don't reach into an
    // empty result.
    QVERIFY(nadiya);
    QCOMPARE(nadiya->streamUrl, config.tvStreamUrl);
    QCOMPARE(nadiya->siteUrl, config.tvSiteUrl);
    QCOMPARE(nadiya->poster, config.tvPosterUrl);
    QVERIFY(!tvChannelBySlug(channels, "Nadiya"));
    QVERIFY(!tvChannelBySlug(channels, ""));
    QCOMPARE(textForLanguage(nadiya->title, "en"), QStringLiteral("Nadiya TV"));
    // A tag with a region uses the text of its language. A language without a text, or no language
    // at all, gets the Ukrainian one.
    QCOMPARE(textForLanguage(nadiya->title, "ru-RU"), QStringLiteral("Телеканал «Надия»"));
    QCOMPARE(textForLanguage(nadiya->subtitle, "de"), QStringLiteral("Прямий етер"));
    QCOMPARE(textForLanguage(nadiya->subtitle, ""), QStringLiteral("Прямий етер"));
    // The channel's site must be a page the link opener may open.
    QVERIFY(config.linkAllowPages().contains(config.tvSiteUrl));
}

void TestLiveRules::channelsForLanguages()
{
    const auto channels = tvChannels(AppConfig{});
    // Removing "qrc" leaves a path that begins with ":/", the form in which QFile finds packed
    // resources.
    QVERIFY(QFile::exists(QString(channels.first().poster).remove(0, 3))); // the packed poster
    // The channel appears only if its own language is among the chosen ones; an empty choice shows
    // nothing.
    QCOMPARE(channelsShown(channels, {"uk", "en"}).size(), 1);
    QCOMPARE(channelsShown(channels, {"ru", "en"}).size(), 0);
    QCOMPARE(channelsShown(channels, {}).size(), 0);
    TvChannel any;
    any.slug = "any";
    // The language "und" belongs to no one language, so such a channel is shown even though the
    // list asks only for "ru".
    any.language = "und";
    QCOMPARE(channelsShown({any}, {"ru"}).size(), 1);
}

void TestLiveRules::upcomingEarliestFirst()
{
    // A video without a scheduled start is placed by its publishing date, here the 18th, between
    // the starts on the 14th and the 20th. Sorting all of them by publishing date would give late,
    // unscheduled, soon, so the expected order proves that the start comes first.
    const auto ordered = upcomingOrder({
        video("late", "2026-12-20T10:00:00Z", "2026-12-01T00:00:00Z"),
        video("unscheduled", "", "2026-12-18T09:00:00Z"),
        video("soon", "2026-12-14T08:00:00Z", "2026-12-19T00:00:00Z"),
    });
    QStringList ids;
    for (const Video& v : ordered)
        ids << v.id;
    QCOMPARE(ids, (QStringList{"soon", "unscheduled", "late"}));
}

void TestLiveRules::sections_data()
{
    QTest::addColumn<QList<int>>("state"); // channels, live, liveLoading, upcoming, upcomingLoading
    QTest::addColumn<QList<bool>>("shown"); // now, placeholder, upcoming, empty
    QTest::newRow("loading: live section with a placeholder")
        << QList<int>{0, 0, 1, 0, 1} << QList<bool>{true, true, false, false};
    QTest::newRow("channel only") << QList<int>{1, 0, 0, 0, 0} << QList<bool>{true, false, false, false};
    QTest::newRow("only upcoming") << QList<int>{0, 0, 0, 3, 0} << QList<bool>{false, false, true, false};
    QTest::newRow("nothing at all: empty state")
        << QList<int>{0, 0, 0, 0, 0} << QList<bool>{false, false, false, true};
    // A query still loading holds the empty panel back but doesn't bring up the upcoming section,
    // which needs videos.
    QTest::newRow("upcoming still loading: no empty state yet")
        << QList<int>{0, 0, 0, 0, 1} << QList<bool>{false, false, false, false};
    QTest::newRow("everything") << QList<int>{1, 2, 0, 3, 0} << QList<bool>{true, false, true, false};
}

void TestLiveRules::sections()
{
    QFETCH(QList<int>, state);
    QFETCH(QList<bool>, shown);
    // The five numbers go in by position, in the order named at the "state" column; the two
    // loading flags are 0 or 1.
    const LiveSections s = liveSections(state[0], state[1], state[2], state[3], state[4]);
    QCOMPARE((QList<bool>{s.now, s.nowPlaceholder, s.upcoming, s.empty}), shown);
}

// The player's side of the page protocol, without a web view.
void TestLiveRules::playerFollowsOnlyItsAttachment()
{
    LivePlayer player;
    auto* page = qobject_cast<LivePageSide*>(player.pageSide());
    QVERIFY(page);
    player.setSource("http://127.0.0.1:1/live.m3u8");
    // Zero means that no page is attached. A source alone isn't enough; the player must also be
    // active.
    QCOMPARE(page->attachment(), 0); // nothing before the page is shown
    player.setActive(true);
    const int first = page->attachment();
    QVERIFY(first > 0);
    page->attached(first);
    page->report(first, false, 1.0, -1);
    QVERIFY(player.isPlaying());
    // This report says paused, so accepting it would end isPlaying(). The number alone makes the
    // player drop it.
    page->report(first + 7, true, 1.0, -1); // not ours
    QVERIFY(player.isPlaying());
    // A date no clock shows is no date (its cast to milliseconds would be undefined).
    for (const double date : {1e300, std::numeric_limits<double>::infinity()}) {
        page->report(first, false, 1.0, date);
        QVERIFY(player.isPlaying());
    }
    QSignalSpy doubleClicks(&player, &LivePlayer::doubleClicked);
    page->doubleClicked(first + 7);
    page->doubleClicked(first);
    QCOMPARE(doubleClicks.size(), 1);

    page->failure(first, "ended");
    QVERIFY(player.isFailed());
    QCOMPARE(page->attachment(), 0); // the page detaches: no download goes on
    page->failure(first, "error");   // a late call of the old attachment changes nothing
    page->report(first, false, 2.0, -1);
    QVERIFY(!player.isPlaying());

    player.retry();
    QVERIFY(!player.isFailed());
    const int second = page->attachment();
    // Each attachment gets a higher number than the one before, so a late call from the old page
    // can't be taken for the new one.
    QVERIFY(second > first);
    page->failure(first, "ended"); // still the old one
    QVERIFY(!player.isFailed());

    player.setActive(false);
    QCOMPARE(page->attachment(), 0);

    // Without a source there is nothing to attach, so activating the player fails at once instead
    // of waiting for a page.
    LivePlayer unconfigured;
    unconfigured.setActive(true);
    QVERIFY(unconfigured.isFailed());
}

void TestLiveRules::playerBackToLive()
{
    LivePlayer player;
    auto* page = qobject_cast<LivePageSide*>(player.pageSide());
    player.setSource("http://127.0.0.1:1/live.m3u8");
    player.setActive(true);
    const int id = page->attachment();
    QSignalSpy seeks(page, &LivePageSide::seek);
    // Of four calls two may seek. 130 is far enough ahead, while 100.5 is within a second of the
    // playhead. NaN counts as no sync position, so the third falls back to the seekable end, 140 -
    // 3 = 137. The fourth carries another attachment's number and is ignored.
    page->resumed(id, 100.0, 130.0, -1);
    page->resumed(id, 100.0, 100.5, -1);
    page->resumed(id, 100.0, std::nan(""), 140.0);
    page->resumed(id + 1, 10.0, 130.0, -1);
    QCOMPARE(seeks.size(), 2);
    QCOMPARE(seeks.at(0).at(1).toDouble(), 130.0);
    QCOMPARE(seeks.at(1).at(1).toDouble(), 137.0);
}

void TestLiveRules::channelKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("action");
    QTest::newRow("F") << int(Qt::Key_F) << 0 << false << int(ChannelKey::ToggleFullscreen);
    // Shift doesn't change what the key does, but Ctrl and Alt do: those combinations are left
    // alone, as the rows below show.
    QTest::newRow("Shift+F still F") << int(Qt::Key_F) << int(Qt::ShiftModifier) << false
                                     << int(ChannelKey::ToggleFullscreen);
    QTest::newRow("Ctrl+F is not ours") << int(Qt::Key_F) << int(Qt::ControlModifier) << false
                                        << int(ChannelKey::None);
    // The blocked flag wins over a key that would otherwise act.
    QTest::newRow("F in a text field") << int(Qt::Key_F) << 0 << true << int(ChannelKey::None);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false << int(ChannelKey::LeaveFullscreen);
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false << int(ChannelKey::TogglePlay);
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << false
                               << int(ChannelKey::None);
    QTest::newRow("other keys") << int(Qt::Key_K) << 0 << false << int(ChannelKey::None);
}

void TestLiveRules::channelKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, blocked);
    QFETCH(int, action);
    // Actions are compared as numbers, so the data columns can be plain ints and ChannelKey needs
    // no registration as a column type.
    QCOMPARE(int(channelKeyAction(key, modifiers, blocked)), action);
}

QTEST_GUILESS_MAIN(TestLiveRules)
#include "tst_liverules.moc"
