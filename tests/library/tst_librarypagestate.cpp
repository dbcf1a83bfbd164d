/*
 * Drives LibraryPageState with a store and router that work on real data. Qt Test runs init()
 * before each test row, which gives it an empty database in a new directory and a store on a
 * counting clock. A test then fills the store and calls make() with a start address, which
 * attaches a new page to both. What the test toggles in the store shows up in the page's ids and
 * tab counts, and the chosen tab travels through the router's address. Only the last test also
 * connects the catalogue, through a fake client whose answers it hands out itself.
 */
#include "../catalogue/fakecatalogueclient.h"

#include "cataloguequeries.h"
#include "entities.h"
#include "keyvaluedatabase.h"
#include "querycache.h"
#include "manualscheduler.h"
#include "settings.h"
#include "librarypagestate.h"
#include "librarystore.h"
#include "router.h"
#include "storage.h"
#include "texts.h"

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

// The library page's tab, paging and clear-history button against the real router and
// library store.
class TestLibraryPageState : public QObject {
    Q_OBJECT
private slots:
    void init();
    void tabFromAddress_data();
    void tabFromAddress();
    void cardActionsFollowTheTab_data();
    void cardActionsFollowTheTab();
    void switchingTabsReplacesTheEntry();
    void pagesOfFortyEight();
    void listView_data();
    void listView();
    void clearHistoryArmsThenClears();
    void favouriteChannelsInFavouritesOrder();
    void showMoreFollowsTheIdsPastUnavailableVideos();

private:
    void make(const QString& location);

    // Members are destroyed in reverse order, so the page goes before the router, library and
    // texts it was attached to, and the directory goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<LibraryStore> m_library;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<LibraryPageState> m_page;
};

void TestLibraryPageState::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
    m_texts = std::make_unique<Texts>(nullptr);
    m_texts->setLanguage("en");
    // The lambda owns a copy of `now` and raises it on each reading: 1'000'001, then 1'000'002.
    // Two toggles in a row therefore never get the same time.
    qint64 now = 1'000'000;
    m_library = std::make_unique<LibraryStore>(
        *m_storage, *m_texts, LibraryStore::Role::Main, [now]() mutable { return ++now; }, nullptr);
}

// The page gets no catalogue queries here, so these tests cover only what follows from the address
// and the store. The store may be filled before or after the call.
void TestLibraryPageState::make(const QString& location)
{
    m_router = std::make_unique<Router>(location, nullptr);
    m_page = std::make_unique<LibraryPageState>();
    m_page->attach(m_library.get(), m_router.get(), m_texts.get());
}

void TestLibraryPageState::tabFromAddress_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("tab");
    QTest::newRow("no tab") << "/library"
                            << "saved";
    QTest::newRow("later") << "/library?tab=later"
                           << "later";
    QTest::newRow("channels") << "/library?tab=channels"
                              << "channels";
    // "favourites" is no tab key, so the page falls back to the saved tab instead of showing
    // nothing.
    QTest::newRow("unknown") << "/library?tab=favourites"
                             << "saved";
    QTest::newRow("case matters") << "/library?tab=Later"
                                  << "saved";
}

void TestLibraryPageState::cardActionsFollowTheTab_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("continuing");
    QTest::newRow("saved") << "saved" << false << false;
    QTest::newRow("later") << "later" << false << false;
    QTest::newRow("history") << "history" << true << false;
    // Continue is the one tab with both flags; history has only the first.
    QTest::newRow("continue") << "continue" << true << true;
    QTest::newRow("channels") << "channels" << false << false;
}

void TestLibraryPageState::cardActionsFollowTheTab()
{
    QFETCH(QString, tab);
    make("/library");
    QSignalSpy changed(m_page.get(), &LibraryPageState::tabChanged);
    m_page->selectTab(tab);
    QCOMPARE(m_page->tab(), tab);
    // The page already stands on the saved tab, so selecting it emits no tabChanged; the other
    // four rows must emit it.
    QCOMPARE(changed.isEmpty(), tab == u"saved");
    QTEST(m_page->historyActions(), "history");
    QTEST(m_page->continueActions(), "continuing");
}

void TestLibraryPageState::tabFromAddress()
{
    QFETCH(QString, location);
    // One video to watch later and two saved give the tabs different counts, so mixed-up lists
    // would show.
    m_library->toggleWatchLater("w1");
    m_library->toggleSaved("s1");
    m_library->toggleSaved("s2");
    make(location);
    QTEST(m_page->tab(), "tab");
    const QList<TabRow> tabs = m_page->tabs();
    QCOMPARE(tabs.size(), 6);
    QCOMPARE(tabs[0].label, "Saved videos");
    QCOMPARE(tabs[0].count, 2);
    QCOMPARE(tabs[1].count, 1);
    QCOMPARE(tabs[5].key, "channels");
    QCOMPARE(tabs[5].icon, "heart");
}

