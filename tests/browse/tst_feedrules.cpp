/*
 * Calls the rules behind the feeds and the home page as plain functions and compares what they
 * return: card texts and badges, list order, view states, paging, filters and queries. No model,
 * store or request takes part, so each case is only its arguments and the expected result. Where a
 * slot has a partner ending in _data, Qt Test runs it once for each row that the partner adds, and
 * the slot fetches its values by column name. Times are measured against one fixed moment, which
 * keeps the results independent of the clock.
 */
#include "feedrules.h"
#include "listfields.h"

#include <QDateTime>
#include <QTest>

using namespace elmiro;

namespace {

// Without a start the scheduled time stays empty, which the time line and the list order both
// treat as a case of its own. The publication time is the same for all videos, two hours before
// kNow.
Video video(const QString& id, const QString& liveStatus = QStringLiteral("none"),
            const QString& start = {})
{
    Video v;
    v.id = id;
    v.liveStatus = liveStatus;
    v.scheduledStartAt = start;
    v.publishedAt = QStringLiteral("2024-03-01T10:00:00.000Z");
    return v;
}

// Passed in wherever a rule needs the present time, so relative texts come out the same on any
// day.
const qint64 kNow =
    QDateTime::fromString(QStringLiteral("2024-03-01T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch();

} // namespace

// Several slots have the same name as the function they test. Inside the class the member is found
// first, so those calls need the elmiro:: prefix.
class TestFeedRules : public QObject {
    Q_OBJECT
private slots:
    void cardBadge_data()
    {
        QTest::addColumn<QString>("liveStatus");
        // A QVariant, so that a row can tell "no duration" from a duration of zero, which get
        // different badges.
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<CardBadge>("badge");
        // A plain literal streamed into a row is stored as a QString, so it fits the QString
        // column.
        QTest::newRow("zero seconds shows 0:00") << "none" << QVariant(0.0) << CardBadge::Duration;
        QTest::newRow("no duration, no badge") << "none" << QVariant() << CardBadge::None;
        QTest::newRow("live hides the duration") << "live" << QVariant(300.0) << CardBadge::Live;
        QTest::newRow("upcoming") << "upcoming" << QVariant(300.0) << CardBadge::Upcoming;
    }
    void cardBadge()
    {
        QFETCH(QString, liveStatus);
        QFETCH(QVariant, duration);
        Video v = video("a", liveStatus);
        // An invalid value leaves durationSeconds unset; converting it regardless would give 0 and
        // a 0:00 badge.
        if (duration.isValid())
            v.durationSeconds = duration.toDouble();
        QTEST(elmiro::cardBadge(v), "badge");
    }

    void timeLine()
    {
        // An upcoming video without a start falls back to its publication time, as live ones do.
        const QString relative = cardTimeLine(video("a", "live"), "en", kNow);
        QVERIFY(!relative.isEmpty());
        QCOMPARE(cardTimeLine(video("b", "upcoming"), "en", kNow), relative);
        // With a start time the line shows the date instead. Only the year is looked for, so the
        // test does not depend on the exact date format.
        const QString scheduled =
            cardTimeLine(video("c", "upcoming", "2024-03-15T18:30:00.000Z"), "en", kNow);
        QVERIFY(scheduled != relative);
        QVERIFY(scheduled.contains(u"2024"));
    }

    void cardDescription_data()
    {
        QTest::addColumn<QString>("liveStatus");
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("parts");
        // Taken from the rule itself, so the rows hold whatever the wording of the relative time;
        // timeLine() checks that rule separately.
        const QString relative = cardTimeLine(video("x"), "en", kNow);
        // 754 seconds are 12 × 60 + 34, shown as 12:34. The order of the parts is fixed: channel,
        // length or live state, time, language.
        QTest::newRow("every part") << "none" << QVariant(754.0) << "Channel" << "uk"
                                    << QStringList{"Channel", "12:34", relative, "Ukrainian"};
        QTest::newRow("live says so instead of the length")
            << "live" << QVariant(754.0) << "Channel" << "uk"
            << QStringList{"Channel", "Live", relative, "Ukrainian"};
        // No length, no channel and a language without a name: nothing empty is spoken.
        QTest::newRow("empty parts left out")
            << "none" << QVariant() << "" << "xx" << QStringList{relative};
        // Two spaces count as no channel, so no separator is left at the start of the text.
        QTest::newRow("a blank channel is empty") << "none" << QVariant() << "  " << ""
                                                  << QStringList{relative};
    }
    void cardDescription()
    {
        QFETCH(QString, liveStatus);
        QFETCH(QVariant, duration);
        QFETCH(QString, channel);
        QFETCH(QString, language);
        Video v = video("a", liveStatus);
        if (duration.isValid())
            v.durationSeconds = duration.toDouble();
        v.channelTitle = channel;
        v.language = language;
        // Stands in for the translations. A key that is not here, such as the one for "xx", gives
        // an empty string, and that is how a language without a name drops out.
        const QHash<QString, QString> texts{
            {"video.live", "Live"}, {"video.upcoming", "Scheduled"}, {"languages.uk", "Ukrainian"}};
        QFETCH(QStringList, parts);
        QCOMPARE(elmiro::cardDescription(v, "en", kNow,
                                         [&](const QString& key) { return texts.value(key); }),
                 parts.join(u" · "));
    }

    void languageBadge_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("videoLanguage");
        QTest::addColumn<bool>("shown");
        // With a single chosen language the badge is left out even for a video in another known
        // language; only "und" still gets one. With two chosen languages it shows even when the
        // video is in one of them.
        QTest::newRow("one language, russian") << QStringList{"uk"} << "ru" << false;
        QTest::newRow("one language, unknown") << QStringList{"uk"} << "und" << true;
        QTest::newRow("two languages") << QStringList{"uk", "ru"} << "uk" << true;
    }
    void languageBadge()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, videoLanguage);
        Video v = video("a");
        v.language = videoLanguage;
        QTEST(showsLanguageBadge(v, languages), "shown");
    }

    void reminderOffered()
    {
        // The second argument tells whether a reminder is already set: a live video offers the
        // button only when it is.
        QVERIFY(offersReminder(video("a", "upcoming"), false));
        QVERIFY(!offersReminder(video("a", "live"), false));
        // Started broadcasts keep a reminder entry so it can be cancelled.
        QVERIFY(offersReminder(video("a", "live"), true));
    }

    void listOrder()
    {
        // Given out of order on purpose. The upcoming videos are sorted by start, with the one
        // that has no start first, and the pages follow in the order they came.
        const QList<Video> upcoming{video("u3", "upcoming", "2024-03-10T00:00:00.000Z"),
                                    video("u1", "upcoming"),
                                    video("u2", "upcoming", "2024-03-02T00:00:00.000Z")};
        const QList<Video> pages{video("p1"), video("p2")};
        QCOMPARE(idsOf(feedList(upcoming, pages)), (QStringList{"u1", "u2", "u3", "p1", "p2"}));
        // Dropping watched videos takes them from both parts and leaves the order of the rest
        // alone.
        QCOMPARE(idsOf(withoutWatched(feedList(upcoming, pages), {"u2", "p1"})),
                 (QStringList{"u1", "u3", "p2"}));
    }

    void feedView_data()
    {
        QTest::addColumn<QueryStatus>("status");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("listCount");
        QTest::addColumn<int>("shownCount");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("view");
        QTest::newRow("first page pending")
            << QueryStatus::Pending << false << 0 << 0 << false << int(FeedView::Placeholder);
        QTest::newRow("first page failed")
            << QueryStatus::Error << false << 0 << 0 << false << int(FeedView::Error);
        // Once there is data, a failure no longer replaces the cards; compare the row above, where
        // nothing has loaded.
        QTest::newRow("later page failed keeps cards")
            << QueryStatus::Error << true << 3 << 3 << true << int(FeedView::Grid);
        QTest::newRow("nothing at all")
            << QueryStatus::Success << true << 0 << 0 << false << int(FeedView::Empty);
        // Five videos are loaded and all are hidden as watched, but another page may hold
        // unwatched ones, so the grid stays. Only without a next page does the same count become
        // AllWatched.
        QTest::newRow("all watched, more pages")
            << QueryStatus::Success << true << 5 << 0 << true << int(FeedView::Grid);
        QTest::newRow("all watched, last page")
            << QueryStatus::Success << true << 5 << 0 << false << int(FeedView::AllWatched);
    }
    void feedView()
    {
        QFETCH(QueryStatus, status);
        QFETCH(bool, hasData);
        QFETCH(int, listCount);
        QFETCH(int, shownCount);
        QFETCH(bool, hasNext);
        QTEST(int(elmiro::feedView(status, hasData, listCount, shownCount, hasNext)), "view");
    }

    void moreButton_data()
    {
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("state");
        QTest::newRow("last page") << false << false << false << int(MoreButton::None);
        QTest::newRow("idle") << true << false << false << int(MoreButton::More);
        QTest::newRow("fetching") << true << true << false << int(MoreButton::Loading);
        // A running request wins over the earlier failure, so Retry gives way to Loading as soon
        // as the viewer presses it.
        QTest::newRow("fetching again after a failure")
            << true << true << true << int(MoreButton::Loading);
        QTest::newRow("failed") << true << false << true << int(MoreButton::Retry);
    }
    void moreButton()
    {
        QFETCH(bool, hasNext);
        QFETCH(bool, fetching);
        QFETCH(bool, failed);
        QTEST(int(moreButtonState(hasNext, fetching, failed)), "state");
    }

    // The distance left is content − offset − visible height, and it must be under 900: 3000 −
    // 1301 − 800 = 899 is near, 900 is not. Content shorter than the visible part gives a negative
    // distance and also counts as near.
    void fetchNearEnd_data()
    {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("near");
        // Visible height 800 in every row.
        QTest::newRow("short first page") << 500.0 << 0.0 << true;
        QTest::newRow("899 px left") << 3000.0 << 1301.0 << true;
        QTest::newRow("900 px left") << 3000.0 << 1300.0 << false;
        QTest::newRow("far from the end") << 6000.0 << 0.0 << false;
    }
    void fetchNearEnd()
    {
        QFETCH(double, content);
        QFETCH(double, offset);
        QTEST(nearFeedEnd(content, offset, 800), "near");
    }

    // Fetching by itself needs a next page, no running request and no failure. A failed page shows
    // Retry in moreButton() but is not asked for again here, otherwise scrolling near the end
    // would repeat the failing request.
    void fetchNextPageByItself_data()
    {
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("fetching");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("fetch");
        QTest::newRow("idle with a next page") << true << false << false << true;
        QTest::newRow("already fetching") << true << true << false << false;
        QTest::newRow("fetching again after a failure") << true << true << true << false;
        QTest::newRow("failed: waits for the viewer") << true << false << true << false;
        QTest::newRow("no next page") << false << false << false << false;
        QTest::newRow("no next page after a failure") << false << false << true << false;
    }
    void fetchNextPageByItself()
    {
        QFETCH(bool, hasNext);
        QFETCH(bool, fetching);
        QFETCH(bool, failed);
        QTEST(canFetchNextPage(hasNext, fetching, failed), "fetch");
    }

    void feedQueries()
    {
        VideoQuery q;
        q.categorySlug = "sermons";
        q.withinHours = 24;
        q.contentTypes = {"video", "broadcast"};
        QVERIFY(!feedPageQuery(q, false).excludeUpcoming);
        QVERIFY(feedPageQuery(q, true).excludeUpcoming);
        // The block's single content type replaces the list of types, and the period is dropped,
        // while the other filters such as the category carry over.
        const VideoQuery block = upcomingBlockQuery(q);
        QCOMPARE(block.contentType, "upcoming");
        QVERIFY(block.contentTypes.isEmpty());
        QVERIFY(!block.withinHours);
        QCOMPARE(block.limit, 48);
        QCOMPARE(block.categorySlug, "sermons");
    }

    void filterMapping()
    {
        // A default state stands for no choice: all the content languages are asked for, plus
        // "und" for videos of unknown language, and a period of 0 hours becomes an unset limit.
        FilterState s;
        VideoQuery q = filterQuery(s, {"uk"});
        QCOMPARE(q.languages, (QStringList{"uk", "und"}));
        QVERIFY(!q.withinHours);
        QVERIFY(q.contentTypes.isEmpty());

        s.language = "ru";
        s.categorySlug = "sermons";
        s.duration = "long";
        s.contentTypes = {"video"};
        s.withinHours = 168;
        // A language chosen in the filter replaces the whole list, and "und" is not added to it.
        q = filterQuery(s, {"uk", "ru"});
        QCOMPARE(q.languages, QStringList{"ru"});
        QCOMPARE(q.categorySlug, "sermons");
        QCOMPARE(q.duration, "long");
        QCOMPARE(q.contentTypes, QStringList{"video"});
        QCOMPARE(q.withinHours, 168.0);
        // A field changed through QML's copies leaves the others as they were.
        QCOMPARE(s.withPeriod("720").withinHours, 720);
        // The last call puts the period back to 168, so the result may differ from s only in the
        // channel.
        QCOMPARE(s.withPeriod("720").withChannel("c1").withPeriod("168"),
                 [&] { FilterState t = s; t.channelId = "c1"; return t; }());
        QCOMPARE(s.withPeriod("0").withinHours, 0);
        QCOMPARE(s.withPeriod("soon").withinHours, 0); // not a number: any time
        // Rebuilds s from a default state one field at a time; a setter that lost an earlier field
        // would break the equality.
        QCOMPARE(FilterState{}.withLanguage("ru").withCategory("sermons").withDuration("long")
                     .withContentTypes({"video"}).withPeriod("168"),
                 s);
        QVERIFY(!s.isDefault());
        QVERIFY(FilterState{}.isDefault());
    }

    void filterReset()
    {
        // The filters a page shows. The period is left out here, so that a set period can be tried
        // both with and without its chip.
        const QStringList kinds{"language", "category", "channel", "duration", "contentType"};
        FilterState s;
        QVERIFY(!showsFilterReset(s, kinds));
        s.withinHours = 168;
        QVERIFY(showsFilterReset(s, kinds + QStringList{"period"}));
        QVERIFY(!showsFilterReset(s, kinds));
        // A field the page does not show keeps the button away.
        QVERIFY(!showsFilterReset(s, {"language"}));
        // Starts again from the default state, so that the content type is the only filter set.
        s = {};
        s.contentTypes = {"video"};
        QVERIFY(showsFilterReset(s, {"contentType"}));
    }

    void toggleContentType_data()
    {
        QTest::addColumn<bool>("shorts");
        QTest::addColumn<bool>("noUpcoming");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("first pick")
            << false << false << QStringList{} << "broadcast" << QStringList{"broadcast"};
        // The result follows the offered order, not the order of the clicks: video was picked
        // second but comes first.
        QTest::newRow("kept in offered order") << false << false << QStringList{"broadcast"}
                                               << "video" << QStringList{"video", "broadcast"};
        // Only video and broadcast are offered here, so picking the second one completes the set,
        // and the full set is stored as an empty list.
        QTest::newRow("every offered one means all")
            << false << true << QStringList{"video"} << "broadcast" << QStringList{};
        // Removing the last type also gives an empty list, so the viewer is back at all types
        // rather than at none.
        QTest::newRow("unticking the only one")
            << false << false << QStringList{"video"} << "video" << QStringList{};
        // Two things at once: upcoming is no longer offered and leaves the choice, and shorts,
        // which is not offered either, cannot be added.
        QTest::newRow("no longer offered drops out")
            << false << true << QStringList{"upcoming", "video"} << "shorts"
            << QStringList{"video"};
        QTest::newRow("shorts offered")
            << true << false << QStringList{"video"} << "shorts" << QStringList{"video", "shorts"};
    }
    void toggleContentType()
    {
        QFETCH(bool, shorts);
        QFETCH(bool, noUpcoming);
        QFETCH(QStringList, chosen);
        QFETCH(QString, type);
        QTEST(elmiro::toggleContentType(chosen, offeredContentTypes(shorts, noUpcoming), type),
              "result");
    }

    void offeredTypes()
    {
        // The first argument adds shorts, the second takes upcoming away. This order is the one
        // toggleContentType() keeps.
        QCOMPARE(offeredContentTypes(false, true), (QStringList{"video", "broadcast"}));
        QCOMPARE(offeredContentTypes(true, false),
                 (QStringList{"video", "shorts", "broadcast", "upcoming"}));
    }

    void storedSwitch()
    {
        // Only a stored "0" switches off; a missing or unreadable value counts as on.
        QVERIFY(storedSwitchValue(std::nullopt));
        QVERIFY(storedSwitchValue(QStringLiteral("1")));
        QVERIFY(storedSwitchValue(QStringLiteral("garbage")));
        QVERIFY(!storedSwitchValue(QStringLiteral("0")));
    }

    void period_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hours");
        QTest::newRow("720") << "720" << 720;
        QTest::newRow("72") << "72" << 72;
        // A valid number is not enough: it has to be one of the offered periods, otherwise the
        // default of 24 hours applies. FilterState::withPeriod() differs, as it turns unreadable
        // text into 0, meaning any time.
        QTest::newRow("48 is not offered") << "48" << 24;
        QTest::newRow("not a number") << "week" << 24;
        QTest::newRow("absent") << "" << 24;
    }
    void period()
    {
        QFETCH(QString, text);
        QTEST(parsePeriod(text), "hours");
    }

    void newVideosQuery_data()
    {
        QTest::addColumn<bool>("showUpcoming");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("excludeUpcoming");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("searchSent");
        QTest::newRow("scheduled off") << false << "" << true << "newest"
                                       << "";
        QTest::newRow("scheduled on") << true << "" << false << "newest"
                                      << "";
        // The spaces are trimmed before the length is measured, so " a " has one character: no
        // search is sent and the sort stays newest.
        QTest::newRow("one character is no search") << true << " a " << false << "newest"
                                                    << "";
        QTest::newRow("search by relevance") << true << " grace " << false << "relevance"
                                             << "grace";
    }
    void newVideosQuery()
    {
        QFETCH(bool, showUpcoming);
        QFETCH(QString, search);
        // The period comes from its own argument. The default filter state has none, yet the query
        // asks for 72 hours.
        const VideoQuery q =
            elmiro::newVideosQuery(FilterState{}, {"uk"}, 72, showUpcoming, search);
        QCOMPARE(q.withinHours, 72.0);
        QTEST(q.excludeUpcoming, "excludeUpcoming");
        QTEST(q.sort, "sort");
        QTEST(q.search, "searchSent");
    }

    void homeSections()
    {
        QStringList favorites;
        for (int i = 0; i < 60; ++i)
            favorites << QStringLiteral("c%1").arg(i);
        const QList<HomeSection> sections = elmiro::homeSections(favorites);
        QCOMPARE(sections.size(), 8);
        QCOMPARE(sections[1].key, "favorites");
        QVERIFY(sections[1].runs);
        // Sixty favourite channels go in and the query carries no more than 50.
        QCOMPARE(sections[1].query.channelIds->size(), 50);
        QCOMPARE(sections[0].query.limit, 14);
        QVERIFY(sections[0].query.excludeUpcoming);
        QCOMPARE(sections[6].query.contentType, "upcoming");
        // This section asks for upcoming videos, so it must not exclude them as the first section
        // does.
        QVERIFY(!sections[6].query.excludeUpcoming);
        // Without favourite channels the section keeps its place in the list but does not run, so
        // the indexes of the others do not shift.
        QVERIFY(!elmiro::homeSections({})[1].runs);
    }

    void homeView_data()
    {
        using S = SectionState;
        QTest::addColumn<QList<SectionState>>("states");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<int>("view");
        QTest::newRow("one section still loading")
            << QList<S>{{QueryStatus::Success, false, true, 3}, {QueryStatus::Pending, true, true, 0}} << true
            << int(HomeView::Loading);
        // This section is Pending as well, but it does not run, so waiting for it would leave the
        // page loading for good.
        QTest::newRow("idle favourites do not hold the page")
            << QList<S>{{QueryStatus::Success, false, true, 3}, {QueryStatus::Pending, false, false, 0}} << true
            << int(HomeView::Rows);
        QTest::newRow("some failed")
            << QList<S>{{QueryStatus::Success, false, true, 3}, {QueryStatus::Error, false, true, 0}} << true
            << int(HomeView::Rows);
        QTest::newRow("all failed")
            << QList<S>{{QueryStatus::Error, false, true, 0}, {QueryStatus::Error, false, true, 0}} << false
            << int(HomeView::Error);
        // When every section has failed the error wins, even over rows that are still there from
        // an earlier load. One success among them, as in "some failed", keeps the rows.
        QTest::newRow("all failed on refresh, rows shown before")
            << QList<S>{{QueryStatus::Error, false, true, 3}, {QueryStatus::Error, false, true, 2}} << true
            << int(HomeView::Error);
        QTest::newRow("all loaded, nothing in them")
            << QList<S>{{QueryStatus::Success, false, true, 0}, {QueryStatus::Success, false, true, 0}} << false
            << int(HomeView::Empty);
    }
    void homeView()
    {
        QFETCH(QList<SectionState>, states);
        QFETCH(bool, hasRows);
        QTEST(int(elmiro::homeView(states, hasRows)), "view");
    }

    void visibleSections()
    {
        const QList<HomeSection> sections = elmiro::homeSections({});
        // One state for each section, matched by position. All begin as loaded with two videos,
        // and the next lines then make one section idle and another empty.
        QList<SectionState> states(sections.size(), SectionState{QueryStatus::Success, false, true, 2});
        states[1].runs = false;
        states[2].videoCount = 0;
        const QStringList shown = elmiro::visibleSections(sections, states, false);
        QCOMPARE(shown, (QStringList{"recent", "sabbath-school", "interviews", "bible-study",
                                     "upcoming"}));
        // With the same states, only the last argument decides whether shorts are listed.
        QVERIFY(elmiro::visibleSections(sections, states, true).contains("shorts"));
    }

    void idOrder()
    {
        const QList<Video> loaded{video("b"), video("x"), video("a")};
        // The ids decide both order and content: "missing" was not loaded and is skipped, and "x"
        // was loaded but not asked for.
        QCOMPARE(idsOf(inIdOrder(loaded, {"a", "missing", "b"})), (QStringList{"a", "b"}));
    }
};

// A core application without a GUI is enough here, as nothing is drawn.
QTEST_GUILESS_MAIN(TestFeedRules)
#include "tst_feedrules.moc"
