/*
 * Pins down the rules that decide what the browse pages show, from the progress of one video in a
 * list to the body of a collection page and the sections of a search. The builders in the
 * anonymous namespace make small videos, tags and library states, which the slots hand to free
 * functions and compare with fixed answers. A slot with a _data partner runs once for each row its
 * partner adds. No slot leaves anything behind for another, so their order does not matter.
 */
#include "pagerules.h"

#include <QTest>

using namespace elmiro;

namespace {

Video video(const QString& id, const QString& title = {}, const QString& channel = {})
{
    Video v;
    v.id = id;
    v.title = title;
    v.channelTitle = channel;
    return v;
}

// Ids count from v1 but indexes from 0, so v3 sits at index 2. The expected targets of
// continueTarget_data() rely on this shift.
QList<Video> videos(int n)
{
    QList<Video> out;
    for (int i = 1; i <= n; ++i)
        out << video(QStringLiteral("v%1").arg(i));
    return out;
}

// Progress entries are written as id, position, duration and a last number. The history entries
// all get the same second value, 1, so only their ids and order differ.
LibraryState libraryWith(QList<ProgressEntry> progress, QStringList history = {})
{
    LibraryState s;
    s.progress = progress;
    for (const QString& id : history)
        s.history << LibraryEntry{id, 1};
    return s;
}

// Works for any type with a title member, so one helper serves categories, channels and
// collections and shows their order in a failure message.
template <class T> QStringList titles(const QList<T>& items)
{
    QStringList out;
    for (const T& t : items)
        out << t.title;
    return out;
}

Tag tag(const QString& title)
{
    Tag t;
    t.slug = title;
    t.title = title;
    return t;
}

} // namespace

// Qt Test finds the private slots by name: progressInAList_data() fills the table for
// progressInAList(), so the two must be renamed together or QFETCH has no data to read.
class TestPageRules : public QObject {
    Q_OBJECT
private slots:
    void queryView_data();
    void queryView();
    void progressInAList_data();
    void progressInAList();
    void continueTarget_data();
    void continueTarget();
    void continueTargetFollowsTheShownOrder();
    void watchWithListAddress();
    void categories();
    void channelsPage();
    void channelTabs_data();
    void channelTabs();
    void pageQueries();
    void collectionBody_data();
    void collectionBody();
    void searchSectionsLimitsAndCase();
    void searchQueryKeepsItsSort();
};

void TestPageRules::progressInAList_data()
{
    QTest::addColumn<LibraryState>("state");
    QTest::addColumn<ListProgress>("expected");

    // 97 of 100 already counts as finished, and the share then jumps to 1.0 instead of staying at
    // 0.97.
    QTest::newRow("finished") << libraryWith({{"v", 97, 100, 1}}, {"v"})
                              << ListProgress{true, true, 1.0};
    // 5 / 200 = 0.025. The history is empty here, so a position above 0 is enough to count as
    // started.
    QTest::newRow("a few seconds count")
        << libraryWith({{"v", 5, 200, 1}}) << ListProgress{true, false, 0.025};
    // 90 / 60 would be 1.5; the share is held at 1.0.
    QTest::newRow("past the end is finished")
        << libraryWith({{"v", 90, 60, 1}}) << ListProgress{true, true, 1.0};
    // A duration of 0 leaves nothing to divide by, so the share stays unset while the video still
    // counts as started.
    QTest::newRow("no duration: opened only")
        << libraryWith({{"v", 30, 0, 1}}, {"v"}) << ListProgress{true, false, std::nullopt};
    // A progress entry alone is no start: at position 0 and without a history entry the video
    // looks untouched.
    QTest::newRow("position 0, not in the history")
        << libraryWith({{"v", 0, 100, 1}}) << ListProgress{false, false, std::nullopt};
    // The history names another video, which must not mark this one as opened.
    QTest::newRow("never opened") << libraryWith({}, {"other"}) << ListProgress{};
}

