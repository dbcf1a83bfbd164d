#include "feedmodel.h"
#include "../catalogue/standin.h"

#include "appconfig.h"
#include "entities.h"
#include "librarystore.h"
#include "playlistorderstore.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "theme.h"
#include "windowfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUrlQuery>
#include <QtQuickTest/quicktest.h>

using namespace elmiro;

// The browsing pages in the real main window, on the catalogue stand-in over loopback
// and on the demo catalogue.
class TestBrowsePages : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    // Qt Test finds these private slots by name: initTestCase() runs once at the start, init() and
    // cleanup() run around each test function and again for each data row. A slot whose name ends
    // in _data supplies the rows of the test with the same name and is not run as a test itself.
    void initTestCase();
    void init();
    void cleanup();
    void categoriesToAPlaylistAndItsWatchAddress();
    void channelsPageFiltersByName();
    void channelPageHidesItsChannelElsewhere();
    void speakersTopicsAndTheirPages();
    void searchKeepsItsSortAcrossQueries();
    void newVideosAskOnlyWithTheirOwnQuery();
    void collectionAndRandomPages();
    void watchedVideosLeaveTheFeedsAtOnce();
    void demoCatalogueRoutes();
    void catalogueTextShowsAsWritten();
    void dropDownMarksItsChoiceInBothThemes();
    void periodChoiceNarrowsTheFeedAndResetUndoesIt();
    void nothingShowsThroughTheTopBar();
    void cardPlaceholderShape();
    void mountMakesTheComponentsOfABoundFile();
    void channelStateForgetsAChannelThatIsNoLongerKnown();
    void reminderButtonIsCheckable();
    void cardsShowTheBadgeOfTheirVideo();
    void narrowPageSearchBoxTakesTheWidth_data();
    void narrowPageSearchBoxTakesTheWidth();
    void wrappedFilterRowsKeepTheirGaps_data();
    void wrappedFilterRowsKeepTheirGaps();

private:
    // Hides WindowFixture::start(), so a plain start(...) in a test comes here. An empty address
    // selects the demo catalogue.
    void start(const QString& apiUrl);
    QString t(const char* key, const QVariantMap& values = {}) const;
    Router* router() const { return m_main->service<Router>(); }
    // With ELMIRO_SHOT_DIR set, saves the window in both themes as <name>-light/-dark.png.
    void snap(const char* name);

    // Shared by the test functions, and init() does not clear its request log. A test that
    // inspects requests therefore calls takeLog() first, or it would also see those of earlier
    // pages and tests.
    StandIn m_standin;
};

// A failed check here makes Qt Test skip the test functions, so none of them has to check again
// that the shared server runs.
void TestBrowsePages::initTestCase()
{
    QVERIFY(m_standin.start(QStringLiteral("catalogue/browse.json")));
}

void TestBrowsePages::init()
{
    setUp();
    consent();
}

void TestBrowsePages::cleanup()
{
    // A failed run leaves a picture of the window where ELMIRO_SHOT_DIR says.
    const QString dir = qEnvironmentVariable("ELMIRO_SHOT_DIR");
    // The picture has to be taken before tearDown(). m_main is checked because a test can fail
    // before start() has been reached, as when catalogueTextShowsAsWritten cannot start its own
    // server. The file is named after the function and not the data row, so a second failing row
    // of one test overwrites the picture of the first.
    if (QTest::currentTestFailed() && m_main && !dir.isEmpty())
        m_main->view()->grabWindow().save(
            QStringLiteral("%1/failed-%2.png")
                .arg(dir, QString::fromLatin1(QTest::currentTestFunction())));
    tearDown();
}

void TestBrowsePages::start(const QString& apiUrl)
{
    // A copy of the current configuration is changed in one field and put back, which leaves its
    // other values as they were. This comes before WindowFixture::start(), so the window comes up
    // with the address already in place.
    AppConfig config = AppConfig::current();
    config.apiUrl = apiUrl;
    AppConfig::setCurrent(config);
    WindowFixture::start();
    // The settings service belongs to the running window, so this can only follow the start.
    // Fixing the interface language to English lets tests compare with literals such as "Sermons",
    // "Prayer" and "Ukrainian" whatever the language of the machine; the three content languages
    // are what the expected counts, such as 14 channels, are based on.
    m_main->service<Settings>()->update(
        QJsonObject{{"uiLanguage", "en"}, {"contentLanguages", QJsonArray{"uk", "ru", "en"}}});
}

// Expected texts come from the window's own Texts service, so a test names a key and its values
// and does not break when the wording changes. Keys are read as Latin-1. Needs a started window.
QString TestBrowsePages::t(const char* key, const QVariantMap& values) const
{
    return m_main->service<Texts>()->translate(QString::fromLatin1(key), values);
}

void TestBrowsePages::snap(const char* name)
{
    const QString dir = qEnvironmentVariable("ELMIRO_SHOT_DIR");
    // Without the variable the function does nothing, so an ordinary run pays neither for the
    // theme changes nor for the waits.
    if (dir.isEmpty())
        return;
    // The theme is remembered and put back at the end because the calling test goes on in the same
    // window.
    auto* settings = m_main->service<Settings>();
    const QString before = settings->theme();
    for (const char* theme : {"light", "dark"}) {
        settings->setTheme(QString::fromLatin1(theme));
        // A fixed wait, as no single property is watched here for the end of the theme change; it
        // gives the new colours time to be painted before the picture is taken.
        QTest::qWait(400);
        m_main->view()->grabWindow().save(
            QStringLiteral("%1/%2-%3.png")
                .arg(dir, QString::fromLatin1(name), QString::fromLatin1(theme)));
    }
    settings->setTheme(before);
}

