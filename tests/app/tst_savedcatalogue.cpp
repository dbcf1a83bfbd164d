#include "appconfig.h"
#include "catalogueinstall.h"
#include "homepagemodel.h"
#include "querycache.h"
#include "router.h"
#include "savedanswers.h"
#include "standin.h"
#include "storage.h"
#include "texts.h"
#include "windowfixture.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

namespace {

// The rows of the home page as the viewer sees them: each shown row's key and its videos.
QStringList shownRows(const HomePageModel* model)
{
    // One string for a row: key "new" with videos "a" and "b" gives "new:a,b". Comparing two lists
    // therefore also compares the order of rows and videos.
    QStringList out;
    for (const VideoRowsModel* rows : {model->collections(), model->sections()})
        for (const VideoRowsModel::Row& row : rows->rows()) {
            if (!row.shown)
                continue;
            QStringList ids;
            for (const QVariant& v : row.videos)
                ids << v.value<Video>().id;
            out << row.key + u':' + ids.join(u',');
        }
    return out;
}

} // namespace

// The catalogue kept between starts, through the real windows and the stand-in service.
class TestSavedCatalogue : public QObject, private WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offlineStartShowsTheLastRowsWithANotice();
    void demoCatalogueKeepsNothing();
    void clearingLocalDataForgetsTheKeptCatalogue();

private:
    void startWindow();
    void closeWindow();
    HomePageModel* homeModel() const;

    // Declared before m_saved so that the folder is still there when the answers object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_keep;
    std::unique_ptr<SavedAnswers> m_saved;
};

void TestSavedCatalogue::init()
{
    m_keep = std::make_unique<QTemporaryDir>();
    m_saved = std::make_unique<SavedAnswers>(m_keep->filePath("catalogue"));
    // The pointer is read when a window starts, not here, so m_saved must be set by then.
    m_options.catalogue = [this](WindowSession& s) { installCatalogue(s, m_saved.get()); };
    setUp();
    consent();
}

void TestSavedCatalogue::cleanup()
{
    tearDown();
    m_saved.reset();
    m_keep.reset();
}

void TestSavedCatalogue::startWindow()
{
    WindowFixture::start();
}

void TestSavedCatalogue::closeWindow()
{
    m_host.reset();
    // Cleared together with the host, so that no stale pointer to the closed session remains.
    m_main = nullptr;
    m_saved->flush();
}

HomePageModel* TestSavedCatalogue::homeModel() const
{
    QQuickItem* page = item("homePage");
    // Null while there is no home page, which is why the waiting conditions test the pointer
    // first.
    return page ? page->findChild<HomePageModel*>() : nullptr;
}

void TestSavedCatalogue::offlineStartShowsTheLastRowsWithANotice()
{
    auto service = std::make_unique<StandIn>();
    QVERIFY(service->start());
    // Kept for the end of the test: the configured address is fixed, so the service has to come
    // back on the same port.
    const int port = service->port();
    ServiceConfig config(service->baseUrl());

    // First start: the rows come from the service.
    startWindow();
    QTRY_VERIFY(shown("homePage"));
    // Rows can appear while other queries are still running. Waiting for these as well gives a
    // complete list to compare with later.
    QTRY_VERIFY(homeModel() && homeModel()->view() == HomePageModel::View::Rows
                && !m_main->service<QueryCache>()->isAwaitingData());
    const QStringList rows = shownRows(homeModel());
    // Guards the comparisons below, which would prove nothing with empty lists.
    QVERIFY(rows.size() >= 2);
    QVERIFY(!shown("outOfDateNotice"));
    // Two more pages whose answers are kept.
    m_main->service<Router>()->push("/categories");
    QTRY_VERIFY(shown("categoryTiles"));
    m_main->service<Router>()->push("/channels");
    QTRY_VERIFY(shown("channelGrid"));
    closeWindow();

    // Second start, the service gone: the same rows, at once, with the notice.
    service.reset();
    startWindow();
    QTRY_VERIFY(shown("homePage"));
    // A plain comparison without waiting: the kept rows must be there as soon as the page is.
    QCOMPARE(homeModel()->view(), HomePageModel::View::Rows);
    QCOMPARE(shownRows(homeModel()), rows);
    QTRY_VERIFY(shown("outOfDateNotice"));
    QVERIFY(!shown("loadError"));
    Texts* texts = m_main->service<Texts>();
    QCOMPARE(text("outOfDateText"), texts->translate("common.outOfDate"));
    QCOMPARE(text("outOfDateRetry"), texts->translate("common.retry"));
    // The retries of this start run out; the rows stay.
    QTest::qWait(3500);
    QCOMPARE(homeModel()->view(), HomePageModel::View::Rows);
    QCOMPARE(shownRows(homeModel()), rows);
    QVERIFY(shown("outOfDateNotice"));
    QVERIFY(!shown("loadError"));

    // The other pages a start keeps show theirs the same way.
    for (const char* route : {"/categories", "/channels"}) {
        m_main->service<Router>()->push(QString::fromLatin1(route));
        // The view compares the characters; comparing two char pointers would compare addresses.
        QTRY_VERIFY(shown(route == QByteArrayView("/categories") ? "categoryTiles" : "channelGrid"));
        QTRY_VERIFY(shown("outOfDateNotice"));
        QVERIFY(!shown("loadError"));
    }
    m_main->service<Router>()->push("/");
    QTRY_VERIFY(shown("homePage"));

    // The service back: "Try again" asks at once and the notice goes.
    service = std::make_unique<StandIn>();
    QVERIFY(service->start(QStringLiteral("catalogue/basic.json"), port));
    click("outOfDateRetry");
    QTRY_VERIFY(!shown("outOfDateNotice"));
    // Requests really arrived, so the notice did not just vanish on the click.
    QVERIFY(!service->takeLog().isEmpty());
    QCOMPARE(shownRows(homeModel()), rows);
    QVERIFY(!shown("loadError"));
}

void TestSavedCatalogue::demoCatalogueKeepsNothing()
{
    ServiceConfig config{QString()};
    startWindow();
    QTRY_VERIFY(shown("homePage"));
    QTRY_VERIFY(homeModel() && homeModel()->view() == HomePageModel::View::Rows);
    closeWindow();
    // Also holds when the folder was never created.
    QVERIFY(QDir(m_keep->filePath("catalogue")).isEmpty());
}

void TestSavedCatalogue::clearingLocalDataForgetsTheKeptCatalogue()
{
    StandIn service;
    QVERIFY(service.start());
    ServiceConfig config(service.baseUrl());
    startWindow();
    QTRY_VERIFY(homeModel() && homeModel()->view() == HomePageModel::View::Rows
                && !m_main->service<QueryCache>()->isAwaitingData());
    m_saved->flush();
    // Shows that there is something to forget; otherwise the last check would pass for nothing.
    QVERIFY(!QDir(m_keep->filePath("catalogue")).isEmpty());
    // The call goes to the window's Storage, not to m_saved, so this also tests that clearing
    // reaches the kept answers.
    m_main->service<Storage>()->clearStored();
    m_saved->flush();
    QVERIFY(QDir(m_keep->filePath("catalogue")).isEmpty());
}

QTEST_MAIN(TestSavedCatalogue)
#include "tst_savedcatalogue.moc"