void TestPageRules::progressInAList()
{
    QFETCH(LibraryState, state);
    QFETCH(ListProgress, expected);
    const ListProgress p = listProgress(state, QStringLiteral("v"));
    QCOMPARE(p.started, expected.started);
    QCOMPARE(p.finished, expected.finished);
    // QCOMPARE leaves the slot when it fails, so past this line both shares are set or both are
    // unset, and reading *expected.share below is valid.
    QCOMPARE(p.share.has_value(), expected.share.has_value());
    if (p.share)
        QCOMPARE(*p.share, *expected.share);
}

// The target is an index into videos(5), and -1 means there is nothing to continue.
void TestPageRules::continueTarget_data()
{
    QTest::addColumn<LibraryState>("state");
    QTest::addColumn<int>("target");

    QTest::newRow("nothing started") << libraryWith({}) << -1;
    // v3 is at index 2 and finished, so the target moves one on, to v4 at index 3.
    QTest::newRow("third finished: the fourth") << libraryWith({{"v3", 100, 100, 1}}, {"v3"}) << 3;
    // v5 is the end of the list; the target does not wrap round to v1.
    QTest::newRow("last finished: none") << libraryWith({{"v5", 100, 100, 1}}, {"v5"}) << -1;
    // Both stand at 10 of 100, and v4 at index 3 is chosen over v1 at index 0.
    QTest::newRow("the last started counts, not the first")
        << libraryWith({{"v1", 10, 100, 1}, {"v4", 10, 100, 2}}) << 3;
    // v2 at index 1 is only at 10 of 100, so it is its own target and the rule does not step on to
    // index 2.
    QTest::newRow("started but unfinished: itself")
        << libraryWith({{"v2", 10, 100, 1}, {"v1", 100, 100, 1}}) << 1;
    // A history entry with no progress makes v2 started but not finished, so it is resumed itself.
    QTest::newRow("opened without a position") << libraryWith({}, {"v2"}) << 1;
}

void TestPageRules::continueTarget()
{
    QFETCH(LibraryState, state);
    QFETCH(int, target);
    // The qualified name is needed: inside the class, plain continueTarget finds this slot, which
    // takes no arguments, and hides the free function.
    QCOMPARE(elmiro::continueTarget(videos(5), state), target);
}

void TestPageRules::continueTargetFollowsTheShownOrder()
{
    QList<Video> list = videos(5);
    const LibraryState state = libraryWith({{"v3", 100, 100, 1}}, {"v3"});
    QCOMPARE(elmiro::continueTarget(list, state), 3);
    std::reverse(list.begin(), list.end()); // newest first: v5 … v1
    // v3 is in the middle of five, at index 2 in both orders, so the answer stays 3. The video
    // there changes from v4 to v2, which the id check below shows.
    QCOMPARE(elmiro::continueTarget(list, state), 3);
    QCOMPARE(list[3].id, QStringLiteral("v2"));
}

void TestPageRules::watchWithListAddress()
{
    // The list id is escaped as one query value. A bare & would end the list parameter after "PL
    // a", and the rest would be lost.
    QCOMPARE(elmiro::watchWithListAddress(QStringLiteral("v1"), QStringLiteral("PL a&b/c")),
             QStringLiteral("/watch/v1?list=PL%20a%26b%2Fc"));
}

void TestPageRules::categories()
{
    // The third value is the sort order: b has 3, a has 1 and c has 2, which gives A, C, B.
    const QList<Category> list{{"b", "B", 3}, {"a", "A", 1}, {"c", "C", 2}};
    QCOMPARE(titles(categoriesByOrder(list)), (QStringList{"A", "C", "B"}));
    // While the second argument is false, a slug missing from the list is not yet called unknown;
    // with true, the same slug is.
    QVERIFY(!isUnknownCategory(QStringLiteral("zzz"), false, {}));
    QVERIFY(isUnknownCategory(QStringLiteral("zzz"), true, list));
    QVERIFY(!isUnknownCategory(QStringLiteral("c"), true, list));
}