// One long walk in which each step builds on the state the one before left: the category leads to
// a channel, the channel to a playlist, and the progress recorded for b09 decides what the play
// button offers and which address it opens.
void TestBrowsePages::categoriesToAPlaylistAndItsWatchAddress()
{
    start(m_standin.baseUrl());
    router()->push("/categories");
    QTRY_VERIFY(shown("categoryTile_sermons"));
    snap("categories");
    // Tiles follow `order`, not the order received.
    const QList<QQuickItem*> tiles = items("categoryTile_sermons") + items("categoryTile_qa");
    // The sermons tile is first in the list because it was asked for first. It comes earlier on
    // the page if it is in a higher row or further left, so either comparison is enough, however
    // many tiles fit in a row.
    QVERIFY(tiles[0]->y() < tiles[1]->y() || tiles[0]->x() < tiles[1]->x());

    // Drops the requests made for the categories page, so the log read further down holds those
    // made from the click onwards.
    m_standin.takeLog();
    click("categoryTile_sermons");
    QTRY_COMPARE(router()->location(), QStringLiteral("/categories/sermons"));
    QTRY_VERIFY(shown("categoryPage"));
    QTRY_VERIFY(shown("feedGrid"));
    // The page's lists (the feed, the scheduled block) ask once each, with the page's own
    // query from the first request on.
    QStringList lists;
    for (const QJsonValue& request : m_standin.takeLog()) {
        const QString target = request.toObject().value("target").toString();
        if (target.startsWith(QStringLiteral("/v1/videos?")))
            lists << target;
    }
    QVERIFY(!lists.isEmpty());
    // A set keeps one copy of equal addresses, so the sizes differ as soon as one request was
    // repeated: three requests with two distinct addresses give 2 against 3. The check before it
    // matters too, since an empty list would pass this one and the loop below without proving
    // anything.
    QCOMPARE(QSet<QString>(lists.cbegin(), lists.cend()).size(), lists.size());
    for (const QString& target : lists)
        QVERIFY2(target.contains(QStringLiteral("category=sermons")), qPrintable(target));
    QCOMPARE(text("pageTitle"), QStringLiteral("Sermons"));
    snap("category");

    // The channel line of a card of the first channel.
    // Cards are made a few per frame: wait for the one wanted.
    QQuickItem* channelLink = nullptr;
    // Called again on each try of QTRY_VERIFY until a card with this channel exists. It writes to
    // channelLink, and if several cards match, the last one stays. It does not reset the pointer
    // when nothing matches, so the caller has to clear it before a new search.
    const auto findLink = [&] {
        for (QQuickItem* link : items("cardChannel"))
            if (isShown(link) && link->property("text").toString() == QStringLiteral("Надія ТБ"))
                channelLink = link;
        return channelLink != nullptr;
    };
    QTRY_VERIFY(findLink());
    // From the keyboard: the picture's link takes the focus, Tab goes on to the channel's,
    // and Enter opens it. Space opens the picture's.
    QQuickItem* card = channelLink;
    // Climbs from the channel's line to the card that holds it, because the picture's link has to
    // be the one in the same card. Running out of parents leaves a null pointer, which the next
    // check reports.
    while (card && card->objectName() != u"videoCard")
        card = card->parentItem();
    QVERIFY(card);
    auto* pictureLink = card->findChild<QQuickItem*>("cardLink");
    QVERIFY(pictureLink);
    pictureLink->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_main->view(), Qt::Key_Tab);
    QTRY_COMPARE(m_main->view()->activeFocusItem()->objectName(), QStringLiteral("cardChannelLink"));
    QTest::keyClick(m_main->view(), Qt::Key_Return);
    QTRY_COMPARE(router()->location(), QStringLiteral("/channels/ch-01"));
    router()->back();
    // The link found earlier belonged to the page before the channel was opened. Without this
    // reset findLink() would report success at once with that old pointer, and the click would go
    // to an item that may be gone.
    channelLink = nullptr;
    QTRY_VERIFY(findLink());
    click(channelLink);
    QTRY_COMPARE(router()->location(), QStringLiteral("/channels/ch-01"));
    QTRY_VERIFY(shown("channelHeader"));
    QCOMPARE(text("channelTitle"), QStringLiteral("Надія ТБ"));
    QTRY_VERIFY(shown("tab_playlists"));
    QCOMPARE(item("tab_videos")->property("isSelected").toBool(), true);
    snap("channel");
    // The category chip offers only the channel's categories.
    QVERIFY(shown("filterBar"));

    // Choosing a tab replaces the address instead of adding to the history.
    const int entries = router()->length();
    click("tab_playlists");
    QTRY_COMPARE(router()->location(), QStringLiteral("/channels/ch-01?tab=playlists"));
    QCOMPARE(router()->length(), entries);
    QTRY_VERIFY(shown("playlistCard"));
    QCOMPARE(items("playlistCard").size(), 2);

    click("playlistCard");
    QTRY_COMPARE(router()->location(), QStringLiteral("/playlists/pl-hope-1"));
    QTRY_VERIFY(shown("playlistRows"));
    QCOMPARE(items("playlistRow").size(), 5);
    QCOMPARE(text("playlistPlay"), t("playlists.play"));
    QVERIFY(!shown("playlistFromStart"));

    // The third video (b09) finished: continue from the fourth.
    LibraryStore* library = m_main->service<LibraryStore>();
    // A progress of 600 out of 600 counts as finished. b09 is third in the author's order, so the
    // button offers entry 4, counted from one. That entry is b03, the id in the watch address
    // checked further down.
    library->recordWatch("b09");
    library->setProgress("b09", 600, 600);
    QTRY_COMPARE(text("playlistPlay"), t("playlists.continue", {{"index", 4}}));
    QVERIFY(shown("playlistFromStart"));
    QVERIFY(shown("watchedMark"));
    snap("playlist");

    // Newest first: b01 b03 b05 b07 b09; the finished b09 is last, so only "Play".
    click("choice_newest");
    // The order is kept per playlist id. Changing it leaves the recorded progress alone, which is
    // why going back to the author's order brings back the offer to continue from entry 4.
    QTRY_VERIFY(m_main->service<PlaylistOrderStore>()->isNewestFirst("pl-hope-1"));
    QTRY_COMPARE(text("playlistPlay"), t("playlists.play"));
    click("choice_author");
    QTRY_COMPARE(text("playlistPlay"), t("playlists.continue", {{"index", 4}}));

    click("playlistPlay");
    QTRY_COMPARE(router()->location(), QStringLiteral("/watch/b03?list=pl-hope-1"));

    // A row shows the share watched under its picture; one only opened or finished shows
    // none.
    library->recordWatch("b05");
    // 150 out of 600 is a quarter, so the bar of b05 has to be a quarter as wide as its parent.
    // b07 is opened without any progress, and b09 is already finished.
    library->setProgress("b05", 150, 600);
    library->recordWatch("b07");
    router()->push("/playlists/pl-hope-1");
    QTRY_COMPARE(items("playlistRow").size(), 5);
    QHash<QString, QQuickItem*> bars;
    // Rows are filed under the id of their video, so the checks do not depend on the order of the
    // list. A row without a progress bar gives a null pointer, and the check after the loop tells
    // that apart from a bar that exists but is hidden.
    for (QQuickItem* row : items("playlistRow"))
        bars.insert(row->property("video").value<Video>().id, findItem(row, "rowProgress"));
    QVERIFY(bars.value("b05") && bars.value("b07") && bars.value("b09"));
    QTRY_VERIFY(bars["b05"]->isVisible());
    QCOMPARE(bars["b05"]->width(), bars["b05"]->parentItem()->width() / 4);
    QVERIFY(!bars["b07"]->isVisible());
    QVERIFY(!bars["b09"]->isVisible());
}