void TestLibraryPageState::switchingTabsReplacesTheEntry()
{
    // Starts outside the library so that the push makes a second entry, which gives back()
    // somewhere to go.
    make("/");
    m_router->push("/library");
    m_library->toggleSaved("s1");
    QCOMPARE(m_page->ids(), QStringList{"s1"});
    m_page->selectTab("history");
    QCOMPARE(m_router->location(), "/library?tab=history");
    // Still "/" and one library entry: selectTab() replaces the current entry. That is why a
    // single back() leaves the library below, even after two tab changes.
    QCOMPARE(m_router->length(), 2);
    QCOMPARE(m_page->tab(), "history");
    QVERIFY(m_page->ids().isEmpty());
    QCOMPARE(m_page->emptyIcon(), "history");
    m_page->selectTab("reminders");
    QCOMPARE(m_page->emptyHint(), m_texts->translate("reminders.emptyHint"));
    m_router->back();
    QCOMPARE(m_router->location(), "/");
}

void TestLibraryPageState::pagesOfFortyEight()
{
    for (int i = 0; i < 100; ++i)
        m_library->toggleSaved(QString("v%1").arg(i));
    make("/library");
    QCOMPARE(m_page->ids().size(), 100);
    QCOMPARE(m_page->ids().first(), "v99"); // newest first
    // 100 ids make pages of 48, 48 and 4, but only the first counts as shown until showMore() is
    // called.
    QCOMPARE(m_page->pageCount(), 1);
    QCOMPARE(m_page->pageIds(0).size(), 48);
    // The number of placeholders stops at 10 although the first page holds 48 ids; shorter lists
    // get one per id, as listView() checks.
    QCOMPARE(m_page->placeholderCount(), 10);
    // A page not yet opened is empty, even though ids for it exist.
    QVERIFY(m_page->pageIds(1).isEmpty());
    QVERIFY(m_page->hasMore());
    m_page->showMore();
    QCOMPARE(m_page->pageIds(1), m_page->ids().mid(48, 48));
    QVERIFY(m_page->hasMore());
    m_page->showMore();
    QCOMPARE(m_page->pageIds(2), m_page->ids().mid(96));
    QVERIFY(!m_page->hasMore());
    // With all ids shown, a further call changes nothing and the count stays at 3.
    m_page->showMore();
    QCOMPARE(m_page->pageCount(), 3);

    // Another tab starts on its first page again.
    m_page->selectTab("later");
    QCOMPARE(m_page->pageCount(), 1);
}

void TestLibraryPageState::listView_data()
{
    QTest::addColumn<int>("ids");
    QTest::addColumn<QueryStatus>("status");
    QTest::addColumn<int>("videos");
    QTest::addColumn<LibraryPageState::View>("view");
    using View = LibraryPageState::View;
    // Without ids the list is empty whatever the query says, so a pending status must not show as
    // loading.
    QTest::newRow("empty list") << 0 << QueryStatus::Pending << 0 << View::Empty;
    QTest::newRow("loading") << 3 << QueryStatus::Pending << 0 << View::Loading;
    QTest::newRow("failed") << 3 << QueryStatus::Error << 0 << View::Error;
    QTest::newRow("none known any more") << 3 << QueryStatus::Success << 0 << View::Unavailable;
    QTest::newRow("some known") << 3 << QueryStatus::Success << 1 << View::Grid;
    // Known videos decide before the status does: an error replaces the grid only when there is no
    // card to show.
    QTest::newRow("refetch failed, cards stay") << 3 << QueryStatus::Error << 2 << View::Grid;
}

void TestLibraryPageState::listView()
{
    QFETCH(int, ids);
    QFETCH(QueryStatus, status);
    QFETCH(int, videos);
    for (int i = 0; i < ids; ++i)
        m_library->toggleSaved(QString("v%1").arg(i));
    make("/library");
    // Status and video count are passed in directly, so no catalogue is needed; the number of ids
    // comes from the store.
    QTEST(m_page->viewFor(status, videos), "view");
    QCOMPARE(m_page->placeholderCount(), ids);
}