void TestPageRules::channelsPage()
{
    // The search box appears above 12 channels, so 12 is the last count without it.
    QVERIFY(!showsListSearch(12));
    QVERIFY(showsListSearch(13));

    QList<Channel> list;
    for (const char* title : {"Надія ТБ", "Світло", "The Word", "НАДІЯ Київ"}) {
        Channel c;
        c.id = QString::fromUtf8(title);
        c.title = QString::fromUtf8(title);
        list << c;
    }
    // The text is trimmed and compared without regard to case, Cyrillic included, and the matches
    // keep their order in the list.
    QCOMPARE(titles(filterChannelsByName(list, QStringLiteral(" надія "))),
             (QStringList{"Надія ТБ", "НАДІЯ Київ"}));
    // Only spaces means no filter, so all four channels remain.
    QCOMPARE(filterChannelsByName(list, QStringLiteral("  ")).size(), 4);
    QCOMPARE(filterChannelsByName(list, QStringLiteral("w")).size(), 1);
}

void TestPageRules::channelTabs_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<int>("playlists");
    QTest::addColumn<QString>("tab");

    QTest::newRow("asked, has playlists") << "playlists" << 2 << "playlists";
    // An address may ask for playlists of a channel that has none; the videos tab then opens
    // instead of an empty one.
    QTest::newRow("asked, has none") << "playlists" << 0 << "videos";
    QTest::newRow("not asked") << "" << 2 << "videos";
    // The parameter is matched with its case, so the capital P makes it an unknown value.
    QTest::newRow("anything else") << "Playlists" << 2 << "videos";
}

void TestPageRules::channelTabs()
{
    QFETCH(QString, param);
    QFETCH(int, playlists);
    QFETCH(QString, tab);
    QCOMPARE(channelTab(param, playlists), tab);
    // Only the playlists tab is written into the address. The videos tab is the default and leaves
    // the plain channel address.
    QCOMPARE(channelTabAddress(QStringLiteral("ch 1"), tab),
             tab == u"playlists" ? QStringLiteral("/channels/ch%201?tab=playlists")
                                 : QStringLiteral("/channels/ch%201"));
}

void TestPageRules::pageQueries()
{
    FilterState state;
    state.withinHours = 168;
    // The page's own slug, "sermons", must win over the one left in the filters.
    state.categorySlug = QStringLiteral("ignored-on-category-pages");
    const QStringList langs{"uk"};

    VideoQuery q =
        categoryQuery(state, langs, QStringLiteral("sermons"), false, QStringLiteral("a"));
    QCOMPARE(q.categorySlug, QStringLiteral("sermons"));
    // "und" is the standard code for an undetermined language; it is added so that videos without
    // a known language are not filtered out.
    QCOMPARE(q.languages, (QStringList{"uk", "und"}));
    QVERIFY(q.excludeUpcoming);
    QCOMPARE(q.withinHours.value_or(0), 168.0);
    QVERIFY(q.search.isEmpty()); // one character searches nothing
    // The same query with true as the fourth argument lets upcoming videos in.
    QVERIFY(!categoryQuery(state, langs, QStringLiteral("s"), true, {}).excludeUpcoming);

    q = channelQuery({}, langs, QStringLiteral("ch"), QStringLiteral(" gospel "));
    QCOMPARE(q.channelId, QStringLiteral("ch"));
    QVERIFY(!q.excludeUpcoming); // scheduled broadcasts stay in the channel's list
    // The search text is trimmed, and having one switches the sort to relevance.
    QCOMPARE(q.search, QStringLiteral("gospel"));
    QCOMPARE(q.sort, QStringLiteral("relevance"));

    FilterState topic;
    topic.categorySlug = QStringLiteral("family");
    // With no category passed for the page, the one from the filters is used. The next call passes
    // "interviews" and a role, and both reach the query.
    q = tagQuery(topic, langs, QStringLiteral("molytva"), {}, {}, true, {});
    QCOMPARE(q.tagSlug, QStringLiteral("molytva"));
    QCOMPARE(q.categorySlug, QStringLiteral("family"));
    QVERIFY(q.tagRole.isEmpty());
    q = tagQuery({}, langs, QStringLiteral("ivan"), QStringLiteral("interviews"),
                 QStringLiteral("host"), false, {});
    QCOMPARE(q.categorySlug, QStringLiteral("interviews"));
    QCOMPARE(q.tagRole, QStringLiteral("host"));
    QVERIFY(q.excludeUpcoming);

    FilterState random;
    random.contentTypes = QStringList{"video"};
    q = randomQuery(random, langs);
    QVERIFY(q.excludeUpcoming);
    QCOMPARE(q.contentTypes, QStringList{"video"});
}