void TestBrowsePages::channelsPageFiltersByName()
{
    start(m_standin.baseUrl());
    router()->push("/channels");
    QTRY_VERIFY(shown("channelCard"));
    QCOMPARE(items("channelCard").size(), 14);
    snap("channels");
    QCOMPARE(text("pageDescription"), t("channels.count", {{"count", 14}}));
    QVERIFY(shown("scopedSearch"));
    QVERIFY(items("requestOpener").size() == 1);

    // Key events go to the item with the active focus, so the box needs it before anything is
    // typed. Of the 14 channels one matches "w"; Escape then brings the other 13 back.
    item("scopedSearch")->forceActiveFocus();
    type("w");
    QTRY_COMPARE(text("pageDescription"),
                 t("channels.countFiltered", {{"shown", 1}, {"total", 14}}));
    QTRY_COMPARE(items("channelCard").size(), 1);
    QTest::keyClick(m_main->view(), Qt::Key_Escape);
    QTRY_COMPARE(items("channelCard").size(), 14);

    // The favourite button does not follow the card's link.
    QQuickItem* heart = item("favoriteButton");
    click(heart);
    // An unchanged address alone could also mean that the click missed the button. The favourite
    // count of 1 on the next line shows that the button took it.
    QCOMPARE(router()->location(), QStringLiteral("/channels"));
    QCOMPARE(m_main->service<LibraryStore>()->favoriteChannelsCount(), 1);

    // One video language: one channel, no search box.
    m_main->service<Settings>()->update(QJsonObject{{"contentLanguages", QJsonArray{"en"}}});
    // The page is not opened again here: the open list has to follow the changed setting by
    // itself, from 14 cards to one.
    QTRY_COMPARE(items("channelCard").size(), 1);
    QVERIFY(!shown("scopedSearch"));
}

void TestBrowsePages::channelPageHidesItsChannelElsewhere()
{
    start(m_standin.baseUrl());
    // Another channel starts without the search of the one before.
    router()->push("/channels/ch-01");
    QTRY_VERIFY(shown("scopedSearch"));
    click("scopedSearch");
    // Sends the two letters one key at a time, up to the terminating zero of the string. The click
    // before it gives the box the focus.
    for (const char* c = "zz"; *c; ++c)
        QTest::keyClick(m_main->view(), *c);
    QTRY_COMPARE(item("scopedSearch")->property("searchText").toString(), QStringLiteral("zz"));
    router()->push("/channels/ch-03");
    QTRY_VERIFY(shown("scopedSearch"));
    QCOMPARE(item("scopedSearch")->property("text").toString(), QString());
    router()->push("/channels/ch-01?tab=playlists");
    QTRY_VERIFY(shown("playlistCard"));
    router()->push("/channels/ch-02?tab=playlists");
    // No playlists: the videos tab, and no playlists tab.
    QTRY_VERIFY(shown("channelHeader"));
    QTRY_VERIFY(shown("feedGrid"));
    QVERIFY(!shown("tab_playlists"));
    QCOMPARE(item("tab_videos")->property("isSelected").toBool(), true);
    QCOMPARE(text("subscriberText").isEmpty(), true);
    QTRY_VERIFY(text("channelMeta").contains(QStringLiteral("12.3K subscribers")));

    click("channelFavorite");
    QTRY_COMPARE(text("channelFavorite"), t("channels.inFavorites"));
    QVERIFY(m_main->service<LibraryStore>()->isFavoriteChannel("ch-02"));
    snap("channel-favourite");
    // Hiding takes the channel out of the lists elsewhere but not from its own page: the feed here
    // stays, with a note, while the channels page goes from 14 cards to 13.
    click("channelHide");
    QTRY_VERIFY(shown("hiddenNote"));
    QVERIFY(shown("feedGrid")); // its own feed stays
    router()->push("/channels");
    QTRY_COMPARE(items("channelCard").size(), 13);

    // An id the catalogue does not have leads to a "not found" state in the page instead of an
    // endless wait.
    router()->push("/channels/nope");
    QTRY_VERIFY(shown("channelNotFound"));
}

void TestBrowsePages::speakersTopicsAndTheirPages()
{
    start(m_standin.baseUrl());
    router()->push("/people");
    QTRY_VERIFY(shown("tagCard"));
    QVERIFY(shown("groupTabs"));
    QVERIFY(shown("scopedSearch")); // 16 speakers
    snap("people");
    // Every speaker is counted in the viewer's languages; a title in capitals stays as it is.
    QStringList names;
    // The titles are gathered in a list and searched by content, so the order in which the
    // speakers appear plays no part in this check.
    for (QQuickItem* title : items("tagTitle"))
        names << title->property("text").toString();
    QVERIFY(names.contains(QStringLiteral("Petrenko Ivan")));
    QVERIFY(names.contains(QStringLiteral("Oleh MOROZ")) ||
            names.contains(QStringLiteral("Олег МОРОЗ")));

    // A group nobody is in reads as "All".
    router()->push("/people?g=audiobooks");
    QTRY_VERIFY(shown("tab_"));
    // A tab's item is named "tab_" plus its group. The one for "All" has no group, so its name is
    // the bare prefix.
    QCOMPARE(item("tab_")->property("isSelected").toBool(), true);
    router()->push("/people?g=sermons");
    QTRY_COMPARE(item("tab_sermons")->property("isSelected").toBool(), true);
    QVERIFY(!shown("group_other"));

    click("sortChoice");
    click("choice_videos");
    // A Storage made here over the fixture's database reads the value back, which shows that the
    // choice was really stored and not only applied to the open page.
    QTRY_COMPARE(Storage(m_db).readStored("people.sort", QJsonValue()).toString(),
                 QStringLiteral("videos"));

    click("tagCard");
    QTRY_VERIFY(router()->location().startsWith(QStringLiteral("/people/")));
    // The group chosen on the speakers page travels with the click: g=sermons in that address
    // becomes group=sermons in the speaker's own.
    QTRY_VERIFY(router()->location().contains(QStringLiteral("?group=sermons")));
    QTRY_VERIFY(shown("personPage"));
    QTRY_VERIFY(shown("feedGrid"));
    QVERIFY(shown("followButton"));

    router()->push("/topics");
    QTRY_COMPARE(items("tagCard").size(), 5);
    router()->push("/topics/molytva");
    QTRY_VERIFY(shown("topicPage"));
    // The address carries the topic's id, molytva, while the title is its name in the interface
    // language, which start() set to English.
    QTRY_COMPARE(text("pageTitle"), QStringLiteral("Prayer"));
    QTRY_VERIFY(shown("feedGrid"));
    router()->push("/topics/unknown");
    QTRY_VERIFY(shown("tagNotFound"));
}