void TestLibraryPageState::clearHistoryArmsThenClears()
{
    // A history entry and a position are both needed, since clearing has to empty both lists.
    m_library->recordWatch("a");
    m_library->setProgress("a", 100, 1000);
    make("/library?tab=saved");
    QVERIFY(!m_page->showsClearHistory());
    // On a tab without the button a press must not arm anything.
    m_page->pressClearHistory();
    QVERIFY(!m_page->clearArmed());

    m_page->selectTab("history");
    QVERIFY(m_page->showsClearHistory());
    m_page->pressClearHistory();
    QVERIFY(m_page->clearArmed());
    m_page->selectTab("continue"); // switching tabs disarms
    QVERIFY(!m_page->clearArmed());
    m_page->selectTab("history");
    m_page->pressClearHistory();
    m_page->disarmClearHistory(); // focus lost
    QVERIFY(!m_page->clearArmed());
    QCOMPARE(m_library->historyCount(), 1);

    // The first press arms, the second clears and disarms again.
    m_page->pressClearHistory();
    m_page->pressClearHistory();
    QVERIFY(!m_page->clearArmed());
    QCOMPARE(m_library->historyCount(), 0);
    QCOMPARE(m_library->progressCount(), 0);
    // The tab is still history, but with nothing left to clear the button goes away.
    QVERIFY(!m_page->showsClearHistory());
    QCOMPARE(m_library->undoMessage(), "undo.historyCleared");
    QVERIFY(m_library->undoLast());
    QCOMPARE(m_page->ids(), QStringList{"a"});
}

void TestLibraryPageState::favouriteChannelsInFavouritesOrder()
{
    m_library->toggleFavoriteChannel("c1");
    m_library->toggleFavoriteChannel("gone");
    // The latest favourite comes first, so the order is c2, gone, c1. The catalogue lacks "gone"
    // and c3 is no favourite, which leaves c2 and c1.
    m_library->toggleFavoriteChannel("c2");
    make("/library?tab=channels");
    QVERIFY(!m_page->isVideoTab());
    QVariantList catalogue;
    for (const char* id : {"c1", "c2", "c3"}) {
        Channel c;
        c.id = id;
        catalogue << QVariant::fromValue(c);
    }
    QStringList ids;
    for (const Channel& c : m_page->channelsInOrder(catalogue))
        ids << c.id;
    QCOMPARE(ids, (QStringList{"c2", "c1"}));
    // An invalid variant, as before any catalogue answer, gives an empty list.
    QVERIFY(m_page->channelsInOrder(QVariant()).isEmpty());
}

void TestLibraryPageState::showMoreFollowsTheIdsPastUnavailableVideos()
{
    Settings settings(*m_storage, *m_texts, "en_GB");
    ManualScheduler clock;
    FakeCatalogueClient client;
    QueryCache cache(clock);
    CatalogueQueries queries(client, cache, settings, *m_texts);
    for (int i = 0; i < 50; ++i)
        m_library->toggleSaved(QString("v%1").arg(i));
    // Built by hand instead of with make(), because attach() needs the queries as its fourth
    // argument.
    m_router = std::make_unique<Router>("/library", nullptr);
    m_page = std::make_unique<LibraryPageState>();
    m_page->attach(m_library.get(), m_router.get(), m_texts.get(), &queries);
    // Attaching sends the first request at once, for 48 of the 50 ids.
    QCOMPARE(client.calls.size(), 1);
    QCOMPARE(client.calls[0].args.toArray().size(), 48);
    QCOMPARE(m_page->view(), LibraryPageState::View::Loading);
    // No further page is offered while the first is loading.
    QVERIFY(!m_page->showsMore());

    // None of the newest 48 is in the catalogue any more: the older two stay reachable.
    client.succeed(0, QList<Video>{});
    QCOMPARE(m_page->view(), LibraryPageState::View::Unavailable);
    QVERIFY(m_page->showsMore());
    m_page->showMore();
    QCOMPARE(client.calls.size(), 2);
    // The list runs from v49 to v0 and the first page took v49 to v2, so the second request asks
    // for v1 and v0.
    QCOMPARE(client.calls[1].args.toArray(), (QJsonArray{"v1", "v0"}));
    QVERIFY(m_page->isLoadingMore());
    Video kept;
    kept.id = "v0";
    client.succeed(1, QList<Video>{kept});
    // One known video among 50 ids is enough for the grid.
    QCOMPARE(m_page->view(), LibraryPageState::View::Grid);
    QCOMPARE(m_page->videos().size(), 1);
    QVERIFY(!m_page->showsMore());

    // Unsaving drops the card at once, before the new answer.
    m_library->toggleSaved("v0");
    QVERIFY(m_page->videos().isEmpty());
    // The page is a member and would outlive the queries, which are local to this function, so it
    // is released first.
    m_page.reset();
}

QTEST_GUILESS_MAIN(TestLibraryPageState)
#include "tst_librarypagestate.moc"