void TestPageRules::collectionBody_data()
{
    // The body column holds the enum as an int, and collectionBody() casts its result the same way
    // before comparing.
    QTest::addColumn<QList<Video>>("list");
    QTest::addColumn<bool>("unwatchedOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("body");
    QTest::addColumn<QStringList>("ids");

    // collectionBody() passes a and b as watched, so c is the only unwatched video in these rows.
    const QList<Video> list{video("a", "The gospel of John", "Hope"),
                            video("b", "Gospel songs", "Mark's Choir"),
                            video("c", "Євангеліє", "Надія")};
    // An empty list is Empty even with the switch on; it must not be reported as all watched.
    QTest::newRow("no videos") << QList<Video>{} << true << "" << int(CollectionBody::Empty)
                               << QStringList{};
    // mid(0, 2) leaves a and b, both watched, so the switch hides them all.
    QTest::newRow("all watched") << list.mid(0, 2) << true << "" << int(CollectionBody::AllWatched)
                                 << QStringList{};
    QTest::newRow("watched shown when the switch is off")
        << list << false << "" << int(CollectionBody::Grid) << QStringList{"a", "b", "c"};
    // The text is split into words at any run of spaces, and each word may match the title or the
    // channel. Video a has "gospel" but no "mark"; b has one in the title and the other in the
    // channel.
    QTest::newRow("words over title and channel")
        << list << false << "GOSPEL  mark" << int(CollectionBody::Grid) << QStringList{"b"};
    QTest::newRow("Cyrillic words")
        << list << false << "євангеліє надія" << int(CollectionBody::Grid) << QStringList{"c"};
    // The switch leaves only c, which has no "gospel". The matches a and b are already hidden, so
    // the answer is NoMatch and not AllWatched.
    QTest::newRow("nothing matches")
        << list << true << "gospel" << int(CollectionBody::NoMatch) << QStringList{};
}

void TestPageRules::collectionBody()
{
    QFETCH(QList<Video>, list);
    QFETCH(bool, unwatchedOnly);
    QFETCH(QString, text);
    QFETCH(int, body);
    QFETCH(QStringList, ids);

    const CollectionView view =
        collectionView(list, {QStringLiteral("a"), QStringLiteral("b")}, unwatchedOnly, text);
    QCOMPARE(int(view.body), body);
    QStringList shown;
    for (const Video& v : view.videos)
        shown << v.id;
    QCOMPARE(shown, ids);
}

void TestPageRules::searchSectionsLimitsAndCase()
{
    QList<Tag> speakers;
    QList<Category> categories;
    // Twenty of each, all containing "пастор", so that a limit on a section would show in its
    // size.
    for (int i = 1; i <= 20; ++i) {
        speakers << tag(QStringLiteral("Пастор %1").arg(i));
        categories << Category{QStringLiteral("c%1").arg(i), QStringLiteral("Пасторське %1").arg(i),
                               double(i)};
    }
    const QList<Tag> topics{tag(QStringLiteral("Молитва")), tag(QStringLiteral("Піст"))};
    Collection easter;
    easter.slug = QStringLiteral("easter");
    easter.title = QStringLiteral("Великдень");
    Channel hope;
    hope.id = QStringLiteral("hope");
    hope.title = QStringLiteral("Надія ПАСТОРА");

    SearchSections s = searchSections(QStringLiteral("  ПАСТОР "), QStringLiteral("uk"), categories,
                                      speakers, topics, {easter}, {hope});
    // Speakers are cut to the first 12 in the given order, while all 20 categories stay.
    QCOMPARE(s.speakers.size(), 12);
    QCOMPARE(s.speakers.first().title, QStringLiteral("Пастор 1"));
    QCOMPARE(s.categories.size(), 20);
    QCOMPARE(s.channels.size(), 1);
    QVERIFY(s.topics.isEmpty());
    QVERIFY(s.collections.isEmpty());

    s = searchSections(QStringLiteral("ВЕЛИКДЕНЬ"), QStringLiteral("uk"), {}, {}, topics, {easter},
                       {});
    QCOMPARE(titles(s.collections), QStringList{"Великдень"});
    // Blank text gives no sections at all, although an empty string is contained in each of these
    // titles.
    QVERIFY(searchSections(QStringLiteral("   "), QStringLiteral("uk"), categories, speakers,
                           topics, {easter}, {hope})
                .isEmpty());
    // Folding must cover the Ukrainian letters Ї, І and Ґ in both the text and the words looked
    // for.
    QVERIFY(containsFolded(QStringLiteral("ЇЖАК і Ґава"), QStringLiteral("їжак І ґАВА"),
                           QStringLiteral("uk")));
    // This is a plain substring match with no knowledge of word endings: "надії" is not part of
    // "надія".
    QVERIFY(
        !containsFolded(QStringLiteral("Надія"), QStringLiteral("надії"), QStringLiteral("uk")));
}

void TestPageRules::searchQueryKeepsItsSort()
{
    FilterState state;
    state.language = QStringLiteral("ru");
    VideoQuery q =
        searchQuery(state, {"uk", "ru"}, QStringLiteral(" бог "), QStringLiteral("oldest"));
    QCOMPARE(q.search, QStringLiteral("бог"));
    QCOMPARE(q.sort, QStringLiteral("oldest"));
    // The language chosen in the filters replaces the list passed in, and "und" is not added to
    // it.
    QCOMPARE(q.languages, QStringList{"ru"});
    QVERIFY(!q.excludeUpcoming);
    // An unknown sort falls back to relevance instead of reaching the query as it is.
    QCOMPARE(searchQuery({}, {"uk"}, QStringLiteral("x"), QStringLiteral("bogus")).sort,
             QStringLiteral("relevance"));
}

void TestPageRules::queryView_data()
{
    QTest::addColumn<QueryStatus>("status");
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<bool>("isEmpty");
    QTest::addColumn<QueryViewState>("view");
    using V = QueryViewState;
    QTest::newRow("first load") << QueryStatus::Pending << false << false << V::Loading;
    QTest::newRow("loading says nothing of emptiness") << QueryStatus::Pending << false << true << V::Loading;
    // Data already held wins over the status, so a refetch does not replace the page with a
    // spinner.
    QTest::newRow("refetch keeps the data") << QueryStatus::Pending << true << false << V::Content;
    QTest::newRow("failed") << QueryStatus::Error << false << false << V::Error;
    QTest::newRow("failed refetch keeps the data") << QueryStatus::Error << true << false << V::Content;
    // With data present only its emptiness counts, so the failure is not shown here.
    QTest::newRow("failed refetch of an empty page") << QueryStatus::Error << true << true << V::Empty;
    QTest::newRow("loaded") << QueryStatus::Success << true << false << V::Content;
    QTest::newRow("loaded, nothing in it") << QueryStatus::Success << true << true << V::Empty;
    // Success alone leads to Content; isEmpty, not hasData, would turn it into Empty.
    QTest::newRow("loaded without data") << QueryStatus::Success << false << false << V::Content;
}

void TestPageRules::queryView()
{
    QFETCH(QueryStatus, status);
    QFETCH(bool, hasData);
    QFETCH(bool, isEmpty);
    // QTEST fetches the "view" column itself, so that column needs no QFETCH.
    QTEST(queryViewState(status, hasData, isEmpty), "view");
}

QTEST_GUILESS_MAIN(TestPageRules)
#include "tst_pagerules.moc"