void TestBrowsePages::searchKeepsItsSortAcrossQueries()
{
    start(m_standin.baseUrl());
    // The query is two encoded spaces. A blank query counts as none, so the page asks for one
    // instead of showing an empty result.
    router()->push("/search?q=%20%20");
    QTRY_VERIFY(shown("searchPrompt"));

    router()->push("/search?q=%D0%9D%D0%90%D0%94%D0%86%D0%AF"); // НАДІЯ
    QTRY_VERIFY(shown("sectionChannels"));
    QVERIFY(!shown("sectionTopics")); // in English the topic is "Hope"
    QVERIFY(shown("videosHeading"));
    snap("search");
    click("sortButton");
    QTRY_VERIFY(shown("sort_oldest"));
    click("sort_oldest");
    QTRY_COMPARE(text("sortButton"), t("search.sortOldest"));

    router()->push("/search?q=HOPE");
    // The sections follow the new query: the topic "Hope" now matches and the channel section goes
    // away. The sort button keeps "oldest", because the page stays open while its query changes.
    QTRY_VERIFY(shown("sectionTopics"));
    QTRY_VERIFY(!shown("sectionChannels"));
    QCOMPARE(text("sortButton"), t("search.sortOldest"));
    QTRY_VERIFY(shown("searchEmpty")); // no video title holds "hope"
    router()->push("/search?q=gospel");
    QTRY_VERIFY(shown("feedGrid"));
    QCOMPARE(text("sortButton"), t("search.sortOldest"));

    router()->push("/search?q=zzzz");
    QTRY_VERIFY(shown("searchEmpty"));
    QVERIFY(!shown("videosHeading"));

    // A new visit starts over.
    router()->push("/");
    // Going to the start page in between closes the search page. The sort order lasts as long as
    // one visit, so it is back to relevance here, although the same query was sorted by oldest
    // before.
    router()->push("/search?q=gospel");
    QTRY_COMPARE(text("sortButton"), t("search.sortRelevance"));
}

void TestBrowsePages::newVideosAskOnlyWithTheirOwnQuery()
{
    start(m_standin.baseUrl());
    // With "Scheduled" stored off, none of the page's inputs differs from its default.
    m_main->service<Storage>()->writeRaw("sv.new.showUpcoming", "0");
    // The setting is written before the page opens, so the page finds it on its first read.
    // Clearing the log now leaves the requests of this one page to be checked.
    m_standin.takeLog();
    router()->push("/new");
    QTRY_VERIFY(shown("newVideosPage"));
    QTRY_VERIFY(shown("feedGrid"));
    // Each list asked for once, every one with the period and without the scheduled
    // broadcasts: no request goes out before the page's query is made.
    QStringList lists;
    for (const QJsonValue& request : m_standin.takeLog()) {
        // Comparing the parsed path, and not a beginning such as "/v1/videos?", also catches a
        // request sent with no query at all, which is just what this test must not miss. Longer
        // paths below /v1/videos stay out.
        const QUrl target(request.toObject().value("target").toString());
        if (target.path() == u"/v1/videos")
            lists << target.toString();
    }
    QVERIFY(!lists.isEmpty());
    QCOMPARE(QSet<QString>(lists.cbegin(), lists.cend()).size(), lists.size());
    for (const QString& target : lists) {
        const QUrlQuery query{QUrl(target)};
        QVERIFY2(query.queryItemValue("withinHours") == u"24" &&
                     query.queryItemValue("upcoming") == u"0",
                 qPrintable(target));
    }
}

void TestBrowsePages::collectionAndRandomPages()
{
    start(m_standin.baseUrl());
    LibraryStore* library = m_main->service<LibraryStore>();
    // These five are the whole collection gospel-mark, so with "unwatched only" on it has nothing
    // left to show and says so. Turning the switch off brings back 5 cards.
    for (const char* id : {"b02", "b06", "b10", "b14", "b18"})
        library->recordWatch(id);
    m_main->service<Settings>()->setUnwatchedOnly(true);
    router()->push("/collections/gospel-mark");
    QTRY_VERIFY(shown("allWatched"));
    click("unwatchedSwitch");
    QTRY_VERIFY(shown("cardGrid"));
    QCOMPARE(items("videoCard").size(), 5);
    // A collection that exists but holds no videos and one that does not exist are told apart by
    // different messages.
    router()->push("/collections/empty");
    QTRY_VERIFY(shown("collectionEmpty"));
    router()->push("/collections/none");
    QTRY_VERIFY(shown("collectionNotFound"));

    router()->push("/random");
    QTRY_VERIFY(shown("drawButton"));
    QCOMPARE(text("drawButton"), t("random.pick"));
    QVERIFY(shown("randomUnwatched")); // the history is not empty
    // Cleared before the first draw, so the last entry read after the second click belongs to a
    // draw and not to the loading of the page.
    m_standin.takeLog();
    click("drawButton");
    QTRY_VERIFY(shown("randomCard"));
    QCOMPARE(text("drawButton"), t("random.another"));
    snap("random");
    click("drawButton");
    QTRY_VERIFY(!item("drawButton") || item("drawButton")->isEnabled());
    // The second draw skips the first one.
    const QJsonArray log = m_standin.takeLog();
    QVERIFY(!log.isEmpty());
    QVERIFY(log.last().toObject().value("target").toString().contains("exclude="));
}

void TestBrowsePages::watchedVideosLeaveTheFeedsAtOnce()
{
    start(m_standin.baseUrl());
    m_main->service<Settings>()->setUnwatchedOnly(true);
    router()->push("/categories/sermons");
    QTRY_VERIFY(shown("feedGrid"));
    QTRY_VERIFY(!items("videoCard").isEmpty());
    auto* model = item("feed")->property("model").value<FeedModel*>();
    QVERIFY(model);
    // A copy of the list, not a view of the model, so it still holds the old number of videos
    // after the model has dropped one.
    const QList<Video> before = model->videos();
    QVERIFY(!before.isEmpty());
    const QString first = before.first().id;
    m_main->service<LibraryStore>()->recordWatch(first);
    // Exactly one fewer: the watched video leaves the open feed without a reload, and nothing is
    // fetched to take its place.
    QTRY_COMPARE(model->count(), before.size() - 1);
}

void TestBrowsePages::demoCatalogueRoutes()
{
    // No address means the demo catalogue. It has no speakers, topics, playlists or collections,
    // so those pages have to reach their empty or "not found" states, while categories, channels
    // and the random draw still work.
    start(QString());
    router()->push("/categories");
    QTRY_COMPARE(items("categoryTile_sermons").size(), 1);
    QTRY_VERIFY(shown("categoryTile_other"));
    router()->push("/categories/not-a-category");
    QTRY_VERIFY(shown("notFoundPage"));
    router()->push("/channels");
    QTRY_COMPARE(items("channelCard").size(), 6);
    QVERIFY(!shown("scopedSearch"));
    router()->push("/channels/demo-channel-2");
    QTRY_VERIFY(shown("feedGrid"));
    QVERIFY(!shown("tab_playlists"));
    router()->push("/people");
    QTRY_VERIFY(shown("peopleEmpty"));
    router()->push("/topics");
    QTRY_VERIFY(shown("topicsEmpty"));
    router()->push("/playlists/x");
    QTRY_VERIFY(shown("playlistNotFound"));
    router()->push("/collections/x");
    QTRY_VERIFY(shown("collectionNotFound"));
    router()->push("/random");
    click("drawButton");
    QTRY_VERIFY(shown("randomCard"));
}

void TestBrowsePages::catalogueTextShowsAsWritten()
{
    // A catalogue whose channel and video titles are markup; shown as markup, the picture
    // would be fetched and the tags would vanish.
    StandIn hostile;
    QVERIFY(hostile.start(QStringLiteral("catalogue/hostile/markup-catalogue.json")));
    start(hostile.baseUrl());
    // The beginning of the title as written, tags included. It can be found on screen only if the
    // text is shown as plain text, since text drawn as markup would not show the tags.
    const QString marker = QStringLiteral("<b>bold</b><img src=");

    // The channel's card, and the tooltip with its whole name (the card cuts it).
    router()->push("/channels");
    QQuickItem* card = nullptr;
    // The macro evaluates its expression again on each try, so the lambda is called on the spot
    // and searches the cards afresh each time until the page has made the wanted one.
    QTRY_VERIFY([&] {
        for (QQuickItem* c : items("channelCard"))
            if (c->property("channel").value<Channel>().id == u"ch-markup" && isShown(c))
                card = c;
        return card != nullptr;
    }());
    QQuickItem* title = findItem(card, "channelTitle");
    QVERIFY(title);
    QTRY_VERIFY(title->property("truncated").toBool());
    QVERIFY(scrollIntoView(card));
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    // The position is worked out once, so the scrolling and the layout have to be finished before
    // it. Otherwise the pointer would go to where the title used to be and no tooltip would open.
    QTest::mouseMove(m_main->view(), title->mapToScene(QPointF(20, 8)).toPoint());
    QTRY_COMPARE(plainTextsShowing(marker), 2); // the card's title and its tooltip

    // The channel filter's drop-down lists the title as a row; chosen, the chip shows it.
    QTest::mouseMove(m_main->view(), QPoint(2, 2));
    router()->push("/categories/sermons");
    QTRY_VERIFY(shown("channelChip"));
    QTRY_VERIFY(plainTextsShowing(marker) >= 1); // the video card's channel line
    // The number of cards showing the title is not fixed, so it is counted first and the later
    // checks are relative to it. The open menu adds one row; once it has closed, the row is gone
    // and the chip adds one instead. The pointer left the channel title earlier, so its tooltip
    // does not count.
    const int onThePage = plainTextsShowing(marker);
    QCOMPARE(plainTextsShowing(QStringLiteral("<u>under</u><img src=")), 1);
    click("channelChip");
    QTRY_COMPARE(plainTextsShowing(marker), onThePage + 1);
    QQuickItem* row = nullptr;
    for (QQuickItem* option : items("selectOption"))
        if (option->property("text").toString().startsWith(marker) && isShown(option))
            row = option;
    QVERIFY(row);
    click(row);
    QTRY_VERIFY(item("channelChip")->property("currentText").toString().startsWith(marker));
    QTRY_VERIFY(!row->isVisible() || !isShown(row)); // the menu closed
    QTRY_COMPARE(plainTextsShowing(marker), onThePage + 1); // the chip and the cards
}

void TestBrowsePages::dropDownMarksItsChoiceInBothThemes()
{
    start(m_standin.baseUrl());
    router()->push("/categories/sermons");
    QTRY_VERIFY(shown("durationChip"));
    click("durationChip");
    QQuickItem* medium = nullptr;
    // The row is found by its translated label. The pointer stays in use after the menu has closed
    // and opened again, so this test relies on the menu keeping its row items between openings.
    QTRY_VERIFY([&] {
        for (QQuickItem* option : items("selectOption"))
            if (isShown(option) && option->property("text").toString() == t("filters.durationMedium"))
                medium = option;
        return medium != nullptr;
    }());
    click(medium);
    QTRY_VERIFY(!isShown(medium));
    QTest::mouseMove(m_main->view(), QPoint(2, 2));
    click("durationChip");
    QTRY_VERIFY(isShown(medium));
    QTRY_VERIFY(medium->property("selected").toBool());
    QQuickItem* label = findItem(medium, "menuItemText");
    QVERIFY(label);
    // The pointer is kept off the menu, so the colours measured below come from the row being
    // chosen and not from the mouse being over it.
    QTest::mouseMove(m_main->view(), QPoint(2, 2));

    // The chosen row stands out from the menu's surface in either theme, and its text
    // stands out from the row.
    const auto distance = [](const QColor& a, const QColor& b) {
        // Adds up the differences in red, green and blue, from 0 for equal colours to 765 between
        // black and white. The limit of 12 is reached by 4 steps in each channel, the limit of 150
        // by 50 in each.
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    auto* settings = m_main->service<Settings>();
    for (const char* theme : {"light", "dark"}) {
        settings->setTheme(QString::fromLatin1(theme));
        const ThemeTokens tokens = qstrcmp(theme, "dark") == 0 ? ThemeTokens::dark()
                                                               : ThemeTokens::light();
        // Waiting for the label to take the new accent colour shows that the theme change has
        // reached the menu. Grabbing the window sooner could catch the colours of the theme
        // before.
        QTRY_COMPARE(label->property("color").value<QColor>(), tokens.accent);
        QVERIFY(QQuickTest::qWaitForPolish(m_main->view()));
        const QImage shot = m_main->view()->grabWindow();
        // A point 4 px in from the left edge, halfway down the row, to read its background and not
        // the letters of the label.
        const QPoint inRow = medium->mapToScene(QPointF(4, medium->height() / 2)).toPoint();
        // The grabbed image is in device pixels while item positions are not: at a ratio of 2 the
        // point (10, 40) is found at (20, 80).
        const QColor row = shot.pixelColor(inRow * shot.devicePixelRatio());
        QVERIFY2(distance(row, tokens.surface) >= 12,
                 qPrintable(QStringLiteral("%1: row %2 on the menu's %3")
                                .arg(QString::fromLatin1(theme), row.name(), tokens.surface.name())));
        QVERIFY2(distance(row, tokens.accent) >= 150, qPrintable(row.name()));
    }
    settings->setTheme(QStringLiteral("light"));
    snap("drop-down-choice");
}

// The period chip holds hours where the other chips hold codes: chosen, it shows as
// chosen, the feed asks with the hours and the reset button undoes every choice.
void TestBrowsePages::periodChoiceNarrowsTheFeedAndResetUndoesIt()
{
    start(m_standin.baseUrl());
    router()->push("/search?q=gospel");
    QTRY_VERIFY(shown("feedGrid"));
    QTRY_VERIFY(shown("periodChip"));
    QQuickItem* chip = item("periodChip");
    // The state before any choice is checked in full, because the reset at the end has to lead
    // back to the same three things: an inactive chip, its "any time" text and no reset button.
    QVERIFY(!chip->property("isActive").toBool());
    QCOMPARE(chip->property("currentText").toString(), t("filters.anyTime"));
    QVERIFY(!shown("resetFilters"));

    m_standin.takeLog();
    click("periodChip");
    QQuickItem* week = nullptr;
    QTRY_VERIFY([&] {
        for (QQuickItem* option : items("selectOption"))
            if (isShown(option) && option->property("text").toString() == t("filters.week"))
                week = option;
        return week != nullptr;
    }());
    click(week);
    QTRY_COMPARE(chip->property("currentText").toString(), t("filters.week"));
    QVERIFY(chip->property("isActive").toBool());
    QTRY_VERIFY(shown("resetFilters"));
    bool askedForTheWeek = false; // the log empties as it is read
    QTRY_VERIFY([&] {
        // A week is 7 times 24, or 168 hours. Each try reads only the requests that came in since
        // the one before, so the flag lives outside the lambda and keeps a match once it has been
        // seen.
        for (const QJsonValue& entry : m_standin.takeLog())
            askedForTheWeek = askedForTheWeek
                || entry.toObject().value("target").toString().contains("withinHours=168");
        return askedForTheWeek;
    }());

    click("resetFilters");
    QTRY_COMPARE(chip->property("currentText").toString(), t("filters.anyTime"));
    QVERIFY(!chip->property("isActive").toBool());
    QTRY_VERIFY(!shown("resetFilters"));
}

void TestBrowsePages::nothingShowsThroughTheTopBar()
{
    // Cards scrolled under the bar: between its buttons and the search field the bar is
    // the page's background and nothing of the cards, in either theme.
    start(m_standin.baseUrl());
    router()->push("/categories/sermons");
    QTRY_VERIFY(shown("feedGrid"));
    QTRY_VERIFY(!items("videoCard").isEmpty());
    QQuickItem* scroller = item("appScroller");
    QQuickItem* bar = item("topBar");
    QVERIFY(scroller && bar);
    QQuickItem* card = nullptr;
    QTRY_VERIFY([&] {
        // Takes the first card that is shown. The inner parentheses assign it to the outer
        // variable, and the comparison then turns it into the true the macro waits for.
        for (QQuickItem* c : items("videoCard"))
            if (isShown(c))
                return (card = c) != nullptr;
        return false;
    }());
    const QPointF cardTop = card->mapToItem(scroller, QPointF(0, 0));
    // Puts the card's top edge 20 px below the top of the scroller: with contentY at 0 and the
    // card at 500, contentY becomes 480. The scene position is taken afterwards, since scrolling
    // moves the card.
    scroller->setProperty("contentY", scroller->property("contentY").toReal() + cardTop.y() - 20);
    const QPointF at = card->mapToScene(QPointF(card->width() / 2, 0));
    // Makes sure the test can fail at all: the card's top edge must lie more than 10 px above the
    // bar's lower edge. The colour is read 6 px above that edge, so the point is inside the card's
    // area and the card would show if the bar let it through.
    QVERIFY2(at.y() < bar->height() - 10, qPrintable(QString::number(at.y())));
    auto* settings = m_main->service<Settings>();
    for (const char* theme : {"light", "dark"}) {
        settings->setTheme(QString::fromLatin1(theme));
        const ThemeTokens tokens = qstrcmp(theme, "dark") == 0 ? ThemeTokens::dark()
                                                               : ThemeTokens::light();
        // The window's own colour changes with the theme, so waiting for it keeps the picture from
        // being taken in the old one.
        QTRY_COMPARE(m_main->view()->color(), tokens.bg);
        QVERIFY(QQuickTest::qWaitForPolish(m_main->view()));
        const QImage shot = m_main->view()->grabWindow();
        const QPoint sample = QPointF(at.x(), bar->height() - 6).toPoint();
        const QColor seen = shot.pixelColor(sample * shot.devicePixelRatio());
        // One step of difference per channel is let through for rounding; anything more counts as
        // something showing through the bar.
        QVERIFY2(qAbs(seen.red() - tokens.bg.red()) <= 1 && qAbs(seen.green() - tokens.bg.green()) <= 1 &&
                     qAbs(seen.blue() - tokens.bg.blue()) <= 1,
                 qPrintable(QStringLiteral("%1: %2 under the bar, background %3")
                                .arg(QString::fromLatin1(theme), seen.name(), tokens.bg.name())));
    }
    settings->setTheme(QStringLiteral("light"));
}

void TestBrowsePages::cardPlaceholderShape()
{
    // A 16:9 block with 12 px corners, then two bars rounded 8 px: blocks, not pills.
    start(m_standin.baseUrl());
    QQmlComponent component(m_main->engine());
    component.setData("import Elmiro.Browse\nCardPlaceholder { width: 240 }", QUrl());
    // The caller owns what create() returns, so the pointer frees it at the end of the test. If
    // the QML does not compile, the result is null and the check below prints the component's
    // error.
    std::unique_ptr<QObject> object(component.create());
    auto* placeholder = qobject_cast<QQuickItem*>(object.get());
    QVERIFY2(placeholder, qPrintable(component.errorString()));
    QList<QQuickItem*> blocks;
    // The blocks sit one level down, inside the placeholder's first child. Having a radius
    // property tells the rectangles from helper items, which are left out of the count.
    for (QQuickItem* child : placeholder->childItems().first()->childItems())
        if (child->property("radius").isValid())
            blocks << child;
    QCOMPARE(blocks.size(), 3);
    const QList<std::tuple<qreal, qreal, qreal>> expected = {
        {240, 135, 12}, {220, 14, 8}, {120, 12, 8}};
    // The blocks are compared in the order of their creation, as width, height and radius. For the
    // picture, 240 wide at 16:9 gives 240 / 16 * 9 = 135.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(blocks[i]->width(), std::get<0>(expected[i]));
        QCOMPARE(blocks[i]->height(), std::get<1>(expected[i]));
        QCOMPARE(blocks[i]->property("radius").toReal(), std::get<2>(expected[i]));
    }
}

void TestBrowsePages::mountMakesTheComponentsOfABoundFile()
{
    // A bound file's components, which Qt 6.4 will not make in a Loader: the mount makes
    // the one given, sized to its width, takes the previous one out when the component
    // changes or it turns inactive, and without fillWidth takes the element's width.
    start(m_standin.baseUrl());
    QQmlComponent component(m_main->engine());
    component.setData("pragma ComponentBehavior: Bound\n"
                      "import QtQuick\nimport Elmiro.Browse\n"
                      "Item {\n"
                      "    id: root\n"
                      "    property bool second: false\n"
                      "    property string label: 'first'\n"
                      "    ComponentMount {\n"
                      "        objectName: 'filling'; width: 300\n"
                      "        sourceComponent: root.second ? b : a\n"
                      "    }\n"
                      "    ComponentMount {\n"
                      "        objectName: 'fitting'; fillWidth: false\n"
                      "        sourceComponent: a\n"
                      "    }\n"
                      "    Component { id: a; Item { objectName: root.label; width: 20; height: 40 } }\n"
                      "    Component { id: b; Item { objectName: 'second'; height: 70 } }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* root = qobject_cast<QQuickItem*>(object.get());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* filling = root->findChild<QQuickItem*>("filling");
    auto* fitting = root->findChild<QQuickItem*>("fitting");
    // Reads the element a mount currently holds. It is looked up anew each time, because the mount
    // replaces it when its component changes and holds none while inactive.
    const auto made = [](QQuickItem* mount) { return mount->property("item").value<QQuickItem*>(); };

    QQuickItem* first = made(filling);
    QVERIFY(first);
    QCOMPARE(first->objectName(), "first");
    QCOMPARE(first->parentItem(), filling);
    QCOMPARE(first->width(), 300.0);
    QCOMPARE(filling->implicitHeight(), 40.0);
    root->setProperty("label", "renamed"); // the element reads the file's ids
    // No waiting is needed in this test: QML bindings are evaluated again as soon as a property
    // they read is written, so the result is there on the next line.
    QCOMPARE(first->objectName(), "renamed");
    filling->setWidth(500);
    QCOMPARE(first->width(), 500.0);

    // Without fillWidth the direction turns round: the element keeps its own 20 and the mount
    // takes that width over.
    QCOMPARE(made(fitting)->width(), 20.0);
    QCOMPARE(fitting->width(), 20.0);

    // Switches the mount to the other component. The old element is still read below, so the mount
    // may not delete it on the spot; it has to be without a parent and hidden, and the new one has
    // to be the only child, sized to the current 500 and not the first 300.
    root->setProperty("second", true);
    QQuickItem* second = made(filling);
    QVERIFY(second && second != first);
    QCOMPARE(second->objectName(), "second");
    QCOMPARE(second->width(), 500.0);
    QCOMPARE(filling->implicitHeight(), 70.0);
    QVERIFY(!first->parentItem());
    QVERIFY(!first->isVisible());
    QCOMPARE(filling->childItems(), QList<QQuickItem*>{second});

    // Inactive, the mount holds nothing and asks for no height, so it leaves no gap in a layout.
    // Active again, it makes an element of the component set at that time, which is still the
    // second.
    filling->setProperty("active", false);
    QVERIFY(!made(filling));
    QCOMPARE(filling->implicitHeight(), 0.0);
    QVERIFY(filling->childItems().isEmpty());
    filling->setProperty("active", true);
    QCOMPARE(made(filling)->objectName(), "second");
}

// A page hands its channel as undefined until the record arrives: the state drops the
// record's texts and keeps the id the page gave.
void TestBrowsePages::channelStateForgetsAChannelThatIsNoLongerKnown()
{
    start(m_standin.baseUrl());
    QQmlComponent component(m_main->engine());
    component.setData("import Elmiro.Browse\n"
                      "ChannelState { property var record; channel: record; channelId: \"c/1\" }",
                      QUrl());
    std::unique_ptr<QObject> state(component.create());
    QVERIFY2(state, qPrintable(component.errorString()));
    Channel record;
    record.id = QStringLiteral("c/2");
    record.languages = {QStringLiteral("uk")};
    state->setProperty("record", QVariant::fromValue(record));
    // The record's own id replaces the "c/1" the state was made with. The language name is in
    // English because start() set the interface language.
    QCOMPARE(state->property("channelId").toString(), QStringLiteral("c/2"));
    QCOMPARE(state->property("languagesText").toString(), QStringLiteral("Ukrainian"));
    // An invalid QVariant reaches QML as undefined, the value a page passes while it has no
    // record. The channel turns into an empty one and its texts go, but channelId stays at "c/2".
    state->setProperty("record", QVariant());
    QCOMPARE(state->property("channel").value<Channel>().id, QString());
    QCOMPARE(state->property("channelId").toString(), QStringLiteral("c/2"));
    QCOMPARE(state->property("languagesText").toString(), QString());
}

void TestBrowsePages::reminderButtonIsCheckable()
{
    // The reminder button of an upcoming video shows its state as a checked state, which
    // follows the stored reminder through each press.
    start(m_standin.baseUrl());
    router()->push("/categories/bible-study");
    QQuickItem* card = nullptr;
    QTRY_VERIFY([&] {
        for (QQuickItem* c : items("videoCard"))
            if (isShown(c) && c->property("video").value<Video>().id == u"b02")
                return (card = c) != nullptr;
        return false;
    }());
    // The card has to be inside the window before the pointer can be put on it, and the reminder
    // button is looked for with the pointer over the card.
    QVERIFY(scrollIntoView(card));
    QTest::mouseMove(m_main->view(), card->mapToScene(QPointF(20, 20)).toPoint());
    QQuickItem* button = nullptr;
    QTRY_VERIFY((button = findItem(card, "reminderButton")) && isShown(button));
    QVERIFY(button->property("checkable").toBool());
    // The video starts without a reminder, so three presses set it, clear it and set it again. The
    // third shows that the checked state still follows the stored one after having changed both
    // ways.
    for (const bool reminded : {true, false, true}) {
        click(button);
        QTRY_COMPARE(card->property("hasReminder").toBool(), reminded);
        QCOMPARE(button->property("checked").toBool(), reminded);
    }
}

void TestBrowsePages::cardsShowTheBadgeOfTheirVideo()
{
    // One badge over each picture: live, scheduled, or the duration when the video has one.
    // b02 is scheduled, b04 an ordinary video with a duration.
    start(m_standin.baseUrl());
    router()->push("/categories/bible-study");
    // Looks the card up by its video's id each time it is called and gives null while the card is
    // not made yet, so it can serve as the condition to wait for.
    const auto cardOf = [&](const QString& id) -> QQuickItem* {
        for (QQuickItem* c : items("videoCard"))
            if (c->property("video").value<Video>().id == id)
                return c;
        return nullptr;
    };
    QTRY_VERIFY(cardOf("b04") && cardOf("b02"));
    for (const auto& [id, expected] : {std::pair{"b04", "durationBadge"}, {"b02", "upcomingBadge"}}) {
        QQuickItem* card = cardOf(id);
        QVERIFY(scrollIntoView(card));
        QTRY_VERIFY(isShown(card));
        for (const char* badge : {"liveBadge", "upcomingBadge", "durationBadge"}) {
            QQuickItem* item = findItem(card, badge);
            QVERIFY2(item, badge);
            // For each video the three badges have to exist, and exactly the expected one may be
            // visible. The names are compared with qstrcmp because == on two char pointers would
            // compare addresses and not text.
            QCOMPARE(item->isVisible(), qstrcmp(badge, expected) == 0);
        }
    }
}

void TestBrowsePages::narrowPageSearchBoxTakesTheWidth_data()
{
    // Each row runs the test again in a window of its own, as init() and cleanup() run for every
    // row.
    QTest::addColumn<QString>("location");
    QTest::newRow("category") << QStringLiteral("/categories/sermons");
    QTest::newRow("channel") << QStringLiteral("/channels/ch-01");
    QTest::newRow("new videos") << QStringLiteral("/new");
}

void TestBrowsePages::narrowPageSearchBoxTakesTheWidth()
{
    // On a page narrower than 640 px the page's own search box is as wide as the page.
    QFETCH(QString, location);
    start(m_standin.baseUrl());
    // The window exists only after start(), so it is resized here, before the page is opened. At
    // 600 px it is below the 640 px limit, and the page is laid out narrow from the beginning.
    resize(QSize(600, 800));
    router()->push(location);
    QTRY_VERIFY(shown("scopedSearch"));
    QQuickItem* page = item("pageArea");
    QVERIFY(page);
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    QTRY_COMPARE(item("scopedSearch")->width(), page->width());
}

void TestBrowsePages::wrappedFilterRowsKeepTheirGaps_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("random") << QStringLiteral("/random");
    QTest::newRow("new videos") << QStringLiteral("/new");
}

// In a window too narrow for one row, the filter bar's chips wrap: 6 px apart along a row,
// its rows 8 px apart.
void TestBrowsePages::wrappedFilterRowsKeepTheirGaps()
{
    QFETCH(QString, location);
    start(m_standin.baseUrl());
    resize(QSize(560, 800));
    router()->push(location);
    QTRY_VERIFY(shown("filterBar"));
    QQuickItem* bar = item("filterBar");
    QTRY_VERIFY(QQuickTest::qWaitForPolish(m_main->view()));
    auto shownParts = [&] {
        QList<QQuickItem*> parts;
        // Hidden children and those without width take up no place in a row, and counting them
        // would give wrong gaps between their neighbours.
        for (QQuickItem* child : bar->childItems())
            if (child->isVisible() && child->width() > 0)
                parts << child;
        return parts;
    };
    // Rows by their top; two rows at least.
    QTRY_VERIFY(shownParts().size() >= 4 && shownParts().last()->y() > 0);
    // A QMap is ordered by its key, so going through it visits the rows from top to bottom. Parts
    // share a row when their y is equal, and within a row they keep the order of the bar's
    // children, which the gap check takes as left to right.
    QMap<double, QList<QQuickItem*>> rows;
    for (QQuickItem* part : shownParts())
        rows[part->y()] << part;
    QVERIFY2(rows.size() >= 2, qPrintable(QString::number(rows.size())));
    double previousBottom = -1;
    for (const QList<QQuickItem*>& row : rows) {
        double bottom = 0;
        for (qsizetype i = 0; i < row.size(); ++i) {
            // A row ends where its lowest part ends, so parts of different heights are allowed: a
            // row from 0 to 32 has to be followed by one at 40.
            bottom = std::max(bottom, row.at(i)->y() + row.at(i)->height());
            if (i > 0)
                QCOMPARE(row.at(i)->x() - (row.at(i - 1)->x() + row.at(i - 1)->width()), 6.0);
        }
        // The starting value of -1 means that no row came before, so the topmost row has no gap to
        // check.
        if (previousBottom >= 0)
            QCOMPARE(row.first()->y() - previousBottom, 8.0);
        previousBottom = bottom;
        // The bar has to grow with its rows; a row reaching below its height would overlap what
        // follows on the page.
        QVERIFY(bottom <= bar->height());
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code is included below; without it the program would not link.
QTEST_MAIN(TestBrowsePages)
#include "tst_browsepages.moc"
